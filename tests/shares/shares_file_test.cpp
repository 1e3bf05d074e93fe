// The shares file: its record layout, byte for byte, and loading damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scratch_folder.h"
#include "share_files.h"

namespace {

using shares::VirtualDIR;

// flags 3, added Wednesday 18 August 2004 11:18:12.000, Music, C:\Music.
const std::string kExampleRecord(
    "\x03\x00\x00\x00"
    "\xD4\x07\x08\x00\x03\x00\x12\x00\x0B\x00\x12\x00\x0C\x00\x00\x00"
    "Music\0"
    "C:\\Music\0",
    35);

// A record is 4 bytes of flags, a date of eight 16-bit numbers, and two texts that each end in a
// zero byte: 4 + 16 + 6 + 9 = 35 bytes. Numbers have their low byte first, so D4 07 is 0x07D4, the
// year 2004.
TEST(ShareRecord, ExampleRecordWrittenAndReadByteForByte) {
  shares::VirtualDIRItem item = Share("Music", "C:\\Music", 3, {2004, 8, 3, 18, 11, 18, 12, 0});
  std::string bytes;
  item.Write(bytes);
  EXPECT_EQ(bytes, kExampleRecord);

  // Read takes the bytes it used off the front of the view. An empty view afterwards shows that
  // the record was used up exactly, which is what lets records be read one after another.
  std::string_view in = kExampleRecord;
  shares::VirtualDIRItem read;
  ASSERT_TRUE(read.Read(in));
  EXPECT_TRUE(in.empty());
  EXPECT_EQ(read.flags, 3u);
  EXPECT_EQ(read.added, item.added);
  EXPECT_EQ(read.name, "Music");
  EXPECT_EQ(read.path, "C:\\Music");
}

TEST(ShareRecord, AFailedReadChangesNothing) {
  shares::VirtualDIRItem item = Share("keep", "/keep");
  // 34 of the 35 bytes: just the zero byte that ends the path is missing. Read has to find the
  // whole record before it changes either the share or the view.
  std::string_view in = std::string_view(kExampleRecord).substr(0, 34);
  EXPECT_FALSE(item.Read(in));
  EXPECT_EQ(in.size(), 34u);
  EXPECT_EQ(item.name, "keep");
}

class SharesFile : public ::testing::Test {
 protected:
  // Must be declared before the two paths: members are initialised in order of declaration, and
  // both paths are made from it.
  ScratchFolder scratch;
  std::string file = scratch.Path("anonymous.shr");
  std::string copy = scratch.Path("copy.shr");
  VirtualDIR table;
};

TEST_F(SharesFile, LoadThenSaveReproducesTheFile) {
  // Loading checks no meaning: unknown flag bits and an impossible date such as month 13, day 40
  // must survive a load and a save. 259 bytes is the longest text, which makes 260 with its zero
  // byte.
  std::string bytes = Records({
      Share("Music", "C:\\Music", 0xFFFFFFF3u),        // bits beyond bit 3 are kept
      Share("", ""),                                   // lone zero bytes read back as empty texts
      Share(std::string(259, 'n'), std::string(259, 'p'), 5, {65535, 13, 9, 40, 25, 61, 61, 1000}),
      Share("M\xfcsik", "/srv/\xd0\x9c\xd1\x83\xd0\xb7", 8),  // texts are bytes, kept as they are
  });
  WriteBytes(file, bytes);
  EXPECT_EQ(table.Load(file, "anonymous"), 4u);
  EXPECT_EQ(table.userName(), "anonymous");
  EXPECT_EQ(table.items()[2].name.size(), 259u);
  EXPECT_EQ(table.Save(copy), 4u);
  EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST_F(SharesFile, DamagedFilesLoadTheWholeRecordsBeforeTheDamage) {
  // Each of these records has 20 + 2 + 3 = 25 bytes. Half of the total plus 2 is 27, which leaves
  // the second record with two of its four flag bytes.
  std::string two = Records({Share("a", "/a"), Share("b", "/b")});
  // The 20 zero bytes are a complete flags and date part, so reading gets as far as the name and
  // fails there for want of a zero byte.
  std::string no_zero(20, '\0');
  no_zero += std::string(300, 'n');
  struct Case { const char* what; std::string bytes; uint32_t loaded; };
  const Case cases[] = {
      {"empty", "", 0},
      {"stray bytes after a record", Records({Share("a", "/a")}) + std::string(10, '\x7f'), 1},
      {"last path without its zero byte", two.substr(0, two.size() - 1), 1},
      {"cut inside the flags", two.substr(0, two.size() / 2 + 2), 1},
      {"cut inside the date", std::string(10, '\0'), 0},
      {"name without a zero byte in 260 bytes", Records({Share("a", "/a")}) + no_zero, 1},
  };
  // All cases use the same table, so each load must also drop what the one before it left: "cut
  // inside the date" has to give 0 after a case that loaded 1.
  for (const Case& c : cases) {
    WriteBytes(file, c.bytes);
    EXPECT_EQ(table.Load(file, "anonymous"), c.loaded) << c.what;
    EXPECT_EQ(table.count(), c.loaded) << c.what;
    if (c.loaded > 0) {
      EXPECT_EQ(table.items()[0].path, "/a") << c.what;
    }
  }
}

TEST_F(SharesFile, RecordsAfterThe1024thAreNotRead) {
  std::string bytes;
  // One record more than the table can hold. The load stops quietly at 1024 and reports no error.
  for (int i = 0; i < 1025; ++i) Share("s" + std::to_string(i), "/srv").Write(bytes);
  WriteBytes(file, bytes);
  EXPECT_EQ(table.Load(file, "anonymous"), 1024u);
  EXPECT_EQ(table.items()[1023].name, "s1023");
}

TEST_F(SharesFile, LoadCreatesAMissingFileAndKeepsTheFileOrder) {
  // The table gets a share and a sort order first, to show that loading clears both, even when the
  // file was missing and has just been created.
  table.Add("x", "/x", 1);
  table.Sort(shares::VD_SORT_NAME, shares::VD_DESCENDING);
  EXPECT_EQ(table.Load(file, "anonymous"), 0u);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(table.sortColumn(), 0);

  // b stands before a and stays there: after a load no sort column is set, and the file's order is
  // the table's order.
  WriteBytes(file, Records({Share("b", "/b"), Share("a", "/a")}));
  table.Load(file, "anonymous");
  EXPECT_EQ(table.items()[0].name, "b");
}

TEST_F(SharesFile, SaveReplacesTheWholeFileOrLeavesItAlone) {
  WriteBytes(file, Records({Share("a", "/a"), Share("b", "/b")}));
  EXPECT_EQ(table.Save(file), 0u);  // an empty table
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  table.Add("a", "/a", 1);
  std::string folder = scratch.Path("home");
  // A save that cannot put its file in place throws, while a good one returns the number of shares
  // written.
  EXPECT_THROW(table.Save(folder), std::runtime_error);  // a folder is not replaced
  EXPECT_THROW(table.Save(scratch.Path("missing/anonymous.shr")), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A leftover would carry the target's name followed by a dot. The folder "home" itself has no
  // dot and does not count.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path("")))  // no new file left behind
    EXPECT_FALSE(entry.path().filename().string().starts_with("home.")) << entry.path();
}

}  // namespace
