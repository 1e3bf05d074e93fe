#include "ftp/control_connection.h"

#include <chrono>
#include <stdexcept>

#include "ftp/errors.h"
#include "ftp/reply_codes.h"
#include "ftp/tls_context.h"

namespace ftp {

namespace {

constexpr int kCloseNotifyWaitMs = 100;

Socket WithControlOptions(Socket socket) {
  socket.SetControlOptions();
  return socket;
}

}  // namespace

TControlConnection::TControlConnection(Socket socket) : transport_(WithControlOptions(std::move(socket))) {
  peer_ = transport_.Peer();
  local_ = transport_.Local();
}

void TControlConnection::StartTls(const TlsContext& context, int timeout_ms) {
  std::lock_guard lock(write_lock_);
  buffer_.clear();
  tls_session_context_ = RandomSessionContext();
  transport_.StartTls(context, tls_session_context_, timeout_ms);
}

std::string TControlConnection::ReadLn(int idle_timeout_ms) {
  using Clock = std::chrono::steady_clock;
  // The limit counts from the start of the line, so a client that trickles
  // bytes without ever ending a line is timed out too.
  const auto deadline = Clock::now() + std::chrono::milliseconds(idle_timeout_ms);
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
    if (idle_timeout_ms > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || !transport_.WaitReadable(static_cast<int>(left))) throw IdleTimeout();
    }
    char chunk[kSocketBufferSize];
    std::size_t n = ReceiveSome(chunk, sizeof chunk);
    if (n == 0) {
      open_ = false;
      throw ConnectionClosed();
    }
    buffer_.append(chunk, n);
  }
}

std::size_t TControlConnection::ReceiveSome(char* buffer, std::size_t size) {
  try {
    return transport_.Receive(buffer, size);
  } catch (const TlsError&) {
    open_ = false;  // a broken TLS stream never reads again: end the session
    throw;
  }
}

void TControlConnection::WriteReply(const TRFCReply& reply) {
  if (reply.Exists()) WriteRaw(reply.Format());
}

void TControlConnection::WriteRaw(const std::string& text) {
  std::lock_guard lock(write_lock_);
  if (!Connected()) throw NetError("Not Connected", 0);
  transport_.SendAll(text.data(), text.size());
}

void TControlConnection::Close() {
  open_ = false;
  transport_.CloseNotify(kCloseNotifyWaitMs);
  transport_.Shutdown();
}

}  // namespace ftp
