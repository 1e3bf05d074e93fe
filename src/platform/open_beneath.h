#pragma once
// Opening a path that must stay below a folder: the kernel resolves every
// component, links included, and refuses ("..", an absolute link, or a
// link that leads out) in the same step as the open, so nothing can swap a
// component for a link between a check and the use.
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Opens relative (no leading "/"; "" is the folder itself) below the folder
// open as folder_fd, with O_CLOEXEC added to flags. On failure the
// descriptor is invalid and errno tells why: EXDEV when the path leads out.
UniqueFd OpenBeneath(int folder_fd, const std::string& relative, int flags, mode_t mode = 0);

}  // namespace platform
