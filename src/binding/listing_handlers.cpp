// Listings: the shares under "/", and the entries of a folder in a share;
// the facts of one entry (MLST, MDTM).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "binding/attempt.h"
#include "binding/file_system_binding.h"
#include "binding/share_folder.h"
#include "binding/virtual_path.h"
#include "ftp/list_items.h"
#include "platform/folder_exists.h"
#include "platform/wildcard.h"
#include "platform/wire_names.h"

namespace binding {

namespace {

struct Entry {
  std::string name;
  bool folder;
  int64_t size;
  double modified;
  std::optional<std::time_t> modifiedUtc;
  std::string unique;
  bool shareFolder = false;  // a share's own folder: never removed or renamed
  std::string special = {};  // what a machine listing calls neither file nor folder
};

// What a client may do with the entry (RFC 3659 "perm"), by the rights of its
// share ("rwx" as the listing shows them): read and list on any share,
// change only on a full-control one.
std::string Perm(const Entry& e, const std::string& permissions) {
  const bool read = permissions[0] == 'r', write = permissions[1] == 'w';
  if (!e.folder) return std::string(read ? "r" : "") + (write ? "adfw" : "");
  return std::string("el") + (write ? "cmp" : "") + (write && !e.shareFolder ? "df" : "");
}

void Describe(ftp::TFTPListItem& item, const Entry& e, const std::string& permissions) {
  item.EntryKind = e.folder ? ftp::EntryKind::Directory : ftp::EntryKind::File;
  item.ByteSize = e.size;
  item.Modified = e.modified;
  item.ModifiedUtc = e.modifiedUtc;
  item.EntryName = platform::NameToWire(e.name);
  item.Owner = item.Group = "root";
  item.OwnerAccess = item.GroupAccess = item.WorldAccess = permissions;
  item.Perm = Perm(e, permissions);
  item.Unique = e.unique;
  item.SpecialType = e.special;
}

void AddEntry(ftp::TFTPListItems& listing, const Entry& e, const std::string& permissions) {
  Describe(listing.Add(), e, permissions);
}

// The share's date, a local time, as an instant; nothing for a date that
// the shares file cannot have meant.
std::optional<std::time_t> ToTime(const shares::SystemTime& t) {
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31) return std::nullopt;
  std::tm local{};
  local.tm_year = t.Year - 1900;
  local.tm_mon = t.Month - 1;
  local.tm_mday = t.Day;
  local.tm_hour = t.Hour;
  local.tm_min = t.Minute;
  local.tm_sec = t.Second;
  local.tm_isdst = -1;
  return std::mktime(&local);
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

// The RFC 3659 type of what is neither a file nor a folder.
std::string SpecialType(mode_t mode) {
  if (S_ISFIFO(mode)) return "OS.unix=fifo";
  if (S_ISSOCK(mode)) return "OS.unix=socket";
  if (S_ISCHR(mode)) return "OS.unix=chr";
  if (S_ISBLK(mode)) return "OS.unix=blk";
  return {};
}

Entry EntryOf(const std::string& name, const struct stat& st) {
  char unique[40];
  std::snprintf(unique, sizeof unique, "%llxg%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  Entry entry{name, S_ISDIR(st.st_mode), static_cast<int64_t>(st.st_size), ftp::DateTimeFromTime(st.st_mtime),
              st.st_mtime, unique};
  entry.special = SpecialType(st.st_mode);
  return entry;
}

bool HiddenName(const std::string& name, bool show_hidden) { return name.starts_with('.') && !show_hidden; }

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
    if (HiddenName(name, show_hidden)) continue;
    if (!platform::WildcardMatchNoCase(name, pattern)) continue;
    struct stat st {};
    if (!StatEntry(dir.get(), *d, share, folder, st)) continue;
    entries.push_back(EntryOf(name, st));
  }
  return entries;
}

std::string LastName(const std::string& in_share) { return in_share.substr(in_share.rfind('/') + 1); }

// The one entry the mapped path names, a hidden one only when asked for;
// nothing when there is none.
std::optional<Entry> LocalEntry(const MappedPath& mapped, bool show_hidden) {
  const std::string name = LastName(mapped.InShare);
  if (HiddenName(name, show_hidden)) return std::nullopt;
  const platform::UniqueFd target = OpenInShare(mapped, O_PATH);
  struct stat st {};
  if (!target.Valid() || ::fstat(target.Get(), &st) != 0) {
    if (Missing()) return std::nullopt;
    Unreadable();
  }
  Entry entry = EntryOf(name, st);
  entry.shareFolder = mapped.InShare.empty();
  return entry;
}

// What a listing path names: the content of a folder, a single file, or,
// unless it must name a folder, when its last component holds "*" or "?",
// the entries that pattern matches.
std::vector<Entry> ListLocal(const MappedPath& mapped, bool show_hidden, bool folder_only) {
  const std::string& in_share = mapped.InShare;
  const std::string name = LastName(in_share);
  const std::size_t slash = in_share.rfind('/');
  const std::string holder = slash == std::string::npos ? std::string() : in_share.substr(0, slash);
  if (!folder_only && name.find_first_of("*?") != std::string::npos)
    return Enumerate(mapped.ShareFolder, holder, name, show_hidden);
  std::optional<Entry> entry = LocalEntry(mapped, show_hidden);
  if (!entry) return {};
  if (entry->folder) return Enumerate(mapped.ShareFolder, in_share, "*", show_hidden);
  if (folder_only) return {};
  return {*entry};
}

}  // namespace

ftp::TResult<ftp::TFTPListItems> FileSystemBinding::ListDirectory(ftp::TFTPServerThread&, const std::string& path,
                                                                   ftp::TListingScope scope) {
  return Attempt([&] { return Listing(path, scope); });
}

ftp::TFTPListItems FileSystemBinding::Listing(const std::string& path, ftp::TListingScope scope) {
  ftp::TFTPListItems listing;
  if (path == "/")
    RootListing(listing);
  else
    FolderListing(path, scope, listing);
  return listing;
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
        out.push_back({{share.name, true, 0, ToDateTime(share.added), ToTime(share.added), "", true},
                       share.Permissions()});
      ++i;
    }
    return std::pair{out, dropped};
  });
  if (dropped) events_.SharesChanged();
  for (const Share& s : shares) AddEntry(listing, s.entry, s.permissions);
}

void FileSystemBinding::FolderListing(std::string path, ftp::TListingScope scope, ftp::TFTPListItems& listing) {
  std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, 0);
  if (!mapped) return;
  const bool show_hidden = config_.Get().ShowHiddenFiles || scope.ShowHidden;
  for (const Entry& e : ListLocal(*mapped, show_hidden, scope.FolderOnly)) AddEntry(listing, e, mapped->Permissions);
}

ftp::TResult<std::optional<ftp::TFTPListItem>> FileSystemBinding::FileFacts(ftp::TFTPServerThread&,
                                                                            const std::string& path) {
  return Attempt([&] { return Facts(path); });
}

std::optional<ftp::TFTPListItem> FileSystemBinding::Facts(const std::string& virtual_path) {
  ftp::TFTPListItem item;
  if (virtual_path == "/") {  // the root holds the shares; nothing can be made there
    Describe(item, {virtual_path, true, 0, 0, std::nullopt, "", true}, "r-x");
    return item;
  }
  std::string path = virtual_path;
  const std::optional<MappedPath> mapped = MapVirtualPath(shares_, path, 0);
  if (!mapped) return std::nullopt;
  // Named, a dot file answers as SIZE and RETR answer for it.
  const std::optional<Entry> entry = LocalEntry(*mapped, true);
  if (!entry) return std::nullopt;
  Describe(item, *entry, mapped->Permissions);
  return item;
}

}  // namespace binding
