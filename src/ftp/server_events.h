#pragma once
// TServerEvents: what the engine tells whoever runs it, as it happens. Each
// call comes on the thread named and must not wait for a session. An
// observer overrides what it wants to hear of; the rest goes unheard.
#include <exception>
#include <string>

namespace ftp {

class TFTPServerThread;

class TServerEvents {
 public:
  virtual ~TServerEvents() = default;
  // A command line as it came, before it is served (session thread).
  virtual void CommandLine(TFTPServerThread&, const std::string&) {}
  // An error ended a command without a reply of its own, or the session;
  // the client closing the connection is one (session thread).
  virtual void SessionError(TFTPServerThread&, const std::exception&) {}
  // The session ends (session thread).
  virtual void Disconnected(TFTPServerThread&) {}
  // A connection was closed at once: its address is outside those that
  // Access allows (listener thread).
  virtual void AddressRefused(const std::string&) {}
  // Too many failed logins: the address is refused for a while from now on
  // (session thread).
  virtual void AddressBanned(const std::string&) {}
  // Accepting a client failed, for instance for want of descriptors; the
  // listener goes on (listener thread).
  virtual void ListenFailed(const std::exception&) {}
};

// Events that nobody hears: the engine's until others are attached.
TServerEvents& NoServerEvents();

}  // namespace ftp
