// Changing directory, transfers, deleting, renaming, folders, sizes and
// modification times.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "binding/file_system_binding.h"
#include "binding/local_files.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/session.h"
#include "ftp/stream.h"

namespace binding {

namespace {

// The share lacks the right the command needs, or the path lies outside
// every share.
constexpr char kPermissionDenied[] = "Permission denied.";

MappedPath Mapped(const shares::GuardedVirtualDIR& shares, const std::string& virtual_path, uint32_t flag) {
  std::string path = virtual_path;
  std::optional<MappedPath> mapped = MapVirtualPath(shares, path, flag);
  if (!mapped) throw std::runtime_error(kPermissionDenied);
  return std::move(*mapped);
}

// A failed system call, told with the client's own path and never the local one.
[[noreturn]] void Failed(const std::string& virtual_path) {
  throw std::runtime_error(virtual_path + ": " + std::generic_category().message(errno) + ".");
}

// A name about to be made or renamed to.
void RefuseLineBreak(const std::string& virtual_path) {
  if (NameHoldsLineBreak(virtual_path)) throw std::runtime_error(kLineBreakInName);
}

UploadMode ModeFor(const ftp::TFTPServerThread& session) {
  return session.CreateExclusive ? UploadMode::CreateNew : UploadMode::Existing;
}

}  // namespace

NamedEntry FileSystemBinding::Removable(const std::string& virtual_path) const {
  std::optional<NamedEntry> entry = RemovableEntry(Mapped(shares_, virtual_path, shares::VD_FULLCONTROL));
  if (!entry) Failed(virtual_path);
  return std::move(*entry);
}

void FileSystemBinding::FTPServerChangeDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory) {
  if (VDirectory.empty()) VDirectory = "/";
  if (VDirectory != "/") {
    // Clients rely on CWD failing for a folder that is not there.
    std::string lookup = VDirectory;
    std::optional<MappedPath> mapped = MapVirtualPath(shares_, lookup, 0);
    if (!mapped || !OpenInShare(*mapped, O_PATH | O_DIRECTORY).Valid())
      throw std::runtime_error("Requested file action not taken.");
  }
  Recorded(ASender, VDirectory);
}

void FileSystemBinding::FTPServerRetrieveFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                              std::unique_ptr<ftp::TStream>& VStream) {
  std::unique_ptr<ftp::TStream> stream = OpenForDownload(Mapped(shares_, AFileName, shares::VD_READ), AFileName);
  Recorded(ASender, AFileName);
  VStream = Watched(ASender, AFileName, false, std::move(stream));
}

void FileSystemBinding::FTPServerStoreFile(ftp::TFTPServerThread& ASender, const std::string& AFileName, bool,
                                           std::unique_ptr<ftp::TStream>& VStream) {
  std::unique_ptr<ftp::TStream> stream =
      OpenForUpload(Mapped(shares_, AFileName, shares::VD_FULLCONTROL), AFileName, ModeFor(ASender));
  Recorded(ASender, AFileName);
  VStream = Watched(ASender, AFileName, true, std::move(stream));
}

void FileSystemBinding::FTPServerDeleteFile(ftp::TFTPServerThread&, const std::string& APathName) {
  const NamedEntry entry = Removable(APathName);
  if (::unlinkat(entry.folder.Get(), entry.name.c_str(), 0) != 0) Failed(APathName);
}

void FileSystemBinding::FTPServerRenameFile(ftp::TFTPServerThread&, const std::string& ARenameFromFile,
                                            const std::string& ARenameToFile) {
  RefuseLineBreak(ARenameToFile);
  const NamedEntry from = Removable(ARenameFromFile);
  const NamedEntry to = Removable(ARenameToFile);
  // A file in the way is replaced, as clients that upload to a temporary
  // name and rename it over the old file expect; a folder never is.
  struct stat target {};
  const bool exists = ::fstatat(to.folder.Get(), to.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(target.st_mode)) {
    errno = EEXIST;
    Failed(ARenameToFile);
  }
  if (::renameat2(from.folder.Get(), from.name.c_str(), to.folder.Get(), to.name.c_str(),
                  exists ? 0 : RENAME_NOREPLACE) != 0)
    Failed(errno == EEXIST || errno == EISDIR ? ARenameToFile : ARenameFromFile);
}

void FileSystemBinding::FTPServerMakeDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  RefuseLineBreak(VDirectory);
  std::optional<NamedEntry> entry = EntryInShare(Mapped(shares_, VDirectory, shares::VD_FULLCONTROL));
  if (!entry || ::mkdirat(entry->folder.Get(), entry->name.c_str(), 0755) != 0) Failed(VDirectory);
}

void FileSystemBinding::FTPServerRemoveDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  const NamedEntry entry = Removable(VDirectory);
  if (::unlinkat(entry.folder.Get(), entry.name.c_str(), AT_REMOVEDIR) != 0) Failed(VDirectory);
}

void FileSystemBinding::FTPServerGetFileSize(ftp::TFTPServerThread&, const std::string& AFilename,
                                             int64_t& VFileSize) {
  std::string path = AFilename;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (mapped) VFileSize = LocalFileSize(*mapped);
}

void FileSystemBinding::FTPServerSetModifiedTime(ftp::TFTPServerThread&, const std::string& AFileName,
                                                 std::time_t AModified) {
  SetLocalModifiedTime(Mapped(shares_, AFileName, shares::VD_FULLCONTROL), AFileName, AModified);
}

}  // namespace binding
