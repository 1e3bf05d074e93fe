#pragma once
// SIGINT and SIGTERM end the program as the tray's Exit does. Made before
// any thread starts, this blocks them in every thread, so they queue on a
// descriptor that the main thread waits on or watches.
#include "platform/unique_fd.h"

namespace app {

class EndSignals {
 public:
  EndSignals();
  // Readable once an end signal is pending.
  int Fd() const { return fd_.Get(); }
  // Waits for the next end signal and takes it.
  void Wait() const;

 private:
  platform::UniqueFd fd_;
};

}  // namespace app
