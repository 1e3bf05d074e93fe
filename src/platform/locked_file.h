#pragma once
// Whole-file reads and saves that no crash, full disk or other copy of the
// program sees half done: a save writes a new file beside the old one, puts
// it on disk and then renames it over the old one, so a reader finds either
// the old content or the new, never a mix or an empty file.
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

// Replaces the file's content with data, creating the file when needed; an
// existing file keeps its permissions. Throws std::runtime_error ("Cannot
// save <path>: <reason>") when any step fails: the old file is then untouched.
void WriteFileAtomic(const std::string& path, std::string_view data);

}  // namespace platform
