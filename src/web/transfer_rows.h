#pragma once
// Web transfers as rows of the connection table, beside the FTP sessions:
// each shows its progress and can be ended from the window. A download goes
// by sendfile, which reports nothing while it runs, so its progress is what
// the peer's TCP stack has acknowledged, read a few times a second.
#include <microhttpd.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "binding/connections.h"
#include "binding/events.h"

namespace web {

// Row ids: far above any the engine gives its sessions.
inline constexpr uint64_t kFirstWebRow = uint64_t{1} << 62;

class TransferRows {
 public:
  TransferRows(binding::ConnectionTable& table, binding::Events& events);
  ~TransferRows();

  struct Transfer {
    std::string ip;
    binding::PasswordState password = binding::PasswordState::NotAsked;
    std::string path;  // the client's path
    bool upload = false;
    int64_t size = -1;  // bytes to move; -1 when unknown
  };
  // Adds the row; the counter is the one an upload adds to.
  std::pair<uint64_t, std::shared_ptr<binding::TransferCounter>> Begin(MHD_Connection* connection,
                                                                      const Transfer& transfer);
  void End(uint64_t id);
  // Ends the row's connection; false when there is no such row.
  bool Disconnect(uint64_t id);

 private:
  struct Row {
    int socket = -1;
    bool download = false;
    int64_t size = 0;
    uint64_t ackedBefore = 0;  // what the connection had sent before this answer
    std::shared_ptr<binding::TransferCounter> counter;
  };
  void WatchDownloads(std::stop_token stop);

  binding::ConnectionTable& table_;
  binding::Events& events_;
  std::mutex lock_;  // rows_; held while a row's socket is used, so that it stays open
  std::condition_variable_any changed_;
  std::map<uint64_t, Row> rows_;
  uint64_t next_ = kFirstWebRow;
  std::jthread watcher_;  // last: stopped before the rows go
};

}  // namespace web
