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

// The kernel refuses every absolute link below a share, also one that points
// back into it. Such a path is spelled again without them here, reading each
// link from its folder's descriptor below share (the share's folder, open):
// an absolute target counts when it begins with shareFolder (as configured
// or without links) and is never looked at otherwise, so a link to a hung
// mount or a folder the program may not search cannot stall a session.
// Nothing when the path leads out. The result is still opened below the
// folder, so a link changed meanwhile is refused all the same.
std::optional<std::string> SpelledWithoutLinks(int share, const std::string& shareFolder, const std::string& relative);

// Whether the path's last component holds a CR or an LF. Such a name is
// never made or renamed to: it would break a listing's or a reply's lines.
// One that exists stays reachable.
bool NameHoldsLineBreak(const std::string& path);
constexpr char kLineBreakInName[] = "A name may not hold a line break.";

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
