#pragma once

namespace gui {

// What the tray icon shows at a glance.
enum class ServerState { kStopped, kRunning, kTransferring };

}  // namespace gui
