#include "ftp/control_connection.h"

#include <stdexcept>

#include "ftp/errors.h"
#include "ftp/reply_codes.h"

namespace ftp {

TControlConnection::TControlConnection(Socket socket) : socket_(std::move(socket)) {
  socket_.SetControlOptions();
  peer_ = socket_.Peer();
  local_ = socket_.Local();
}

std::string TControlConnection::ReadLn() {
  std::size_t scanned = 0;
  for (;;) {
    auto lf = buffer_.find('\n', scanned);
    if (lf != std::string::npos) {
      if (lf > kMaxLineLength) throw std::runtime_error(text::kMaxLineLength);
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (buffer_.size() > kMaxLineLength) throw std::runtime_error(text::kMaxLineLength);
    scanned = buffer_.size();
    if (!Connected()) throw NetError("Not Connected", 0);
    char chunk[kSocketBufferSize];
    std::size_t n = socket_.Receive(chunk, sizeof chunk);
    if (n == 0) {
      open_ = false;
      throw ConnectionClosed();
    }
    buffer_.append(chunk, n);
  }
}

void TControlConnection::WriteReply(const TRFCReply& reply) {
  if (reply.Exists()) WriteRaw(reply.Format());
}

void TControlConnection::WriteRaw(const std::string& text) {
  std::lock_guard lock(write_lock_);
  if (!Connected()) throw NetError("Not Connected", 0);
  socket_.SendAll(text.data(), text.size());
}

void TControlConnection::Close() {
  open_ = false;
  socket_.Shutdown();
}

}  // namespace ftp
