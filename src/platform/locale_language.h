#pragma once
#include <functional>

namespace platform {

// The value of an environment variable, or nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// True when the user's language for messages is Russian. As gettext does,
// LANGUAGE comes first: a list such as "uk:ru:en" in order of preference,
// whose first Russian or English entry (the languages the program ships)
// decides. Without one, the first of LC_ALL, LC_MESSAGES and LANG that is
// set and not empty decides: Russian when it begins with "ru".
bool LocaleIsRussian(const EnvironmentLookup& lookup);
// The same for this process's environment.
bool LocaleIsRussian();

}  // namespace platform
