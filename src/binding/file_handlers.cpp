// Changing directory, transfers, deleting, renaming, folders and sizes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "binding/file_system_binding.h"
#include "binding/local_files.h"
#include "binding/virtual_path.h"
#include "ftp/session.h"
#include "ftp/stream.h"
#include "platform/folder_exists.h"

namespace binding {

namespace {

// The share lacks the right the command needs, or the path lies outside
// every share.
constexpr char kPermissionDenied[] = "Permission denied.";

std::string Mapped(const shares::GuardedVirtualDIR& shares, const std::string& virtual_path, uint32_t flag) {
  std::string path = virtual_path;
  std::optional<MappedPath> mapped = MapVirtualPath(shares, path, flag);
  if (!mapped) throw std::runtime_error(kPermissionDenied);
  return mapped->LocalPath;
}

// A failed system call, told with the client's own path and never the local one.
[[noreturn]] void Failed(const std::string& virtual_path) {
  throw std::runtime_error(virtual_path + ": " + std::generic_category().message(errno) + ".");
}

UploadMode ModeFor(const ftp::TFTPServerThread& session, bool append) {
  if (session.CreateExclusive) return UploadMode::CreateNew;
  // STOR after REST resumes an upload: what is already there stays.
  if (append || session.RestartOffset > 0) return UploadMode::Keep;
  return UploadMode::Replace;
}

}  // namespace

void FileSystemBinding::FTPServerChangeDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory) {
  if (VDirectory.empty()) VDirectory = "/";
  if (VDirectory != "/") {
    // Clients rely on CWD failing for a folder that is not there.
    std::string lookup = VDirectory;
    std::optional<MappedPath> mapped = MapVirtualPath(shares_, lookup, 0);
    if (!mapped || !platform::FolderExists(mapped->LocalPath))
      throw std::runtime_error("Requested file action not taken.");
  }
  Recorded(ASender, VDirectory);
}

void FileSystemBinding::FTPServerRetrieveFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                              std::unique_ptr<ftp::TStream>& VStream) {
  std::unique_ptr<ftp::TStream> stream = OpenForDownload(Mapped(shares_, AFileName, shares::VD_READ), AFileName);
  Recorded(ASender, AFileName);
  VStream = std::move(stream);
}

void FileSystemBinding::FTPServerStoreFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                           bool AAppend, std::unique_ptr<ftp::TStream>& VStream) {
  const std::string local = Mapped(shares_, AFileName, shares::VD_FULLCONTROL);
  std::unique_ptr<ftp::TStream> stream = OpenForUpload(local, AFileName, ModeFor(ASender, AAppend));
  Recorded(ASender, AFileName);
  VStream = std::move(stream);
}

void FileSystemBinding::FTPServerDeleteFile(ftp::TFTPServerThread&, const std::string& APathName) {
  if (::unlink(Mapped(shares_, APathName, shares::VD_FULLCONTROL).c_str()) != 0) Failed(APathName);
}

void FileSystemBinding::FTPServerRenameFile(ftp::TFTPServerThread&, const std::string& ARenameFromFile,
                                            const std::string& ARenameToFile) {
  const std::string from = Mapped(shares_, ARenameFromFile, shares::VD_FULLCONTROL);
  const std::string to = Mapped(shares_, ARenameToFile, shares::VD_FULLCONTROL);
  // RENAME_NOREPLACE: the rename fails when the target exists.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
    Failed(errno == EEXIST ? ARenameToFile : ARenameFromFile);
}

void FileSystemBinding::FTPServerMakeDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  if (::mkdir(Mapped(shares_, VDirectory, shares::VD_FULLCONTROL).c_str(), 0755) != 0) Failed(VDirectory);
}

void FileSystemBinding::FTPServerRemoveDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  if (::rmdir(Mapped(shares_, VDirectory, shares::VD_FULLCONTROL).c_str()) != 0) Failed(VDirectory);
}

void FileSystemBinding::FTPServerGetFileSize(ftp::TFTPServerThread&, const std::string& AFilename,
                                             int64_t& VFileSize) {
  std::string path = AFilename;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (mapped) VFileSize = LocalFileSize(mapped->LocalPath);
}

}  // namespace binding
