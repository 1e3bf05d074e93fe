/*
 * Reads the start of a file into memory, up to a limit set by the caller.
 */
#include "platform/locked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace platform {

std::optional<std::string> ReadFileShared(const std::string& path, std::size_t max_bytes,
                                          IfMissing if_missing) {
  int flags = O_RDONLY | O_CLOEXEC | (if_missing == IfMissing::CreateEmpty ? O_CREAT : 0);
  // A file made here is for its owner only, as a save would make it.
  const UniqueFd file(::open(path.c_str(), flags, 0600));
  if (!file.Valid()) return std::nullopt;
  // The full limit is allocated before reading, so max_bytes costs memory even for a small file.
  std::string content(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    // One read may deliver less than asked, so only a result of 0 means the end.
    ssize_t got = ::read(file.Get(), content.data() + filled, max_bytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return content;
}

}  // namespace platform
