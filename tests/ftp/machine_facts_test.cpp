// The time values of MDTM, MFMT and the "modify" fact, and the facts of an
// entry as a machine listing line starts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ftp/machine_facts.h"

namespace {

TEST(MachineFacts, TimeValuesAreUtcWhateverTheZone) {
  ::setenv("TZ", "Asia/Kolkata", 1);  // +05:30, no daylight saving
  ::tzset();
  EXPECT_EQ(ftp::TimeVal(0), "19700101000000");
  EXPECT_EQ(ftp::TimeVal(1700000000), "20231114221320");
  EXPECT_EQ(ftp::ParseTimeVal("20231114221320"), 1700000000);
  ::unsetenv("TZ");
  ::tzset();
}

TEST(MachineFacts, ParseTimeVal) {
  const struct {
    const char* text;
    std::optional<std::time_t> time;
  } cases[] = {
      {"19700101000000", 0},
      {"20240229235959", 1709251199},      // a leap day
      {"20231114221320.123", 1700000000},  // the fraction is dropped
      {"20231114221320.", std::nullopt},
      {"20231114221320.1x", std::nullopt},
      {"20230229000000", std::nullopt},  // no leap year
      {"20230431000000", std::nullopt},
      {"20231301000000", std::nullopt},
      {"20231200000000", std::nullopt},
      {"20231114241320", std::nullopt},
      {"20231114226000", std::nullopt},
      {"2023111422132", std::nullopt},
      {"202311142213200", std::nullopt},
      {"+0231114221320", std::nullopt},
      {"2023-11-14 22:1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ftp::ParseTimeVal(c.text), c.time) << c.text;
}

TEST(MachineFacts, FactLists) {
  const struct {
    const char* list;
    unsigned facts;
    const char* text;
  } cases[] = {
      {"type;size;modify;perm;unique;", ftp::kAllFacts, "type;size;modify;perm;unique;"},
      {"SIZE;Type;", ftp::kFactType | ftp::kFactSize, "type;size;"},  // in the server's order
      {"size;media-type;unix.mode;perm", ftp::kFactSize | ftp::kFactPerm, "size;perm;"},
      {"", 0, ""},
      {";;sizes;typ;", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ftp::ParseFactList(c.list), c.facts) << c.list;
    EXPECT_EQ(ftp::FactListText(c.facts), c.text) << c.list;
  }
}

TEST(MachineFacts, FactsOfAnEntry) {
  ftp::TFTPListItem file;
  file.ByteSize = 6;
  file.ModifiedUtc = 1700000000;
  file.Perm = "r";
  file.Unique = "1g2";
  EXPECT_EQ(ftp::FactsOf(file), "type=file;size=6;modify=20231114221320;perm=r;unique=1g2; ");
  ftp::TFTPListItem folder;
  folder.EntryKind = ftp::EntryKind::Directory;
  folder.ByteSize = 4096;  // a folder's size says nothing to a client
  EXPECT_EQ(ftp::FactsOf(folder), "type=dir; ");
  EXPECT_EQ(ftp::FactsOf(file, ftp::kFactSize | ftp::kFactModify), "size=6;modify=20231114221320; ");
  EXPECT_EQ(ftp::FactsOf(file, 0), " ");
}

}  // namespace
