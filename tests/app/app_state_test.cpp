// The first start of the desktop program writes the autostart entry; a
// headless server and a later start leave the session alone.
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <fstream>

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

// The flag lives in the settings record and, for a person to edit, in the
// text settings file; what that file says wins, and saving writes both.
TEST(AppStateLoad, TheTextFileSaysWhetherHiddenFilesShow) {
  struct Case {
    const char* ini;  // nullptr: no [Listing] section
    bool record, shown;
  } cases[] = {{nullptr, true, true}, {nullptr, false, false}, {"1", false, true}, {"off", true, false}};
  for (const Case& c : cases) {
    ScratchFolder scratch;
    app::AppState state;
    state.desktop = false;
    state.sharesFile = scratch.Path("anonymous.shr");
    state.configFile = scratch.Path("AmbrelFTPserver.cfg");
    state.textSettingsFile = scratch.Path("AmbrelFTPserver.ini");
    state.config.Update([&](settings::FTPServerConfig& s) { s.ShowHiddenFiles = c.record; });
    state.SaveConfig();
    std::ofstream(state.textSettingsFile) << (c.ini ? std::string("[Listing]\nShowHiddenFiles=") + c.ini + "\n" : "");
    state.Load();
    EXPECT_EQ(state.config.Get().ShowHiddenFiles != 0, c.shown) << (c.ini ? c.ini : "none") << c.record;
    state.SaveConfig();
    EXPECT_EQ(settings::ReadTextSettings(state.textSettingsFile).ShowHiddenFiles, std::optional(c.shown));
  }
}

}  // namespace
