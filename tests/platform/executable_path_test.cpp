/*
 * Checks that the folder of the running program is its path with the file name cut off, and that a
 * new extension replaces an old one or is added where there is none.
 */
#include <gtest/gtest.h>

#include "platform/executable_path.h"

namespace {

TEST(ExecutablePath, FolderIsThePathUpToItsLastSeparator) {
  std::string path = platform::ExecutablePath();
  std::string folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Holds only while the test program is built under the name core_tests.
  EXPECT_EQ(path, folder + "core_tests");
}

TEST(ExecutablePath, ReplaceExtension) {
  struct Case { const char* path; const char* result; };
  const Case cases[] = {
      {"/opt/ambrel/AmbrelFTPserver", "/opt/ambrel/AmbrelFTPserver.cfg"},
      {"/opt/ambrel/AmbrelFTPserver.exe", "/opt/ambrel/AmbrelFTPserver.cfg"},
      {"/opt/v1.2/AmbrelFTPserver", "/opt/v1.2/AmbrelFTPserver.cfg"},  // a dot in a folder is no extension
      {"/opt/.ambrel", "/opt/.ambrel.cfg"},                            // nor is a leading dot
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ReplaceExtension(c.path, ".cfg"), c.result) << c.path;
}

}  // namespace
