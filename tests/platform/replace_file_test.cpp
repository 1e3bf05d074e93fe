// Saving whole files, and cleaning up after saves cut short by a kill.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A set, because directory_iterator gives its entries in no fixed order. It does not descend into
// subfolders.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

std::string Content(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// fs::status follows symbolic links, so for a link this gives the mode of its target.
unsigned ModeOf(const fs::path& file) { return static_cast<unsigned>(fs::status(file).permissions()); }

TEST(AbandonedSaves, OnlyOldTemporaryFilesOfThatSaveAreRemoved) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path("data");
  fs::create_directory(folder);
  // File times have a clock of their own, which need not be system_clock, so the old time is
  // derived from that one.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // The person's own files that merely look like a save's temporary file stay.
  for (const char* name : {"anonymous.shr", ".ambrel-save-anonymous.shr.a1B2c3", ".ambrel-save-anonymous.shr.zzzzzz",
                           "anonymous.shr.backup", "anonymous.shr.old001", ".ambrel-save-anonymous.shr.12345",
                           ".ambrel-save-anonymous.shr.ab-123", ".ambrel-save-other.shr.a1B2c3",
                           ".ambrel-save-anonymous.shr.Fresh1"}) {
    std::ofstream(folder / name) << "x";
    // Fresh1 keeps the present time and so stands for a save still under way, which must not lose
    // its file.
    if (std::string(name) != ".ambrel-save-anonymous.shr.Fresh1") fs::last_write_time(folder / name, old);
  }
  platform::RemoveAbandonedSaves((folder / "anonymous.shr").string());
  // Only a1B2c3 and zzzzzz of anonymous.shr are gone: six letters or digits, and an hour old.
  // 12345 is one short, ab-123 has a hyphen, other.shr is another file's save, and Fresh1 is too
  // young.
  EXPECT_EQ(Names(folder),
            (std::set<std::string>{"anonymous.shr", "anonymous.shr.backup", "anonymous.shr.old001",
                                   ".ambrel-save-anonymous.shr.12345", ".ambrel-save-anonymous.shr.ab-123",
                                   ".ambrel-save-other.shr.a1B2c3", ".ambrel-save-anonymous.shr.Fresh1"}));
  platform::RemoveAbandonedSaves((folder / "missing" / "file").string());  // no folder: nothing happens
}

TEST(WriteFileAtomic, KeepsTheModeOfAnExistingFileAndGivesANewOneTheModeAsked) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path();
  // 0640 and 0604 differ from the 0600 that kOwnerOnly gives a new file, so they show that the old
  // mode wins over the one asked for.
  for (const unsigned mode : {0600u, 0640u, 0604u}) {
    const fs::path file = folder / ("kept" + std::to_string(mode));
    std::ofstream(file) << "old";
    // Set explicitly, since the umask shapes the mode a newly created file gets.
    fs::permissions(file, static_cast<fs::perms>(mode));
    platform::WriteFileAtomic(file.string(), "new", platform::kOwnerOnly);
    EXPECT_EQ(Content(file), "new");
    EXPECT_EQ(ModeOf(file), mode);
  }
  platform::WriteFileAtomic((folder / "fresh").string(), "new", platform::kOwnerOnly);
  EXPECT_EQ(ModeOf(folder / "fresh"), 0600u);
}

TEST(WriteFileAtomic, WritesThroughSymbolicLinks) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path();
  fs::create_directories(folder / "real" / "deep");
  const fs::path target = folder / "real" / "deep" / "settings.cfg";
  std::ofstream(target) << "old";
  fs::permissions(target, static_cast<fs::perms>(0640));
  fs::create_directory(folder / "links");
  fs::create_symlink("../real/deep/settings.cfg", folder / "links" / "relative");  // relative to the link
  fs::create_symlink(folder / "links" / "relative", folder / "chained");             // a link to a link
  fs::create_symlink(folder / "real" / "deep" / "created", folder / "dangling");     // the target appears
  int round = 0;
  for (const char* link : {"links/relative", "chained"}) {
    // The text changes each round, so the second link cannot pass on what the first one wrote.
    const std::string content = "round " + std::to_string(++round);
    platform::WriteFileAtomic((folder / link).string(), content, platform::kOwnerOnly);
    // Renaming a temporary file over the link itself would leave a plain file here and the target
    // unchanged.
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
    EXPECT_EQ(Content(target), content) << link;
    EXPECT_EQ(ModeOf(target), 0640u) << link;
  }
  platform::WriteFileAtomic((folder / "dangling").string(), "made", platform::kOwnerOnly);
  EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
  EXPECT_EQ(Content(folder / "real" / "deep" / "created"), "made");
  // No temporary file may remain beside the target.
  EXPECT_EQ(Names(folder / "real" / "deep"), (std::set<std::string>{"settings.cfg", "created"}));
}

}  // namespace
