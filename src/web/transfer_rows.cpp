/*
 * Keeps rows for running web transfers and, in a watcher thread, updates the counters of
 * downloads. Begin enters a transfer in the connection table and in rows_, End removes it from
 * both, and Disconnect shuts its socket down. An upload's counter is left to whoever receives the
 * data. lock_ guards rows_ and next_.
 */
#include "web/transfer_rows.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace web {

namespace {

uint64_t BytesAcked(int socket) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
  return info.tcpi_bytes_acked;
}

int SocketOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return info ? info->connect_fd : -1;
}

}  // namespace

TransferRows::TransferRows(binding::ConnectionTable& table, binding::Events& events)
    : table_(table), events_(events), watcher_([this](std::stop_token stop) { WatchDownloads(stop); }) {}

TransferRows::~TransferRows() {
  watcher_.request_stop();
  changed_.notify_all();
}

std::pair<uint64_t, std::shared_ptr<binding::TransferCounter>> TransferRows::Begin(MHD_Connection* connection,
                                                                                  const Transfer& transfer) {
  std::unique_lock guard(lock_);
  const uint64_t id = next_++;
  table_.LoggedIn(id, transfer.ip, "web", std::time(nullptr), transfer.password);
  auto counter = table_.BeginTransfer(id, transfer.path, transfer.upload, transfer.size);
  // A kept-alive connection may have acknowledged bytes of earlier answers, so the count at the
  // start is stored and later subtracted.
  const int socket = SocketOf(connection);
  rows_[id] = {socket, !transfer.upload, transfer.size, socket >= 0 ? BytesAcked(socket) : 0, counter};
  guard.unlock();
  // The lock is released first, so whatever these calls wake can enter this class again.
  changed_.notify_all();
  events_.ConnectionsChanged();
  return {id, counter};
}

void TransferRows::End(uint64_t id) {
  {
    std::lock_guard guard(lock_);
    // A second End for the same id stops here.
    if (rows_.erase(id) == 0) return;
    table_.Remove(id);
  }
  events_.ConnectionsChanged();
}

bool TransferRows::Disconnect(uint64_t id) {
  std::lock_guard guard(lock_);
  const auto found = rows_.find(id);
  if (found == rows_.end() || found->second.socket < 0) return false;
  // The connection's thread sees its socket fail and ends the connection,
  // which removes the row; the descriptor stays libmicrohttpd's to close.
  ::shutdown(found->second.socket, SHUT_RDWR);
  return true;
}

void TransferRows::WatchDownloads(std::stop_token stop) {
  std::unique_lock guard(lock_);
  while (!stop.stop_requested()) {
    changed_.wait(guard, stop, [this] { return !rows_.empty(); });
    for (auto& [id, row] : rows_) {
      if (!row.download || row.socket < 0) continue;
      // Headers and TLS overhead count too, so the difference can exceed the size. If BytesAcked
      // fails it returns 0, the unsigned difference wraps and the cast makes it negative (0 - 5000
      // becomes -5000). The clamp covers both.
      const int64_t sent = static_cast<int64_t>(BytesAcked(row.socket) - row.ackedBefore);
      row.counter->store(std::clamp<int64_t>(sent, 0, row.size));
    }
    // The predicate is always false, so a notify does not cut the pause short, but a stop request
    // does. The wait releases the lock, which lets Begin and End in.
    changed_.wait_for(guard, stop, std::chrono::milliseconds(250), [] { return false; });
  }
}

}  // namespace web
