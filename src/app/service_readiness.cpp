/*
 * Sends sd_notify state strings when built with AMBREL_HAVE_SYSTEMD and is empty functions
 * otherwise, so callers need no condition of their own.
 */
#include "app/service_readiness.h"

#ifdef AMBREL_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace app {

#ifdef AMBREL_HAVE_SYSTEMD

void NotifyServiceReady(uint16_t port) { sd_notifyf(0, "READY=1\nSTATUS=Listening on port %u", static_cast<unsigned>(port)); }

void NotifyServiceStopping() { sd_notify(0, "STOPPING=1"); }

#else

void NotifyServiceReady(uint16_t) {}

void NotifyServiceStopping() {}

#endif

}  // namespace app
