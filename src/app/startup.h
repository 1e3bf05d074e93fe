#pragma once
// The start of the program up to the point where it either hands its
// requests over to a running copy or runs itself: the instance lock, the
// shares and settings, the language, and the copy's own share requests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/share_request.h"
#include "platform/single_instance.h"

namespace app {

inline constexpr int WM_RELOADACCESS = 1100;  // --set-password stored a new hash
inline constexpr char kInstanceLockName[] = "FTPServer";
inline constexpr char kInstanceSocketName[] = "TfFTPServerMain.sock";
inline constexpr char kSharesFileLockName[] = "SharesFile";

// Reloads the shares file, keeping the table's sort order.
void ReloadShares(AppState& state);
// Takes the [Access] section over from the text settings file.
void ReloadAccess(AppState& state);

struct StartupOutcome {
  bool run = false;  // go on: window, tray, server
  int exitCode = 0;  // when not
  std::unique_ptr<platform::InstanceLock> lock;  // held when this is the running copy
  // Held by the copy that becomes the running one until its channel
  // listens: copies started meanwhile wait on it, then hand over to it.
  std::unique_ptr<platform::InstanceLock> sharesLock;
};

// Shares a folder for an /ADD when no copy runs: the dialog, or headless
// directly; code 0 when the share was added and saved.
using AddShareAction = std::function<platform::InstanceAnswer(const std::string& folder)>;

// With a copy running, hands the requests over (none: it reloads and opens
// its window), prints its answers and ends with the highest code. Else this
// copy carries them out: it runs when there were none or only /ADDs that
// succeeded. Throws std::runtime_error when the runtime folder cannot be used.
StartupOutcome StartUp(AppState& state, const std::vector<ShareRequest>& requests, const AddShareAction& add_share);

// Prints an answer for the person who started the copy: on standard output
// when it succeeded, else on standard error.
void PrintAnswer(const platform::InstanceAnswer& answer);

// Takes the interface language from the saved settings, or from the locale
// when there are none, writing nothing: for texts printed before a start.
void ApplySavedLanguage();

}  // namespace app
