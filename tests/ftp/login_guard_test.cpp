// The failure count per address, its ten-minute window and the ban.
#include <gtest/gtest.h>

#include "ftp/login_guard.h"

namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// Times are passed in, so the test never waits. The third failure of "a", at minute 9, is within
// ten minutes of the first and starts the ban.
TEST(LoginGuard, BansAfterMaxFailuresWithinTheWindowForBanTime) {
  ftp::TLoginGuard guard;
  guard.MaxFailures = 3;
  const auto t0 = ftp::TLoginGuard::Clock::now();
  EXPECT_FALSE(guard.Failed("a", t0));
  EXPECT_FALSE(guard.Failed("a", t0 + minutes(5)));
  EXPECT_FALSE(guard.Failed("b", t0 + minutes(5)));  // other addresses count apart
  EXPECT_TRUE(guard.Failed("a", t0 + minutes(9)));
  EXPECT_TRUE(guard.Banned("a", t0 + minutes(9)));
  EXPECT_FALSE(guard.Banned("b", t0 + minutes(9)));
  EXPECT_FALSE(guard.Failed("a", t0 + minutes(10)));  // a banned address starts no second ban
  // The ban runs ten minutes from the failure that caused it, so it is over at exactly minute 19;
  // the failure at minute 10 did not lengthen it.
  EXPECT_TRUE(guard.Banned("a", t0 + minutes(18) + seconds(59)));
  EXPECT_FALSE(guard.Banned("a", t0 + minutes(19)));
}

TEST(LoginGuard, FailuresOlderThanTheWindowAreForgotten) {
  ftp::TLoginGuard guard;
  guard.MaxFailures = 2;
  const auto t0 = ftp::TLoginGuard::Clock::now();
  EXPECT_FALSE(guard.Failed("a", t0));
  // A failure exactly ten minutes old no longer counts, so this one stands alone. At minute 11 it
  // is one minute old, and the two together reach the limit.
  EXPECT_FALSE(guard.Failed("a", t0 + minutes(10)));
  EXPECT_TRUE(guard.Failed("a", t0 + minutes(11)));
}

// Zero switches the guard off; it does not mean a ban at the first failure.
TEST(LoginGuard, ZeroMaxFailuresBansNobody) {
  ftp::TLoginGuard guard;
  guard.MaxFailures = 0;
  const auto t0 = ftp::TLoginGuard::Clock::now();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(guard.Failed("a", t0));
  EXPECT_FALSE(guard.Banned("a", t0));
}

}  // namespace
