#pragma once
// The user's folders under the XDG base-directory rules.
#include <string>

namespace platform {

// $XDG_CONFIG_HOME, else $HOME/.config; empty when neither says where.
std::string ConfigHome();
// $XDG_STATE_HOME, else $HOME/.local/state; empty when neither says where.
std::string StateHome();

// Makes every missing folder of the absolute path, for the user alone as the
// base-directory rules ask. False when one cannot be made.
bool MakeFolders(const std::string& path);

}  // namespace platform
