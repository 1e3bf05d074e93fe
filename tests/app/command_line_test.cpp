// The command line's /ADD and /DELETE.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

// Runs /ADD and /DELETE against real folders in a temporary directory and a share table that
// starts with one entry, "Shared". Run hands the arguments to app::ProcessCommandLine with a
// callback in place of the add dialog, which records the folder and, if accepted, shares it. The
// tests then judge by the recorded folders, the returned flags and the share count. Each test gets
// a fresh fixture, but several runs inside one test share the table and the recorded dialogs.
class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    for (const char* f : {"Data", "Other", "Shared"}) std::filesystem::create_directories(dir / f);
    state.shares.Edit([&](shares::VirtualDIR& t) { return t.Add("Shared", Folder("Shared"), shares::VD_READ); });
  }
  std::string Folder(const std::string& name) const { return (dir / name).string(); }
  // Runs the command line; the add dialog answers `ok` and records the folders.
  app::CommandLineFlags Run(std::vector<std::string> args, bool ok = true, bool show = true) {
    app::CommandLineFlags flags;
    // Preset by the caller, so a value that differs afterwards was set by the command line.
    flags.showWindow = show;
    app::ProcessCommandLine(args, state, flags, [&](const std::string& folder) {
      dialogs.push_back(folder);
      // A cancelled dialog stops at ok and adds nothing; otherwise an empty error text from
      // AddShareDirectly means the share was made.
      return ok && app::AddShareDirectly(state, folder).empty();
    });
    return flags;
  }
  uint32_t Count() const { return state.shares.View([](const shares::VirtualDIR& t) { return t.count(); }); }

  TempFolder dir;
  app::AppState state;
  std::vector<std::string> dialogs;
};

TEST_F(CommandLine, AddOpensTheDialogForAnUnsharedFolder) {
  auto flags = Run({"/add", Folder("Data")});
  EXPECT_EQ(dialogs, std::vector<std::string>{Folder("Data")});
  EXPECT_FALSE(flags.showWindow);
  EXPECT_FALSE(flags.end);
  EXPECT_EQ(Count(), 2u);
}

TEST_F(CommandLine, CancelledDialogEndsTheProgram) {
  auto flags = Run({"/ADD", Folder("Data")}, false);
  EXPECT_TRUE(flags.end);
  // Still only "Shared": the refused folder never reached the table.
  EXPECT_EQ(Count(), 1u);
}

TEST_F(CommandLine, NothingHappensForWhatCannotBeDone) {
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"/ADD", Folder("missing")}},
      {{"/ADD", Folder("Shared")}},  // already shared
      {{"/ADD"}},
      {{Folder("Data"), "/ADD"}},
      {{"/DELETE", "Shared"}},  // a share's name, not its folder
      {{"/DELETE"}},
      {{"/remove", Folder("Shared")}},
  };
  // All cases run on one fixture, so a dialog or a changed table from any of them shows in the two
  // checks after the loop.
  for (const auto& c : cases) {
    auto flags = Run(c.args);
    EXPECT_TRUE(flags.showWindow) << c.args[0];
    EXPECT_FALSE(flags.end) << c.args[0];
  }
  EXPECT_TRUE(dialogs.empty());
  EXPECT_EQ(Count(), 1u);
}

TEST_F(CommandLine, DeleteDropsTheShareOfAFolder) {
  auto flags = Run({"/Delete", Folder("Shared")});
  EXPECT_EQ(Count(), 0u);
  EXPECT_TRUE(flags.end);
  EXPECT_FALSE(flags.showWindow);
}

// Another spelling of a shared folder still names its share.
TEST_F(CommandLine, FoldersAreComparedNormalised) {
  for (const std::string& spelling : {Folder("Shared") + "/", Folder("./Shared"), Folder("Data/../Shared//")}) {
    Run({"/ADD", spelling});
    EXPECT_TRUE(dialogs.empty()) << spelling;
    auto flags = Run({"/DELETE", spelling});
    EXPECT_TRUE(flags.end) << spelling;
    EXPECT_EQ(Count(), 0u) << spelling;
    // Puts the share back for the next spelling, whose /ADD would otherwise find the folder
    // unshared and record a dialog.
    state.shares.Edit([&](shares::VirtualDIR& t) { return t.Add("Shared", Folder("Shared"), shares::VD_READ); });
  }
  // A table written before folders were normalised.
  state.shares.Edit([&](shares::VirtualDIR& t) { return t.Add("Old", Folder("Data") + "/.", shares::VD_READ); });
  // Here the stored path has the odd spelling, so normalising the argument alone would not match.
  // The count goes from 2 to 1 and "Shared" stays.
  EXPECT_TRUE(Run({"/DELETE", Folder("Data")}).end);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(CommandLine, AddPassesTheNormalisedFolder) {
  Run({"/ADD", Folder("Other/../Data/")});
  EXPECT_EQ(dialogs, std::vector<std::string>{Folder("Data")});
  // Index 1 is the new share, since the fixture's own holds index 0.
  const std::string path = state.shares.View([](const shares::VirtualDIR& t) { return t.items()[1].path; });
  EXPECT_EQ(path, Folder("Data"));
}

TEST_F(CommandLine, SeveralSwitchesInOrder) {
  // The unknown word between the switches neither ends the processing nor counts as a folder.
  Run({"/ADD", Folder("Data"), "--ignored", "/ADD", Folder("Other")});
  EXPECT_EQ(dialogs, (std::vector<std::string>{Folder("Data"), Folder("Other")}));
  EXPECT_EQ(Count(), 3u);
}

TEST_F(CommandLine, DirectAddChecksLikeTheDialog) {
  EXPECT_EQ(app::AddShareDirectly(state, Folder("Data") + "/"), "");
  auto names = state.shares.View([](const shares::VirtualDIR& t) {
    return std::pair{t.items()[1].name, t.items()[1].path};
  });
  EXPECT_EQ(names.first, "Data");
  EXPECT_EQ(names.second, Folder("Data"));
  EXPECT_NE(app::AddShareDirectly(state, Folder("Data")), "");    // already shared
  EXPECT_NE(app::AddShareDirectly(state, Folder("nowhere")), "");  // missing
  std::filesystem::create_directories(dir / "x/data");
  // The share would be called "data", which clashes with "Data" although the case differs.
  EXPECT_NE(app::AddShareDirectly(state, Folder("x/data")), "");  // the name is taken
  std::filesystem::create_directories(dir / " Padded");
  EXPECT_NE(app::AddShareDirectly(state, Folder(" Padded")), "");  // clients could not name it
  EXPECT_EQ(Count(), 2u);
}

}  // namespace
