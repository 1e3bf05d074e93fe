#pragma once
#include <string>

namespace platform {

// True when path names an existing folder that this process may enter.
// Touches no process-wide state (the current directory stays as it is), so
// any thread may call it at any time.
bool FolderExists(const std::string& path);

}  // namespace platform
