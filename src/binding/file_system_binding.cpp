#include "binding/file_system_binding.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include <vector>

#include "binding/virtual_path.h"
#include "binding/watched_stream.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace binding {

void FileSystemBinding::Attach(ftp::TFTPServer& server) {
  server.FileSystem = this;
  server.Accounts = this;
  server.Events = this;
}

void FileSystemBinding::Recorded(ftp::TFTPServerThread& session, const std::string& path) {
  connections_.SetPath(session.Id, session.Connection().Peer().address, path);
  events_.ConnectionsChanged();
}

std::unique_ptr<ftp::TStream> FileSystemBinding::Watched(ftp::TFTPServerThread& session, const std::string& path,
                                                          bool upload, std::unique_ptr<ftp::TStream> stream) {
  const int64_t size = upload ? -1 : stream->Size();
  auto counter = connections_.BeginTransfer(session.Id, path, upload, size);
  events_.ConnectionsChanged();
  // The table and the events outlive every session and its streams.
  return std::make_unique<WatchedStream>(std::move(stream), std::move(counter),
                                         [this, id = session.Id] {
                                           connections_.EndTransfer(id);
                                           events_.ConnectionsChanged();
                                         });
}

namespace {

bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the share's folder is target itself or lies somewhere inside it:
// moving a folder that holds a share would take that share's files along.
// Each component counts as spelled too: a share whose folder is spelled
// through a symbolic link dies with the link.
bool HoldsShare(const struct stat& target, const std::string& shareFolder) {
  for (std::filesystem::path path = shareFolder;; path = path.parent_path()) {
    struct stat followed {}, spelled {};
    if (::stat(path.c_str(), &followed) == 0 && Same(followed, target)) return true;
    if (::lstat(path.c_str(), &spelled) == 0 && Same(spelled, target)) return true;
    if (!path.has_relative_path()) return false;
  }
}

}  // namespace

std::optional<NamedEntry> FileSystemBinding::RemovableEntry(const MappedPath& mapped) const {
  std::optional<NamedEntry> entry = EntryInShare(mapped);
  struct stat target {};
  if (!entry || ::fstatat(entry->folder.Get(), entry->name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0)
    return entry;  // nothing there to protect
  // A share's folder may lie inside another share; it stays all the same,
  // and so does every folder around it.
  std::vector<std::string> folders = shares_.View([](const shares::VirtualDIR& table) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < table.count(); ++i) out.push_back(table.items()[i].path);
    return out;
  });
  for (const std::string& folder : folders) {
    if (HoldsShare(target, folder)) {
      errno = EPERM;  // what the client is told
      return std::nullopt;
    }
  }
  return entry;
}

}  // namespace binding
