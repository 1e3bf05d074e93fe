#pragma once
// MapVirtualPath: from a client's virtual path to the local file it names,
// or a refusal. Every file operation runs it before it touches the disk.
#include <cstdint>
#include <optional>
#include <string>

#include "shares/guarded_virtual_dir.h"

namespace binding {

// What a mapped path carries out of the table's lock: copies, no index.
struct MappedPath {
  std::string LocalPath;
  std::string Permissions;  // of the share that holds the path
  std::string ShareFolder;  // the share's own folder
  std::string InShare;      // the path below ShareFolder; "" for the folder itself
};

// The path is taken in the form clients see (platform/wire_names.h).
// Refused (nothing) when no share is found, the share lacks requiredFlag (0
// asks for none), the target does not lie in that same share, or the target,
// split at "/" and at "\", holds a ".." component. The lookup, the tests and
// the join run under the table's lock as one unit.
std::optional<MappedPath> MapVirtualPath(const shares::GuardedVirtualDIR& shares, std::string& path,
                                         uint32_t requiredFlag);

}  // namespace binding
