#pragma once
// Where the running executable lies; the program keeps its files beside it.
#include <string>
#include <string_view>

namespace platform {

// Full path of the running executable; empty when the system cannot tell.
std::string ExecutablePath();

// The executable's folder with its final "/".
std::string ExecutableFolder();

// path with the extension of its last component replaced by extension
// (which starts with "."), or with extension appended when it has none.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

}  // namespace platform
