#pragma once
// The start of the program up to the point where it either hands over to a
// running copy or runs itself: the instance lock, the shares and settings,
// the language, the command line and the first save of the shares.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/single_instance.h"

namespace app {

// Messages a later copy sends to the running one.
inline constexpr int WM_RELOADSHARES = 1030;
inline constexpr int WM_SHOWOPTIONS = 1032;
inline constexpr int WM_RELOADACCESS = 1040;  // --set-password stored a new hash
inline constexpr char kInstanceLockName[] = "FTPServer";
inline constexpr char kInstanceSocketName[] = "TfFTPServerMain.sock";
inline constexpr char kSharesFileLockName[] = "SharesFile";

// Reloads the shares file, keeping the table's sort order.
void ReloadShares(AppState& state);
// Takes the [Access] section over from the text settings file.
void ReloadAccess(AppState& state);

struct StartupOutcome {
  bool run = false;  // go on: window, tray, server
  std::unique_ptr<platform::InstanceLock> lock;  // held when this is the first copy
};

// add_share shows the share dialog (or adds directly when headless) for an
// /ADD and tells whether a share was added. Throws std::runtime_error when
// the runtime folder cannot be used.
StartupOutcome StartUp(AppState& state, const std::vector<std::string>& args,
                       const std::function<bool(const std::string& folder)>& add_share);

}  // namespace app
