// Changing directory, transfers, deleting, renaming, folders and sizes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "binding/file_system_binding.h"
#include "binding/local_files.h"
#include "binding/virtual_path.h"
#include "ftp/session.h"
#include "ftp/stream.h"
#include "platform/folder_exists.h"

namespace binding {

namespace {

constexpr char kNotTaken[] = "Requested file action not taken.";

[[noreturn]] void NotTaken() { throw std::runtime_error(kNotTaken); }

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
    if (!mapped || !platform::FolderExists(mapped->LocalPath)) NotTaken();
  }
  Recorded(ASender, VDirectory);
}

void FileSystemBinding::FTPServerRetrieveFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                              std::unique_ptr<ftp::TStream>& VStream) {
  std::string path = AFileName;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (!mapped) return;
  std::unique_ptr<ftp::TStream> stream = OpenForDownload(mapped->LocalPath);
  Recorded(ASender, path);
  VStream = Watched(ASender, path, false, std::move(stream));
}

void FileSystemBinding::FTPServerStoreFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                           bool AAppend, std::unique_ptr<ftp::TStream>& VStream) {
  std::string path = AFileName;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  if (!mapped) return;
  std::unique_ptr<ftp::TStream> stream = OpenForUpload(mapped->LocalPath, ModeFor(ASender, AAppend));
  Recorded(ASender, path);
  stream = Watched(ASender, path, true, std::move(stream));
  VStream = std::move(stream);
}

void FileSystemBinding::FTPServerDeleteFile(ftp::TFTPServerThread& ASender, const std::string& APathName) {
  std::optional<std::string> local = LocalPathOfTyped(ASender, APathName);
  if (!local || ::unlink(local->c_str()) != 0) NotTaken();
}

void FileSystemBinding::FTPServerRenameFile(ftp::TFTPServerThread& ASender, const std::string& ARenameFromFile,
                                            const std::string& ARenameToFile) {
  std::string reply = "550 Permission denided!";
  std::optional<std::string> to = LocalPathOfTyped(ASender, ARenameToFile);
  // Without RNFR the source would be the working folder itself.
  std::optional<std::string> from =
      ARenameFromFile.empty() ? std::nullopt : LocalPathOfTyped(ASender, ARenameFromFile);
  // RENAME_NOREPLACE: the rename fails when the target exists.
  if (to && from && ::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0)
    reply = "250 Rename OK";
  ASender.Connection().WriteRaw(reply);  // the engine's bare 250 ends the line
}

void FileSystemBinding::FTPServerMakeDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  std::string path = VDirectory;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  if (!mapped || ::mkdir(mapped->LocalPath.c_str(), 0755) != 0) NotTaken();
}

void FileSystemBinding::FTPServerRemoveDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  std::string path = VDirectory;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  if (!mapped || ::rmdir(mapped->LocalPath.c_str()) != 0) NotTaken();
}

void FileSystemBinding::FTPServerGetFileSize(ftp::TFTPServerThread&, const std::string& AFilename,
                                             int64_t& VFileSize) {
  std::string path = AFilename;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (mapped) VFileSize = LocalFileSize(mapped->LocalPath);
}

}  // namespace binding
