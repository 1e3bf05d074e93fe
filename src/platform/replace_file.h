#pragma once
// Saving a whole file so that a crash or a full disk never leaves it half
// written: the data goes to a new file beside it, which is flushed to the
// disk and then renamed over the old one, so a reader finds either the old
// content or the new, never a mix or an empty file.
#include <string>
#include <string_view>

namespace platform {

// Throws std::runtime_error ("Cannot save <path>: <reason>") when the new
// content could not be stored; the old file is then untouched. The file
// gets mode (0600: for its owner only, as keys must be).
void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);

// Removes the new files that saves of path left behind when the process was
// killed between writing and renaming: "<path>.XXXXXX" untouched for longer
// than any save takes, so a save running in another process keeps its own.
void RemoveAbandonedSaves(const std::string& path);

// As WriteFileAtomic, with false instead of the exception.
bool ReplaceFileContent(const std::string& path, std::string_view data, unsigned mode = 0644);

}  // namespace platform
