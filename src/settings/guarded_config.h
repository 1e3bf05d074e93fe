#pragma once
// The program's one settings record as the threads share it: the window
// thread writes it on OK while sessions read it. Every access copies the
// whole record under a lock, so no thread sees LogFile half copied.
#include <mutex>

#include "settings/server_config.h"

namespace settings {

class GuardedConfig {
 public:
  // A snapshot of the whole record; read its fields at the moment of use.
  FTPServerConfig Get() const {
    std::lock_guard lock(mutex_);
    return config_;
  }

  void Set(const FTPServerConfig& config) {
    std::lock_guard lock(mutex_);
    config_ = config;
  }

  // Changes fields in place as one unit, e.g. clearing StartupBaloon.
  template <typename Change>
  void Update(Change&& change) {
    std::lock_guard lock(mutex_);
    change(config_);
  }

 private:
  mutable std::mutex mutex_;
  FTPServerConfig config_;
};

}  // namespace settings
