// The share table: adding, deleting, finding shares and mapping their paths.
#include <gtest/gtest.h>

#include <climits>

#include "shares/virtual_dir.h"

namespace {

using shares::VirtualDIR;

class ShareTable : public ::testing::Test {
 protected:
  // music, Музыка, a hidden, a disabled, music-la, and a second music.
  void SetUp() override {
    // The tests below use the positions given by this order, 0 to 5. No sort column is set, so
    // each share is added at the end.
    table.Add("music", "/srv/music", shares::VD_READ);
    table.Add("Музыка", "/srv/muzyka/", shares::VD_READ);
    table.Add("secret", "/srv/secret", shares::VD_READ | shares::VD_HIDDEN);
    table.Add("off", "/srv/off", shares::VD_READ | shares::VD_DISABLED);
    table.Add("music-la", "/srv/music-la", shares::VD_READ);
    // The same name as the first share except for case. A lookup must give the first one, so index
    // 5 is not a result for this name.
    table.Add("MUSIC", "/srv/other", shares::VD_READ | shares::VD_FULLCONTROL);
  }
  VirtualDIR table;
};

TEST_F(ShareTable, AddCopiesTheShareAndDatesIt) {
  const shares::VirtualDIRItem& first = table.items()[0];
  EXPECT_EQ(table.count(), 6u);
  EXPECT_EQ(first.name, "music");
  EXPECT_EQ(first.path, "/srv/music");
  EXPECT_EQ(first.flags, shares::VD_READ);
  // The date is taken from the clock at the time of the call, so it can only be checked against a
  // lower bound.
  EXPECT_GE(first.added.Year, 2024);
  EXPECT_GE(first.added.Month, 1);
}

TEST(ShareTableLimits, HoldsAtMost1024Shares) {
  VirtualDIR table;
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(table.Add("s" + std::to_string(i), "/srv", 1));
  EXPECT_FALSE(table.Add("one too many", "/srv", 1));
  EXPECT_EQ(table.count(), 1024u);
  EXPECT_EQ(table.items()[1023].name, "s1023");
}

// The longest text is 259 bytes, since the file's limit of 260 includes the closing zero byte. A
// zero byte inside a text would end it early when read back, so it is refused too.
TEST(ShareTableLimits, AddDropsTextsTheSharesFileCannotHold) {
  VirtualDIR table;
  EXPECT_TRUE(table.Add(std::string(259, 'n'), std::string(259, 'p'), 1));
  EXPECT_FALSE(table.Add(std::string(260, 'n'), "/srv", 1));
  EXPECT_FALSE(table.Add("name", std::string(260, 'p'), 1));
  EXPECT_FALSE(table.Add(std::string("a\0b", 3), "/srv", 1));
  EXPECT_EQ(table.count(), 1u);
}

TEST_F(ShareTable, DeleteMovesTheRestUpAndEmptiesTheLastSlot) {
  table.Delete(0);
  EXPECT_EQ(table.count(), 5u);
  EXPECT_EQ(table.items()[0].name, "Музыка");
  EXPECT_EQ(table.items()[4].name, "MUSIC");
  // The slots behind the last share can still be read, and they must be empty and not hold a copy
  // of the share that moved up.
  EXPECT_EQ(table.items()[5].name, "");
  EXPECT_EQ(table.items()[5].path, "");
  EXPECT_EQ(table.items()[5].flags, 0u);
  // This removes the last of 5 shares, so index 4 is out of range when it is used again two lines
  // below, and that call changes nothing.
  table.Delete(4);
  table.Delete(-1);  // out of range: nothing happens
  table.Delete(4);
  EXPECT_EQ(table.count(), 4u);
  EXPECT_EQ(table.items()[4].name, "");
}

TEST_F(ShareTable, ClearEmptiesEverything) {
  table.Sort(shares::VD_SORT_NAME, shares::VD_DESCENDING);
  // The sort column and direction are reset along with the shares, so shares added later simply go
  // to the end.
  table.Clear();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.sortColumn(), 0);
  EXPECT_EQ(table.sortDirection(), 0);
  EXPECT_EQ(table.items()[0].name, "");
}

// Paths are compared as they are stored, without normalising: a slash at the end makes a
// difference. Only letter case is ignored.
TEST_F(ShareTable, FindByPathComparesWholePathsIgnoringCase) {
  EXPECT_EQ(table.FindByPath("/SRV/Music"), 0);
  EXPECT_EQ(table.FindByPath("/srv/music/"), -1);
  EXPECT_EQ(table.FindByPath("/SRV/Muzyka/"), 1);
  EXPECT_EQ(table.FindByPath("/srv"), -1);
}

// The first part of the path must be the whole name of a share, so "/musicbox" does not find
// music. Case is ignored for Cyrillic letters too. A path needs its leading slash, and a backslash
// does not separate parts.
TEST_F(ShareTable, FindByVirtualPath) {
  struct Case { const char* vpath; int index; const char* after; };
  const Case cases[] = {
      {"/Music/a/b", 0, "/Music/a/b"},
      {"/music", 0, "/music"},
      {"/musicbox", -1, "/musicbox"},
      {"/music/-la", 0, "/music/-la"},
      {"/music-la", 4, "/music-la"},      // a name, never a list option
      {"/music-la/", 4, "/music-la/"},
      {"/music-la/x", 4, "/music-la/x"},
      {"/музыка/песня", 1, "/музыка/песня"},
      {"/secret/x", 2, "/secret/x"},      // hidden shares are found by name
      {"/off", -1, "/off"},               // disabled ones never
      {"/off/x", -1, "/off/x"},
      {"/", -1, "/"},
      {"/-la", -1, "/-la"},
      {"", -1, ""},
      {"music", -1, "music"},
      {"/music\\a.txt", -1, "/music\\a.txt"},
  };
  for (const Case& c : cases) {
    // The lookup gets a string of its own, and the check after it shows that the path comes back
    // unchanged whether or not a share was found.
    std::string vpath = c.vpath;
    EXPECT_EQ(table.FindByVirtualPath(vpath), c.index) << c.vpath;
    EXPECT_EQ(vpath, c.after) << c.vpath;
  }
}

// A disabled share must not hide a later one of the same name; the search has to go on past it.
TEST_F(ShareTable, FindByVirtualPathSkipsAnEarlierDisabledShare) {
  table.Add("other", "/srv/a", shares::VD_READ | shares::VD_DISABLED);
  table.Add("other", "/srv/b", shares::VD_READ);
  std::string vpath = "/other";
  int index = table.FindByVirtualPath(vpath);
  ASSERT_GE(index, 0);
  EXPECT_EQ(table.items()[index].path, "/srv/b");
}

TEST_F(ShareTable, LocalPathJoinsTheRestToTheFolder) {
  // These two get the indexes 6 and 7, after the six shares from SetUp. The root folder already
  // ends in a slash, so "/root/etc" must become "/etc" and not "//etc".
  table.Add("root", "/", shares::VD_READ);
  table.Add("nofolder", "", shares::VD_READ);
  // std::nullopt means that there is no local path: the name does not match the share at that
  // index, or the share has no folder. A path naming just the share gives its folder with a slash
  // at the end.
  struct Case { const char* vpath; int index; std::optional<std::string> local; };
  const Case cases[] = {
      {"/music/a/b.txt", 0, "/srv/music/a/b.txt"},
      {"/music/", 0, "/srv/music/"},
      {"/music", 0, "/srv/music/"},
      {"/MUSIC/Sub/", 0, "/srv/music/Sub/"},
      {"/МУЗЫКА/a", 1, "/srv/muzyka/a"},  // no second separator after one that is there
      {"/root/etc", 6, "/etc"},
      {"/music/a\\b", 0, "/srv/music/a\\b"},  // a backslash is part of a name here
      {"/musicbox/a", 0, std::nullopt},
      {"/music/a", 2, std::nullopt},         // not a path of that share
      {"/nofolder/x", 7, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(table.LocalPath(c.vpath, c.index), c.local) << c.vpath;
}

TEST_F(ShareTable, LocalPathRefusesRatherThanCutsOverlongPaths) {
  // The folder part "/srv/music/" has 11 characters, so PATH_MAX - 12 letters bring the local path
  // to PATH_MAX - 1, leaving room for the closing zero. With a PATH_MAX of 4096 that is 4084
  // letters and 4095 characters in all.
  std::string fits = "/music/" + std::string(PATH_MAX - 1 - std::string("/srv/music/").size(), 'x');
  std::string too_long = fits + "y";
  EXPECT_EQ(table.LocalPath(fits, 0)->size(), static_cast<std::size_t>(PATH_MAX - 1));
  // One letter more gives no path at all, because a shortened path would name a different file.
  EXPECT_EQ(table.LocalPath(too_long, 0), std::nullopt);
}

// Bit 0 gives both r and x, bit 1 gives w, and the other bits are ignored: 0xFFFFFFF1 has bit 0
// set and bit 1 clear, so it shows "r-x", and 12 has neither.
TEST(Permissions, FromReadAndFullControlOnly) {
  struct Case { uint32_t flags; const char* text; };
  const Case cases[] = {{0, "---"}, {1, "r-x"}, {2, "-w-"}, {3, "rwx"}, {0xFFFFFFF1u, "r-x"}, {12, "---"}};
  for (const Case& c : cases) EXPECT_EQ((shares::VirtualDIRItem{c.flags, {}, "", ""}.Permissions()), c.text);
}

}  // namespace
