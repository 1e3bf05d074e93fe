#pragma once
// A settings record as the threads share it: the window thread writes it on
// OK while sessions read it. Every access copies the whole record under a
// lock, so no thread sees a text field half copied.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "settings/server_config.h"

namespace settings {

template <typename Record>
class Guarded {
 public:
  // A snapshot of the whole record; read its fields at the moment of use.
  Record Get() const {
    std::lock_guard lock(mutex_);
    return record_;
  }

  void Set(const Record& record) {
    std::lock_guard lock(mutex_);
    record_ = record;
    ++generation_;
  }

  // Changes fields in place as one unit, e.g. clearing StartupBaloon.
  template <typename Change>
  void Update(Change&& change) {
    std::lock_guard lock(mutex_);
    change(record_);
    ++generation_;
  }

  // Counts the changes, so a reader that keeps fields of its own (the
  // activity log) copies the record again only after it changed.
  uint64_t Generation() const { return generation_.load(); }

 private:
  mutable std::mutex mutex_;
  Record record_;
  std::atomic<uint64_t> generation_{1};
};

using GuardedConfig = Guarded<FTPServerConfig>;

}  // namespace settings
