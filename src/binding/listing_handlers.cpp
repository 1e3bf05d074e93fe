// Listings: the shares under "/", and the entries of a folder in a share.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "binding/file_system_binding.h"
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

// The entries of folder whose names match pattern; hidden ones (a leading
// ".") only when asked for.
std::vector<Entry> Enumerate(const std::string& folder, const std::string& pattern, bool show_hidden) {
  std::vector<Entry> entries;
  // Closed on every path out, a throwing push_back included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    if (Missing()) return entries;
    Unreadable();
  }
  while (dirent* d = ::readdir(dir.get())) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    if (name.front() == '.' && !show_hidden) continue;
    if (!platform::WildcardMatchNoCase(name, pattern)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), d->d_name, &st, 0) != 0) continue;  // a dangling link
    entries.push_back(EntryOf(name, st));
  }
  return entries;
}

// What a listing path names: the content of a folder, a single file, or,
// when its last component holds "*" or "?", the entries that pattern matches.
std::vector<Entry> ListLocal(const std::string& local, bool show_hidden) {
  const std::size_t slash = local.rfind('/');
  const std::string name = local.substr(slash + 1);
  if (name.find_first_of("*?") != std::string::npos)
    return Enumerate(local.substr(0, slash + 1), name, show_hidden);
  struct stat st {};
  if (::stat(local.c_str(), &st) != 0) {
    if (Missing()) return {};
    Unreadable();
  }
  if (S_ISDIR(st.st_mode)) return Enumerate(local, "*", show_hidden);
  if (name.front() == '.' && !show_hidden) return {};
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
  for (const Entry& e : ListLocal(mapped->LocalPath, config_.Get().ShowHiddenFiles))
    AddEntry(listing, e, mapped->Permissions);
}

}  // namespace binding
