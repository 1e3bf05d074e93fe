#pragma once
// The share table as the threads of the program share it: every use runs
// inside one call, under the table's lock, so an index found there cannot be
// used after another thread has changed the table. One plain mutex for
// both kinds of use: lookups are short, and a reader-writer lock would let a
// stream of lookups starve the window thread's edits.
#include <mutex>
#include <utility>

#include "shares/virtual_dir.h"

namespace shares {

class GuardedVirtualDIR {
 public:
  // Runs use(const VirtualDIR&) while no thread changes the table. The result
  // is returned by value, so no reference into the table escapes the lock;
  // nor should an index (copy what is needed instead).
  template <typename Use>
  auto View(Use&& use) const {
    std::lock_guard lock(mutex_);
    return std::forward<Use>(use)(std::as_const(table_));
  }

  // Runs change(VirtualDIR&) while no other thread uses the table.
  template <typename Change>
  auto Edit(Change&& change) {
    std::lock_guard lock(mutex_);
    return std::forward<Change>(change)(table_);
  }

 private:
  mutable std::mutex mutex_;
  VirtualDIR table_;
};

}  // namespace shares
