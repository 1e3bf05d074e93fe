// Changing directory, transfers, deleting, renaming, folders, sizes and
// modification times.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "binding/attempt.h"
#include "binding/file_system_binding.h"
#include "binding/local_files.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/reply_codes.h"
#include "ftp/session.h"
#include "ftp/stream.h"

namespace binding {

namespace {

// The share lacks the right the command needs, or the path lies outside
// every share.
constexpr char kPermissionDenied[] = "Permission denied.";
// The share allows the change, but only to a session that gave the access password.
constexpr char kPasswordNeeded[] = "Permission denied. Log in with the password to change files.";

// Takes a copy of the path for MapVirtualPath to work on, so the caller's string stays as the
// client sent it for messages and the connection table. An unmapped path becomes an exception,
// which lets the handlers use the result inline inside Attempt.
MappedPath Mapped(const shares::GuardedVirtualDIR& shares, const std::string& virtual_path, uint32_t flag) {
  std::string path = virtual_path;
  std::optional<MappedPath> mapped = MapVirtualPath(shares, path, flag);
  if (!mapped) throw std::runtime_error(kPermissionDenied);
  return std::move(*mapped);
}

// A path of a full-control share, for a session that may change files.
MappedPath Changeable(const shares::GuardedVirtualDIR& shares, const ftp::TFTPServerThread& session,
                      const std::string& virtual_path) {
  // The share's right is tested before the session's. A share without full control therefore
  // answers kPermissionDenied even after a login with the password, and the password hint appears
  // only where the password would help.
  MappedPath mapped = Mapped(shares, virtual_path, shares::VD_FULLCONTROL);
  if (!session.MayChangeFiles()) throw std::runtime_error(kPasswordNeeded);
  return mapped;
}

// A failed system call, told with the client's own path and never the local one.
[[noreturn]] void Failed(const std::string& virtual_path) {
  // Reads errno, so call it straight after the failing call, before anything else can overwrite
  // it. ENOENT on "/docs/a.txt" gives "/docs/a.txt: No such file or directory."
  throw std::runtime_error(virtual_path + ": " + std::generic_category().message(errno) + ".");
}

// A name about to be made or renamed to.
void RefuseLineBreak(const std::string& virtual_path) {
  if (NameHoldsLineBreak(virtual_path)) throw std::runtime_error(kLineBreakInName);
}

// Every mode but CreateNew opens as Existing, which creates a missing file and leaves an existing
// one's content alone.
UploadMode ModeFor(ftp::TUploadMode mode) {
  return mode == ftp::TUploadMode::CreateNew ? UploadMode::CreateNew : UploadMode::Existing;
}

}  // namespace

NamedEntry FileSystemBinding::Removable(const ftp::TFTPServerThread& session, const std::string& virtual_path) const {
  // An entry that does not exist still comes back from here, because RemovableEntry finds nothing
  // to protect. DeleteFile and RemoveDirectory then get their error from unlinkat, and Rename can
  // pass a new name through the same check.
  std::optional<NamedEntry> entry = RemovableEntry(Changeable(shares_, session, virtual_path));
  if (!entry) Failed(virtual_path);
  return std::move(*entry);
}

ftp::TResult<std::string> FileSystemBinding::ChangeDirectory(ftp::TFTPServerThread& session,
                                                              const std::string& path) {
  const std::string folder = path.empty() ? "/" : path;
  // The root is virtual and has no local folder to open, so it is accepted without a lookup.
  if (folder != "/") {
    // Clients rely on CWD failing for a folder that is not there.
    std::string lookup = folder;
    std::optional<MappedPath> mapped = MapVirtualPath(shares_, lookup, 0);
    // O_PATH only proves that the folder can be reached and is a directory; the temporary
    // descriptor closes at the end of the condition. Listing the folder may still fail later.
    if (!mapped || !OpenInShare(*mapped, O_PATH | O_DIRECTORY).Valid())
      return ftp::TFailure{ftp::text::kActionNotTaken};
  }
  Recorded(session, folder);
  return folder;
}

ftp::TResult<std::unique_ptr<ftp::TStream>> FileSystemBinding::RetrieveFile(ftp::TFTPServerThread& session,
                                                                             const std::string& path) {
  return Attempt([&] {
    // Opening comes first: if it throws, neither the path nor a transfer is entered in the
    // connection table.
    std::unique_ptr<ftp::TStream> stream = OpenForDownload(Mapped(shares_, path, shares::VD_READ), path);
    Recorded(session, path);
    return Watched(session, path, false, std::move(stream));
  });
}

ftp::TResult<std::unique_ptr<ftp::TStream>> FileSystemBinding::StoreFile(ftp::TFTPServerThread& session,
                                                                          const std::string& path,
                                                                          ftp::TUploadMode mode) {
  return Attempt([&] {
    std::unique_ptr<ftp::TStream> stream = OpenForUpload(Changeable(shares_, session, path), path, ModeFor(mode));
    Recorded(session, path);
    // With true, Watched records the size as -1, since the final length of an upload is not known
    // yet.
    return Watched(session, path, true, std::move(stream));
  });
}

ftp::TResult<ftp::TDone> FileSystemBinding::DeleteFile(ftp::TFTPServerThread& session, const std::string& path) {
  return Attempt([&] {
    const NamedEntry entry = Removable(session, path);
    // Works relative to the folder descriptor already held, so the path is not resolved a second
    // time. Without AT_REMOVEDIR a folder is refused, and a symbolic link is removed itself, not
    // what it leads to.
    if (::unlinkat(entry.folder.Get(), entry.name.c_str(), 0) != 0) Failed(path);
    return ftp::TDone{};
  });
}

ftp::TResult<ftp::TDone> FileSystemBinding::RenameFile(ftp::TFTPServerThread& session, const std::string& from,
                                                       const std::string& to) {
  return Attempt([&] {
    Rename(session, from, to);
    return ftp::TDone{};
  });
}

void FileSystemBinding::Rename(ftp::TFTPServerThread& session, const std::string& ARenameFromFile,
                               const std::string& ARenameToFile) {
  // Only the new name is checked, so a file that already has a line break in its name can still be
  // renamed to a clean one.
  RefuseLineBreak(ARenameToFile);
  const NamedEntry from = Removable(session, ARenameFromFile);
  // The target passes the same check as the source because it may be replaced: its share needs
  // full control too, and it may not be or contain a share's folder.
  const NamedEntry to = Removable(session, ARenameToFile);
  // A file in the way is replaced, as clients that upload to a temporary
  // name and rename it over the old file expect; a folder never is.
  struct stat target {};
  // A link to a folder is not followed, so it counts as a replaceable entry and not as a folder.
  const bool exists = ::fstatat(to.folder.Get(), to.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(target.st_mode)) {
    // fstatat succeeded and left no error, so errno is set by hand for Failed to report.
    errno = EEXIST;
    Failed(ARenameToFile);
  }
  // If no target was seen, RENAME_NOREPLACE makes a file that appeared since then fail with EEXIST
  // instead of being overwritten. EEXIST and EISDIR concern the target and name it; other errors
  // name the source.
  if (::renameat2(from.folder.Get(), from.name.c_str(), to.folder.Get(), to.name.c_str(),
                  exists ? 0 : RENAME_NOREPLACE) != 0)
    Failed(errno == EEXIST || errno == EISDIR ? ARenameToFile : ARenameFromFile);
}

ftp::TResult<ftp::TDone> FileSystemBinding::MakeDirectory(ftp::TFTPServerThread& session, const std::string& path) {
  return Attempt([&] {
    RefuseLineBreak(path);
    std::optional<NamedEntry> entry = EntryInShare(Changeable(shares_, session, path));
    // Creates one level only: a missing parent fails, as does a name already in use. The process
    // umask can narrow 0755.
    if (!entry || ::mkdirat(entry->folder.Get(), entry->name.c_str(), 0755) != 0) Failed(path);
    return ftp::TDone{};
  });
}

ftp::TResult<ftp::TDone> FileSystemBinding::RemoveDirectory(ftp::TFTPServerThread& session,
                                                            const std::string& path) {
  return Attempt([&] {
    const NamedEntry entry = Removable(session, path);
    // AT_REMOVEDIR removes only an empty folder; one with content, or a plain file, fails and is
    // reported under the client's path.
    if (::unlinkat(entry.folder.Get(), entry.name.c_str(), AT_REMOVEDIR) != 0) Failed(path);
    return ftp::TDone{};
  });
}

ftp::TResult<int64_t> FileSystemBinding::FileSize(ftp::TFTPServerThread&, const std::string& path) {
  std::string lookup = path;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, lookup, shares::VD_READ);
  // Both an unmapped path and anything but a reachable regular file end up as -1, while an empty
  // file gives 0 and succeeds.
  const int64_t size = mapped ? LocalFileSize(*mapped) : -1;
  if (size < 0) return ftp::TFailure{ftp::text::kLocalError};
  return size;
}

ftp::TResult<ftp::TDone> FileSystemBinding::SetModifiedTime(ftp::TFTPServerThread& session, const std::string& path,
                                                            std::time_t modified) {
  return Attempt([&] {
    SetLocalModifiedTime(Changeable(shares_, session, path), path, modified);
    return ftp::TDone{};
  });
}

}  // namespace binding
