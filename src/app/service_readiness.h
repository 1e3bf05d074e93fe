#pragma once
// Tells the service manager how the headless run is doing, for a unit of
// Type=notify. Nothing happens when the program was not started as such a
// service, or was built without libsystemd.
#include <cstdint>

namespace app {

// The server listens on port: the service is up.
void NotifyServiceReady(uint16_t port);
// The end has begun: shares and settings are being saved.
void NotifyServiceStopping();

}  // namespace app
