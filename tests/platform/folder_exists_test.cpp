/*
 * Checks that only a directory counts as a folder, with or without a slash at the end, and that
 * asking leaves the working directory alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/folder_exists.h"
#include "platform/scratch_folder.h"

namespace {

TEST(FolderExists, OnlyExistingFoldersAndNoChangeOfDirectory) {
  ScratchFolder scratch;
  std::ofstream(scratch.Path("file")) << "x";
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);

  // The ScratchFolder constructor has already made "home".
  EXPECT_TRUE(platform::FolderExists(scratch.Path("home")));
  EXPECT_TRUE(platform::FolderExists(scratch.Path("home") + "/"));
  EXPECT_FALSE(platform::FolderExists(scratch.Path("file")));
  EXPECT_FALSE(platform::FolderExists(scratch.Path("missing")));
  EXPECT_FALSE(platform::FolderExists(""));

  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

}  // namespace
