#include "binding/share_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/open_beneath.h"

namespace binding {

namespace {

// Without the slashes around it: "a//b/" is "a//b".
std::string Trimmed(const std::string& relative) {
  const std::size_t first = relative.find_first_not_of('/');
  if (first == std::string::npos) return {};
  return relative.substr(first, relative.find_last_not_of('/') - first + 1);
}

std::optional<std::string> RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// The kernel refuses every absolute link, also one that points back into
// the share. Such a path is spelled again without links; it is opened below
// the folder all the same, so a link changed meanwhile is still refused.
std::optional<std::string> SpelledWithoutLinks(const std::string& shareFolder, const std::string& relative) {
  std::optional<std::string> folder = RealPath(shareFolder);
  std::optional<std::string> real = RealPath(shareFolder + "/" + relative);
  if (!real) {  // a file to be created: its folder must exist
    const std::size_t slash = relative.rfind('/');
    std::optional<std::string> parent =
        RealPath(shareFolder + "/" + (slash == std::string::npos ? "" : relative.substr(0, slash)));
    if (parent) real = *parent + "/" + relative.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  if (!folder || !real) return std::nullopt;
  if (*real == *folder) return std::string();
  const std::string prefix = *folder == "/" ? *folder : *folder + "/";
  if (!real->starts_with(prefix)) return std::nullopt;
  return real->substr(prefix.size());
}

}  // namespace

platform::UniqueFd OpenInShare(const std::string& shareFolder, const std::string& relative, int flags,
                               mode_t mode) {
  // A share without a folder has nothing below it, not the root of the disk.
  if (shareFolder.empty()) return {};
  const platform::UniqueFd share(::open(shareFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!share.Valid()) return {};
  const std::string path = Trimmed(relative);
  platform::UniqueFd fd = platform::OpenBeneath(share.Get(), path, flags, mode);
  if (fd.Valid() || errno != EXDEV) return fd;
  std::optional<std::string> respelled = SpelledWithoutLinks(shareFolder, path);
  if (respelled) fd = platform::OpenBeneath(share.Get(), *respelled, flags, mode);
  // A path that leads out of the share is refused as one the client may not reach.
  if (!respelled || (!fd.Valid() && errno == EXDEV)) errno = EACCES;
  return fd;
}

std::optional<NamedEntry> EntryInShare(const MappedPath& mapped) {
  const std::string path = Trimmed(mapped.InShare);
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EPERM;  // what the client is told
    return std::nullopt;
  }
  const std::string holder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  platform::UniqueFd folder = OpenInShare(mapped.ShareFolder, holder, O_PATH | O_DIRECTORY);
  if (!folder.Valid()) return std::nullopt;
  return NamedEntry{std::move(folder), std::move(name)};
}

}  // namespace binding
