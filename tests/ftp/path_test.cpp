// The rule that joins a command's argument to the working directory.
#include <gtest/gtest.h>

#include "ftp/path.h"

namespace {

TEST(ResolveFtpPath, Examples) {
  struct Case {
    const char *base, *arg, *expected;
  } cases[] = {
      {"/docs", "sub", "/docs/sub"},
      {"/docs", "sub/", "/docs/sub/"},
      {"/docs", "", "/docs/"},
      {"/docs", "..", "/"},
      {"/", "..", ""},
      {"/docs", "a//b", "/docs/a/b"},
      {"/docs", "/x/../y", "/x/../y"},
      {"/a/b", "..x", "/a/x"},
      {"/", "a/../b", "/b"},
      {"/", "sub", "/sub"},
      {"", "", ""},
      {"", "..", ".."},  // a dot pair only counts after a delimiter
      {"/docs/sub", "../..", "/"},
      {"/docs", "-la", "/docs/-la"},
      {"/", "", "/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ftp::ResolveFtpPath(c.base, c.arg, '/'), c.expected) << c.base << " + " << c.arg;
}

TEST(ResolveFtpPath, BackslashDelimiter) {
  EXPECT_EQ(ftp::ResolveFtpPath("\\docs", "sub", '\\'), "\\docs\\sub");
  EXPECT_EQ(ftp::ResolveFtpPath("\\docs\\sub", "..", '\\'), "\\docs");
}

}  // namespace
