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
#include "ftp/file_system.h"
#include "shares/guarded_virtual_dir.h"

namespace ftp {
class TFTPServer;
class TFTPServerThread;
}  // namespace ftp

namespace binding {

class FileSystemBinding final : public ftp::TFileSystem {
 public:
  FileSystemBinding(shares::GuardedVirtualDIR& shares, const settings::GuardedConfig& config,
                    ConnectionTable& connections, ActivityLog& log, Events& events);
  ~FileSystemBinding();
  FileSystemBinding(const FileSystemBinding&) = delete;
  FileSystemBinding& operator=(const FileSystemBinding&) = delete;

  // Makes this the server's file system and sets every event of the server
  // to the handlers below.
  void Attach(ftp::TFTPServer& server);

  bool HoldsFiles() const override { return true; }
  bool HasMachineFacts() const override { return true; }
  // Within each share's rights; failures name the client's path, never the local one.
  ftp::TResult<std::string> ChangeDirectory(ftp::TFTPServerThread& session, const std::string& path) override;
  ftp::TResult<ftp::TDone> MakeDirectory(ftp::TFTPServerThread& session, const std::string& path) override;
  ftp::TResult<ftp::TDone> RemoveDirectory(ftp::TFTPServerThread& session, const std::string& path) override;
  ftp::TResult<ftp::TDone> DeleteFile(ftp::TFTPServerThread& session, const std::string& path) override;
  ftp::TResult<ftp::TDone> RenameFile(ftp::TFTPServerThread& session, const std::string& from,
                                      const std::string& to) override;
  ftp::TResult<int64_t> FileSize(ftp::TFTPServerThread& session, const std::string& path) override;
  ftp::TResult<std::unique_ptr<ftp::TStream>> RetrieveFile(ftp::TFTPServerThread& session,
                                                          const std::string& path) override;
  ftp::TResult<std::unique_ptr<ftp::TStream>> StoreFile(ftp::TFTPServerThread& session, const std::string& path,
                                                       ftp::TUploadMode mode) override;
  ftp::TResult<ftp::TFTPListItems> ListDirectory(ftp::TFTPServerThread& session, const std::string& path,
                                                 ftp::TListingScope scope) override;
  ftp::TResult<std::optional<ftp::TFTPListItem>> FileFacts(ftp::TFTPServerThread& session,
                                                           const std::string& path) override;
  ftp::TResult<ftp::TDone> SetModifiedTime(ftp::TFTPServerThread& session, const std::string& path,
                                           std::time_t modified) override;

  // The listing of a virtual path ("/" lists the shares), as any session
  // gets it: the web side lists through here too. Throws when a folder
  // cannot be read.
  ftp::TFTPListItems Listing(const std::string& path, ftp::TListingScope scope = {});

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
  void FolderListing(std::string path, ftp::TListingScope scope, ftp::TFTPListItems& listing);
  // The facts of one entry; throws when it cannot be read.
  std::optional<ftp::TFTPListItem> Facts(const std::string& virtual_path);
  // The entry of a path that a client may remove, rename or replace: never
  // the folder of any share, nor anything outside the share; errno tells why not.
  std::optional<NamedEntry> RemovableEntry(const MappedPath& mapped) const;
  // The same for a client's path; throws, naming that path, when refused.
  NamedEntry Removable(const ftp::TFTPServerThread& session, const std::string& virtual_path) const;
  void Recorded(ftp::TFTPServerThread& session, const std::string& path);
  // Renames, or raises an error naming the client's path.
  void Rename(ftp::TFTPServerThread& session, const std::string& from, const std::string& to);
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
