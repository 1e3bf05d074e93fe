// The INI reader's rules, line by line.
#include "platform/ini_reader.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace {

// One row: a whole file and a single lookup in it. content and expected own their text, since some
// rows build it at run time and a pointer into such a temporary would dangle.
struct IniCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::string expected;  // "<fallback>" when the key must not be found
};

// Handed to ReadString as the default, so a row can tell a key that is missing from one that is
// there but empty: "msgOK=" gives "", while "msgOK" without the equals sign gives this text.
const std::string kFallback = "<fallback>";

std::vector<IniCase> Cases() {
  // The last two rows fix the limit of 2047 bytes. 3000 letters are cut to 2047; 2046 letters and
  // the two-byte "Ж" make 2048, and since a cut at 2047 would split the letter, it is dropped
  // whole and 2046 remain.
  return {
      {"plain", "[Main]\nmsgOK=Fine\n", "Main", "msgOK", "Fine"},
      {"section and key ignore case", "[mAiN]\nMSGok=Fine\n", "MAIN", "msgOK", "Fine"},
      {"blanks around the name", "  [  Main  ]  \n\tmsgOK\t =  Fine \t\n", "Main", "msgOK", "Fine"},
      {"double quotes after trimming", "[Main]\nmsgOK = \"  Fine  \" \n", "Main", "msgOK", "  Fine  "},
      {"single quotes", "[Main]\nmsgOK='Fine'\n", "Main", "msgOK", "Fine"},
      {"only one pair removed", "[Main]\nmsgOK=\"\"Fine\"\"\n", "Main", "msgOK", "\"Fine\""},
      {"inner quotes kept", "[Main]\nmsgOK=\"a\"b\"\n", "Main", "msgOK", "a\"b"},
      {"mismatched quotes kept", "[Main]\nmsgOK=\"Fine'\n", "Main", "msgOK", "\"Fine'"},
      {"a lone quote kept", "[Main]\nmsgOK=\"\n", "Main", "msgOK", "\""},
      {"empty quotes", "[Main]\nmsgOK=\"\"\n", "Main", "msgOK", ""},
      {"nothing after equals", "[Main]\nmsgOK=\n", "Main", "msgOK", ""},
      {"only blanks after equals", "[Main]\nmsgOK=   \n", "Main", "msgOK", ""},
      {"equals inside the value", "[Main]\nmsgOK=a = b\n", "Main", "msgOK", "a = b"},
      {"CRLF line ends", "[Main]\r\nmsgOK=Fine\r\nmsgCancel=No\r\n", "Main", "msgOK", "Fine"},
      {"last line without line end", "[Main]\nmsgOK=Fine", "Main", "msgOK", "Fine"},
      {"byte order mark", "\xEF\xBB\xBF[Main]\nmsgOK=Fine\n", "Main", "msgOK", "Fine"},
      {"first of two keys wins", "[Main]\nmsgOK=One\nmsgOK=Two\n", "Main", "msgOK", "One"},
      {"UTF-8 passes through", "[Main]\nmsgOK=Готово\n", "Main", "msgOK", "Готово"},
      {"line without equals", "[Main]\nmsgOK\n", "Main", "msgOK", kFallback},
      {"key of another section", "[Form]\nmsgOK=Fine\n", "Main", "msgOK", kFallback},
      {"key before any section", "msgOK=Fine\n[Main]\n", "Main", "msgOK", kFallback},
      {"comment line", "[Main]\n; msgOK=Fine\n", "Main", "msgOK", kFallback},
      {"longest value", "[Main]\nmsgOK=" + std::string(3000, 'x') + "\n", "Main", "msgOK",
       std::string(2047, 'x')},
      {"long value not cut inside a character",
       "[Main]\nmsgOK=" + std::string(2046, 'x') + "Ж\n", "Main", "msgOK", std::string(2046, 'x')},
  };
}

TEST(IniFile, ReadsValuesByTheRules) {
  TempFolder folder;
  for (const IniCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The file must be complete before the reader is built, since the reader may load it in its
    // constructor.
    folder.Write("case.ini", c.content);
    const platform::IniFile file((folder / "case.ini").string());
    EXPECT_EQ(file.ReadString(c.section, c.key, kFallback), c.expected);
  }
}

TEST(IniFile, MissingOrUnreadableFileGivesFallback) {
  TempFolder folder;
  // An empty path, a file that is not there and a folder in place of a file: none may throw, and
  // each gives the caller's own default.
  for (const std::string& path : {std::string(), (folder / "absent.ini").string(),
                                  folder.Path().string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(platform::IniFile(path).ReadString("Main", "msgOK", "built-in"), "built-in");
  }
}

}  // namespace
