/*
 * Applies the /ADD and /DELETE arguments to the share table. ProcessCommandLine looks at each
 * argument together with the one after it; deleting is done here, while adding is left to the
 * add_share callback. AddShareDirectly adds a share without asking anyone. In the flags, end is
 * only ever set and showWindow only ever cleared, so the caller's values stand when no switch
 * takes effect.
 */
#include "app/command_line.h"

#include "platform/ascii_case.h"
#include "platform/folder_exists.h"
#include "shares/share_naming.h"
#include "texts/texts.h"

namespace app {

namespace {

bool IsSwitch(const std::string& arg, const char* name) { return platform::EqualsNoAsciiCase(arg, name); }

bool IsShared(const AppState& state, const std::string& folder) {
  return state.shares.View([&](const shares::VirtualDIR& t) { return shares::FindShareOfFolder(t, folder) >= 0; });
}

// Deletes the share of folder; false when there is none.
bool DeleteShare(AppState& state, const std::string& folder) {
  // The search and the deletion share one Edit, because an index found under an earlier lock could
  // name another share by now.
  return state.shares.Edit([&](shares::VirtualDIR& t) {
    const int index = shares::FindShareOfFolder(t, folder);
    if (index >= 0) t.Delete(index);
    return index >= 0;
  });
}

}  // namespace

void ProcessCommandLine(const std::vector<std::string>& args, AppState& state, CommandLineFlags& flags,
                        const std::function<bool(const std::string&)>& add_share) {
  // The last argument is never a switch: every switch needs its folder.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    // Folders are taken as the table stores them, so "music/" and
    // "./music" name the share of "<working folder>/music".
    const std::string added = shares::NormaliseFolderPath(args[i + 1]);
    if (IsSwitch(args[i], "/ADD") && platform::FolderExists(added) && !IsShared(state, added)) {
      if (!add_share(added)) flags.end = true;
      flags.showWindow = false;
      // Steps onto the folder, and the loop's own step then passes it.
      ++i;
    }
    // The bound is tested again because i may have moved: after "/ADD music" alone, i is 1 and
    // args[2] does not exist.
    if (i + 1 < args.size() && IsSwitch(args[i], "/DELETE") &&
        DeleteShare(state, shares::NormaliseFolderPath(args[i + 1]))) {
      flags.end = true;
      flags.showWindow = false;
    }
  }
}

std::string AddShareDirectly(AppState& state, const std::string& folder) {
  const std::string path = shares::NormaliseFolderPath(folder);
  if (!platform::FolderExists(path)) return "Folder not exists: " + path;
  // All checks and the insertion run inside one Edit, so no other thread can take the folder or
  // the name in between. The first check that fails decides the message.
  return state.shares.Edit([&](shares::VirtualDIR& t) -> std::string {
    if (shares::FindShareOfFolder(t, path) >= 0) return "Folder already shared: " + path;
    const std::string name = shares::DeriveShareName(path);
    if (shares::ShareNameTaken(t, name)) return "The share name \"" + name + "\" is empty or already in use.";
    if (!shares::ShareNameUsable(name)) return "\"" + name + "\": " + texts::Text(texts::TextKey::msgBadShareName);
    if (!t.Add(name, path, shares::VD_READ)) return "The share cannot be stored (name or path too long, or the table is full).";
    return {};
  });
}

}  // namespace app
