/*
 * Joins the server to the real handlers and runs complete listings and uploads over its sockets.
 * The constructor attaches the handlers first and then places the event recorder in front of them,
 * linked through its next pointer. The transfer helpers keep one order: open the passive
 * connection, send the command, move the data, close, and read the closing reply. Recorded calls
 * sit behind a mutex.
 */
#include "binding/binding_fixture.h"

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

void RecordingEvents::Add(const std::string& call) {
  std::lock_guard lock(lock_);
  calls_.push_back(call);
}

std::vector<std::string> RecordingEvents::Calls() const {
  std::lock_guard lock(lock_);
  return calls_;
}

BindingTest::BindingTest() {
  settings::FTPServerConfig c{};
  config.Set(c);  // everything off
  handlers.Attach(server);
  // The fixture's own event recording stays on top of the handlers.
  recorded.next = &handlers;
  server.Events = &recorded;
}

BindingTest::~BindingTest() {
  try {
    // The server is stopped here, while the members that the handlers refer to still exist. An
    // exception leaving a destructor would terminate the test program, hence the catch.
    server.SetActive(false);
  } catch (const std::exception&) {
  }
}

void BindingTest::Share(const std::string& name, const std::string& folder, uint32_t flags) {
  std::filesystem::create_directories(data / folder);
  const std::string path = (data / folder).string();
  shares.Edit([&](shares::VirtualDIR& t) { return t.Add(name, path, flags); });
}

void BindingTest::Settings(void (*change)(settings::FTPServerConfig&)) { config.Update(change); }

void BindingTest::OpenLoggedIn(FtpClient& client) {
  Open(client);
  client.Login();
}

std::string BindingTest::List(FtpClient& client, const std::string& command) {
  int fd = client.Passive();
  EXPECT_EQ(client.Command(command).code, 125) << command;
  std::string text = ReadAll(fd);
  ::close(fd);
  EXPECT_EQ(client.Read().code, 226) << command;
  return text;
}

void BindingTest::Upload(FtpClient& client, const std::string& command, const std::string& bytes) {
  int fd = client.Passive();
  EXPECT_EQ(client.Command(command).code, 150) << command;
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::close(fd);
  // Closing the data socket marks the end of the file, so this reply can come only after it.
  EXPECT_EQ(client.Read().code, 226) << command;
}
