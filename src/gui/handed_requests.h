#pragma once
// What the running copy's window does with a later start's request. The
// window's copy of the shares is the only one, so an edit in the window and
// a request interleave without losing either.
#include <string>

#include "app/app_state.h"
#include "gui/window/main_window.h"
#include "platform/single_instance.h"

namespace gui {

// On the window thread. A start without a request reloads the shares and
// opens the window. /ADD opens the share dialog beside the window (not
// modal) and answers at once; the dialog's OK adds and saves. The other
// requests are carried out at once, the list refilled and the change logged.
platform::InstanceAnswer HandleHandedRequest(TfFTPServerMain& window, app::AppState& state, int message,
                                             const std::string& payload);

}  // namespace gui
