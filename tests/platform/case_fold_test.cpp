// Case-insensitive comparison of names in ASCII and UTF-8, whatever the
// process's locale says.
#include <gtest/gtest.h>

#include <clocale>

#include "platform/case_fold.h"
#include "platform/utf8.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(CaseFold, CompareNoCase) {
  struct Case { const char* a; const char* b; int order; };
  const Case cases[] = {
      {"Music", "mUSIC", 0},
      {"Музыка", "МУЗЫКА", 0},
      {"Ärger", "ärger", 0},
      {"a", "B", -1},
      {"b", "A", 1},
      {"_x", "ax", -1},      // compared folded to lower case, as names sort elsewhere
      {"ab", "abc", -1},
      {"", "", 0},
      {"\xff", "\xff", 0},   // bytes that are no UTF-8 compare as themselves
      {"\xfe", "\xff", -1},
      {"\xd0", "\xd0\x9c", 1},  // a cut sequence is no character; such bytes sort last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(platform::CompareNoCase(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(platform::CompareNoCase(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(CaseFold, MatchPrefixCountsBytesOfTheText) {
  EXPECT_EQ(platform::MatchPrefixNoCase("Музыка/a", "МУЗЫКА"), 12u);
  EXPECT_EQ(platform::MatchPrefixNoCase("musicbox", "MUSIC"), 5u);
  EXPECT_EQ(platform::MatchPrefixNoCase("mus", "music"), std::nullopt);
  EXPECT_EQ(platform::MatchPrefixNoCase("musik", "music"), std::nullopt);
  // The long s (two bytes) is an s; the Kelvin sign (three bytes) a k.
  EXPECT_EQ(platform::MatchPrefixNoCase("\xc5\xbfun", "SUN"), 4u);
  EXPECT_EQ(platform::MatchPrefixNoCase("\xe2\x84\xaa" "ey", "key"), 5u);
}

TEST(CaseFold, IgnoresTheGlobalLocale) {
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(platform::CompareNoCase("Ёлка", "ёЛКА"), 0);
}

TEST(Utf8, CutToBytesKeepsWholeCharacters) {
  EXPECT_EQ(platform::CutToBytes("Русский", 3), "Р");
  EXPECT_EQ(platform::CutToBytes("Русский", 4), "Ру");
  EXPECT_EQ(platform::CutToBytes("abc", 3), "abc");
  EXPECT_EQ(platform::CutToBytes("ab\xff\xff", 3), "ab\xff");
}

}  // namespace
