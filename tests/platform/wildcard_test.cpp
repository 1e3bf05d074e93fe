// Wildcard matching of listing patterns.
#include <gtest/gtest.h>

#include "platform/wildcard.h"

namespace {

TEST(Wildcard, StarAndQuestionMarkIgnoringCase) {
  struct Case {
    const char *name, *pattern;
    bool match;
  } cases[] = {
      {"a.txt", "*", true},          {"a.txt", "*.TXT", true},   {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},    {"a.txt", "a.txt*", true},  {"a.txt", "b*", false},
      {"Ärger", "ä*", true},         {"", "*", true},            {"", "?", false},
      // A "*" held by the name is still matched by the pattern's wildcard.
      {"*draft.txt", "*", true},     {"*draft.txt", "*.txt", true}, {"a*b", "a*", true},
      {"**", "*", true},             {"x*y*z", "*z", true},      {"?", "*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::WildcardMatchNoCase(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

}  // namespace
