/*
 * Lifts the soft descriptor limit as far as an unprivileged process may.
 */
#include "platform/open_file_limit.h"

#include <sys/resource.h>

namespace platform {

std::size_t RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised{limit.rlim_max, limit.rlim_max};
    // If raising fails, limit still holds the old values, which are returned.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace platform
