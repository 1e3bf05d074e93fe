#pragma once
// The share table as the threads of the program share it: every use runs
// inside one call, under the table's lock, so an index found there cannot be
// used after another thread has changed the table. Lookups from sessions
// share the lock; edits, sorts, reloads and deletions hold it alone.
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "shares/virtual_dir.h"

namespace shares {

class GuardedVirtualDIR {
 public:
  // Runs use(const VirtualDIR&) while no thread changes the table; its result
  // must not carry an index out (copy what is needed instead).
  template <typename Use>
  decltype(auto) View(Use&& use) const {
    std::shared_lock lock(mutex_);
    return std::forward<Use>(use)(std::as_const(table_));
  }

  // Runs change(VirtualDIR&) while no other thread uses the table.
  template <typename Change>
  decltype(auto) Edit(Change&& change) {
    std::unique_lock lock(mutex_);
    return std::forward<Change>(change)(table_);
  }

 private:
  mutable std::shared_mutex mutex_;
  VirtualDIR table_;
};

}  // namespace shares
