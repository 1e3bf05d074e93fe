#pragma once
// Errors raised inside the engine. Everything an action throws is a
// std::exception; network failures are told apart because the session
// survives some of them.
#include <stdexcept>
#include <string>

namespace ftp {

// A failed socket call, an operation on a closed connection, or the peer
// having closed the connection.
class NetError : public std::runtime_error {
 public:
  NetError(const std::string& message, int error_number)
      : std::runtime_error(message), error_number_(error_number) {}
  int ErrorNumber() const { return error_number_; }
  // Connection reset or aborted: the control connection is then closed.
  bool IsResetOrAbort() const;

 private:
  int error_number_;
};

// The peer closed its side in an orderly way.
class ConnectionClosed : public NetError {
 public:
  ConnectionClosed() : NetError("Connection Closed Gracefully.", 0) {}
};

// No complete command line arrived within the idle time-out.
class IdleTimeout : public std::runtime_error {
 public:
  IdleTimeout() : std::runtime_error("Idle timeout.") {}
};

// A command line longer than the engine reads (text::kMaxLineLength).
class LineTooLong : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised by the system-call wrappers: message from errno.
[[noreturn]] void ThrowNetError(const char* what, int error_number);

}  // namespace ftp
