/*
 * Keeps the list of sessions and their running transfers that the window shows. Entries fill the
 * front of a fixed array without gaps, and each is found by its session id, since sorting and
 * deleting change its index. ConnectionTable takes its lock for each lookup together with the
 * change that follows, while the bytes of a transfer are counted in a shared atomic outside that
 * lock.
 */
#include "binding/connections.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace binding {

int FTPConnections::Find(uint64_t session) const {
  for (uint32_t i = 0; i < count; ++i)
    if (items[i].session == session) return static_cast<int>(i);
  return -1;
}

// The pointer holds only until the next Sort or Delete, so callers use it under the same lock.
// With a full table they skip their update, and a later call adds the session if a place has come
// free.
FTPConnectionsItem* FTPConnections::Entry(uint64_t session, const std::string& ip) {
  if (int i = Find(session); i >= 0) return &items[i];
  if (count >= FC_MAX_CONNECTIONS) return nullptr;
  FTPConnectionsItem& item = items[count++];
  item = FTPConnectionsItem{};
  item.session = session;
  item.ip = ip;
  Sort(sortColumn, sortDirection);
  return &items[Find(session)];
}

void FTPConnections::Delete(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= count) return;
  // Moves the later entries down to keep their order: deleting index 1 of 4 moves 2 and 3 to 1 and
  // 2, and slot 3 is emptied.
  for (uint32_t i = static_cast<uint32_t>(index); i + 1 < count; ++i) items[i] = std::move(items[i + 1]);
  items[--count] = {};
}

void FTPConnections::Sort(int column, int direction) {
  auto before = [column](const FTPConnectionsItem& a, const FTPConnectionsItem& b) {
    switch (column) {
      case 1: return a.ip < b.ip;
      case 2: return a.user < b.user;
      case 3: return a.loginTime < b.loginTime;
      case 4: return a.currentPath < b.currentPath;
      default: return a.transferPath < b.transferPath;
    }
  };
  // Any other column leaves the order as it is but is still recorded below, so new entries then
  // stay at the end.
  if (column >= 1 && column <= 5) {
    auto* end = items.data() + count;
    if (direction == 0)
      std::stable_sort(items.data(), end, before);
    else
      std::stable_sort(items.data(), end, [&](const auto& a, const auto& b) { return before(b, a); });
  }
  sortColumn = column;
  sortDirection = direction;
}

void ConnectionTable::LoggedIn(uint64_t session, const std::string& ip, const std::string& user, std::time_t when,
                               PasswordState password) {
  std::lock_guard lock(lock_);
  if (FTPConnectionsItem* entry = table_.Entry(session, ip)) {
    entry->user = user;
    entry->loginTime = when;
    entry->password = password;
  }
}

void ConnectionTable::SetPath(uint64_t session, const std::string& ip, const std::string& path) {
  std::lock_guard lock(lock_);
  // Not sorted again: the entry keeps its place.
  if (FTPConnectionsItem* entry = table_.Entry(session, ip)) entry->currentPath = path;
}

std::shared_ptr<TransferCounter> ConnectionTable::BeginTransfer(uint64_t session, const std::string& path,
                                                                bool upload, int64_t size) {
  auto counter = std::make_shared<TransferCounter>(0);
  std::lock_guard lock(lock_);
  const int index = table_.Find(session);
  if (index < 0) return counter;  // a full table: counted, not shown
  FTPConnectionsItem& entry = table_.items[index];
  entry.transferPath = path;
  entry.upload = upload;
  entry.transferSize = size;
  entry.transferStarted = std::chrono::steady_clock::now();
  entry.transferred = counter;
  return counter;
}

void ConnectionTable::EndTransfer(uint64_t session) {
  std::lock_guard lock(lock_);
  const int index = table_.Find(session);
  if (index < 0) return;
  FTPConnectionsItem& entry = table_.items[index];
  entry.transferPath.clear();
  entry.transferSize = -1;
  // Drops only the table's hold on the counter; a stream that still has it can go on adding.
  entry.transferred.reset();
}

bool ConnectionTable::Remove(uint64_t session) {
  std::lock_guard lock(lock_);
  const int index = table_.Find(session);
  if (index < 0) return false;
  table_.Delete(index);
  return true;
}

void ConnectionTable::Sort(int column, int direction) {
  std::lock_guard lock(lock_);
  table_.Sort(column, direction);
}

bool ConnectionTable::AnyTransfer() const {
  std::lock_guard lock(lock_);
  return std::any_of(table_.items.begin(), table_.items.begin() + table_.count,
                     [](const FTPConnectionsItem& item) { return !item.transferPath.empty(); });
}

ConnectionTable::Snapshot ConnectionTable::Copy() const {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(lock_);
  Snapshot copy{{}, table_.sortColumn, table_.sortDirection};
  for (uint32_t i = 0; i < table_.count; ++i) {
    const FTPConnectionsItem& item = table_.items[i];
    Row row{item};
    if (item.transferred) {
      row.transferred = item.transferred->load();
      const double seconds = std::chrono::duration<double>(now - item.transferStarted).count();
      // The clock was read before waiting for the lock, so a transfer begun meanwhile can give
      // zero or negative seconds; its rate stays 0. Otherwise 3000000 bytes in 1.5 seconds give
      // 2000000.
      if (seconds > 0) row.bytesPerSecond = row.transferred / seconds;
    }
    copy.rows.push_back(std::move(row));
  }
  return copy;
}

}  // namespace binding
