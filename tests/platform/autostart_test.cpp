// The autostart entry: where it lies, what its Exec line holds, and that the
// path written is the path read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/autostart.h"
#include "platform/desktop_exec.h"
#include "platform/scratch_folder.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing entry shows up as a failed
// comparison in the caller.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first three lines pin the exact text: a space brings quotes, while a percent sign is only
// doubled, because a single one starts a field code in an Exec line. The loop then checks harder
// characters by writing and reading back, without fixing how each is escaped.
TEST(DesktopExec, PlainPathsStayPlainOthersRoundTrip) {
  EXPECT_EQ(platform::ExecValueForPath("/opt/ambrel/AmbrelFTPserver"), "/opt/ambrel/AmbrelFTPserver");
  EXPECT_EQ(platform::ExecValueForPath("/opt/my apps/AmbrelFTPserver"), "\"/opt/my apps/AmbrelFTPserver\"");
  EXPECT_EQ(platform::ExecValueForPath("/opt/100%/a"), "/opt/100%%/a");
  for (const char* path : {"/opt/my apps/a b", "/opt/q\"uote", "/opt/back\\slash", "/opt/$HOME/`x`",
                           "/opt/100% sure", "/opt/line\nend", "/opt/tab\there", "/opt/Программы/ftp"}) {
    std::string value = platform::ExecValueForPath(path);
    // The entry file is read line by line, so a raw line break in the value would cut the path
    // short.
    EXPECT_EQ(value.find('\n'), std::string::npos) << path;
    EXPECT_EQ(platform::PathFromExecValue(value), path) << value;
  }
}

// Without quotes the argument ends at the first space; with them it ends at the closing quote, so
// "/opt/a b/ambrel" keeps its space. What follows is dropped in both cases.
TEST(DesktopExec, ReadsTheFirstArgumentOfAHandWrittenLine) {
  EXPECT_EQ(platform::PathFromExecValue("/usr/bin/ambrel --headless"), "/usr/bin/ambrel");
  EXPECT_EQ(platform::PathFromExecValue("\"/opt/a b/ambrel\" --headless"), "/opt/a b/ambrel");
}

// Walks one entry through its life: absent, written, read back, removed. The config folder used is
// the one in the scratch folder, so the user's own autostart entry is not touched.
TEST(Autostart, WrittenReadBackAndRemoved) {
  ScratchFolder scratch;
  std::string entry = scratch.Path("config") + "/autostart/AmbrelFTPserver.desktop";
  EXPECT_EQ(platform::AutostartEntryPath(), entry);
  EXPECT_EQ(platform::ReadAutostartEntry(), std::nullopt);

  ASSERT_TRUE(platform::WriteAutostartEntry("/opt/my apps/AmbrelFTPserver"));
  std::string text = FileText(entry);
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\n")) << text;
  // The line breaks on both sides make this match a whole line, not a piece of a longer one.
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"/opt/my apps/AmbrelFTPserver\"\n"), std::string::npos) << text;
  EXPECT_EQ(platform::ReadAutostartEntry(), "/opt/my apps/AmbrelFTPserver");

  platform::RemoveAutostartEntry();
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(platform::ReadAutostartEntry(), std::nullopt);
  platform::RemoveAutostartEntry();  // removing what is not there is harmless
}

// Each step changes the environment left by the one before, so the order matters. The path is
// worked out anew at each call; a remembered one would fail here.
TEST(Autostart, LocationFollowsTheBaseDirectoryRules) {
  ScratchFolder scratch;
  std::string by_home = scratch.Path("home") + "/.config/autostart/AmbrelFTPserver.desktop";
  scratch.SetEnv("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(platform::AutostartEntryPath(), by_home);
  scratch.SetEnv("XDG_CONFIG_HOME", "relative/config");  // ignored: not absolute
  EXPECT_EQ(platform::AutostartEntryPath(), by_home);
  ASSERT_TRUE(platform::WriteAutostartEntry("/usr/bin/AmbrelFTPserver"));  // makes ~/.config/autostart
  EXPECT_TRUE(std::filesystem::exists(by_home));
  scratch.SetEnv("HOME", std::nullopt);
  scratch.SetEnv("XDG_CONFIG_HOME", std::nullopt);
  // With neither variable there is no base folder: the path is empty, and writing reports failure
  // instead of making a file relative to the working directory.
  EXPECT_EQ(platform::AutostartEntryPath(), "");
  EXPECT_FALSE(platform::WriteAutostartEntry("/usr/bin/AmbrelFTPserver"));
}

}  // namespace
