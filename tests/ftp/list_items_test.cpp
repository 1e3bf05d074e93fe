// Listing entries and the line each style makes of them.
#include "ftp/list_items.h"

#include <gtest/gtest.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using ftp::EncodeDateTime;
using ftp::EntryKind;
using ftp::ListStyle;
using ftp::TCalendarDay;
using ftp::TFTPListItem;

// Today is passed in as a fixed day, so the choice between time and year never depends on the
// clock. Lines reach back six calendar months from it: from 10 March 2004 the cut-off falls in the
// year before, on 10 September 2003, and from 10 July 2004 in the same year, on 10 January.
constexpr TCalendarDay k10Mar2004{2004, 3, 10};
constexpr TCalendarDay k10Jul2004{2004, 7, 10};

// rwx r-x r-x, root/root, a file of 1234 bytes named notes.txt.
TFTPListItem Notes(double modified) {
  TFTPListItem item;
  item.OwnerAccess = "rwx";
  item.GroupAccess = "r-x";
  item.WorldAccess = "r-x";
  item.Owner = "root";
  item.Group = "root";
  item.ByteSize = 1234;
  item.EntryName = "notes.txt";
  item.Modified = modified;
  return item;
}

// The item comes in by value, so a table row can wrap Notes(...) and change only kind and size.
TFTPListItem With(TFTPListItem item, EntryKind kind, int64_t size) {
  item.EntryKind = kind;
  item.ByteSize = size;
  return item;
}

TEST(ListItems, AddAppendsDefaultEntriesAndKeepsReferences) {
  ftp::TFTPListItems items;
  EXPECT_EQ(items.ListStyle, ListStyle::UNIX);
  TFTPListItem& first = items.Add();
  first.EntryName = "first";
  // Growing the list by a thousand entries would move the entries of a plain contiguous array and
  // leave the reference first dangling. Callers may hold on to what Add returned, so the address
  // is compared below as well as the name.
  for (int i = 0; i < 1000; ++i) items.Add().EntryName = std::to_string(i);
  ASSERT_EQ(items.Count(), 1001u);
  EXPECT_EQ(first.EntryName, "first");
  EXPECT_EQ(&items[0], &first);
  // Index 0 holds "first", so the loop's i sits at index i + 1 and the last entry, 1000, is named
  // "999".
  EXPECT_EQ(items.Items(1000).EntryName, "999");

  const TFTPListItem& fresh = items.Add();
  EXPECT_EQ(fresh.ByteSize, 0);
  EXPECT_EQ(fresh.Links, 0);
  EXPECT_EQ(fresh.RawLine, "");
  EXPECT_EQ(fresh.EntryName, "");
  // Each of the three access fields starts as three question marks, which fill the nine permission
  // columns of a line.
  EXPECT_EQ(fresh.OwnerAccess + fresh.GroupAccess + fresh.WorldAccess, "?????????");
  EXPECT_EQ(fresh.Owner, "????????");
  EXPECT_EQ(fresh.Group, "????????");
  EXPECT_EQ(fresh.Modified, 0.0);
  EXPECT_EQ(fresh.LinkTarget, "");
  EXPECT_EQ(fresh.EntryKind, EntryKind::File);
}

// One row of a table test: the entry, the day it is listed on and the exact line expected. The
// text in what is printed when the row fails.
struct LineCase {
  const char* what;
  TFTPListItem item;
  TCalendarDay today;
  std::string line;
};

// An entry dated on or after the cut-off day shows hours and minutes, and so does one in the
// future; an older one shows its year. The cut-off goes by whole days: listed on 10 March 2004, 10
// September 2003 08:05 keeps its time, while 9 September 23:59 turns into " 2003".
TEST(ListLine, UnixAndVaxLines) {
  TFTPListItem long_owner = Notes(EncodeDateTime(2004, 6, 5, 14, 30));
  // Owner, group and size are right-aligned in eight columns. A longer value is not cut but pushes
  // the rest of the line to the right, as these ten letters and the ten digits of 5368709120 do.
  long_owner.Owner = "abcdefghij";
  // Two rows guard the conversion of dates. Taking 1e-9 of a day off 14:30 leaves it about 0.09 ms
  // short, and cutting instead of rounding would print 14:29. A value far outside the calendar,
  // 1e300, must print as day zero, 30 December 1899, just like an entry whose date was never set.
  const std::vector<LineCase> cases = {
      {"recent", Notes(EncodeDateTime(2004, 6, 5, 14, 30)), k10Jul2004,
       "-rwxr-xr-x   1     root     root     1234 Jun 05 14:30 notes.txt"},
      {"not recent", Notes(EncodeDateTime(2003, 6, 5, 14, 30)), k10Jul2004,
       "-rwxr-xr-x   1     root     root     1234 Jun 05  2003 notes.txt"},
      {"six months back, same day", Notes(EncodeDateTime(2003, 9, 10, 8, 5)), k10Mar2004,
       "-rwxr-xr-x   1     root     root     1234 Sep 10 08:05 notes.txt"},
      {"a day before that", Notes(EncodeDateTime(2003, 9, 9, 23, 59)), k10Mar2004,
       "-rwxr-xr-x   1     root     root     1234 Sep 09  2003 notes.txt"},
      {"future", Notes(EncodeDateTime(2005, 1, 2, 0, 0)), k10Mar2004,
       "-rwxr-xr-x   1     root     root     1234 Jan 02 00:00 notes.txt"},
      {"cut-off in the same year", Notes(EncodeDateTime(2004, 1, 10, 1, 2)), k10Jul2004,
       "-rwxr-xr-x   1     root     root     1234 Jan 10 01:02 notes.txt"},
      {"before it", Notes(EncodeDateTime(2004, 1, 9, 1, 2)), k10Jul2004,
       "-rwxr-xr-x   1     root     root     1234 Jan 09  2004 notes.txt"},
      {"directory shows 512", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::Directory, 1024),
       k10Jul2004, "drwxr-xr-x   1     root     root      512 Jun 05 14:30 notes.txt"},
      {"symbolic link", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::SymbolicLink, 9),
       k10Jul2004, "lrwxr-xr-x   1     root     root        9 Jun 05 14:30 notes.txt"},
      {"empty file", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::File, 0), k10Jul2004,
       "-rwxr-xr-x   1     root     root        0 Jun 05 14:30 notes.txt"},
      {"5 GiB whole", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::File, 5LL << 30),
       k10Jul2004, "-rwxr-xr-x   1     root     root 5368709120 Jun 05 14:30 notes.txt"},
      {"long owner widens", long_owner, k10Jul2004,
       "-rwxr-xr-x   1 abcdefghij     root     1234 Jun 05 14:30 notes.txt"},
      {"a hair below the minute", Notes(EncodeDateTime(2004, 6, 5, 14, 30) - 1e-9), k10Jul2004,
       "-rwxr-xr-x   1     root     root     1234 Jun 05 14:30 notes.txt"},
      {"last minute of the year", Notes(EncodeDateTime(2003, 12, 31, 23, 59)), TCalendarDay{2004, 1, 1},
       "-rwxr-xr-x   1     root     root     1234 Dec 31 23:59 notes.txt"},
      {"defaults", TFTPListItem{}, k10Mar2004,
       "-?????????   1 ???????? ????????        0 Dec 30  1899 "},
      {"year 1 pads to four digits", Notes(EncodeDateTime(1, 1, 1)), k10Mar2004,
       "-rwxr-xr-x   1     root     root     1234 Jan 01  0001 notes.txt"},
      {"no date shows as the default", Notes(1e300), k10Mar2004,
       "-rwxr-xr-x   1     root     root     1234 Dec 30  1899 notes.txt"},
  };
  for (ListStyle style : {ListStyle::UNIX, ListStyle::VAX}) {
    for (const LineCase& c : cases) {
      // ListLine may write to the entry it is given, as the next test shows for directories, so
      // each style works on its own copy of the row.
      TFTPListItem item = c.item;
      EXPECT_EQ(ftp::ListLine(item, style, c.today), c.line) << c.what;
    }
  }
}

// The 512 shown for a directory is also written back to the entry: 1024 goes in, and ByteSize
// reads 512 after the call.
TEST(ListLine, UnixStoresDirectorySizeInTheEntry) {
  TFTPListItem dir = With(TFTPListItem{}, EntryKind::Directory, 1024);
  ftp::ListLine(dir, ListStyle::UNIX, k10Mar2004);
  EXPECT_EQ(dir.ByteSize, 512);
}

// Hours run on a twelve-hour clock: 0 becomes 12a, 11 stays 11a, 12 becomes 12p and 14 becomes
// 02p. The year keeps two digits, so the default date of 1899 ends in 99. Files right-align their
// size, while a directory has <DIR> in that space whatever its size.
TEST(ListLine, DosLines) {
  const std::vector<LineCase> cases = {
      {"afternoon", Notes(EncodeDateTime(2004, 6, 5, 14, 30)), k10Jul2004,
       "06-05-04  02:30p                 1234  notes.txt"},
      {"midnight is 12a", Notes(EncodeDateTime(2000, 12, 31, 0, 5)), k10Jul2004,
       "12-31-00  12:05a                 1234  notes.txt"},
      {"noon is 12p", Notes(EncodeDateTime(2004, 1, 2, 12, 0)), k10Jul2004,
       "01-02-04  12:00p                 1234  notes.txt"},
      {"last morning minute", Notes(EncodeDateTime(2004, 1, 2, 11, 59)), k10Jul2004,
       "01-02-04  11:59a                 1234  notes.txt"},
      {"directory", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::Directory, 1024),
       k10Jul2004, "06-05-04  02:30p       <DIR>           notes.txt"},
      {"empty file", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::File, 0), k10Jul2004,
       "06-05-04  02:30p                    0  notes.txt"},
      {"5 GiB whole", With(Notes(EncodeDateTime(2004, 6, 5, 14, 30)), EntryKind::File, 5LL << 30),
       k10Jul2004, "06-05-04  02:30p           5368709120  notes.txt"},
      {"defaults", TFTPListItem{}, k10Jul2004, "12-30-99  12:00a                    0  "},
  };
  for (const LineCase& c : cases) {
    TFTPListItem item = c.item;
    EXPECT_EQ(ftp::ListLine(item, ListStyle::DOS, c.today), c.line) << c.what;
  }
}

TEST(ListLine, Raw) {
  TFTPListItem item = Notes(0);
  // The other fields are filled in too, which shows that the raw style returns the stored line and
  // builds nothing from them.
  item.RawLine = "anything at all";
  EXPECT_EQ(ftp::ListLine(item, ListStyle::Raw, k10Mar2004), "anything at all");
}

TEST(ListDates, LocalFileTimesMatchTheirCalendarValue) {
  std::tm local{};
  // A tm counts years from 1900 and months from 0, so month 5 is June.
  local.tm_year = 2004 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 0;
  // With -1, mktime works out for itself whether daylight saving applies, so the test holds in
  // whatever zone it runs.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  // Dates are doubles counting days, and a second is 1/86400 of one. The tolerance of 1e-9 day is
  // far below a second but leaves room for rounding.
  EXPECT_NEAR(ftp::DateTimeFromTime(time), EncodeDateTime(2004, 6, 5, 14, 30), 1e-9);
  EXPECT_NEAR(ftp::DateTimeFromTime(time + 59), EncodeDateTime(2004, 6, 5, 14, 30) + 59.0 / 86400, 1e-9);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  // Before day zero the fraction still runs forward: 29 December is day -1, and six hours add
  // 0.25, which gives -0.75.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0), -0.75);
  EXPECT_EQ(EncodeDateTime(2004, 3, 1), 38047.0);
}

TEST(ListDates, NowIsRecentAgainstTheLocalToday) {
  TFTPListItem item;
  item.Modified = ftp::DateTimeFromTime(std::time(nullptr));
  // Without a third argument ListLine takes the current day itself.
  const std::string line = ftp::ListLine(item, ListStyle::UNIX);
  // The name is empty, so the line ends in a time and one space, such as "14:30 ", and the colon
  // is fourth from the end. A year, as in " 2004 ", would put a digit there.
  EXPECT_EQ(line[line.size() - 4], ':') << line;
}

}  // namespace
