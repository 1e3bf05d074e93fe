// Listings: the shares under "/", and the entries of a folder in a share.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "binding/file_system_binding.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/list_items.h"
#include "platform/folder_exists.h"
#include "platform/wildcard.h"

namespace binding {

namespace {

struct Entry {
  std::string name;
  bool folder;
  int64_t size;
  double modified;
};

void AddEntry(ftp::TFTPListItems& listing, const Entry& e, const std::string& permissions) {
  ftp::TFTPListItem& item = listing.Add();
  item.EntryKind = e.folder ? ftp::EntryKind::Directory : ftp::EntryKind::File;
  item.ByteSize = e.size;
  item.Modified = e.modified;
  item.EntryName = e.name;
  item.Owner = item.Group = "root";
  item.OwnerAccess = item.GroupAccess = item.WorldAccess = permissions;
}

double ToDateTime(const shares::SystemTime& t) {
  return ftp::EncodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute) + t.Second / 86400.0;
}

// A folder that cannot be read is an error the client hears of; one that
// is not there lists as empty.
[[noreturn]] void Unreadable() {
  throw std::runtime_error(std::generic_category().message(errno) + ".");
}

bool Missing() { return errno == ENOENT || errno == ENOTDIR; }

Entry EntryOf(const std::string& name, const struct stat& st) {
  return {name, S_ISDIR(st.st_mode), static_cast<int64_t>(st.st_size), ftp::DateTimeFromTime(st.st_mtime)};
}

// What an entry of the folder open as dir shows: a link shows what it leads
// to, when that lies in the share (folder is the path of dir below the share's
// folder); nothing for a link that leads out or nowhere.
bool StatEntry(DIR* dir, const dirent& d, const std::string& share, const std::string& folder, struct stat& st) {
  if (::fstatat(::dirfd(dir), d.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  const platform::UniqueFd target = OpenInShare(share, folder + "/" + d.d_name, O_PATH);
  return target.Valid() && ::fstat(target.Get(), &st) == 0;
}

// The entries of folder (below the share's folder) whose names match
// pattern; hidden ones (a leading ".") only when asked for.
std::vector<Entry> Enumerate(const std::string& share, const std::string& folder, const std::string& pattern,
                             bool show_hidden) {
  std::vector<Entry> entries;
  platform::UniqueFd fd = OpenInShare(share, folder, O_RDONLY | O_DIRECTORY);
  // Closed on every path out, a throwing push_back included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fd.Valid() ? ::fdopendir(fd.Get()) : nullptr, ::closedir);
  if (!dir) {
    if (Missing()) return entries;
    Unreadable();
  }
  fd.Release();  // the stream owns it now
  while (dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    if (name.front() == '.' && !show_hidden) continue;
    if (!platform::WildcardMatchNoCase(name, pattern)) continue;
    struct stat st {};
    if (!StatEntry(dir.get(), *d, share, folder, st)) continue;
    entries.push_back(EntryOf(name, st));
  }
  return entries;
}

// What a listing path names: the content of a folder, a single file, or,
// when its last component holds "*" or "?", the entries that pattern matches.
std::vector<Entry> ListLocal(const MappedPath& mapped, bool show_hidden) {
  const std::string& in_share = mapped.InShare;
  const std::size_t slash = in_share.rfind('/');
  const std::string name = slash == std::string::npos ? in_share : in_share.substr(slash + 1);
  const std::string holder = slash == std::string::npos ? std::string() : in_share.substr(0, slash);
  if (name.find_first_of("*?") != std::string::npos) return Enumerate(mapped.ShareFolder, holder, name, show_hidden);
  const platform::UniqueFd target = OpenInShare(mapped, O_PATH);
  struct stat st {};
  if (!target.Valid() || ::fstat(target.Get(), &st) != 0) {
    if (Missing()) return {};
    Unreadable();
  }
  if (S_ISDIR(st.st_mode)) return Enumerate(mapped.ShareFolder, in_share, "*", show_hidden);
  if (name.starts_with('.') && !show_hidden) return {};
  return {EntryOf(name, st)};
}

}  // namespace

void FileSystemBinding::FTPServerListDirectory(ftp::TFTPServerThread&, const std::string& APath,
                                               ftp::TFTPListItems& ADirectoryListing) {
  if (APath == "/")
    RootListing(ADirectoryListing);
  else
    FolderListing(APath, ADirectoryListing);
}

void FileSystemBinding::RootListing(ftp::TFTPListItems& listing) {
  const bool drop_missing = config_.Get().DeleteNotExistsShare;
  struct Share {
    Entry entry;
    std::string permissions;
  };
  // One pass under the lock, so that an index keeps naming the same share.
  auto [shares, dropped] = shares_.Edit([drop_missing](shares::VirtualDIR& table) {
    std::vector<Share> out;
    bool dropped = false;
    for (uint32_t i = 0; i < table.count();) {
      const shares::VirtualDIRItem& share = table.items()[i];
      if (drop_missing) {
        std::string lookup = "/" + share.name;
        const int found = table.FindByVirtualPath(lookup);
        if (found >= 0 && !platform::FolderExists(table.items()[found].path)) {
          table.Delete(found);
          dropped = true;
          continue;  // the same i now holds the next share
        }
      }
      if (!(share.flags & (shares::VD_HIDDEN | shares::VD_DISABLED)))
        out.push_back({{share.name, true, 0, ToDateTime(share.added)}, share.Permissions()});
      ++i;
    }
    return std::pair{out, dropped};
  });
  if (dropped) events_.SharesChanged();
  for (const Share& s : shares) AddEntry(listing, s.entry, s.permissions);
}

void FileSystemBinding::FolderListing(std::string path, ftp::TFTPListItems& listing) {
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, 0);
  if (!mapped) return;
  for (const Entry& e : ListLocal(*mapped, config_.Get().ShowHiddenFiles))
    AddEntry(listing, e, mapped->Permissions);
}

}  // namespace binding
