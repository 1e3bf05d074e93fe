/*
 * Runs the engine on loopback and keeps a log of its events for the test to check or wait on.
 * Sessions add entries through RecordedEvents while the test reads them, so every access to the
 * list takes the log's lock. The constructor only configures and attaches; Open starts the server
 * on first use, which leaves time to change settings before that.
 */
#include "support/server_fixture.h"

#include <chrono>
#include <thread>

#include "ftp/session.h"

void EventLog::Add(const std::string& event) {
  std::lock_guard lock(lock_);
  events_.push_back(event);
}

// Hands out a copy, so the caller can go through it while sessions keep adding.
std::vector<std::string> EventLog::All() const {
  std::lock_guard lock(lock_);
  return events_;
}

std::size_t EventLog::Count(const std::string& event) const {
  std::lock_guard lock(lock_);
  std::size_t n = 0;
  for (const auto& e : events_) n += e == event;
  return n;
}

bool EventLog::WaitFor(const std::string& event, std::size_t count, int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The lock is held only inside Count, not during the sleep, so events can still be recorded.
  // More than count occurrences satisfy the wait as well.
  while (Count(event) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void RecordedEvents::CommandLine(ftp::TFTPServerThread& s, const std::string& line) {
  // Logged before passing it on, so the entry is there even if the next handler throws.
  log_.Add("before:" + line);
  next->CommandLine(s, line);
}

void RecordedEvents::SessionError(ftp::TFTPServerThread& s, const std::exception& e) {
  log_.Add(std::string("exception:") + e.what());
  next->SessionError(s, e);
}

void RecordedEvents::Disconnected(ftp::TFTPServerThread& s) {
  next->Disconnected(s);  // first, as the program's table is emptied before anyone waits for it
  log_.Add("disconnect");
}

void RecordedEvents::AddressRefused(const std::string& address) {
  log_.Add("refused:" + address);
  next->AddressRefused(address);
}

void RecordedEvents::AddressBanned(const std::string& address) {
  log_.Add("banned:" + address);
  next->AddressBanned(address);
}

void RecordedEvents::ListenFailed(const std::exception& e) {
  log_.Add("listen failed");
  next->ListenFailed(e);
}

ServerTest::ServerTest() {
  ftp::ConfigureServer(server);
  // Port 0 asks the system for any free port, which lets tests run side by side.
  server.Bindings = {{"127.0.0.1", 0}};
  server.Events = &recorded;
  server.Accounts = &accounts;
}

void ServerTest::SetUp() {}

void ServerTest::AcceptAllLogins() {
  accounts.logIn = [](ftp::TFTPServerThread& s, const std::string&, const std::string&) {
    s.LoginUser = "anonymous";
    // A folder set earlier survives the login; only an empty one becomes "/".
    if (s.WorkingDir.empty()) s.WorkingDir = "/";
    return true;
  };
}

void ServerTest::Open(FtpClient& client) {
  // Must come before Port(), which reads the number from the binding.
  if (!server.Active()) server.SetActive(true);
  client.Connect(Port());
  // Reading the greeting here leaves the next Read free for the reply to the test's first command.
  FtpReply greeting = client.Read();
  ASSERT_EQ(greeting.raw, "220 Ambrel FTP Server v1.30b ready.\r\n");
}
