#pragma once
// Starts the engine, configured as the program configures it, on a free
// loopback port, and records the events it raises.
#include <gtest/gtest.h>

#include <atomic>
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
  ScriptedFiles files;  // before the server, for the same reason; attached where a test needs files
  ftp::TFTPServer server;
};
