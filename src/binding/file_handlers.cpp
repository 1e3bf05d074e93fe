// Changing directory, transfers, deleting, renaming, folders and sizes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "binding/file_system_binding.h"
#include "binding/local_files.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/session.h"
#include "ftp/stream.h"
#include "platform/folder_exists.h"

namespace binding {

namespace {

constexpr char kNotTaken[] = "Requested file action not taken.";

[[noreturn]] void NotTaken() { throw std::runtime_error(kNotTaken); }

UploadMode ModeFor(const ftp::TFTPServerThread& session) {
  return session.CreateExclusive ? UploadMode::CreateNew : UploadMode::Existing;
}

}  // namespace

void FileSystemBinding::FTPServerChangeDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory) {
  if (VDirectory.empty()) VDirectory = "/";
  if (VDirectory != "/") {
    // Clients rely on CWD failing for a folder that is not there.
    std::string lookup = VDirectory;
    std::optional<MappedPath> mapped = MapVirtualPath(shares_, lookup, 0);
    if (!mapped || !platform::FolderExists(mapped->LocalPath) || !OpenInShare(*mapped, O_PATH | O_DIRECTORY).Valid())
      NotTaken();
  }
  Recorded(ASender, VDirectory);
}

void FileSystemBinding::FTPServerRetrieveFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                              std::unique_ptr<ftp::TStream>& VStream) {
  std::string path = AFileName;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (!mapped) return;
  std::unique_ptr<ftp::TStream> stream = OpenForDownload(*mapped);
  Recorded(ASender, path);
  VStream = std::move(stream);
}

void FileSystemBinding::FTPServerStoreFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                                           bool, std::unique_ptr<ftp::TStream>& VStream) {
  std::string path = AFileName;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  if (!mapped) return;
  std::unique_ptr<ftp::TStream> stream = OpenForUpload(*mapped, ModeFor(ASender));
  Recorded(ASender, path);
  VStream = std::move(stream);
}

void FileSystemBinding::FTPServerDeleteFile(ftp::TFTPServerThread& ASender, const std::string& APathName) {
  std::optional<NamedEntry> entry = EntryOfTyped(ASender, APathName);
  if (!entry || ::unlinkat(entry->folder.Get(), entry->name.c_str(), 0) != 0) NotTaken();
}

void FileSystemBinding::FTPServerRenameFile(ftp::TFTPServerThread& ASender, const std::string& ARenameFromFile,
                                            const std::string& ARenameToFile) {
  std::string reply = "550 Permission denided!";
  std::optional<NamedEntry> to = EntryOfTyped(ASender, ARenameToFile);
  // Without RNFR the source would be the working folder itself.
  std::optional<NamedEntry> from = ARenameFromFile.empty() ? std::nullopt : EntryOfTyped(ASender, ARenameFromFile);
  // RENAME_NOREPLACE: the rename fails when the target exists.
  if (to && from &&
      ::renameat2(from->folder.Get(), from->name.c_str(), to->folder.Get(), to->name.c_str(), RENAME_NOREPLACE) == 0)
    reply = "250 Rename OK";
  ASender.Connection().WriteRaw(reply);  // the engine's bare 250 ends the line
}

void FileSystemBinding::FTPServerMakeDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  std::string path = VDirectory;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  std::optional<NamedEntry> entry = mapped ? EntryInShare(*mapped) : std::nullopt;
  if (!entry || ::mkdirat(entry->folder.Get(), entry->name.c_str(), 0755) != 0) NotTaken();
}

void FileSystemBinding::FTPServerRemoveDirectory(ftp::TFTPServerThread&, std::string& VDirectory) {
  std::string path = VDirectory;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_FULLCONTROL);
  std::optional<NamedEntry> entry = mapped ? RemovableEntry(*mapped) : std::nullopt;
  if (!entry || ::unlinkat(entry->folder.Get(), entry->name.c_str(), AT_REMOVEDIR) != 0) NotTaken();
}

void FileSystemBinding::FTPServerGetFileSize(ftp::TFTPServerThread&, const std::string& AFilename,
                                             int64_t& VFileSize) {
  std::string path = AFilename;
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, shares::VD_READ);
  if (mapped) VFileSize = LocalFileSize(*mapped);
}

}  // namespace binding
