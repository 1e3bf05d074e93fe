#pragma once
// Saving a whole file so that a crash or a full disk never leaves it half
// written: the data goes to a temporary file beside it, which is flushed to
// the disk and then renamed over the old one.
#include <string>
#include <string_view>

namespace platform {

// False when the new content could not be stored; the old file is then untouched.
// The file gets mode (0600: for its owner only, as keys must be).
bool ReplaceFileContent(const std::string& path, std::string_view data, unsigned mode = 0644);

}  // namespace platform
