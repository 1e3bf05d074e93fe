#pragma once
// Starts the engine, configured as the program configures it, on a free
// loopback port, and records the events it raises.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ftp/configured_server.h"
#include "ftp/server.h"
#include "support/ftp_client.h"
#include "support/scripted_files.h"

class EventLog {
 public:
  void Add(const std::string& event);
  std::vector<std::string> All() const;
  std::size_t Count(const std::string& event) const;
  // Waits until event has been recorded count times.
  bool WaitFor(const std::string& event, std::size_t count = 1, int timeout_ms = 5000) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> events_;
};

// Records what the engine tells ("before:LINE", "exception:WHAT",
// "disconnect", "refused:ADDRESS", "banned:ADDRESS", "listen failed"), then
// passes it on to `next`.
class RecordedEvents : public ftp::TServerEvents {
 public:
  explicit RecordedEvents(EventLog& log) : log_(log) {}
  ftp::TServerEvents* next = &ftp::NoServerEvents();

  void CommandLine(ftp::TFTPServerThread& s, const std::string& line) override;
  void SessionError(ftp::TFTPServerThread& s, const std::exception& e) override;
  void Disconnected(ftp::TFTPServerThread& s) override;
  void AddressRefused(const std::string& address) override;
  void AddressBanned(const std::string& address) override;
  void ListenFailed(const std::exception& e) override;

 private:
  EventLog& log_;
};

// Named logins as each test scripts them; refused while not scripted.
class ScriptedAccounts : public ftp::TAccounts {
 public:
  std::function<bool(ftp::TFTPServerThread& s, const std::string& user, const std::string& password)> logIn;
  bool LogIn(ftp::TFTPServerThread& s, const std::string& user, const std::string& password) override {
    return logIn && logIn(s, user, password);
  }
};

class ServerTest : public ::testing::Test {
 protected:
  ServerTest();
  void SetUp() override;
  // Accepts every login and puts the user at "/", as the program does.
  void AcceptAllLogins();
  uint16_t Port() const { return server.Bindings.front().Port; }
  // Connects and reads the greeting.
  void Open(FtpClient& client);

  EventLog events;  // before the server: its sessions record into it until they end
  RecordedEvents recorded{events};  // attached; before the server, for the same reason
  ScriptedAccounts accounts;  // attached; before the server, for the same reason
  ScriptedFiles files;  // before the server, for the same reason; attached where a test needs files
  ftp::TFTPServer server;
};
