#pragma once
// The Exec line of a desktop entry that starts one program without arguments.
#include <string>
#include <string_view>

namespace platform {

// The Exec value, as written in the file, that runs the program at path:
// the path itself when it needs no quoting, else quoted and escaped so that
// spaces, quotes, backslashes, percent signs and line ends survive.
std::string ExecValueForPath(std::string_view path);

// The program path that an Exec value (as written in the file) runs.
std::string PathFromExecValue(std::string_view value);

}  // namespace platform
