#pragma once
// The text that --help prints, in the interface language.
#include <string>

namespace app {

// The usage of program, wrapped to 79 columns and ending with a line feed.
std::string UsageText(const std::string& program);

}  // namespace app
