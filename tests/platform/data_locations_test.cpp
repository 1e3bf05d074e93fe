// Where the program keeps its files: beside the executable where they are or
// where it may write, else in the XDG folders; the language files and the
// help beside the executable or in the installed data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/data_locations.h"
#include "platform/scratch_folder.h"
#include "platform/xdg_folders.h"

namespace {

namespace fs = std::filesystem;

// prefix/lib/ambrel-ftp-server/AmbrelFTPserver, as an install lays it out.
std::string InstalledExecutable(const ScratchFolder& scratch) {
  // Only the path matters to these tests, so the executable is an empty file that is not run. The
  // folder made here is also the parent that later steps put files into.
  const fs::path folder = fs::path(scratch.Path("prefix")) / "lib" / "ambrel-ftp-server";
  fs::create_directories(folder);
  std::ofstream(folder / "AmbrelFTPserver") << "";
  return (folder / "AmbrelFTPserver").string();
}

// Covers which lang folder decides the data folder: the one beside the executable wins when both
// exist, the installed one is used when it is alone, and with none the answer is the executable's
// folder again.
TEST(DataLocations, LanguagesAndHelpBesideTheExecutableOrInTheDataFolder) {
  struct Case {
    bool lang_beside, lang_installed;
    const char* data;  // below the prefix
  };
  for (const Case& c : {Case{true, true, "lib/ambrel-ftp-server/"}, Case{false, true, "share/ambrel-ftp-server/"},
                        Case{false, false, "lib/ambrel-ftp-server/"}}) {
    // A new folder for each case, so that a lang folder made for one case cannot decide the next.
    ScratchFolder scratch;
    const std::string exe = InstalledExecutable(scratch);
    // create_directory makes one level only and relies on the executable's folder being there; the
    // share branch does not exist yet and needs create_directories.
    if (c.lang_beside) fs::create_directory(scratch.Path("prefix/lib/ambrel-ftp-server/lang"));
    if (c.lang_installed) fs::create_directories(scratch.Path("prefix/share/ambrel-ftp-server/lang"));
    const platform::DataLocations locations = platform::ChooseDataLocations(exe);
    EXPECT_EQ(locations.dataFolder, scratch.Path("prefix/") + c.data);
    EXPECT_EQ(locations.helpFile, scratch.Path("prefix/lib/ambrel-ftp-server/AmbrelFTPserver.html"))
        << "no help installed: the place beside the executable";
    // The folder is writable: the files stay beside the executable.
    EXPECT_EQ(locations.settingsFolder, scratch.Path("prefix/lib/ambrel-ftp-server/"));
    EXPECT_EQ(locations.logFolder, locations.settingsFolder);
  }
}

// The installed help exists in both rounds, so the first round shows that the copy beside the
// executable is preferred, and the second that the installed one is found without it.
TEST(DataLocations, HelpBesideTheExecutableOrInTheDocumentationFolder) {
  for (const bool beside : {true, false}) {
    ScratchFolder scratch;
    const std::string exe = InstalledExecutable(scratch);
    fs::create_directories(scratch.Path("prefix/share/doc/ambrel-ftp-server"));
    std::ofstream(scratch.Path("prefix/share/doc/ambrel-ftp-server/AmbrelFTPserver.html")) << "";
    if (beside) std::ofstream(scratch.Path("prefix/lib/ambrel-ftp-server/AmbrelFTPserver.html")) << "";
    EXPECT_EQ(platform::ChooseDataLocations(exe).helpFile,
              scratch.Path(beside ? "prefix/lib/ambrel-ftp-server/AmbrelFTPserver.html"
                                  : "prefix/share/doc/ambrel-ftp-server/AmbrelFTPserver.html"));
  }
}

TEST(DataLocations, ReadOnlyFolderGoesToTheXdgFoldersUnlessFilesAreThere) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere; the process tests run this as another user";
  ScratchFolder scratch;
  scratch.SetEnv("XDG_STATE_HOME", scratch.Path("state"));
  const std::string exe = InstalledExecutable(scratch);
  const std::string folder = scratch.Path("prefix/lib/ambrel-ftp-server/");
  // 0555 lets the folder be listed and entered, but no file can be created in it.
  chmod(folder.c_str(), 0555);
  const platform::DataLocations xdg = platform::ChooseDataLocations(exe);
  EXPECT_EQ(xdg.settingsFolder, scratch.Path("config") + "/ambrel-ftp-server/");
  EXPECT_EQ(xdg.logFolder, scratch.Path("state") + "/ambrel-ftp-server/");
  struct stat info {};
  ASSERT_EQ(stat(xdg.logFolder.c_str(), &info), 0) << "made for the user";
  // The mask drops the file type bits and leaves the permissions: the log folder is open to its
  // owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // Each file is tried alone, and one of them is enough to keep the settings in a folder that
  // cannot be written. Creating and deleting a file both need write permission on the folder,
  // hence the switches between 0755 and 0555.
  for (const char* file : {"anonymous.shr", "AmbrelFTPserver.cfg", "AmbrelFTPserver.ini"}) {
    chmod(folder.c_str(), 0755);  // a file left there by an earlier version
    std::ofstream(folder + file) << "";
    chmod(folder.c_str(), 0555);
    EXPECT_EQ(platform::ChooseDataLocations(exe).settingsFolder, folder) << file;
    chmod(folder.c_str(), 0755);
    fs::remove(folder + file);
    chmod(folder.c_str(), 0555);
  }
  // No settings file is left and the folder is still read-only, but without a config home the
  // executable's folder is chosen all the same.
  scratch.SetEnv("HOME", std::nullopt);
  scratch.SetEnv("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(platform::ChooseDataLocations(exe).settingsFolder, folder) << "nowhere else to go";
  // Write permission is given back so that the folder's contents can be deleted afterwards.
  chmod(folder.c_str(), 0755);
}

// A relative value counts as unset, while an absolute one is returned as it stands. These results
// have no slash at the end, unlike the folders in DataLocations.
TEST(XdgFolders, RelativeOrMissingValuesFallBackToHome) {
  ScratchFolder scratch;
  scratch.SetEnv("XDG_STATE_HOME", "relative/state");
  scratch.SetEnv("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(platform::StateHome(), scratch.Path("home") + "/.local/state");
  EXPECT_EQ(platform::ConfigHome(), scratch.Path("home") + "/.config");
  scratch.SetEnv("XDG_STATE_HOME", "/var/tmp/state");
  EXPECT_EQ(platform::StateHome(), "/var/tmp/state");
  scratch.SetEnv("HOME", std::nullopt);
  // This empty result is the state in which settings stay beside the executable in the test above.
  EXPECT_EQ(platform::ConfigHome(), "");
}

}  // namespace
