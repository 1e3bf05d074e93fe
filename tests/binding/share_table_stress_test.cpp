// Sessions map paths while the window thread reloads, sorts, adds and
// deletes shares and a root listing drops shares. Every mapping must come
// from one consistent table: a path of share sN maps into /srv/sN, and
// shares that no one drops always map. Run under ThreadSanitizer, this also
// proves the locking.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "binding/virtual_path.h"
#include "platform/scratch_folder.h"

namespace {

constexpr int kShares = 40;

std::string Name(int i) { return "s" + std::to_string(i); }

TEST(ShareTableStress, MappingsStayConsistentWhileTheTableChanges) {
  ScratchFolder scratch;
  std::string file = scratch.Path("anonymous.shr");
  shares::GuardedVirtualDIR shares;
  shares.Edit([&](shares::VirtualDIR& t) {
    for (int i = 0; i < kShares; ++i) t.Add(Name(i), "/srv/" + Name(i), shares::VD_READ | shares::VD_FULLCONTROL);
    t.Save(file);
  });

  std::atomic<bool> running{true};
  std::atomic<int> mapped{0}, wrong{0}, lost{0};
  std::vector<std::thread> threads;
  for (int m = 0; m < 3; ++m) {
    threads.emplace_back([&, m] {
      for (int n = m; running; n += 7) {
        int i = n % kShares;
        std::string path = "/" + Name(i) + "/dir/file";
        auto result = binding::MapVirtualPath(shares, path, shares::VD_READ);
        if (!result) {
          if (!Name(i).ends_with('3')) ++lost;
          continue;
        }
        ++mapped;
        if (result->LocalPath != "/srv/" + Name(i) + "/dir/file" || result->Permissions != "rwx") ++wrong;
      }
    });
  }
  // A root listing: drops the shares whose number ends in 3 while it walks
  // the table, looking each one up by name as it goes.
  threads.emplace_back([&] {
    while (running) {
      shares.Edit([](shares::VirtualDIR& t) {
        for (uint32_t i = 0; i < t.count();) {
          std::string vpath = "/" + t.items()[i].name;
          int found = t.FindByVirtualPath(vpath);
          if (found >= 0 && t.items()[found].name.ends_with('3')) t.Delete(found);
          else ++i;
        }
      });
    }
  });
  // The window thread: reload, re-sort, add a share and delete it again.
  for (int round = 0; round < 150; ++round) {
    shares.Edit([&](shares::VirtualDIR& t) {
      t.Load(file, "anonymous");
      t.Sort(round % 2 ? shares::VD_SORT_NAME : shares::VD_SORT_PATH, round % 3 == 0);
      t.Add("late", "/srv/late", shares::VD_READ);
      t.Delete(t.FindByPath("/srv/late"));
    });
  }
  running = false;
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(mapped, 0);
}

}  // namespace
