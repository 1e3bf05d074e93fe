// The text table: built-in texts, language files, partial files.
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>


#include "support/temp_folder.h"
#include "platform/ini_reader.h"

namespace {

using texts::TextKey;

TEST(TextTable, DefaultGivesEveryBuiltInText) {
  texts::TextTable table;
  table.Apply("");
  EXPECT_EQ(table.Get(TextKey::msgStopFTPServer), "Stop FTP server");
  EXPECT_EQ(table.Get(TextKey::msgLoadAtWindowsStartup), "Start when I log in");
  EXPECT_EQ(table.Get(TextKey::msgTrayExit), "Exit");
  // The literals above pin a few texts independently; this loop covers the whole key range, but
  // compares the table only with the built-in texts that KeyInfo reports.
  for (std::size_t i = 0; i < texts::kTextKeyCount; ++i)
    EXPECT_EQ(table.Get(TextKey(i)), texts::KeyInfo(TextKey(i)).builtIn);
}

TEST(TextTable, KeysSitInTheirSections) {
  EXPECT_STREQ(texts::KeyInfo(TextKey::msgStartupBaloon).section, "Main");
  EXPECT_STREQ(texts::KeyInfo(TextKey::msgOK).section, "Form");
  EXPECT_STREQ(texts::KeyInfo(TextKey::msgSendComment).section, "Form");
  EXPECT_STREQ(texts::KeyInfo(TextKey::msgTrayOptions).section, "Menu");
  EXPECT_STREQ(texts::KeyInfo(TextKey::msgTrayOptions).key, "msgTrayOptions");
}

TEST(TextTable, PartialFileFallsBackPerKeyAndDefaultRestores) {
  TempFolder folder;
  // Section and key must both match: msgOK belongs to Form, so its entry under Menu must not
  // replace "  Sure  ". The quotes keep the outer spaces of that value. Keys left out, such as
  // msgCancel, show the fallback.
  folder.Write("partial.lng",
               "[Language]\nmsgLanguage=Partial\n"
               "[Main]\nmsgConnected=Linked\nmsgUserName=\n"
               "[Form]\nmsgOK = \"  Sure  \"\n"
               "[Menu]\nmsgOK=wrong section\nmsgTrayExit=Quit\n");
  texts::TextTable table;
  table.Apply((folder / "partial.lng").string());
  EXPECT_EQ(table.Get(TextKey::msgConnected), "Linked");
  EXPECT_EQ(table.Get(TextKey::msgUserName), "");  // present but empty stays empty
  EXPECT_EQ(table.Get(TextKey::msgOK), "  Sure  ");
  EXPECT_EQ(table.Get(TextKey::msgTrayExit), "Quit");
  EXPECT_EQ(table.Get(TextKey::msgCancel), "Cancel");
  EXPECT_EQ(table.Get(TextKey::msgUserIP), "IP");

  // Reuses the table that holds "Linked" and "Quit", so a text left over from the earlier Apply
  // would fail here.
  table.Apply("");
  for (std::size_t i = 0; i < texts::kTextKeyCount; ++i)
    EXPECT_EQ(table.Get(TextKey(i)), texts::KeyInfo(TextKey(i)).builtIn);
}

TEST(TextTable, VanishedFileGivesBuiltInTexts) {
  TempFolder folder;
  texts::TextTable table;
  // Nothing writes gone.lng, and the folder is fresh, so the path is sure to name no file.
  table.Apply((folder / "gone.lng").string());
  EXPECT_EQ(table.Get(TextKey::msgOK), "OK");
  EXPECT_EQ(table.Get(TextKey::msgTrayHelp), "Help");
}

TEST(TextTable, ProgramTableFollowsApplyLanguage) {
  TempFolder folder;
  folder.Write("x.lng", "[Menu]\nmsgTrayHelp=Hilfe\n");
  texts::ApplyLanguage((folder / "x.lng").string());
  EXPECT_EQ(texts::Text(TextKey::msgTrayHelp), "Hilfe");
  // Text reads a table shared by the whole program, so the built-in texts are put back for the
  // tests that follow.
  texts::ApplyLanguage("");
  EXPECT_EQ(texts::Text(TextKey::msgTrayHelp), "Help");
}

// The shipped files must translate every key, not silently fall back.
TEST(ShippedLanguages, DefineEveryKey) {
  for (const auto& [file, name] : {std::pair{"english.lng", "English"}, {"russian.lng", "Русский"}}) {
    SCOPED_TRACE(file);
    // Reads the file directly, because a TextTable would fill a missing key with its built-in text
    // and hide the gap.
    const platform::IniFile ini(std::string(AMBREL_LANG_SOURCE_DIR) + "/" + file);
    EXPECT_EQ(ini.ReadString("Language", "msgLanguage", ""), name);
    for (std::size_t i = 0; i < texts::kTextKeyCount; ++i) {
      const texts::TextKeyInfo& info = texts::KeyInfo(TextKey(i));
      // With "" as the default, a missing key and an empty value both fail.
      EXPECT_NE(ini.ReadString(info.section, info.key, ""), "") << info.key;
    }
  }
}

}  // namespace

// A file that can't be opened gives an empty string, so callers notice it only when a search in
// the text fails.
static std::string ShippedHelpText(const std::string& name = "AmbrelFTPserver.html") {
  std::ifstream file(std::string(AMBREL_LANG_SOURCE_DIR) + "/../resources/help/" + name);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each help names the interface's controls as its language shows them: every
// word the help sets in bold is a text of that language file, and the
// language file names that help.
TEST(ShippedHelp, UsesTheInterfaceWords) {
  for (const std::string language : {"english", "russian"}) {
    SCOPED_TRACE(language);
    texts::ApplyLanguage(std::string(AMBREL_LANG_SOURCE_DIR) + "/" + language + ".lng");
    std::set<std::string> words;
    for (std::size_t i = 0; i < texts::kTextKeyCount; ++i) words.insert(texts::Text(TextKey(i)));
    const std::string help = ShippedHelpText(texts::Text(TextKey::msgHelpFile));
    // The words and the help name are already copied out. Resetting before the ASSERT matters,
    // since a failed ASSERT leaves the test at once and would keep this language applied.
    texts::ApplyLanguage("");
    // Without a bold word the loop below would check nothing and pass.
    ASSERT_NE(help.find("<b>"), std::string::npos);
    for (std::size_t at = help.find("<b>"); at != std::string::npos; at = help.find("<b>", at)) {
      at += 3;
      // For "<b>Exit</b>" at 0, the word starts at 3 and the closing tag is at 7, giving 4
      // characters.
      const std::string word = help.substr(at, help.find("</b>", at) - at);
      EXPECT_TRUE(words.count(word)) << '"' << word << "\" is no interface text";
    }
  }
}

// What no check of the program can keep out of a share, the person is told.
TEST(ShippedHelp, SaysThatHardLinksAndBindMountsShareTheirTargets) {
  const std::string help = ShippedHelpText();
  EXPECT_NE(help.find("<em>hard link</em>"), std::string::npos);
  EXPECT_NE(help.find("<em>bind mount</em>"), std::string::npos);
}
