// Sorting the share table: a stable bubble sort by date, name or path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scratch_folder.h"
#include "share_files.h"

namespace {

using shares::SystemTime;
using shares::VirtualDIR;

class ShareSort : public ::testing::Test {
 protected:
  // Loads the shares in the given order; each one's path tells which it is.
  void LoadTable(std::initializer_list<shares::VirtualDIRItem> items) {
    // The shares go through a file because Add gives a share the current date, while loading keeps
    // the date in the record. Loading also sets the sort column back to none.
    WriteBytes(scratch.Path("anonymous.shr"), Records(items));
    table.Load(scratch.Path("anonymous.shr"), "anonymous");
  }
  // Joins the paths in table order, so one short text such as "23145" shows the whole order at
  // once.
  std::string Order() const {
    std::string order;
    for (uint32_t i = 0; i < table.count(); ++i) order += table.items()[i].path;
    return order;
  }

  ScratchFolder scratch;
  VirtualDIR table;
};

const SystemTime kOld{2003, 1, 3, 1, 0, 0, 0, 0};
const SystemTime kMid{2004, 8, 3, 18, 11, 18, 12, 0};
// One millisecond after kMid, the smallest step a date can hold.
const SystemTime kMidLater{2004, 8, 3, 18, 11, 18, 12, 1};

// Sorting starts from the order the table is in. Ascending gives 2 and 3 (A, a), 1 and 4 (b, B),
// then 5. Descending turns the groups round but not the shares within them: "51423", where a plain
// reversal would give "54132".
TEST_F(ShareSort, ByNameIgnoresCaseAndKeepsTheOrderOfEqualNames) {
  LoadTable({Share("b", "1"), Share("A", "2"), Share("a", "3"), Share("B", "4"), Share("Ä", "5")});
  table.Sort(shares::VD_SORT_NAME, shares::VD_ASCENDING);
  EXPECT_EQ(Order(), "23145");
  table.Sort(shares::VD_SORT_NAME, shares::VD_DESCENDING);
  EXPECT_EQ(Order(), "51423");
  EXPECT_EQ(table.sortColumn(), shares::VD_SORT_NAME);
  EXPECT_EQ(table.sortDirection(), shares::VD_DESCENDING);
}

TEST_F(ShareSort, ByDateAsInstantsKeepingTheOrderOfEqualDates) {
  // The day of the week plays no part.
  SystemTime mid_other_weekday = kMid;
  // Equal to kMid in all but the weekday, so shares 2 and 4 count as equal and must stay in that
  // order in both directions.
  mid_other_weekday.DayOfWeek = 6;
  LoadTable({Share("x", "1", 1, kMidLater), Share("x", "2", 1, kMid), Share("x", "3", 1, kOld),
             Share("x", "4", 1, mid_other_weekday)});
  table.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
  EXPECT_EQ(Order(), "3241");
  table.Sort(shares::VD_SORT_ADDED, shares::VD_DESCENDING);
  EXPECT_EQ(Order(), "1243");
}

TEST_F(ShareSort, ByPath) {
  // Case is ignored, so the first 6 characters of the last two paths are equal and the shorter one
  // comes first.
  LoadTable({Share("x", "/srv/b"), Share("x", "/SRV/a"), Share("x", "/srv/A/")});
  table.Sort(shares::VD_SORT_PATH, shares::VD_ASCENDING);
  EXPECT_EQ(Order(), "/SRV/a/srv/A//srv/b");
}

// The values are stored just as given, even -1, but the rows stay where they are. A caller can
// read back what it set without the table having been reordered.
TEST_F(ShareSort, ColumnNoneOrAnUnknownDirectionOnlyRecord) {
  LoadTable({Share("b", "1"), Share("a", "2"), Share("c", "3")});
  struct Case { int column, direction; };
  for (Case c : {Case{0, 0}, Case{0, 1}, Case{2, 2}, Case{2, -1}, Case{4, 0}}) {
    table.Sort(c.column, c.direction);
    EXPECT_EQ(Order(), "123") << c.column << "/" << c.direction;
    EXPECT_EQ(table.sortColumn(), c.column);
    EXPECT_EQ(table.sortDirection(), c.direction);
  }
}

// With no share or a single one there is nothing to move, but the column must still be recorded,
// because a later Add takes its place by it.
TEST_F(ShareSort, SmallTablesOnlyRecord) {
  table.Sort(shares::VD_SORT_NAME, shares::VD_DESCENDING);
  EXPECT_EQ(table.sortColumn(), shares::VD_SORT_NAME);
  LoadTable({Share("only", "1")});
  table.Sort(shares::VD_SORT_PATH, shares::VD_DESCENDING);
  EXPECT_EQ(Order(), "1");
  EXPECT_EQ(table.sortColumn(), shares::VD_SORT_PATH);
}

TEST_F(ShareSort, AddTakesItsPlaceInTheCurrentOrder) {
  LoadTable({Share("b", "1"), Share("d", "2")});
  table.Add("z", "last", 1);  // column 0 after Load: stays last
  EXPECT_EQ(Order(), "12last");
  table.Sort(shares::VD_SORT_NAME, shares::VD_DESCENDING);
  // The order is z, d, b by now, so c belongs between d and b.
  table.Add("c", "new", 1);
  EXPECT_EQ(Order(), "last2new1");
}

// A cancelled change puts the share back with its own date and flags.
TEST_F(ShareSort, RestoreKeepsDateAndFlagsAndTakesItsPlaceByDate) {
  LoadTable({Share("x", "old", 1, kOld), Share("x", "later", 1, kMidLater)});
  table.Sort(shares::VD_SORT_ADDED, shares::VD_ASCENDING);
  // Dated between the two loaded shares. If Restore used the current time as Add does, this share
  // would come last and the order would be "oldlatermid".
  const shares::VirtualDIRItem kept = Share("kept", "mid", shares::VD_READ | shares::VD_HIDDEN, kMid);
  ASSERT_TRUE(table.Restore(kept));
  EXPECT_EQ(Order(), "oldmidlater");
  EXPECT_EQ(table.items()[1].added, kMid);
  EXPECT_EQ(table.items()[1].flags, shares::VD_READ | shares::VD_HIDDEN);
  // One byte longer than the limit: the share is refused and the table stays as it was.
  EXPECT_FALSE(table.Restore(Share(std::string(shares::VD_MAX_TEXT + 1, 'n'), "p")));
  EXPECT_EQ(table.count(), 3u);
}

}  // namespace
