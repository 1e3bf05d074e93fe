// Saving whole files, and cleaning up after saves cut short by a kill.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AbandonedSaves, OnlyOldNewFilesOfThatSaveAreRemoved) {
  ScratchFolder scratch;
  const fs::path folder = scratch.Path("data");
  fs::create_directory(folder);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"anonymous.shr", "anonymous.shr.a1B2c3", "anonymous.shr.zzzzzz", "anonymous.shr.bak123x",
                           "anonymous.shr.12345", "anonymous.shr.ab-123", "other.shr.a1B2c3", "anonymous.shr.Fresh1"}) {
    std::ofstream(folder / name) << "x";
    if (std::string(name) != "anonymous.shr.Fresh1") fs::last_write_time(folder / name, old);
  }
  platform::RemoveAbandonedSaves((folder / "anonymous.shr").string());
  EXPECT_EQ(Names(folder), (std::set<std::string>{"anonymous.shr", "anonymous.shr.bak123x", "anonymous.shr.12345",
                                                  "anonymous.shr.ab-123", "other.shr.a1B2c3",
                                                  "anonymous.shr.Fresh1"}));
  platform::RemoveAbandonedSaves((folder / "missing" / "file").string());  // no folder: nothing happens
}

}  // namespace
