// How a share's folder is normalised and its name derived and checked.
#include "shares/share_naming.h"

#include <gtest/gtest.h>

namespace {

// One slash at the end is ignored, and the name is what follows the last slash before it. "/srv//"
// therefore still ends in a slash and gives no name.
TEST(ShareNaming, NameFromFolder) {
  struct Case {
    const char *path, *name;
  } cases[] = {
      {"/home/ann/Music", "Music"}, {"/home/ann/Music/", "Music"}, {"/", ""},       {"/srv//", ""},
      {"relative", "relative"},     {"C:/Data", "Data"},           {"a:b", "a:b"},
  };
  for (const auto& c : cases) EXPECT_EQ(shares::DeriveShareName(c.path), c.name) << c.path;
}

// A relative folder is joined to the base given as second argument. Going up from the root stays
// there, so "/a/../../b" becomes "/b". A blank at the end belongs to the folder's name and is
// kept.
TEST(ShareNaming, FoldersAreAbsoluteAndNormalised) {
  struct Case {
    const char *path, *normal;
  } cases[] = {
      {"/x/./Music", "/x/Music"},   {"/x/Music/", "/x/Music"},    {"/x//Music///", "/x/Music"},
      {"/x/y/../Music", "/x/Music"}, {"/..", "/"},                 {"/a/../../b", "/b"},
      {"/", "/"},                    {"///", "/"},                 {"/x/.", "/x"},
      {"data/x2", "/home/ann/data/x2"}, {".", "/home/ann"},        {"../bob/", "/home/bob"},
      {"", ""},  // no folder given stays none, not the working folder
      {"/x/My Music ", "/x/My Music "},
  };
  for (const auto& c : cases) EXPECT_EQ(shares::NormaliseFolderPath(c.path, "/home/ann"), c.normal) << c.path;
}

// "." and ".." are refused because they have a meaning of their own in a path, while "..." is an
// ordinary name. Blanks are allowed inside a name but not at its ends.
TEST(ShareNaming, ReachableNames) {
  struct Case {
    // A std::string and not a C string, so that the case with a zero byte inside keeps all its 3
    // bytes.
    std::string name;
    bool usable;
  } cases[] = {
      {"Music", true},   {"My Music", true}, {"...", true},    {".hidden", true}, {"a.b", true},
      {"", false},       {" ", false},       {"\t", false},    {".", false},      {"..", false},
      {"a/b", false},    {"/", false},       {" Music", false}, {"Music ", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) EXPECT_EQ(shares::ShareNameUsable(c.name), c.usable) << '"' << c.name << '"';
}

// The result is the share's index, or -1. A folder above a shared one is no match, and neither is
// an empty path.
TEST(ShareNaming, ShareOfAFolderWhateverItsSpelling) {
  shares::VirtualDIR table;
  table.Add("Music", "/x/Music", shares::VD_READ);
  table.Add("Old", "/srv/old/", shares::VD_READ);  // as a hand-made file may hold it
  EXPECT_EQ(shares::FindShareOfFolder(table, "/x/./Music"), 0);
  EXPECT_EQ(shares::FindShareOfFolder(table, "/x/MUSIC/"), 0);  // case ignored as FindByPath does
  EXPECT_EQ(shares::FindShareOfFolder(table, "/srv/old"), 1);
  EXPECT_EQ(shares::FindShareOfFolder(table, "/x"), -1);
  EXPECT_EQ(shares::FindShareOfFolder(table, ""), -1);
}

}  // namespace
