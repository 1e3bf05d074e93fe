#pragma once
// FTPConnections: one entry per logged-in session: its address, the user
// name it gave, when it logged in, the virtual path it last changed to,
// downloaded or uploaded, and the transfer it runs now. Plain data;
// ConnectionTable adds the lock.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace binding {

// Bytes a running transfer has moved; its stream counts, the table reads.
using TransferCounter = std::atomic<int64_t>;

// Whether a session gave the access password; NotAsked while none is asked for.
enum class PasswordState : uint8_t { NotAsked, Given, NotGiven };

struct FTPConnectionsItem {
  uint64_t session = 0;  // the engine's session id
  std::string ip;
  std::string user;
  std::time_t loginTime = 0;
  PasswordState password = PasswordState::NotAsked;
  std::string currentPath;
  // The running transfer; none while transferPath is empty.
  std::string transferPath;
  bool upload = false;
  int64_t transferSize = -1;  // the whole file, -1 when unknown (uploads)
  std::chrono::steady_clock::time_point transferStarted;
  std::shared_ptr<const TransferCounter> transferred;
};

struct FTPConnections {
  static constexpr uint32_t FC_MAX_CONNECTIONS = 256;

  uint32_t count = 0;
  std::array<FTPConnectionsItem, FC_MAX_CONNECTIONS> items;
  // 0 none, 1 address, 2 user, 3 login time, 4 path, 5 transfer
  int32_t sortColumn = 0;
  int32_t sortDirection = 0;  // 0 ascending, 1 descending

  int Find(uint64_t session) const;
  // The session's entry, added (and sorted in) when it has none yet; null
  // when the table is full.
  FTPConnectionsItem* Entry(uint64_t session, const std::string& ip);
  void Delete(int index);
  // Stable sort, texts by bytes; records column and direction.
  void Sort(int column, int direction);
};

// The one table the sessions and the window share; every use is whole
// under one lock.
class ConnectionTable {
 public:
  void LoggedIn(uint64_t session, const std::string& ip, const std::string& user, std::time_t when,
                PasswordState password = PasswordState::NotAsked);
  void SetPath(uint64_t session, const std::string& ip, const std::string& path);
  // The counter the transfer's stream adds to; the entry shows the transfer
  // until EndTransfer.
  std::shared_ptr<TransferCounter> BeginTransfer(uint64_t session, const std::string& path, bool upload,
                                                 int64_t size);
  void EndTransfer(uint64_t session);
  // The session ended: its entry goes. False when there was none.
  bool Remove(uint64_t session);
  void Sort(int column, int direction);
  bool AnyTransfer() const;

  struct Row {
    FTPConnectionsItem item;
    int64_t transferred = 0;      // bytes so far
    double bytesPerSecond = 0;    // since the transfer began
  };
  struct Snapshot {
    std::vector<Row> rows;
    int sortColumn = 0;
    int sortDirection = 0;
  };
  Snapshot Copy() const;

 private:
  mutable std::mutex lock_;
  FTPConnections table_;
};

}  // namespace binding
