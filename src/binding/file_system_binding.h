#pragma once
// What the engine is given: the virtual tree over the shares, file
// operations on the local disk within each share's rights, the logins, the
// connection table and the activity log; what happens is told to Events.
// The calls run on session and listener threads.
#include <atomic>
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
#include "ftp/accounts.h"
#include "ftp/file_system.h"
#include "ftp/server_events.h"
#include "shares/guarded_virtual_dir.h"

namespace ftp {
class TFTPServer;
class TFTPServerThread;
}  // namespace ftp

namespace binding {

class FileSystemBinding final : public ftp::TFileSystem, public ftp::TAccounts, public ftp::TServerEvents {
 public:
  FileSystemBinding(shares::GuardedVirtualDIR& shares, const settings::GuardedConfig& config,
                    ConnectionTable& connections, ActivityLog& log, Events& events);
  ~FileSystemBinding();
  FileSystemBinding(const FileSystemBinding&) = delete;
  FileSystemBinding& operator=(const FileSystemBinding&) = delete;

  // Makes this the server's file system, accounts and events.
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

  // Every named login: rights belong to the shares (and to the access
  // password), not to users.
  bool LogIn(ftp::TFTPServerThread& session, const std::string& user, const std::string& password) override;

  void CommandLine(ftp::TFTPServerThread& session, const std::string& line) override;
  void Disconnected(ftp::TFTPServerThread& session) override;
  void AddressRefused(const std::string& address) override;
  void AddressBanned(const std::string& address) override;
  // Told to Events at most once a minute: a listener out of descriptors
  // fails again every tenth of a second.
  void ListenFailed(const std::exception& error) override;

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
  // When a listen failure was last told (steady clock, nanoseconds); any thread.
  std::atomic<int64_t> listen_failure_told_{kNeverTold};
  static constexpr int64_t kNeverTold = INT64_MIN;
};

}  // namespace binding
