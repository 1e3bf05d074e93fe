/*
 * Opens paths below a share's folder, starting from a descriptor of that folder. OpenInShare first
 * lets OpenBeneath resolve the path; only when that fails with EXDEV does it have the links
 * spelled out and try once more. EntryInShare splits off the last name and opens its holding
 * folder the same way. Failures are told by an invalid or empty result, with the reason in errno.
 */
#include "binding/share_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/open_beneath.h"

namespace binding {

namespace {

// Without the slashes around it: "a//b/" is "a//b".
std::string Trimmed(const std::string& relative) {
  const std::size_t first = relative.find_first_not_of('/');
  // Nothing but slashes, or an empty path, means the folder itself.
  if (first == std::string::npos) return {};
  return relative.substr(first, relative.find_last_not_of('/') - first + 1);
}

std::optional<std::string> RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// Drops empty parts and "." but keeps "..", which can be applied only once the links before it are
// resolved: "a//./b/.." gives "a", "b", "..".
std::deque<std::string> Components(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    if (std::string_view part = path.substr(0, slash); !part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// What an absolute link's target names below the share's folder (spelled as
// configured or without links), or nothing when it lies elsewhere.
std::optional<std::string_view> BelowFolder(std::string_view target, const std::vector<std::string>& spellings) {
  for (const std::string& folder : spellings) {
    if (target == folder) return std::string_view();
    // The slash at the end keeps "/srv/public/x" from counting as below "/srv/pub". The root
    // already ends in one.
    const std::string prefix = folder == "/" ? folder : folder + "/";
    if (target.starts_with(prefix)) return target.substr(prefix.size());
  }
  return std::nullopt;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

}  // namespace

// Moves parts from left to done, where no part is a known link. With the folder "/srv/pub" and
// docs linking to "/srv/pub/files", "docs/a" first becomes "files", "a" in left, then "files/a".
std::optional<std::string> SpelledWithoutLinks(int share, const std::string& shareFolder, const std::string& relative) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  std::vector<std::string> spellings{shareFolder};
  if (std::optional<std::string> real = RealPath(shareFolder); real && *real != shareFolder) spellings.push_back(*real);
  std::vector<std::string> done;
  std::deque<std::string> left = Components(relative);
  for (int links = 0; !left.empty();) {
    std::string part = std::move(left.front());
    left.pop_front();
    // Steps back from where the links led, as the kernel does: if docs links to "a/b", "docs/../x"
    // is "a/x". With done empty it would climb above the share.
    if (part == "..") {
      if (done.empty()) return std::nullopt;
      done.pop_back();
      continue;
    }
    const platform::UniqueFd holder = platform::OpenBeneath(share, Joined(done), O_PATH | O_DIRECTORY);
    struct stat st {};
    char target[PATH_MAX];
    ssize_t length = -1;
    if (holder.Valid() && ::fstatat(holder.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      length = ::readlinkat(holder.Get(), part.c_str(), target, sizeof target);
    // readlinkat cuts a long target without an error and adds no zero byte, so a full buffer may
    // hold only part of it and is not used.
    if (length < 0 || static_cast<std::size_t>(length) == sizeof target) {
      // No link (or nothing there yet, a file to be made): the open decides.
      done.push_back(std::move(part));
      continue;
    }
    // Counted over the whole walk, so links that point at each other end it instead of looping
    // forever.
    if (++links > kMaxLinks) return std::nullopt;
    std::string_view path(target, static_cast<std::size_t>(length));
    if (path.starts_with('/')) {
      const std::optional<std::string_view> below = BelowFolder(path, spellings);
      if (!below) return std::nullopt;  // never looked at: it lies outside
      done.clear();
      path = *below;
    }
    std::deque<std::string> more = Components(path);
    // The target's parts go before what is left and may be links themselves. For a relative
    // target, done still names the folder that holds the link.
    left.insert(left.begin(), more.begin(), more.end());
  }
  return Joined(done);
}

namespace {
}  // namespace

platform::UniqueFd OpenInShare(const std::string& shareFolder, const std::string& relative, int flags,
                               mode_t mode) {
  // A share without a folder has nothing below it, not the root of the disk.
  if (shareFolder.empty()) return {};
  // O_PATH is enough for a starting point and needs no read permission on the folder.
  const platform::UniqueFd share(::open(shareFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!share.Valid()) return {};
  const std::string path = Trimmed(relative);
  platform::UniqueFd fd = platform::OpenBeneath(share.Get(), path, flags, mode);
  // Other errors, such as a missing file, go back with errno as it stands; respelling would not
  // help them.
  if (fd.Valid() || errno != EXDEV) return fd;
  std::optional<std::string> respelled = SpelledWithoutLinks(share.Get(), shareFolder, path);
  if (respelled) fd = platform::OpenBeneath(share.Get(), *respelled, flags, mode);
  // A path that leads out of the share is refused as one the client may not reach.
  if (!respelled || (!fd.Valid() && errno == EXDEV)) errno = EACCES;
  return fd;
}

bool NameHoldsLineBreak(const std::string& path) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is searched.
  // "a/b\n" is true, "a\nb/c" is false.
  return path.find_first_of("\r\n", path.rfind('/') + 1) != std::string::npos;
}

std::optional<NamedEntry> EntryInShare(const MappedPath& mapped) {
  const std::string path = Trimmed(mapped.InShare);
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // None of these names an entry that could be removed or renamed by itself.
  if (name.empty() || name == "." || name == "..") {
    errno = EPERM;  // what the client is told
    return std::nullopt;
  }
  // Without a slash the holder is "", which opens the share's own folder.
  const std::string holder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  platform::UniqueFd folder = OpenInShare(mapped.ShareFolder, holder, O_PATH | O_DIRECTORY);
  if (!folder.Valid()) return std::nullopt;
  return NamedEntry{std::move(folder), std::move(name)};
}

}  // namespace binding
