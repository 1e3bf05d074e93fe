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
      if (lf > kMaxLineLength) throw LineTooLong(text::kMaxLineLength);
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (buffer_.size() > kMaxLineLength) throw LineTooLong(text::kMaxLineLength);
    scanned = buffer_.size();
    if (!Connected()) throw NetError("Not Connected", 0);
    if (idle_timeout_ms > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0 || !transport_.WaitReadable(static_cast<int>(left))) throw IdleTimeout();
    }
    if (ReceiveMore() == 0) throw ConnectionClosed();
  }
}

// The Telnet commands in front of an urgent ABOR (IAC IP, IAC DM) are no part
// of the command. Sent as urgent data, a DM or an IAC may be missing from the
// stream, so every Telnet command byte in front of the word goes.
std::string WithoutTelnetCommands(const std::string& line) {
  constexpr unsigned char kIAC = 0xFF, kFirstCommand = 0xF0;
  if (line.empty() || static_cast<unsigned char>(line[0]) != kIAC) return line;
  std::size_t at = 0;
  while (at < line.size() && static_cast<unsigned char>(line[at]) >= kFirstCommand) ++at;
  return line.substr(at);
}

std::optional<std::string> TControlConnection::ArrivedLine() {
  if (Connected() && buffer_.size() <= kMaxLineLength && transport_.WaitReadable(0)) ReceiveMore();
  const std::size_t lf = buffer_.find('\n');
  if (lf == std::string::npos && buffer_.size() <= kMaxLineLength) return std::nullopt;
  return ReadLn();  // a whole line, or LineTooLong
}

std::size_t TControlConnection::ReceiveMore() {
  // Small steps: a session waits in here, and every stack page the wait
  // touches stays resident for each idle session.
  char chunk[1024];
  std::size_t n = 0;
  try {
    n = transport_.Receive(chunk, sizeof chunk);
  } catch (const TlsError&) {
    open_ = false;  // a broken TLS stream never reads again: end the session
    throw;
  }
  if (n == 0) open_ = false;
  buffer_.append(chunk, n);
  return n;
}

void TControlConnection::WriteReply(const TRFCReply& reply) {
  if (reply.Exists()) WriteRaw(reply.Format());
}

void TControlConnection::WriteRaw(const std::string& text) {
  if (!Connected()) throw NetError("Not Connected", 0);
  transport_.SendAll(text.data(), text.size());
}

void TControlConnection::Shutdown() {
  open_ = false;
  transport_.Shutdown();
}

void TControlConnection::Close() {
  open_ = false;
  transport_.CloseNotify(kCloseNotifyWaitMs);
  transport_.Shutdown();
}

}  // namespace ftp
