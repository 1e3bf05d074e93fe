// The command line's /ADD and /DELETE, and how a share is named from its folder.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shares/share_naming.h"
#include "support/temp_folder.h"

namespace {

TEST(ShareNaming, NameFromFolder) {
  struct Case {
    const char *path, *name;
  } cases[] = {
      {"/home/ann/Music", "Music"}, {"/home/ann/Music/", "Music"}, {"/", ""},       {"/srv//", ""},
      {"relative", "relative"},     {"C:/Data", "Data"},           {"a:b", "a:b"},
  };
  for (const auto& c : cases) EXPECT_EQ(shares::DeriveShareName(c.path), c.name) << c.path;
  EXPECT_EQ(shares::TrimFolderPath("/srv/data///"), "/srv/data");
  EXPECT_EQ(shares::TrimFolderPath("/"), "/");
}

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
    flags.showWindow = show;
    app::ProcessCommandLine(args, state, flags, [&](const std::string& folder) {
      dialogs.push_back(folder);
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

TEST_F(CommandLine, SeveralSwitchesInOrder) {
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
  EXPECT_NE(app::AddShareDirectly(state, Folder("x/data")), "");  // the name is taken
  EXPECT_EQ(Count(), 2u);
}

}  // namespace
