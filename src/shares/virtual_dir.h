#pragma once
// VirtualDIR: the table of shares, a fixed array of slots whose order is the
// order of the shares file, of the root listing and of the shares page.
// Not thread-safe by itself: the program's one table lives in a
// GuardedVirtualDIR.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shares/virtual_dir_item.h"

namespace shares {

inline constexpr uint32_t VD_MAX_SHARES = 1024;

// Sort columns (the shares page's column index plus one) and directions.
enum : int { VD_SORT_NONE = 0, VD_SORT_ADDED = 1, VD_SORT_NAME = 2, VD_SORT_PATH = 3, VD_SORT_RIGHTS = 4 };
enum : int { VD_ASCENDING = 0, VD_DESCENDING = 1 };

class VirtualDIR {
 public:
  uint32_t count() const { return count_; }
  // Slots 0 to count()-1 hold the shares; the others are empty.
  const std::array<VirtualDIRItem, VD_MAX_SHARES>& items() const { return items_; }
  int sortColumn() const { return sortColumn_; }
  int sortDirection() const { return sortDirection_; }
  const std::string& userName() const { return userName_; }

  void Clear();
  // Adds a share dated now and sorts it into the current order. A full table,
  // or a name or path that the shares file could not hold (longer than
  // VD_MAX_TEXT bytes, or holding a zero byte), drops it: false.
  bool Add(std::string_view name, std::string_view path, uint32_t flags);
  // Puts a share back as it was, date added and every flag included, and
  // sorts it into the current order; refused as Add refuses.
  bool Restore(const VirtualDIRItem& share);
  // Removes the share at index; the shares behind it move up one slot.
  void Delete(int index);
  // A stable bubble sort by column, then column and direction are recorded.
  void Sort(int column, int direction);

  // The first share whose path equals path, ignoring case; -1 if none.
  int FindByPath(std::string_view path) const;
  // The first share that is not
  // disabled and whose name is the first component of vpath, ignoring case;
  // -1 if none.
  int FindByVirtualPath(std::string& vpath) const;
  // When vpath lies in the share at index ("/", its name, then "/" or the
  // end), the part of vpath after the name and the following "/".
  std::optional<std::string_view> PathInShare(std::string_view vpath, int index) const;
  // The local path of vpath in the share at index; nothing when vpath does
  // not lie in it, the share has no folder, or the joined path would exceed
  // the system's path limit.
  std::optional<std::string> LocalPath(std::string_view vpath, int index) const;

  // Replaces the table with the shares file's records, creating an empty file
  // when there is none, and keeps their order. The number of shares loaded.
  uint32_t Load(const std::string& fileName, std::string_view accountName);
  // Replaces the shares file as one unit; the number of shares written.
  // Throws std::runtime_error when it cannot be saved; the old file stays.
  uint32_t Save(const std::string& fileName) const;

 private:
  int CompareShares(int column, uint32_t a, uint32_t b) const;
  bool Insert(VirtualDIRItem share);

  uint32_t count_ = 0;
  std::array<VirtualDIRItem, VD_MAX_SHARES> items_;
  int sortColumn_ = VD_SORT_NONE;
  int sortDirection_ = VD_ASCENDING;
  std::string userName_;
};

}  // namespace shares
