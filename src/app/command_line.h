#pragma once
// The command line: "/ADD folder" shares a folder, "/DELETE folder" drops
// the share of that folder; every other argument is ignored.
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"

namespace app {

struct CommandLineFlags {
  bool showWindow = false;  // ask the running copy to open its window
  bool end = false;         // end without a window after the hand-over
};

// args are the arguments after the program's name. add_share is called
// for each /ADD of an existing folder that is not shared yet; it adds the
// share (a dialog, or directly) and says whether it did.
void ProcessCommandLine(const std::vector<std::string>& args, AppState& state, CommandLineFlags& flags,
                        const std::function<bool(const std::string& folder)>& add_share);

// /ADD without a dialog: the name derived from the folder, read access
// only, after the dialog's checks. On refusal, why (empty on success).
std::string AddShareDirectly(AppState& state, const std::string& folder);

}  // namespace app
