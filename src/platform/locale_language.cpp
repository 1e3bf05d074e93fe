/*
 * Decides between Russian and not Russian from environment variables, which come through a lookup
 * function so that a caller can supply its own.
 */
#include "platform/locale_language.h"

#include <cstdlib>
#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace platform {

bool LocaleIsRussian(const EnvironmentLookup& lookup) {
  const char* preferred = lookup("LANGUAGE");
  for (std::string_view rest = preferred != nullptr ? preferred : ""; !rest.empty();) {
    const std::string_view entry = rest.substr(0, rest.find(':'));
    // The last entry has no colon after it; min keeps the removal within the text.
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    if (entry.starts_with("ru")) return true;
    if (entry.starts_with("en")) return false;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(name);
    // The first variable with a value ends the search, whatever its language.
    if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("ru");
  }
  return false;
}

bool LocaleIsRussian() {
  return LocaleIsRussian([](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

}  // namespace platform
