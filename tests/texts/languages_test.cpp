// The language list: finding files, display names, the cap, matching a name.
#include "texts/languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/temp_folder.h"

namespace {

// A file the list accepts: the display name under [Language], then an unrelated entry in another
// section.
std::string LanguageFile(const std::string& displayName) {
  return "[Language]\nmsgLanguage=" + displayName + "\n[Menu]\nmsgTrayExit=x\n";
}

// Writes lang/name into the folder and gives its full path.
std::string WriteLang(const TempFolder& folder, const std::string& name, const std::string& content) {
  folder.Write("lang/" + name, content);
  return (folder / "lang" / name).string();
}

// The default entry needs no file: it has an empty path and sits at index 0, which is also the one
// selected.
TEST(FindLanguages, NoLangFolderGivesOnlyDefault) {
  TempFolder folder;
  // The folder is given with a trailing slash here and without one in later tests, so both forms
  // are covered.
  const texts::LanguageList list = texts::FindLanguages(folder.Path().string() + "/");
  EXPECT_EQ(list.LangCount(), 1);
  EXPECT_EQ(list.LangNames, std::vector<std::string>{"Default"});
  EXPECT_EQ(list.LangFiles, std::vector<std::string>{""});
  EXPECT_EQ(list.LangIndex, 0);
}

TEST(FindLanguages, ListsUsableLanguageFilesOnly) {
  TempFolder folder;
  const std::string english = WriteLang(folder, "english.lng", LanguageFile("English"));
  // This file and the next show that the extension matches in either case and that a leading dot
  // does not hide a file.
  const std::string upper = WriteLang(folder, "UPPER.LNG", LanguageFile("Upper"));
  const std::string hidden = WriteLang(folder, ".hidden.lng", LanguageFile("Hidden"));
  WriteLang(folder, "notes.txt", LanguageFile("Text file"));
  // A usable file must have a name that is not empty: here the key is missing, and in the next two
  // it is empty, once plain and once in quotes.
  WriteLang(folder, "noname.lng", "[Language]\n[Menu]\nmsgTrayExit=x\n");
  WriteLang(folder, "emptyname.lng", "[Language]\nmsgLanguage=\n");
  WriteLang(folder, "quotedempty.lng", "[Language]\nmsgLanguage=\"\"\n");
  // The right key in the wrong section does not count.
  WriteLang(folder, "elsewhere.lng", "[Main]\nmsgLanguage=Wrong section\n");
  // The search does not go down into folders below lang.
  WriteLang(folder, "sub/deeper.lng", LanguageFile("Deeper"));
  // Only a lang folder directly inside the given folder is searched, so this one is out of reach.
  folder.Write("deeper/lang/x.lng", LanguageFile("Not beside"));

  const texts::LanguageList list = texts::FindLanguages(folder.Path().string() + "/");
  // The default entry plus the three accepted files.
  ASSERT_EQ(list.LangCount(), 4);
  EXPECT_EQ(list.LangNames[0], "Default");
  EXPECT_EQ(list.LangFiles[0], "");
  // Folder order is not sorted; each name stays in step with its file.
  for (const auto& [name, file] : {std::pair{"English", english}, {"Upper", upper}, {"Hidden", hidden}}) {
    // Looked up by name because the position is not fixed.
    const auto at = std::ranges::find(list.LangNames, name);
    ASSERT_NE(at, list.LangNames.end()) << name;
    EXPECT_EQ(list.LangFiles[at - list.LangNames.begin()], file);
  }
}

TEST(FindLanguages, SameDisplayNameListedTwiceAndFirstMatches) {
  TempFolder folder;
  const std::string one = WriteLang(folder, "one.lng", LanguageFile("Twin"));
  const std::string two = WriteLang(folder, "two.lng", LanguageFile("Twin"));
  const texts::LanguageList list = texts::FindLanguages(folder.Path().string());
  ASSERT_EQ(list.LangCount(), 3);
  EXPECT_EQ(list.LangNames[1], "Twin");
  EXPECT_EQ(list.LangNames[2], "Twin");
  // Either file may come first, so the paths are compared without regard to order.
  EXPECT_TRUE(std::ranges::is_permutation(std::vector{list.LangFiles[1], list.LangFiles[2]},
                                          std::vector{one, two}));
  // The lower-case name matches both entries, and the first wins: index 1, whichever file landed
  // there.
  EXPECT_EQ(texts::MatchLanguage(list, "twin"), 1);
}

TEST(FindLanguages, StopsAt254Files) {
  TempFolder folder;
  // Six files more than the limit, so that the cut is sure to show.
  for (int i = 0; i < 260; ++i)
    WriteLang(folder, "l" + std::to_string(i) + ".lng", LanguageFile("L" + std::to_string(i)));
  const texts::LanguageList list = texts::FindLanguages(folder.Path().string());
  // The cap counts files, not entries: 254 files and the default make 255, and both lists stop
  // together.
  EXPECT_EQ(list.LangCount(), 255);
  EXPECT_EQ(list.LangFiles.size(), 255u);
}

// "ENGLISH" finds index 1, but the Cyrillic name in capitals differs from the listed one and gives
// 0, as only A to Z are folded.
TEST(MatchLanguage, FoldsOnlyAsciiLetters) {
  texts::LanguageList list;
  list.LangNames = {"Default", "English", "Русский", "Deutsch"};
  // Placeholder paths that just keep this list as long as the names.
  list.LangFiles = {"", "e", "r", "d"};
  // 0 is both the index of the default entry and the answer for no match, so "default" and
  // "Englis" give the same result. Names are compared whole and untrimmed: one missing letter or a
  // trailing space is enough to miss.
  const std::pair<const char*, int> cases[] = {
      {"English", 1}, {"ENGLISH", 1}, {"english", 1}, {"Русский", 2}, {"РУССКИЙ", 0},
      {"Deutsch", 3}, {"default", 0}, {"", 0},        {"Englis", 0},  {"English ", 0},
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(texts::MatchLanguage(list, name), index) << name;
}

}  // namespace
