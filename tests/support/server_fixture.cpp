#include "support/server_fixture.h"

#include <chrono>
#include <thread>

#include "ftp/session.h"

void EventLog::Add(const std::string& event) {
  std::lock_guard lock(lock_);
  events_.push_back(event);
}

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
  while (Count(event) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

ServerTest::ServerTest() {
  ftp::ConfigureServer(server);
  server.Bindings = {{"127.0.0.1", 0}};
  server.OnBeforeCommandHandler = [this](ftp::TFTPServer&, const std::string& line, ftp::TFTPServerThread&) {
    events.Add("before:" + line);
  };
  server.OnException = [this](ftp::TFTPServerThread&, const std::exception& e) {
    events.Add(std::string("exception:") + e.what());
  };
  server.OnDisconnect = [this](ftp::TFTPServerThread&) { events.Add("disconnect"); };
}

void ServerTest::SetUp() {}

void ServerTest::AcceptAllLogins() {
  server.OnUserLogin = [](ftp::TFTPServerThread& s, const std::string&, const std::string&, bool& ok) {
    ok = true;
    s.LoginUser = "anonymous";
    if (s.WorkingDir.empty()) s.WorkingDir = "/";
  };
}

void ServerTest::Open(FtpClient& client) {
  if (!server.Active()) server.SetActive(true);
  client.Connect(Port());
  FtpReply greeting = client.Read();
  ASSERT_EQ(greeting.raw, "220 Ambrel FTP Server v1.30b ready.\r\n");
}
