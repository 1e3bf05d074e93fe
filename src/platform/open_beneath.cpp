/*
 * Wraps the openat2 system call, called by number, and repeats it a limited number of times when
 * it was interrupted or raced.
 */
#include "platform/open_beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// The kernel asks for a retry when a rename raced with the walk.
constexpr int kRetries = 8;

}  // namespace

UniqueFd OpenBeneath(int folder_fd, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  // openat2 rejects a nonzero mode when the flags create nothing.
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // An empty path would fail with ENOENT, so the folder is named as ".".
  const char* path = relative.empty() ? "." : relative.c_str();
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    long fd = ::syscall(SYS_openat2, folder_fd, path, &how, sizeof how);
    if (fd >= 0) return UniqueFd(static_cast<int>(fd));
    if (errno != EAGAIN && errno != EINTR) break;
  }
  return {};
}

}  // namespace platform
