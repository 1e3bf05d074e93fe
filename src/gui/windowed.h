#pragma once
// Running with the options window and the tray icon.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/share_request.h"

namespace gui {

// The whole program on a desktop. Returns the exit code.
int RunWithWindow(int& argc, char** argv, const std::vector<app::ShareRequest>& requests, std::optional<uint16_t> port,
                  std::optional<uint16_t> web_port = std::nullopt);

}  // namespace gui
