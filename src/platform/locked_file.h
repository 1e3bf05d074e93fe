#pragma once
// Whole-file reads. Saves replace a file as one unit (platform/replace_file.h),
// so a reader needs no lock to see a whole file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class IfMissing { Fail, CreateEmpty };

// The first max_bytes bytes of the file (fewer when it is shorter); nothing
// when it cannot be opened or read. CreateEmpty makes a missing file with
// mode 0600.
std::optional<std::string> ReadFileShared(const std::string& path, std::size_t max_bytes,
                                          IfMissing if_missing = IfMissing::Fail);

}  // namespace platform
