#pragma once
// Running without window and tray: the server until SIGINT or SIGTERM.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/share_request.h"

namespace app {

// The whole program without a display. Returns the exit code.
// port and web_port (--port, --web-port) replace the configured ports for this run.
int RunHeadless(const std::vector<ShareRequest>& requests, std::optional<uint16_t> port,
                std::optional<uint16_t> web_port = std::nullopt);

}  // namespace app
