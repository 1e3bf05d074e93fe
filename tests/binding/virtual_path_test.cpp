// From virtual paths to local paths: which share, which flag, and the
// containment check that keeps every path inside its share's folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "binding/virtual_path.h"

namespace {

using shares::VD_DISABLED;
using shares::VD_FULLCONTROL;
using shares::VD_HIDDEN;
using shares::VD_READ;

// Needs neither server nor disk: the /srv folders are not created, and the tests look only at how
// the table turns a virtual path into a local one.
class MapPath : public ::testing::Test {
 protected:
  void SetUp() override {
    shares.Edit([](shares::VirtualDIR& t) {
      t.Add("docs", "/srv/docs", VD_READ | VD_FULLCONTROL);
      t.Add("ro", "/srv/ro", VD_READ);
      // The folder ends in a slash on purpose: "/secret/f" must still give "/srv/secret/f" with a
      // single one.
      t.Add("secret", "/srv/secret/", VD_READ | VD_HIDDEN);
      t.Add("off", "/srv/off", VD_READ | VD_FULLCONTROL | VD_DISABLED);
      t.Add("music-la", "/srv/music-la", VD_READ | VD_FULLCONTROL);
      // Full control without VD_READ, to show that neither right implies the other: asking for
      // VD_READ here gives nothing.
      t.Add("drop", "/srv/drop", VD_FULLCONTROL);
    });
  }
  shares::GuardedVirtualDIR shares;
};

TEST_F(MapPath, OnePathForLookupAndTarget) {
  // An empty "local" means the path is refused; "after" is what the caller's string must hold once
  // the call is done.
  struct Case { std::string path; uint32_t flag; std::optional<std::string> local; std::string after; };
  // Share names match without regard to case and must end at a slash or the end of the path, so
  // "/docs2" is not docs. Flag 0 asks for no right, yet a disabled share is still refused. A ".."
  // between slashes or backslashes refuses the path, while "..." and "a..b" are plain names.
  const Case cases[] = {
      {"/Docs/a.txt", VD_READ, "/srv/docs/a.txt", "/Docs/a.txt"},
      {"/docs", 0, "/srv/docs/", "/docs"},
      {"/docs/-la", 0, "/srv/docs/-la", "/docs/-la"},  // "-la" is a name like any other
      {"/docs2/a.txt", 0, std::nullopt, "/docs2/a.txt"},
      {"/docs\\a.txt", 0, std::nullopt, "/docs\\a.txt"},
      {"/ro/f", VD_READ, "/srv/ro/f", "/ro/f"},
      {"/ro/f", VD_FULLCONTROL, std::nullopt, "/ro/f"},
      {"/drop/f", VD_READ, std::nullopt, "/drop/f"},
      {"/drop/f", VD_FULLCONTROL, "/srv/drop/f", "/drop/f"},
      {"/secret/f", VD_READ, "/srv/secret/f", "/secret/f"},
      {"/off/f", 0, std::nullopt, "/off/f"},
      {"/", 0, std::nullopt, "/"},
      {"/-la", 0, std::nullopt, "/-la"},
      {"/music-la", 0, "/srv/music-la/", "/music-la"},
      {"/music-la/", 0, "/srv/music-la/", "/music-la/"},
      {"/music-la/x-la", 0, "/srv/music-la/x-la", "/music-la/x-la"},
      {"/docs/../x", VD_FULLCONTROL, std::nullopt, "/docs/../x"},
      {"/docs/a/../../x", VD_FULLCONTROL, std::nullopt, "/docs/a/../../x"},
      {"/docs/..", 0, std::nullopt, "/docs/.."},
      {"/docs/..\\x", VD_FULLCONTROL, std::nullopt, "/docs/..\\x"},
      {"/docs/a\\..\\..\\x", VD_FULLCONTROL, std::nullopt, "/docs/a\\..\\..\\x"},
      {"/docs/.../a..b/.", VD_READ, "/srv/docs/.../a..b/.", "/docs/.../a..b/."},
      {std::string("/docs/..\0/x", 11), VD_READ, std::nullopt, std::string("/docs/..\0/x", 11)},
  };
  for (const Case& c : cases) {
    // Works on a copy, so that the string can be compared after the call.
    std::string path = c.path;
    std::optional<binding::MappedPath> mapped = binding::MapVirtualPath(shares, path, c.flag);
    EXPECT_EQ(mapped ? std::optional(mapped->LocalPath) : std::nullopt, c.local) << c.path;
    EXPECT_EQ(path, c.after) << c.path;
  }
}

TEST_F(MapPath, CarriesThePermissionsOfTheShare) {
  std::string docs = "/docs/a", ro = "/ro/a";
  // Flag 0 asks for no right, so both paths map and the results can be dereferenced. The
  // permissions come from the share: "rwx" with full control, "r-x" with reading only.
  EXPECT_EQ(binding::MapVirtualPath(shares, docs, 0)->Permissions, "rwx");
  EXPECT_EQ(binding::MapVirtualPath(shares, ro, 0)->Permissions, "r-x");
}

}  // namespace
