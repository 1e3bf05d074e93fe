// The first start of the desktop program writes the autostart entry; a
// headless server and a later start leave the session alone.
#include "app/app_state.h"

#include <gtest/gtest.h>

#include "platform/autostart.h"
#include "platform/executable_path.h"
#include "platform/scratch_folder.h"

namespace {

TEST(AppState, OnlyADesktopFirstStartWritesTheAutostartEntry) {
  struct Case {
    bool desktop, settingsFile, entry;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const Case& c : cases) {
    ScratchFolder scratch;
    app::AppState state;
    state.desktop = c.desktop;
    state.sharesFile = scratch.Path("anonymous.shr");
    state.configFile = scratch.Path("AmbrelFTPserver.cfg");
    state.textSettingsFile = scratch.Path("AmbrelFTPserver.ini");
    if (c.settingsFile) state.SaveConfig();
    state.Load();
    EXPECT_EQ(state.firstStart, !c.settingsFile);
    state.StartWithSessionOnFirstStart();
    const std::optional<std::string> expected =
        c.entry ? std::optional(platform::ExecutablePath()) : std::nullopt;
    EXPECT_EQ(platform::ReadAutostartEntry(), expected) << c.desktop << c.settingsFile;
  }
}

}  // namespace
