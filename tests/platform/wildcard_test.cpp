// The wildcard matcher: "*" and "?" over characters, without regard to case.
#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace {

TEST(Wildcard, MatchesByTheRules) {
  struct Case {
    const char *name, *pattern;
    bool matches;
  } cases[] = {
      {"report.TXT", "*.txt", true},  {"report.txt", "r?port.*", true}, {"report.txt", "*.doc", false},
      {"", "*", true},                {"", "?", false},                 {"abc", "a*c*", true},
      {"ÉTÉ.mp3", "été*", true},      {"aXbXc", "a*b*c", true},         {"ab", "a*b*c", false},
      // Found by fuzzing: a "*" in the name must not take the pattern's "*" as a literal.
      {"*\n", "*", true},             {"a*b", "*b", true},              {"**x", "*x", true},
      {"*draft.txt", "*.txt", true},  {"x*y*z", "*z", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WildcardMatchNoCase(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

}  // namespace
