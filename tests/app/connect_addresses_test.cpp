// Which addresses the window and the tray offer, in which order.
#include "app/connect_addresses.h"

#include <gtest/gtest.h>

namespace {

// These tests pin down which of a machine's raw addresses are offered to clients, in what order,
// and how one becomes a URL.
TEST(ConnectAddresses, LanFirstThenOtherIpv4ThenGlobalIpv6ThenHostName) {
  const std::vector<std::string> local = {"127.0.0.1", "203.0.113.5", "::1",           "fe80::1",
                                          "2001:db8::7", "192.168.1.20", "169.254.3.4", "::ffff:10.0.0.1",
                                          "10.1.2.3",    "172.20.0.1",   "172.32.0.1",  "192.168.1.20"};
  EXPECT_EQ(app::UsableAddresses(local, "desk"),
            (std::vector<std::string>{"192.168.1.20", "10.1.2.3", "172.20.0.1", "203.0.113.5", "172.32.0.1",
                                      "2001:db8::7", "desk"}));
}

TEST(ConnectAddresses, NeverEmpty) {
  EXPECT_EQ(app::UsableAddresses({"127.0.0.1", "::1"}, "localhost"), std::vector<std::string>{"localhost"});
  EXPECT_EQ(app::UsableAddresses({}, ""), std::vector<std::string>{"localhost"});
  EXPECT_FALSE(app::UsableAddresses().empty());  // this machine
}

TEST(ConnectAddresses, Urls) {
  EXPECT_EQ(app::FtpUrl("192.168.1.20", 21), "ftp://192.168.1.20:21/");
  // An IPv6 literal needs brackets, or its colons would run into the port's.
  EXPECT_EQ(app::FtpUrl("2001:db8::7", 2121), "ftp://[2001:db8::7]:2121/");
  EXPECT_EQ(app::FtpUrl("desk", 0), "ftp://desk:0/");
  EXPECT_EQ(app::WebUrl("2001:db8::7", 8080, false), "http://[2001:db8::7]:8080/");
  EXPECT_EQ(app::WebUrl("192.168.1.20", 8443, true), "https://192.168.1.20:8443/");
}

}  // namespace
