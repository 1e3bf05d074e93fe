#pragma once
// The share requests of the command line carried out on the share table
// without a dialog: by the running copy for a later start, or by a copy
// that finds none running. Each saves the shares file itself and answers
// with an exit code and the words for the person who asked.
#include <string>

#include "app/app_state.h"
#include "app/share_request.h"
#include "platform/single_instance.h"

namespace app {

// Why folder (normalised) cannot be added: it does not exist or is shared
// already. Empty when it can.
std::string FolderAddRefusal(const AppState& state, const std::string& folder);

// Carries out an add, delete, remove or list (a kShow or a kAdd is done
// as a headless copy does it: kShow lists nothing, kAdd takes the derived
// name, or the first free one after it). A change that cannot be saved is
// taken back: code 0 means the shares file holds it.
platform::InstanceAnswer ApplyShareRequest(AppState& state, const ShareRequest& request);

// Whether the request changes the shares (the running copy logs those).
bool ChangesShares(const ShareRequest& request);

// The running copy's trace of a change a later start asked for: a line on
// standard output and in the activity log (when logging is on).
void ReportHandedChange(AppState& state, const std::string& what);

}  // namespace app
