// What clients may never reach: anything outside a share through a symbolic
// link, and the shared folders themselves; with real links on a real disk.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "binding/binding_fixture.h"

namespace {

namespace fs = std::filesystem;
using shares::VD_FULLCONTROL;
using shares::VD_READ;

// Reads the folder straight from the disk, not through the server, so a test sees what really
// happened there. Sorted, because directory_iterator promises no order; links are listed by their
// own names.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a listing, sorted: the disk gives no order.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // For "a.txt\r\nabs\r\n" the ends are found at 5 and 10, and the search from 12 finds none. Text
  // after the last CRLF would be dropped.
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  return lines;
}
using Names = std::vector<std::string>;

// The folder "outside" belongs to no share. Links lead to it from a read-only share and from one
// with full control, next to links that stay inside, so refusals can be told from a general ban on
// links.
class Links : public BindingTest {
 protected:
  Links() {
    Share("ro", "ro", VD_READ);
    Share("full", "full", VD_READ | VD_FULLCONTROL);
    data.Write("outside/secret.txt", "outside");
    data.Write("ro/a.txt", "inside");
    data.Write("full/sub/s.txt", "sub");
    fs::create_symlink(data / "outside/secret.txt", data / "ro/pw");
    // A relative target counts from the folder holding the link, so this is ro/a.txt.
    fs::create_symlink("a.txt", data / "ro/rel");
    fs::create_symlink(data / "ro/a.txt", data / "ro/abs");  // absolute, but inside
    // Out and back in: what lies outside is never read to find that out.
    fs::create_symlink(data / "ro/a.txt", data / "outside/back");
    fs::create_symlink(data / "outside/back", data / "ro/via");
    fs::create_symlink(data / "outside", data / "full/out");
    fs::create_symlink("../outside", data / "full/up");
    fs::create_symlink(data / "full/sub", data / "full/subl");
  }
  // Returns the file's content, or "refused" with the reply code, so one comparison covers both
  // outcomes. The passive connection has to be open before RETR is sent.
  std::string Retrieve(FtpClient& c, const std::string& path) {
    int fd = c.Passive();
    FtpReply reply = c.Command("RETR " + path);
    std::string got = reply.code == 150 ? ReadAll(fd) : "";
    ::close(fd);
    // A transfer ends with a second reply. Left unread, it would be taken for the answer to the
    // next command; a refusal has only the one.
    if (reply.code == 150) c.Read();
    return reply.code == 150 ? got : "refused " + std::to_string(reply.code);
  }
};

TEST_F(Links, LinksLeavingAReadOnlyShareAreRefused) {
  FtpClient c;
  OpenLoggedIn(c);
  for (const std::string link : {"/ro/pw", "/ro/via"}) {
    EXPECT_EQ(Retrieve(c, link), "refused 550") << link;
    EXPECT_EQ(c.Command("SIZE " + link).code, 550) << link;
  }
  // The names pw and via are missing: links that can't be followed are not listed either.
  EXPECT_EQ(Lines(List(c, "NLST /ro/")), (Names{"a.txt", "abs", "rel"}));
  EXPECT_EQ(Retrieve(c, "/ro/rel"), "inside");
  EXPECT_EQ(Retrieve(c, "/ro/abs"), "inside");
  // Six bytes is the length of "inside", the target's content, not of the path stored in the link.
  EXPECT_EQ(c.Command("SIZE /ro/abs").raw, "213 6\r\n");
}

TEST_F(Links, NothingOutsideIsReachedThroughALinkedFolder) {
  FtpClient c;
  OpenLoggedIn(c);
  // One link is absolute, the other relative. Both lie in a share with full control, so the
  // refusals can't come from missing rights.
  for (const std::string link : {"/full/out", "/full/up"}) {
    EXPECT_EQ(Retrieve(c, link + "/secret.txt"), "refused 550") << link;
    EXPECT_EQ(c.Command("SIZE " + link + "/secret.txt").code, 550) << link;
    EXPECT_EQ(c.Command("CWD " + link).code, 550) << link;
    EXPECT_EQ(c.Command("DELE " + link + "/secret.txt").code, 550) << link;
    EXPECT_EQ(c.Command("MKD " + link + "/made").code, 550) << link;
    // RNFR is accepted even for this path; the refusal comes with RNTO, and its text names the
    // source.
    EXPECT_EQ(c.Command("RNFR " + link + "/secret.txt").code, 350);
    EXPECT_EQ(c.Command("RNTO /full/taken.txt").raw, "550 " + link + "/secret.txt: Permission denied.\r\n");
    // This source is allowed, so the next refusal can only be about the target, which the reply
    // names.
    c.Command("RNFR /full/sub/s.txt");
    EXPECT_EQ(c.Command("RNTO " + link + "/planted.txt").raw, "550 " + link + "/planted.txt: Permission denied.\r\n");
    c.Command("PASV");
    EXPECT_EQ(c.Command("LIST " + link + "/").raw, "550 Permission denied.\r\n") << link;
    EXPECT_EQ(c.Command("STOR " + link + "/new.txt").code, 550) << link;
  }
  // After both rounds the folder holds just what the fixture put there: nothing was made, moved
  // in, uploaded or deleted.
  EXPECT_EQ(Entries(data / "outside"), (Names{"back", "secret.txt"}));
  EXPECT_EQ(data.Read("outside/secret.txt"), "outside");
  EXPECT_EQ(data.Read("full/sub/s.txt"), "sub");
}

TEST_F(Links, LinksThatStayInsideKeepWorking) {
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("CWD /full/subl").code, 250);
  Upload(c, "STOR new.txt", "via link");
  // Read by the real path, which shows that the upload through the link landed in full/sub.
  EXPECT_EQ(data.Read("full/sub/new.txt"), "via link");
  EXPECT_EQ(Lines(List(c, "NLST /full/subl/")), (Names{"new.txt", "s.txt"}));
  EXPECT_EQ(c.Command("DELE /full/subl/new.txt").code, 250);
  EXPECT_FALSE(fs::exists(data / "full/sub/new.txt"));
  // The share lists its links to folders inside, not those leading out.
  EXPECT_EQ(Lines(List(c, "NLST /full/")), (Names{"sub", "subl"}));
}

// Lays shares over each other: nested lies directly in full, and deep lies in full/outer, which is
// no share itself but must stay because it holds one.
class ShareFolders : public BindingTest {
 protected:
  ShareFolders() {
    Share("full", "full", VD_READ | VD_FULLCONTROL);
    Share("other", "other", VD_READ | VD_FULLCONTROL);
    Share("nested", "full/nested", VD_READ | VD_FULLCONTROL);  // a share inside another
    Share("deep", "full/outer/deep", VD_READ | VD_FULLCONTROL);
    fs::create_directories(data / "elsewhere");
    // This link is both an entry in share full and the configured folder of share linked, so
    // removing it would take that share's folder away.
    fs::create_symlink(data / "elsewhere", data / "full/linked");
    Share("linked", "full/linked", VD_READ | VD_FULLCONTROL);  // its folder spelled through a link
    fs::create_directories(data / "full/plain");
  }
};

TEST_F(ShareFolders, ClientsNeverRemoveOrMoveASharedFolder) {
  FtpClient c;
  OpenLoggedIn(c);
  // A share's folder, and any folder holding one.
  for (const char* from : {"/other", "/full", "/full/nested", "/nested", "/full/outer", "/full/linked"}) {
    c.Command(std::string("RNFR ") + from);
    // RNFR's own reply is not looked at, as the refusal is expected here. "/nested" and
    // "/full/nested" are one folder under two virtual paths, and both must be refused.
    EXPECT_EQ(c.Command("RNTO /full/x").raw, "550 " + std::string(from) + ": Operation not permitted.\r\n");
    EXPECT_EQ(c.Command(std::string("RMD ") + from).code, 550) << from;
    EXPECT_EQ(c.Command(std::string("DELE ") + from).code, 550) << from;
  }
  EXPECT_EQ(c.Command("RMD /other/").code, 550);
  data.Write("full/file.txt", "kept");
  for (const char* onto : {"/other", "/full/nested"}) {  // nor replace one with a file
    c.Command("RNFR /full/file.txt");
    EXPECT_EQ(c.Command(std::string("RNTO ") + onto).code, 550) << onto;
  }
  EXPECT_EQ(data.Read("full/file.txt"), "kept");
  c.Command("CWD /full");
  EXPECT_EQ(c.Command("RMD nested").code, 550);
  // The working directory is /full, so "." is the share's folder itself.
  EXPECT_EQ(c.Command("RMD .").code, 550);
  for (const char* folder : {"full", "other", "full/nested", "full/outer/deep", "full/linked"})
    EXPECT_TRUE(fs::is_directory(data / folder)) << folder;
  // is_directory follows links, so the loop above would also pass with a real folder in the link's
  // place; this checks the link itself.
  EXPECT_TRUE(fs::is_symlink(data / "full/linked"));
  EXPECT_FALSE(fs::exists(data / "full/x"));
  // What lies inside a share stays the client's to change.
  c.Command("RNFR plain");
  // Both names are relative to /full. The folder holds no share, so it may be renamed and then
  // removed.
  EXPECT_EQ(c.Command("RNTO moved").code, 250);
  EXPECT_EQ(c.Command("RMD moved").code, 250);
}

}  // namespace
