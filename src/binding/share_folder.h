#pragma once
// Disk access inside a share: every path is resolved below the share's
// folder and refused when it, or a symbolic link on the way, leads out of
// it. Links that stay inside work, whether relative or absolute.
#include <optional>
#include <string>

#include "binding/virtual_path.h"
#include "platform/unique_fd.h"

namespace binding {

// Opens relative (a path below the share's folder, "" for the folder
// itself) with flags; invalid when it leads out or cannot be opened.
platform::UniqueFd OpenInShare(const std::string& shareFolder, const std::string& relative, int flags,
                               mode_t mode = 0);
inline platform::UniqueFd OpenInShare(const MappedPath& mapped, int flags, mode_t mode = 0) {
  return OpenInShare(mapped.ShareFolder, mapped.InShare, flags, mode);
}

// A path's last component and the folder that holds it, for the calls that
// act on a name itself (remove, make, rename), which never follow a link in
// that last component.
struct NamedEntry {
  platform::UniqueFd folder;
  std::string name;
};

// Nothing for the share's own folder, which clients never remove, rename or
// replace, and when the holding folder leads out of the share.
std::optional<NamedEntry> EntryInShare(const MappedPath& mapped);

}  // namespace binding
