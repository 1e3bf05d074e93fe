#pragma once
// The handlers of the engine's events: the virtual tree over the shares,
// file operations on the local disk within each share's rights, the
// connection table and the activity log; what happens is told to Events. They run on
// session threads and keep no state between calls.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "settings/guarded_config.h"
#include "binding/activity_log.h"
#include "binding/connections.h"
#include "binding/events.h"
#include "binding/share_folder.h"
#include "shares/guarded_virtual_dir.h"

namespace ftp {
class TFTPServer;
class TFTPServerThread;
class TFTPListItems;
class TFTPListItem;
class TStream;
}  // namespace ftp

namespace binding {

class FileSystemBinding {
 public:
  FileSystemBinding(shares::GuardedVirtualDIR& shares, const settings::GuardedConfig& config,
                    ConnectionTable& connections, ActivityLog& log, Events& events);
  ~FileSystemBinding();
  FileSystemBinding(const FileSystemBinding&) = delete;
  FileSystemBinding& operator=(const FileSystemBinding&) = delete;

  // Sets every event of the server to the handlers below.
  void Attach(ftp::TFTPServer& server);

  void FTPServerChangeDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory);
  void FTPServerListDirectory(ftp::TFTPServerThread& ASender, const std::string& APath,
                              ftp::TFTPListItems& ADirectoryListing);
  // The listing of a virtual path ("/" lists the shares), as any session
  // gets it: the web side lists through here too.
  void ListDirectory(const std::string& APath, ftp::TFTPListItems& ADirectoryListing);
  void FTPServerRetrieveFile(ftp::TFTPServerThread& ASender, const std::string& AFileName,
                             std::unique_ptr<ftp::TStream>& VStream);
  void FTPServerStoreFile(ftp::TFTPServerThread& ASender, const std::string& AFileName, bool AAppend,
                          std::unique_ptr<ftp::TStream>& VStream);
  void FTPServerDeleteFile(ftp::TFTPServerThread& ASender, const std::string& APathName);
  void FTPServerRenameFile(ftp::TFTPServerThread& ASender, const std::string& ARenameFromFile,
                           const std::string& ARenameToFile);
  void FTPServerMakeDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory);
  void FTPServerRemoveDirectory(ftp::TFTPServerThread& ASender, std::string& VDirectory);
  void FTPServerGetFileSize(ftp::TFTPServerThread& ASender, const std::string& AFilename, int64_t& VFileSize);
  void FTPServerGetFileFacts(ftp::TFTPServerThread& ASender, const std::string& APath, ftp::TFTPListItem& VItem,
                             bool& VFound);
  void FTPServerSetModifiedTime(ftp::TFTPServerThread& ASender, const std::string& AFileName, std::time_t AModified);

  void FTPServerUserLogin(ftp::TFTPServerThread& ASender, const std::string& AUsername,
                          const std::string& APassword, bool& AAuthenticated);
  void FTPServerDisconnect(ftp::TFTPServerThread& AThread);
  void FTPServerAddressRefused(const std::string& AAddress);
  void FTPServerAddressBanned(const std::string& AAddress);
  void FTPServerBeforeCommandHandler(ftp::TFTPServer& ASender, const std::string& AData,
                                     ftp::TFTPServerThread& AThread);
  void WriteLogLine(const std::string& ip, const std::string& line);

 private:
  void RootListing(ftp::TFTPListItems& listing);
  void FolderListing(std::string path, ftp::TFTPListItems& listing);
  // The entry of a path that a client may remove, rename or replace: never
  // the folder of any share, nor anything outside the share; errno tells why not.
  std::optional<NamedEntry> RemovableEntry(const MappedPath& mapped) const;
  // The same for a client's path; throws, naming that path, when refused.
  NamedEntry Removable(const ftp::TFTPServerThread& session, const std::string& virtual_path) const;
  void Recorded(ftp::TFTPServerThread& session, const std::string& path);
  // The stream of a transfer, counted for the connection table.
  std::unique_ptr<ftp::TStream> Watched(ftp::TFTPServerThread& session, const std::string& path, bool upload,
                                        std::unique_ptr<ftp::TStream> stream);

  shares::GuardedVirtualDIR& shares_;
  const settings::GuardedConfig& config_;
  ConnectionTable& connections_;
  ActivityLog& log_;
  Events& events_;
};

}  // namespace binding
