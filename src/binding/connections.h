#pragma once
// FTPConnections: for every client address, the virtual path it last changed
// to, downloaded or uploaded. Plain data; ConnectionTable adds the lock.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace binding {

struct FTPConnectionsItem {
  std::string ip;
  std::string currentPath;
};

struct FTPConnections {
  static constexpr uint32_t FC_MAX_CONNECTIONS = 256;

  uint32_t count = 0;
  std::array<FTPConnectionsItem, FC_MAX_CONNECTIONS> items;
  int32_t sortColumn = 0;     // 0 none, 1 ip, 2 currentPath
  int32_t sortDirection = 0;  // 0 ascending, 1 descending

  int Find(const std::string& ip) const;
  // Updates the address's entry in place, or adds it and sorts; a full
  // table ignores a new address.
  void AddOrUpdate(const std::string& ip, const std::string& path);
  void Delete(int index);
  // Bubble sort by bytes; records column and direction.
  void Sort(int column, int direction);
};

// The one table the sessions and the window share; every use is whole
// under one lock.
class ConnectionTable {
 public:
  void AddOrUpdate(const std::string& ip, const std::string& path);
  // A connection from ip ended: its entry goes. False when there was none.
  bool Remove(const std::string& ip);
  void Sort(int column, int direction);

  struct Snapshot {
    std::vector<FTPConnectionsItem> items;
    int sortColumn = 0;
    int sortDirection = 0;
  };
  Snapshot Copy() const;

 private:
  mutable std::mutex lock_;
  FTPConnections table_;
};

}  // namespace binding
