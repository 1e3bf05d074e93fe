// The external address PASV announces: looked up away from the sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ftp/external_address.h"

namespace {

using namespace std::chrono_literals;

std::optional<std::string> Settled(const ftp::TExternalAddress& external) {
  for (int i = 0; i < 500 && !external.Get(); ++i) std::this_thread::sleep_for(10ms);
  return external.Get();
}

TEST(ExternalAddress, AnAddressCountsAtOnceAHostNameOnceItResolved) {
  ftp::TExternalAddress external;
  EXPECT_EQ(external.Get(), std::nullopt);
  external.Set("203.0.113.9");
  EXPECT_EQ(external.Get(), "203.0.113.9");  // no lookup, no wait

  external.Set("localhost", 20ms);  // looked up, and again and again, in the background
  EXPECT_EQ(Settled(external), "127.0.0.1");
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(external.Get(), "127.0.0.1");

  external.Set("");
  EXPECT_EQ(external.Get(), std::nullopt);
  std::this_thread::sleep_for(100ms);  // an ended lookup thread writes nothing more
  EXPECT_EQ(external.Get(), std::nullopt);
}

}  // namespace
