#pragma once
// Saving a whole file so that a crash or a full disk never leaves it half
// written: the data goes to a new file beside it, which is flushed to the
// disk and then renamed over the old one, so a reader finds either the old
// content or the new, never a mix or an empty file.
#include <string>
#include <string_view>

namespace platform {

// The mode of a new file that only its owner may read: the share list, the
// settings, keys.
constexpr unsigned kOwnerOnly = 0600;

// Throws std::runtime_error ("Cannot save <path>: <reason>") when the new
// content could not be stored; the old file is then untouched. An existing
// file keeps its mode; a new one gets mode (0600: for its owner only). A
// symbolic link stays one: the file it leads to gets the new content.
void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode = 0644);

// Removes the new files that saves of path left behind when the process was
// killed between writing and renaming: ".ambrel-save-<name>.XXXXXX" beside it
// (beside the file a link leads to) untouched for longer than any save
// takes, so a save running in another process keeps its own.
void RemoveAbandonedSaves(const std::string& path);

// Takes every right of group and others from an existing file that is about
// to hold a secret, so that the save, which keeps the mode, keeps it private.
// False when the mode could not be changed; a missing file is fine.
bool RestrictToOwner(const std::string& path);

// As WriteFileAtomic, with false instead of the exception.
bool ReplaceFileContent(const std::string& path, std::string_view data, unsigned mode = 0644);

}  // namespace platform
