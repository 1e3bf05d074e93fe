#pragma once
// Whole-file reads and writes that other copies of the program do not see
// half done: readers share an advisory lock, a writer holds it alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class IfMissing { Fail, CreateEmpty };

// The first max_bytes bytes of the file (fewer when it is shorter); nothing
// when it cannot be opened or read.
std::optional<std::string> ReadFileShared(const std::string& path, std::size_t max_bytes,
                                          IfMissing if_missing = IfMissing::Fail);

// Replaces the file's content with data, creating the file when needed.
// False when the file cannot be opened for writing; it is then untouched.
// Errors of the write itself are not reported.
bool WriteFileExclusive(const std::string& path, std::string_view data);

}  // namespace platform
