#pragma once
// The last resort of the end sequence. A session thread stuck in a system
// call (a file that never answers) outlives the engine's wait and can never
// be joined, so destroying the engine would wait for ever.
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "platform/single_instance.h"

namespace app {

// The end of a run, headless or windowed: stops the server, closes the
// channel later copies talk through, saves shares and settings, then runs
// last (e.g. removing the tray icon). When a stuck session kept the server
// from stopping, the process then ends at once.
void EndRun(AppState& state, const std::function<void()>& stop_server,
            std::unique_ptr<platform::InstanceChannelServer>& channel, const std::function<void()>& last = {});

// Ends the process at once with code, skipping destructors. Call only after
// the shares and settings are saved.
[[noreturn]] void EndProcessNow(int code);

}  // namespace app
