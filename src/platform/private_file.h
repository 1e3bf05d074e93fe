#pragma once
// Files only their owner may read (keys and the like), saved whole: a
// temporary file is written, flushed and renamed over the old one.
#include <string>
#include <string_view>

namespace platform {

// Saves data as path with mode 0600. False (and path untouched) when it
// cannot be written.
bool WritePrivateFile(const std::string& path, std::string_view data);

}  // namespace platform
