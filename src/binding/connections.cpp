#include "binding/connections.h"

#include <utility>

namespace binding {

int FTPConnections::Find(const std::string& ip) const {
  for (uint32_t i = 0; i < count; ++i)
    if (items[i].ip == ip) return static_cast<int>(i);
  return -1;
}

void FTPConnections::AddOrUpdate(const std::string& ip, const std::string& path) {
  if (int i = Find(ip); i >= 0) {
    items[i] = {ip, path};  // not sorted again: the entry keeps its place
    return;
  }
  if (count >= FC_MAX_CONNECTIONS) return;
  items[count++] = {ip, path};
  Sort(sortColumn, sortDirection);
}

void FTPConnections::Delete(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= count) return;
  for (uint32_t i = static_cast<uint32_t>(index); i + 1 < count; ++i) items[i] = std::move(items[i + 1]);
  items[--count] = {};
}

void FTPConnections::Sort(int column, int direction) {
  if (count >= 2 && (column == 1 || column == 2)) {
    auto key = [column](const FTPConnectionsItem& item) -> const std::string& {
      return column == 1 ? item.ip : item.currentPath;
    };
    for (uint32_t pass = 0; pass + 1 < count; ++pass) {
      for (uint32_t j = 0; j + 1 < count; ++j) {
        // std::string compares bytes as unsigned char; a prefix comes first.
        const int order = key(items[j]).compare(key(items[j + 1]));
        if ((direction == 0 && order > 0) || (direction != 0 && order < 0)) std::swap(items[j], items[j + 1]);
      }
    }
  }
  sortColumn = column;
  sortDirection = direction;
}

void ConnectionTable::AddOrUpdate(const std::string& ip, const std::string& path) {
  std::lock_guard lock(lock_);
  table_.AddOrUpdate(ip, path);
}

bool ConnectionTable::Remove(const std::string& ip) {
  std::lock_guard lock(lock_);
  const int index = table_.Find(ip);
  if (index < 0) return false;
  table_.Delete(index);
  return true;
}

void ConnectionTable::Sort(int column, int direction) {
  std::lock_guard lock(lock_);
  table_.Sort(column, direction);
}

ConnectionTable::Snapshot ConnectionTable::Copy() const {
  std::lock_guard lock(lock_);
  Snapshot copy{{table_.items.begin(), table_.items.begin() + table_.count}, table_.sortColumn,
                table_.sortDirection};
  return copy;
}

}  // namespace binding
