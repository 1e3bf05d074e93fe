#pragma once
#include <string_view>

namespace platform {

// Whether name matches pattern, where "*" stands for any run of characters
// and "?" for one character, ignoring case (UTF-8 letters included).
bool WildcardMatchNoCase(std::string_view name, std::string_view pattern);

}  // namespace platform
