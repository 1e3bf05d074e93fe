// The connection table and the activity log line.
#include <gtest/gtest.h>

#include <filesystem>

#include "binding/activity_log.h"
#include "binding/connections.h"
#include "support/temp_folder.h"

namespace {

using binding::FTPConnections;

std::vector<std::string> Ips(const FTPConnections& t) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < t.count; ++i) out.push_back(t.items[i].ip);
  return out;
}

TEST(Connections, OneEntryPerAddressUpdatedInPlace) {
  FTPConnections t;
  t.Sort(2, 0);
  t.AddOrUpdate("10.0.0.1", "/b");
  t.AddOrUpdate("10.0.0.2", "/a");
  EXPECT_EQ(Ips(t), (std::vector<std::string>{"10.0.0.2", "10.0.0.1"}));
  t.AddOrUpdate("10.0.0.1", "/0");  // updated, not moved
  EXPECT_EQ(Ips(t), (std::vector<std::string>{"10.0.0.2", "10.0.0.1"}));
  EXPECT_EQ(t.items[1].currentPath, "/0");
  t.Delete(t.Find("10.0.0.2"));
  EXPECT_EQ(Ips(t), std::vector<std::string>{"10.0.0.1"});
  EXPECT_TRUE(t.items[1].ip.empty());
  EXPECT_EQ(t.Find("10.0.0.2"), -1);
}

TEST(Connections, SortIsTextualAndStable) {
  FTPConnections t;
  for (const char* ip : {"192.168.0.9", "192.168.0.10", "9.0.0.1", "10.0.0.2"}) t.AddOrUpdate(ip, "/same");
  t.Sort(1, 0);
  EXPECT_EQ(Ips(t), (std::vector<std::string>{"10.0.0.2", "192.168.0.10", "192.168.0.9", "9.0.0.1"}));
  t.Sort(1, 1);
  EXPECT_EQ(Ips(t), (std::vector<std::string>{"9.0.0.1", "192.168.0.9", "192.168.0.10", "10.0.0.2"}));
  t.Sort(2, 0);  // equal paths never swap
  EXPECT_EQ(Ips(t), (std::vector<std::string>{"9.0.0.1", "192.168.0.9", "192.168.0.10", "10.0.0.2"}));
  EXPECT_EQ(t.sortColumn, 2);
}

TEST(Connections, FullTableIgnoresTheNextAddress) {
  FTPConnections t;
  for (int i = 0; i < 256; ++i) t.AddOrUpdate("10.0." + std::to_string(i / 256) + "." + std::to_string(i), "/");
  t.AddOrUpdate("172.16.0.1", "/x");
  EXPECT_EQ(t.count, 256u);
  EXPECT_EQ(t.Find("172.16.0.1"), -1);
  t.Delete(0);
  t.AddOrUpdate("172.16.0.1", "/x");
  EXPECT_EQ(t.Find("172.16.0.1"), 255);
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

TEST(ActivityLog, AppendsAndDropsWhenUnopenable) {
  TempFolder dir;
  binding::ActivityLog log;
  const std::string file = (dir / "a.log").string();
  EXPECT_TRUE(log.WriteLogLine(file, "1.2.3.4", "NOOP"));
  EXPECT_TRUE(log.WriteLogLine(file, "1.2.3.4", "QUIT"));
  const std::string text = dir.Read("a.log");
  EXPECT_NE(text.find("1.2.3.4 >> NOOP\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("1.2.3.4 >> QUIT\r\n"), text.size() - 17);
  EXPECT_FALSE(log.WriteLogLine((dir / "missing/a.log").string(), "1.2.3.4", "NOOP"));
}

TEST(ActivityLog, RotatesAtTheMaximumSizeKeepingOneOldFile) {
  TempFolder dir;
  binding::ActivityLog log;
  log.SetMaxSize(200);
  const std::string file = (dir / "a.log").string();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(log.WriteLogLine(file, "1.2.3.4", "NOOP " + std::to_string(i)));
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
  for (int i = 0; i < 10; ++i) log.WriteLogLine(file, "1.2.3.4", "NOOP");
  EXPECT_GT(dir.Read("a.log").size(), 300u);
}

}  // namespace
