/*
 * Ends a run in a fixed order. An exception from stopping the server is printed and remembered,
 * not passed on, so the saving still comes before the process may be cut off.
 */
#include "app/process_end.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

namespace app {

void EndProcessNow(int code) {
  // _exit writes out no stdio buffers, so pending output is flushed first.
  std::fflush(nullptr);
  ::_exit(code);
}

void EndRun(AppState& state, const std::function<void()>& stop_server,
            std::unique_ptr<platform::InstanceChannelServer>& channel, const std::function<void()>& last) {
  bool stopped = true;
  try {
    stop_server();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    stopped = false;
  }
  channel.reset();
  state.SaveShares();
  state.SaveConfig();
  if (last) last();
  if (!stopped) EndProcessNow(0);
}

}  // namespace app
