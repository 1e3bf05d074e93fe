#pragma once
// A settings record as the threads share it: the window thread writes it on
// OK while sessions read it. Every access copies the whole record under a
// lock, so no thread sees a text field half copied.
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
  }

  // Changes fields in place as one unit, e.g. clearing StartupBaloon.
  template <typename Change>
  void Update(Change&& change) {
    std::lock_guard lock(mutex_);
    change(record_);
  }

 private:
  mutable std::mutex mutex_;
  Record record_;
};

using GuardedConfig = Guarded<FTPServerConfig>;

}  // namespace settings
