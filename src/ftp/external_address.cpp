#include "ftp/external_address.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ftp/socket.h"

namespace ftp {

struct TExternalAddress::Shared {
  void LookUp(uint64_t generation, std::string host, std::chrono::milliseconds refresh);

  mutable std::mutex lock;  // never held during a lookup
  std::condition_variable changed;
  uint64_t generation = 0;  // counts Set calls (and the end): a lookup of an older one is dropped
  std::optional<std::string> address;
};

TExternalAddress::TExternalAddress() : shared_(std::make_shared<Shared>()) {}

TExternalAddress::~TExternalAddress() { Set(""); }

void TExternalAddress::Set(const std::string& host, std::chrono::milliseconds refresh) {
  const std::optional<std::string> literal = NormalizedIPv4(host);
  std::lock_guard lock(shared_->lock);
  const uint64_t generation = ++shared_->generation;
  shared_->address = literal;
  shared_->changed.notify_all();  // an older lookup thread ends
  if (host.empty() || literal) return;
  // Detached: a lookup cannot be cancelled, and nobody waits for it.
  std::thread([shared = shared_, generation, host, refresh] { shared->LookUp(generation, host, refresh); }).detach();
}

std::optional<std::string> TExternalAddress::Get() const {
  std::lock_guard lock(shared_->lock);
  return shared_->address;
}

void TExternalAddress::Shared::LookUp(uint64_t mine, std::string host, std::chrono::milliseconds refresh) {
  for (;;) {
    std::optional<std::string> found = ResolveIPv4(host);
    std::unique_lock guard(lock);
    if (generation != mine) return;
    if (found) address = std::move(found);  // a failed refresh keeps the last answer
    if (changed.wait_for(guard, refresh, [&] { return generation != mine; })) return;
  }
}

}  // namespace ftp
