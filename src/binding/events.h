#pragma once
// What the file-system handlers tell the program as it happens. They run on
// session threads, so an implementation hands the news to its own thread
// and never waits for it.
#include <string>

namespace binding {

class Events {
 public:
  virtual ~Events() = default;
  // A client logged in with this user name, as it sent it.
  virtual void ClientLoggedIn(const std::string& user, const std::string& address) = 0;
  virtual void ConnectionsChanged() = 0;
  // A root listing dropped shares whose folders are gone.
  virtual void SharesChanged() = 0;
  // Lines went into a log file that was opened for them; told once per
  // opening, not for every line.
  virtual void LogLineWritten() = 0;
  // Too many failed logins: the address is refused for a while.
  virtual void AddressBanned(const std::string& address) = 0;
  // The server failed to take a new client (the reason in the system's
  // words) and goes on trying; told at most once a minute.
  virtual void ListenFailed(const std::string& reason) = 0;
};

// For running without anyone to tell.
class NoEvents : public Events {
 public:
  void ClientLoggedIn(const std::string&, const std::string&) override {}
  void ConnectionsChanged() override {}
  void SharesChanged() override {}
  void LogLineWritten() override {}
  void AddressBanned(const std::string&) override {}
  void ListenFailed(const std::string&) override {}
};

}  // namespace binding
