/*
 * Keeps the shares packed at the front of a fixed array and maps virtual paths to local ones. Add
 * and Restore share one check and then sort, so an index holds only until the table next changes.
 * Both FindByVirtualPath and LocalPath rest on PathInShare for matching the name.
 */
#include "shares/virtual_dir.h"

#include <climits>
#include <utility>

#include "platform/case_fold.h"

namespace shares {

namespace {

// TakeText searches 260 bytes for the ending zero, so 259 bytes of text still read back; a zero
// byte inside would end the field early and shift those after it.
bool FitsShareFile(std::string_view text) {
  return text.size() <= VD_MAX_TEXT && text.find('\0') == std::string_view::npos;
}

}  // namespace

void VirtualDIR::Clear() {
  for (VirtualDIRItem& item : items_) item = VirtualDIRItem{};
  count_ = 0;
  // Load clears first, and with no sort column its later Sort leaves the file's order alone.
  sortColumn_ = VD_SORT_NONE;
  sortDirection_ = VD_ASCENDING;
  userName_.clear();
}

bool VirtualDIR::Add(std::string_view name, std::string_view path, uint32_t flags) {
  return Insert(VirtualDIRItem{flags, LocalNow(), std::string(name), std::string(path)});
}

bool VirtualDIR::Restore(const VirtualDIRItem& share) { return Insert(share); }

bool VirtualDIR::Insert(VirtualDIRItem share) {
  if (count_ == VD_MAX_SHARES || !FitsShareFile(share.name) || !FitsShareFile(share.path)) return false;
  items_[count_] = std::move(share);
  ++count_;
  Sort(sortColumn_, sortDirection_);
  return true;
}

void VirtualDIR::Delete(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= count_) return;
  for (uint32_t i = static_cast<uint32_t>(index); i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
  // Slots from count() on must be empty, so the one vacated last is reset.
  items_[--count_] = VirtualDIRItem{};
}

int VirtualDIR::FindByPath(std::string_view path) const {
  for (uint32_t i = 0; i < count_; ++i) {
    if (platform::CompareNoCase(items_[i].path, path) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::optional<std::string_view> VirtualDIR::PathInShare(std::string_view vpath, int index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= count_) return std::nullopt;
  const std::string& name = items_[index].name;
  // A share without a name has no path of its own.
  if (name.empty() || !vpath.starts_with('/')) return std::nullopt;
  std::string_view after_slash = vpath.substr(1);
  std::optional<std::size_t> name_end = platform::MatchPrefixNoCase(after_slash, name);
  if (!name_end) return std::nullopt;
  std::string_view rest = after_slash.substr(*name_end);
  // With a share "Docs", "/docs" yields an empty rest, which still counts as a match, "/docs/a"
  // yields "a", and "/docs2" yields nothing.
  if (rest.empty()) return rest;
  if (rest.front() != '/') return std::nullopt;
  return rest.substr(1);
}

int VirtualDIR::FindByVirtualPath(std::string& vpath) const {
  for (uint32_t i = 0; i < count_; ++i) {
    int index = static_cast<int>(i);
    if (!(items_[i].flags & VD_DISABLED) && PathInShare(vpath, index)) return index;
  }
  return -1;
}

std::optional<std::string> VirtualDIR::LocalPath(std::string_view vpath, int index) const {
  std::optional<std::string_view> rest = PathInShare(vpath, index);
  // A share without a folder maps nowhere, not to the root of the disk.
  if (!rest || items_[index].path.empty()) return std::nullopt;
  std::string local = items_[index].path;
  // A folder "/" already ends in the separator.
  if (!local.ends_with('/')) local += '/';
  local += *rest;
  // Refused rather than cut: a cut path would name another file.
  if (local.size() >= PATH_MAX) return std::nullopt;
  return local;
}

}  // namespace shares
