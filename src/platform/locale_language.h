#pragma once

namespace platform {

// True when the user's locale for messages is Russian: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty begins with "ru".
bool LocaleIsRussian();

}  // namespace platform
