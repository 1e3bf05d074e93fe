// The connection table and the activity log line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "binding/activity_log.h"
#include "binding/connections.h"
#include "settings/guarded_config.h"
#include "support/temp_folder.h"

namespace {

using binding::FTPConnections;

std::vector<uint64_t> Sessions(const FTPConnections& t) {
  std::vector<uint64_t> out;
  for (uint32_t i = 0; i < t.count; ++i) out.push_back(t.items[i].session);
  return out;
}

TEST(Connections, OneEntryPerSessionSortedInOnceAndStable) {
  FTPConnections t;
  t.Sort(1, 0);
  t.Entry(1, "10.0.0.9")->user = "b";
  t.Entry(2, "10.0.0.10")->user = "a";  // same address or not, a row of its own
  t.Entry(3, "10.0.0.10")->user = "c";
  EXPECT_EQ(Sessions(t), (std::vector<uint64_t>{2, 3, 1}));  // textual: .10 before .9
  t.Entry(1, "ignored")->currentPath = "/x";  // found by session, not moved
  EXPECT_EQ(t.items[2].ip, "10.0.0.9");
  t.Sort(2, 1);
  EXPECT_EQ(Sessions(t), (std::vector<uint64_t>{3, 1, 2}));
  t.Sort(1, 1);  // equal addresses keep their order
  EXPECT_EQ(Sessions(t), (std::vector<uint64_t>{1, 3, 2}));
  t.Delete(t.Find(3));
  EXPECT_EQ(Sessions(t), (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(t.Find(3), -1);
  EXPECT_EQ(t.items[2].session, 0u);
}

TEST(Connections, FullTableIgnoresTheNextSession) {
  FTPConnections t;
  for (uint64_t i = 1; i <= 256; ++i) ASSERT_NE(t.Entry(i, "10.0.0.1"), nullptr);
  EXPECT_EQ(t.Entry(257, "10.0.0.2"), nullptr);
  EXPECT_EQ(t.count, 256u);
  t.Delete(0);
  EXPECT_NE(t.Entry(257, "10.0.0.2"), nullptr);
}

TEST(Connections, TransferProgressAndSpeed) {
  binding::ConnectionTable table;
  table.LoggedIn(7, "10.0.0.1", "ann", 1000);
  EXPECT_FALSE(table.AnyTransfer());
  auto counter = table.BeginTransfer(7, "/docs/a.iso", false, 4000);
  *counter = 1000;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto row = table.Copy().rows.at(0);
  EXPECT_TRUE(table.AnyTransfer());
  EXPECT_EQ(row.item.transferPath, "/docs/a.iso");
  EXPECT_EQ(row.transferred, 1000);
  EXPECT_GT(row.bytesPerSecond, 0);
  EXPECT_LT(row.bytesPerSecond, 1000 / 0.02 + 1);
  table.EndTransfer(7);
  EXPECT_FALSE(table.AnyTransfer());
  EXPECT_EQ(table.Copy().rows.at(0).transferred, 0);
  EXPECT_TRUE(table.BeginTransfer(8, "/x", true, -1));  // no row: counted, not shown
  EXPECT_FALSE(table.AnyTransfer());
}

TEST(ActivityLog, LineFormat) {
  std::tm t{};
  t.tm_mday = 5;
  t.tm_mon = 2;
  t.tm_year = 2004 - 1900;
  t.tm_hour = 14;
  t.tm_min = 7;
  t.tm_sec = 9;
  struct Case {
    std::string line, logged;
  } cases[] = {
      {"CWD /docs", "CWD /docs"},
      {"PASS secret", "PASS"},
      {"pass secret", "pass"},
      {"PASS", "PASS"},
      {"PASSWORD x", "PASSWORD x"},
      {"USER bob", "USER bob"},
      {"RETR a\rb\x7f\x01", "RETR a?b??"},
      {"STOR " + std::string(1019, 'x'), "STOR " + std::string(1019, 'x')},
      {"STOR " + std::string(16000, 'x'), "STOR " + std::string(1019, 'x') + "... [14981 more bytes]"},
      // A character is not split at the cut.
      {std::string(1023, 'a') + "\xC3\xA9" + "z", std::string(1023, 'a') + "... [3 more bytes]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(binding::FormatLogLine(t, "192.168.0.7", c.line), "05-03-2004 14:07:09 - 192.168.0.7 >> " + c.logged + "\r\n");
}

class ActivityLogFile : public ::testing::Test {
 protected:
  binding::LogFile::Written Write(const std::string& line) {
    return log.Append(config, std::time(nullptr), "1.2.3.4", line);
  }
  void LogTo(const std::string& name, bool on = true) {
    config.Update([&](settings::FTPServerConfig& c) {
      c.LoggingToFile = on;
      settings::SetFieldText(c.LogFile, (dir / name).string());
    });
  }
  TempFolder dir;
  settings::GuardedConfig config;
  binding::LogFile log;
};

using Written = binding::LogFile::Written;

TEST_F(ActivityLogFile, AppendsAndFollowsTheSettings) {
  LogTo("a.log", false);
  EXPECT_EQ(Write("NOOP"), Written::No);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.log"));

  dir.Write("a.log", "kept\r\n");
  LogTo("a.log");
  EXPECT_EQ(Write("NOOP"), Written::FileStarted);  // told once per opening
  EXPECT_EQ(Write("QUIT"), Written::Appended);
  const std::string text = dir.Read("a.log");
  EXPECT_EQ(text.rfind("kept\r\n", 0), 0u);
  EXPECT_NE(text.find("1.2.3.4 >> NOOP\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("1.2.3.4 >> QUIT\r\n"), text.size() - 17);

  LogTo("b.log");  // a new name takes effect with the next line
  EXPECT_EQ(Write("PWD"), Written::FileStarted);
  EXPECT_EQ(dir.Read("a.log"), text);
  EXPECT_NE(dir.Read("b.log").find(">> PWD\r\n"), std::string::npos);

  LogTo("missing/c.log");
  EXPECT_EQ(Write("NOOP"), Written::No);
}

TEST_F(ActivityLogFile, ADeletedFileStartsAgain) {
  LogTo("a.log");
  EXPECT_EQ(Write("ONE"), Written::FileStarted);
  std::filesystem::remove(dir / "a.log");
  log.Forget((dir / "a.log").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "a.log"));
  EXPECT_EQ(Write("TWO"), Written::FileStarted);
  EXPECT_EQ(dir.Read("a.log").find(">> ONE"), std::string::npos);

  EXPECT_EQ(Write("TWO AGAIN"), Written::Appended);
  // Deleted by another program: noticed within a second.
  std::filesystem::remove(dir / "a.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Write("THREE"), Written::FileStarted);
  EXPECT_NE(dir.Read("a.log").find(">> THREE\r\n"), std::string::npos);
}

TEST_F(ActivityLogFile, RotatesAtTheMaximumSizeKeepingOneOldFile) {
  LogTo("a.log");
  log.SetMaxSize(200);
  for (int i = 0; i < 20; ++i) ASSERT_NE(Write("NOOP " + std::to_string(i)), Written::No);
  // Each line is 41 or 42 bytes: four fit into a file of 200, so lines 16 to
  // 19 are in the file and 12 to 15 in the old one.
  const std::string current = dir.Read("a.log"), old = dir.Read("a.log.1");
  EXPECT_LE(current.size(), 200u);
  EXPECT_GT(old.size(), 150u);
  EXPECT_LE(old.size(), 200u);
  EXPECT_EQ(current.find(">> NOOP 16\r\n"), current.find(">> "));
  EXPECT_EQ(current.rfind(">> NOOP 19\r\n"), current.size() - 12);
  EXPECT_EQ(old.find(">> NOOP 12\r\n"), old.find(">> "));
  EXPECT_EQ(old.rfind(">> NOOP 15\r\n"), old.size() - 12);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.log.2"));
  // Without a maximum the file only grows.
  log.SetMaxSize(0);
  for (int i = 0; i < 10; ++i) Write("NOOP");
  EXPECT_GT(dir.Read("a.log").size(), 300u);
}

// The writer never holds the one who logs: when the file takes no more
// lines, those beyond the queue are left out and the log says how many.
TEST(ActivityLogWriter, LeavesOutWhatAStuckFileCannotTakeAndSaysSo) {
  TempFolder dir;
  const std::string fifo = (dir / "a.log").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // opened, but not read until the end
  ASSERT_GE(reader, 0);
  {
    // The pipe is full before the first line, so the writer blocks at once
    // however slowly its thread is scheduled.
    const int stuff = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(stuff, 0);
    const std::string padding(4096, 'z');
    while (::write(stuff, padding.data(), padding.size()) > 0) {}
    ::close(stuff);
  }
  settings::GuardedConfig config;
  config.Update([&](settings::FTPServerConfig& c) {
    c.LoggingToFile = 1;
    settings::SetFieldText(c.LogFile, fifo);
  });
  std::string got;
  auto read_until = [&](auto done) {
    char buffer[65536];
    for (int tries = 0; tries < 1000 && !done(); ++tries) {
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  {
    binding::ActivityLog log(4);
    // The writer is stuck: the queue fills and the rest is left out.
    const std::string filler(1000, 'x');
    for (int i = 0; i < 300; ++i) log.WriteLogLine(config, "1.2.3.4", "NOOP " + std::to_string(i) + " " + filler);
    read_until([&] { return log.Flush(std::chrono::milliseconds(0)); });
    log.WriteLogLine(config, "1.2.3.4", "LAST");
    read_until([&] { return got.find(">> LAST\r\n") != std::string::npos; });
  }
  ::close(reader);
  EXPECT_EQ(got.find(">> NOOP 0 "), got.find(" >> ") + 1) << got.substr(0, 300);
  const std::size_t note = got.find("local >> ");
  ASSERT_NE(note, std::string::npos);
  EXPECT_NE(got.find(" lines were left out", note), std::string::npos);
  EXPECT_EQ(got.find(">> LAST\r\n"), got.size() - 9);
  EXPECT_EQ(got.find(">> NOOP 299 "), std::string::npos);
}

}  // namespace
