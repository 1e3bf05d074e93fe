// The command line's share requests carried out without a dialog, as the
// running copy does them for a later start.
#include "app/share_edits.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

using Verb = app::ShareRequest::Verb;

// Every test starts from a table holding the one read-only share "Shared", put there directly and
// not saved, so the shares file exists only once a request has written it.
class ShareEdits : public ::testing::Test {
 protected:
  ShareEdits() {
    // The three Music folders have different parents and clash only by name; " Padded" begins with
    // a blank, and a plain add of it is refused.
    for (const char* f : {"Data", "Shared", "a/Music", "b/Music", "c/Music", " Padded"})
      std::filesystem::create_directories(dir / f);
    state.sharesFile = (dir / "anonymous.shr").string();
    state.shares.Edit([&](shares::VirtualDIR& t) { return t.Add("Shared", Folder("Shared"), shares::VD_READ); });
  }
  std::string Folder(const std::string& name) const { return (dir / name).string(); }
  platform::InstanceAnswer Apply(Verb verb, const std::string& folder, const std::string& name = {},
                                 bool full = false) {
    return app::ApplyShareRequest(state, {verb, folder, name, full});
  }
  // "name path flags" of each share, in the table and in the file.
  std::vector<std::string> Shares() const {
    return state.shares.View([](const shares::VirtualDIR& t) { return Rows(t); });
  }
  std::vector<std::string> Saved() const {
    // The file is read into a fresh table, so the rows show what was written and not what memory
    // holds.
    shares::VirtualDIR saved;
    saved.Load(state.sharesFile, "anonymous");
    return Rows(saved);
  }
  static std::vector<std::string> Rows(const shares::VirtualDIR& t) {
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < t.count(); ++i)
      rows.push_back(t.items()[i].name + " " + t.items()[i].path + " " + std::to_string(t.items()[i].flags));
    return rows;
  }

  TempFolder dir;
  app::AppState state;
};

TEST_F(ShareEdits, AddsAndSavesWithTheGivenNameAndRights) {
  const auto answer = Apply(Verb::kAddShare, Folder("Data"), "Films", true);
  EXPECT_EQ(answer.code, 0) << answer.text;
  EXPECT_NE(answer.text.find("\"Films\" (full control)"), std::string::npos) << answer.text;
  // VD_READ shows as 1 in the first row; asking for full control gives 3, which keeps that bit set
  // and adds another.
  const std::vector<std::string> expected = {"Shared " + Folder("Shared") + " 1", "Films " + Folder("Data") + " 3"};
  EXPECT_EQ(Shares(), expected);
  EXPECT_EQ(Saved(), expected);
}

// Folders of the same name are all kept, each under the next free name, and
// the answer says which.
TEST_F(ShareEdits, ClashingNamesAreNumbered) {
  // The first folder takes "Music" itself, the next two become "Music (2)" and "Music (3)".
  for (const char* folder : {"a/Music", "b/Music", "c/Music"}) EXPECT_EQ(Apply(Verb::kAdd, Folder(folder)).code, 0);
  // The spelling differs from the stored "Music (2)" only in case and still counts as taken.
  const auto answer = Apply(Verb::kAddShare, Folder("Data"), "music (2)");
  EXPECT_EQ(answer.code, 1);  // a name given on purpose is not changed
  EXPECT_NE(answer.text.find("in use"), std::string::npos) << answer.text;
  const std::vector<std::string> expected = {"Shared " + Folder("Shared") + " 1", "Music " + Folder("a/Music") + " 1",
                                             "Music (2) " + Folder("b/Music") + " 1",
                                             "Music (3) " + Folder("c/Music") + " 1"};
  EXPECT_EQ(Saved(), expected);
  // Row 0 is "Shared", so row 1 is "Music". Deleting it frees both the name and the folder while
  // (2) and (3) stay; the next add must fill the gap rather than go on to (4).
  state.shares.Edit([](shares::VirtualDIR& t) { t.Delete(1); });
  const auto renamed = Apply(Verb::kAdd, Folder("a/Music"));
  EXPECT_NE(renamed.text.find("as \"Music\""), std::string::npos) << renamed.text;  // the first free one
}

TEST_F(ShareEdits, WhatCannotBeDoneIsRefusedWithTheReason) {
  struct Case {
    Verb verb;
    std::string folder, name, reason;
  } cases[] = {
      {Verb::kAdd, Folder("missing"), {}, "not exists"},
      {Verb::kAdd, Folder("Shared"), {}, "already shared"},
      {Verb::kAddShare, Folder("Data"), "shared", "in use"},
      {Verb::kAdd, Folder(" Padded"), {}, "Padded"},
      {Verb::kDelete, Folder("Data"), {}, "not shared"},
      {Verb::kRemoveShare, Folder("Data"), "Data", "No share"},
  };
  // A refused request must leave both sides alone: the table equals this snapshot afterwards, and
  // no shares file has been created.
  const auto before = Shares();
  for (const Case& c : cases) {
    const auto answer = Apply(c.verb, c.folder, c.name);
    EXPECT_EQ(answer.code, 1) << c.folder;
    EXPECT_NE(answer.text.find(c.reason), std::string::npos) << answer.text;
  }
  EXPECT_EQ(Shares(), before);
  EXPECT_FALSE(std::filesystem::exists(state.sharesFile));
}

TEST_F(ShareEdits, RemovesByNameOrFolderAndDeletesByFolder) {
  ASSERT_EQ(Apply(Verb::kAdd, Folder("Data")).code, 0);
  ASSERT_EQ(Apply(Verb::kAdd, Folder("a/Music")).code, 0);
  EXPECT_EQ(Apply(Verb::kRemoveShare, "ignored", "DATA").code, 0);  // names ignore case
  // The name argument may also hold a shared folder's path; "Music" is found through it.
  EXPECT_EQ(Apply(Verb::kRemoveShare, Folder("a/Music"), Folder("a/Music")).code, 0);
  EXPECT_EQ(Apply(Verb::kDelete, Folder("Shared")).code, 0);
  EXPECT_TRUE(Shares().empty());
  // Earlier requests had written rows to the file, so an empty result shows that the last removal
  // was saved as well.
  EXPECT_TRUE(Saved().empty());
}

TEST_F(ShareEdits, ListsNameFolderAndRights) {
  ASSERT_EQ(Apply(Verb::kAddShare, Folder("Data"), "Up", true).code, 0);
  const auto answer = Apply(Verb::kListShares, {});
  EXPECT_EQ(answer.code, 0);
  EXPECT_EQ(answer.text, "Shared\t" + Folder("Shared") + "\tread only\nUp\t" + Folder("Data") + "\tfull control\n");
}

// A change the shares file cannot hold is taken back: the exit code tells
// the truth about the file.
TEST_F(ShareEdits, AFailedSaveUndoesTheChange) {
  // The parent folder does not exist, so the file cannot be created there.
  state.sharesFile = Folder("no such folder/anonymous.shr");
  const auto before = Shares();
  // Both directions are undone: an added row has to go again, and a deleted one has to return with
  // its name, path and flags.
  for (Verb verb : {Verb::kAdd, Verb::kDelete}) {
    const auto answer = Apply(verb, Folder(verb == Verb::kAdd ? "Data" : "Shared"));
    EXPECT_EQ(answer.code, 1);
    EXPECT_NE(answer.text.find("Cannot save"), std::string::npos) << answer.text;
    EXPECT_EQ(Shares(), before);
  }
}

}  // namespace
