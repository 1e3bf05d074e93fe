// The rule that joins a command's argument to the working directory, and
// the options of listing commands.
#include <gtest/gtest.h>

#include "ftp/path.h"

namespace {

// An argument starting with the delimiter replaces the base; otherwise it is appended. Empty and
// "." segments vanish, and ".." removes the segment before it but stops at the root: from
// /docs/sub, "../../.." removes two segments and the third has no effect. No result but the root
// ends in a delimiter. "-la" stays an ordinary name here, since options are handled by the
// functions tested below.
TEST(ResolveFtpPath, NormalisesEveryPath) {
  struct Case {
    const char *base, *arg, *expected;
  } cases[] = {
      {"/docs", "sub", "/docs/sub"},
      {"/docs", "sub/", "/docs/sub"},
      {"/docs", "", "/docs"},
      {"/docs", ".", "/docs"},
      {"/docs", "./nested/", "/docs/nested"},
      {"/docs", "..", "/"},
      {"/", "..", "/"},  // never above the root
      {"/docs/sub", "../../..", "/"},
      {"/docs", "a//b", "/docs/a/b"},
      {"/docs", "/x/../y", "/y"},  // absolute arguments too
      {"/docs", "/x/./y/", "/x/y"},
      {"/a/b", "..x", "/a/b/..x"},  // only a whole ".." is the parent
      {"/a/b", "...", "/a/b/..."},
      {"/a/b", "x..", "/a/b/x.."},
      {"/", "a/../b", "/b"},
      {"/", "sub", "/sub"},
      {"/", "", "/"},
      {"", "", "/"},
      {"/docs", "-la", "/docs/-la"},
      {"/docs", "a b/ c", "/docs/a b/ c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ftp::ResolveFtpPath(c.base, c.arg, '/'), c.expected) << c.base << " + " << c.arg;
}

TEST(ResolveFtpPath, BackslashDelimiter) {
  EXPECT_EQ(ftp::ResolveFtpPath("\\docs", "sub", '\\'), "\\docs\\sub");
  EXPECT_EQ(ftp::ResolveFtpPath("\\docs\\sub", "..", '\\'), "\\docs");
  EXPECT_EQ(ftp::ResolveFtpPath("\\docs", "..", '\\'), "\\");
}

// Only words in front count as options, so "sub -a" remains a name with a space. StripListOption
// instead cuts a lower-case "-la" off the end of a path, with or without a delimiter before it,
// but leaves a text that is nothing else.
TEST(ListOptions, LeadingOptionWordsGoAndATrailingLaIsCut) {
  struct Case {
    const char *params, *path;
  } dropped[] = {
      {"-a", ""},     {"-al", ""},       {"-l /pub/x", "/pub/x"}, {"-a -l  sub", "sub"},
      {"sub", "sub"}, {"sub -a", "sub -a"}, {"", ""},             {"-la ", ""},
  };
  for (const auto& c : dropped) EXPECT_EQ(ftp::DropListOptions(c.params), c.path) << c.params;

  struct Strip {
    const char *in, *out;
  } stripped[] = {{"/music/-la", "/music/"}, {"/-la", "/"},          {"-la", "-la"},
                  {"/x-LA", "/x-LA"},        {"/music-la", "/music"}, {"/music", "/music"}};
  for (const auto& c : stripped) {
    std::string path = c.in;
    // The string is changed in place and the same object is returned, so calls can be chained.
    EXPECT_EQ(&ftp::StripListOption(path), &path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

}  // namespace
