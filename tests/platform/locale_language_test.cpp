// The language a first start picks from the environment.
#include "platform/locale_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(LocaleLanguage, LanguageListComesBeforeTheLocale) {
  using Environment = std::map<std::string, std::string>;
  // Without LANGUAGE the first non-empty one of LC_ALL, LC_MESSAGES and LANG decides. With
  // LANGUAGE, "uk:ru:en" skips uk and takes ru, while "en_US:ru" stops at English even though
  // LC_ALL is Russian.
  const struct {
    Environment environment;
    bool russian;
  } cases[] = {
      {{}, false},
      {{{"LANG", "ru_RU.UTF-8"}}, true},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, false},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, true},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANGUAGE", "en_US:ru"}}, false},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "uk:ru:en"}}, true},  // the first shipped language wins
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de:fr"}}, true},     // none shipped: the locale decides
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", ""}}, true},
  };
  for (const auto& c : cases) {
    // The lookup is passed in, so the rows do not touch the real environment. Null stands for a
    // variable that is not set, as with getenv.
    const bool russian = platform::LocaleIsRussian([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(russian, c.russian) << ::testing::PrintToString(c.environment);
  }
}

}  // namespace
