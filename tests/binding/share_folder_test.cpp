// Deciding about links below a share from the share folder's descriptor
// alone: what a path is spelled as without its absolute links.
#include "binding/share_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(SpelledWithoutLinks, FollowsLinksInsideTheShareAndNeverReadsOutside) {
  TempFolder data;
  const fs::path share = data / "share";
  fs::create_directories(share / "sub");
  data.Write("share/sub/a.txt", "a");
  fs::create_directories(data / "outside");
  fs::create_directory_symlink(share, data / "alias");
  fs::create_symlink(share / "sub" / "a.txt", share / "abs");            // absolute, inside
  fs::create_symlink(data / "alias" / "sub", share / "abs_alias");       // inside, spelled via another link
  fs::create_symlink("sub", share / "rel");                              // relative, inside
  fs::create_symlink(share / "rel", share / "chain");                    // absolute to a relative one
  fs::create_symlink(data / "outside", share / "out");                   // leads out
  fs::create_symlink(data / "outside" / "back", share / "via_outside");  // out, then back in
  fs::create_symlink(share / "sub" / "a.txt", data / "outside" / "back");
  fs::create_symlink(share / "loop", share / "loop");
  fs::create_symlink("../outside", share / "up");

  const int fd = ::open(share.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    const char* path;
    std::optional<std::string> spelled;
  } cases[] = {
      {"abs", "sub/a.txt"},
      {"abs_alias/a.txt", std::nullopt},  // the alias is not the share's folder as configured or resolved
      {"rel/a.txt", "sub/a.txt"},
      {"chain/a.txt", "sub/a.txt"},
      {"sub/new.txt", "sub/new.txt"},  // a file still to be made
      {"sub/../abs", "sub/a.txt"},
      {"chain/../sub", "sub"},
      {"out/secret", std::nullopt},
      {"via_outside", std::nullopt},  // what lies outside is never read, even when it leads back
      {"loop", std::nullopt},
      {"up/x", std::nullopt},
      {"..", std::nullopt},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(binding::SpelledWithoutLinks(fd, share.string(), c.path), c.spelled) << c.path;
  // The share's folder spelled through a link counts as itself.
  EXPECT_EQ(binding::SpelledWithoutLinks(fd, (data / "alias").string(), "abs_alias/a.txt"), "sub/a.txt");
  ::close(fd);
}

}  // namespace
