// The file-system handlers over real shares, driven over real sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "binding/binding_fixture.h"
#include "ftp/errors.h"
#include "ftp/list_items.h"
#include "ftp/session.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;
using shares::VD_DISABLED;
using shares::VD_FULLCONTROL;
using shares::VD_HIDDEN;
using shares::VD_READ;

// A set makes the comparison independent of the order in which the directory yields its entries.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class Rights : public BindingTest {
 protected:
  Rights() {
    Share("pub", "pub", VD_READ);
    Share("inbox", "inbox", VD_READ | VD_FULLCONTROL);
    data.Write("pub/a.txt", "public");
    data.Write("inbox/a.txt", "mine");
  }
};

TEST_F(Rights, ReadOnlyShareRefusesEveryChange) {
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("SIZE /pub/a.txt").raw, "213 6\r\n");
  // The data connection is prepared first, so the refusal that follows is about rights and not
  // about a missing PASV.
  c.Command("PASV");
  EXPECT_EQ(c.Command("STOR /pub/new.txt").raw, "550 Permission denied.\r\n");
  c.Command("PASV");
  EXPECT_EQ(c.Command("APPE /pub/a.txt").raw, "550 Permission denied.\r\n");
  c.Command("CWD /pub");
  // "RMD /pub" aims at the share's own folder, the others at names inside it.
  for (const char* line : {"DELE a.txt", "MKD made", "RMD /pub", "XMKD x"})
    EXPECT_EQ(c.Command(line).raw, "550 Permission denied.\r\n") << line;
  // The answer to RNFR is not checked; the refusal is expected at RNTO, where the change would be
  // made.
  c.Command("RNFR a.txt");
  EXPECT_EQ(c.Command("RNTO b.txt").raw, "550 Permission denied.\r\n");
  EXPECT_EQ(data.Read("pub/a.txt"), "public");
  EXPECT_EQ(fs::directory_iterator(data / "pub")->path().filename(), "a.txt");
  // Together with the line above, a count of 1 shows that a.txt is the only entry, so none of the
  // refused commands left a file or folder behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(data / "pub"), fs::directory_iterator()), 1);
}

TEST_F(Rights, FullControlShareAllowsEveryChange) {
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD /inbox");
  Upload(c, "STOR b.txt", "new");
  // APPE adds to what STOR wrote: "new" and "+more" give "new+more".
  Upload(c, "APPE b.txt", "+more");
  EXPECT_EQ(data.Read("inbox/b.txt"), "new+more");
  EXPECT_EQ(c.Command("MKD made").raw, "257 \"/inbox/made\" created.\r\n");
  EXPECT_TRUE(fs::is_directory(data / "inbox/made"));
  c.Command("RNFR b.txt");
  // The target is relative to the current folder /inbox, so the rename also moves the file into
  // /inbox/made.
  EXPECT_EQ(c.Command("RNTO made/c.txt").raw, "250 Requested file action okay, completed.\r\n");
  EXPECT_EQ(data.Read("inbox/made/c.txt"), "new+more");
  c.Command("RNFR a.txt");  // over a file: replaces it
  EXPECT_EQ(c.Command("RNTO made/c.txt").code, 250);
  EXPECT_EQ(data.Read("inbox/made/c.txt"), "mine");
  EXPECT_FALSE(fs::exists(data / "inbox/a.txt"));
  fs::create_directories(data / "inbox/folder");
  c.Command("RNFR made/c.txt");  // over a folder: refused
  EXPECT_EQ(c.Command("RNTO folder").raw, "550 /inbox/folder: File exists.\r\n");
  EXPECT_EQ(c.Command("RMD folder").code, 250);
  // This also shows that the refused rename kept its source: made is not empty because c.txt is
  // still in it.
  EXPECT_EQ(c.Command("RMD made").raw, "550 /inbox/made: Directory not empty.\r\n");
  EXPECT_EQ(c.Command("DELE made/c.txt").code, 250);
  EXPECT_EQ(c.Command("DELE made/c.txt").raw, "550 /inbox/made/c.txt: No such file or directory.\r\n");
  EXPECT_EQ(c.Command("RMD made").code, 250);
  EXPECT_FALSE(fs::exists(data / "inbox/made"));
  data.Write("inbox/a.txt", "again");
  EXPECT_EQ(c.Command("DELE /inbox/a.txt").code, 250);  // an absolute argument names its own file
  EXPECT_FALSE(fs::exists(data / "inbox/a.txt"));
}

TEST_F(Rights, NothingLeavesTheShareOrLandsInTheRoot) {
  // The file lies beside the shared folders, one level above inbox on the disk, so a ".." passed
  // on unchecked to the file system would reach it.
  data.Write("secret.txt", "outside");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("SIZE /inbox/../secret.txt").code, 550);
  c.Command("CWD /inbox");
  // The same climb is tried with a backslash and with a slash; neither may work as a way out.
  EXPECT_EQ(c.Command("DELE ..\\secret.txt").code, 550);
  EXPECT_EQ(c.Command("DELE ../secret.txt").code, 550);
  // The root holds only shares and has no folder of its own on the disk, so nothing can be stored,
  // made or renamed there.
  EXPECT_EQ(c.Command("CWD /").code, 250);
  c.Command("PASV");
  EXPECT_EQ(c.Command("STOR new.txt").code, 550);
  EXPECT_EQ(c.Command("MKD /new").code, 550);
  c.Command("RNFR x");
  EXPECT_EQ(c.Command("RNTO y").raw, "550 Permission denied.\r\n");
  EXPECT_EQ(data.Read("secret.txt"), "outside");
}

TEST_F(Rights, EveryCommandActsOnTheNameItWasGiven) {
  // Each file holds its own path as its content, so a later read tells which file a command really
  // touched. The names come in pairs such as x and x-la, because an ending that looks like a
  // listing option must stay part of the name.
  for (const char* f : {"inbox/report", "inbox/x", "inbox/x-la", "inbox/sub/precious", "inbox/sub/keep"})
    data.Write(f, f);
  fs::create_directories(data / "inbox/old");
  fs::create_directories(data / "inbox/old-la");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("RMD inbox/old-la").code, 250);  // relative, from the root
  // Had "-la" been cut off as an option, this folder would have been removed instead.
  EXPECT_TRUE(fs::exists(data / "inbox/old"));
  c.Command("CWD /inbox/sub");
  // From /inbox/sub this names /inbox/report-la; the older report next to it must keep its
  // content.
  Upload(c, "STOR ../report-la", "new");
  EXPECT_EQ(data.Read("inbox/report"), "inbox/report");
  EXPECT_EQ(data.Read("inbox/report-la"), "new");
  Upload(c, "STOR ..precious", "dots");  // a name, not the parent
  EXPECT_EQ(data.Read("inbox/sub/precious"), "inbox/sub/precious");
  EXPECT_EQ(data.Read("inbox/sub/..precious"), "dots");
  int fd = c.Passive();
  EXPECT_EQ(c.Command("RETR ../x-la").code, 150);
  EXPECT_EQ(ReadAll(fd), "inbox/x-la");
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(c.Command("DELE ../x").code, 250);
  EXPECT_FALSE(fs::exists(data / "inbox/x"));
  c.Command("RNFR keep");
  EXPECT_EQ(c.Command("RNTO ../kept").code, 250);
  // The content is still the path the file was created under, which proves that sub/keep was moved
  // and not some other file.
  EXPECT_EQ(data.Read("inbox/kept"), "inbox/sub/keep");
}

TEST_F(Rights, RenameWithoutSourceRenamesNothing) {
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD /inbox");
  // No RNFR came before, so there is no source to rename and the order of commands is what gets
  // refused.
  EXPECT_EQ(c.Command("RNTO moved").raw, "503 Bad sequence of commands.\r\n");
  EXPECT_TRUE(fs::exists(data / "inbox/a.txt"));
}

TEST_F(Rights, NoNameWithALineBreakIsMadeButExistingOnesStayReachable) {
  // Written straight to the disk, since the server itself refuses to create such a name.
  data.Write("inbox/old\rname", "old");
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD /inbox");
  const std::string refused = "550 A name may not hold a line break.\r\n";
  // A lone carriage return does not end the command line, so it reaches the handlers as part of
  // the name.
  EXPECT_EQ(c.Command("MKD a\rb").raw, refused);
  const int fd = c.Passive();
  EXPECT_EQ(c.Command("STOR n\rx").raw, refused);
  ::close(fd);
  c.Command("RNFR a.txt");
  EXPECT_EQ(c.Command("RNTO r\rx").raw, refused);
  // The exact set covers all three refusals at once: no folder, no upload, and a.txt still under
  // its old name.
  EXPECT_EQ(Entries(data / "inbox"), (std::set<std::string>{"a.txt", "old\rname"}));
  // The name that is there already is written, read and renamed as any other.
  Upload(c, "STOR old\rname", "new");
  EXPECT_EQ(data.Read("inbox/old\rname"), "new");
  c.Command("RNFR old\rname");
  EXPECT_EQ(c.Command("RNTO plain").code, 250);
  EXPECT_EQ(data.Read("inbox/plain"), "new");
}

TEST_F(Rights, ChangeDirectoryNeedsAnExistingFolder) {
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("CWD /inbox").code, 250);
  // The three cases are an unknown share, a missing folder inside a share, and a file where a
  // folder is needed.
  for (const char* missing : {"CWD /nowhere", "CWD /inbox/none", "CWD /inbox/a.txt"})
    EXPECT_EQ(c.Command(missing).code, 550) << missing;
  // The failed changes must leave the working directory where the last good one put it.
  EXPECT_EQ(c.Command("PWD").raw, "257 \"/inbox\" is working directory.\r\n");
  EXPECT_EQ(c.Command("CDUP").raw, "250 \"/\" is working directory.\r\n");
  // At the root there is no parent, so CDUP stays there and still succeeds.
  EXPECT_EQ(c.Command("CDUP").raw, "250 \"/\" is working directory.\r\n");
}

TEST_F(Rights, ResumedUploadKeepsWhatIsThere) {
  data.Write("inbox/part.bin", "0123XXXX");
  FtpClient c;
  OpenLoggedIn(c);
  // The offset keeps the first four bytes, "0123", and the upload then writes "4567" over "XXXX",
  // giving "01234567".
  c.Command("REST 4");
  Upload(c, "STOR /inbox/part.bin", "4567");
  EXPECT_EQ(data.Read("inbox/part.bin"), "01234567");
  // The offset served the previous upload only. This one starts at 0 and drops the old tail, or
  // the result would be "new34567".
  Upload(c, "STOR /inbox/part.bin", "new");  // without REST: replaced
  EXPECT_EQ(data.Read("inbox/part.bin"), "new");
}

// A port on which nothing listens: bound for a moment, never listened on.
uint16_t ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 in the zeroed address, so bind lets the system pick a free one and
  // getsockname then reads which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST_F(Rights, UploadWhoseDataConnectionFailsLeavesTheFileAsItWas) {
  data.Write("inbox/keep.txt", "precious");
  // Half of the uploads below wait for a client that never connects, so the limit decides how long
  // the test runs.
  server.DataConnectionTimeout = 300;
  FtpClient c;
  OpenLoggedIn(c);
  const uint16_t port = ClosedPort();
  // PORT takes the port as its high and low byte: 50000 would be sent as 195,80, since 195 * 256 +
  // 80 = 50000.
  const std::string port_line = "PORT 127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256);
  // The second round announces a size that does not fit into 32 bits. The announcement must not
  // change the file either when no data connection comes about.
  for (const char* allocation : {"", "ALLO 5000000000"}) {
    for (const char* upload : {"STOR", "APPE"}) {
      if (*allocation) c.Command(allocation);
      ASSERT_EQ(c.Command(port_line).code, 200);
      // The 150 comes before the data connection is there and the 425 once it has failed, so the
      // file must not be emptied or extended between the two.
      EXPECT_EQ(c.Command(std::string(upload) + " /inbox/keep.txt").code, 150);
      EXPECT_EQ(c.Read().code, 425) << upload << " " << allocation;
      c.Command("PASV");  // a passive client that never comes
      EXPECT_EQ(c.Command(std::string(upload) + " /inbox/keep.txt").code, 150);
      EXPECT_EQ(c.Read().code, 425) << upload << " " << allocation;
      // "precious" has 8 bytes: fewer would mean that STOR had emptied the file, more that space
      // had been reserved in it.
      ASSERT_EQ(fs::file_size(data / "inbox/keep.txt"), 8u) << upload << " " << allocation;
      EXPECT_EQ(data.Read("inbox/keep.txt"), "precious");
    }
  }
  // After eight failed uploads the control connection must still answer.
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

class Listings : public BindingTest {
 protected:
  Listings() {
    Share("docs", "docs", VD_READ);
    for (const char* f : {"docs/a.txt", "docs/ab.txt", "docs/song.MP3", "docs/.hidden", "docs/sub/inner.txt"})
      data.Write(f, "x");
  }
  std::vector<std::string> Names(FtpClient& c, const std::string& command) {
    std::string text = List(c, command);
    std::vector<std::string> names;
    // Each pass takes the text up to the next line end and then skips its two bytes: "a\r\nb\r\n"
    // gives "a" from 0, "b" from 3, and stops at 6. Text without a line end would be dropped.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      names.push_back(text.substr(at, end - at));
    // Sorting makes the result independent of directory order; expected lists must therefore be
    // written in byte order, with "*" before "." before letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  using Names_ = std::vector<std::string>;
};

TEST_F(Listings, PathsNameAFolderAFileOrAPattern) {
  // The star is an ordinary character of this file's name, so such a file must turn up in listings
  // and still be matched by a pattern.
  data.Write("docs/*draft.txt", "x");
  const Names_ all{"*draft.txt", "a.txt", "ab.txt", "song.MP3", "sub"};
  const Names_ with_dot_files{"*draft.txt", ".hidden", "a.txt", "ab.txt", "song.MP3", "sub"};
  // The option letter a, in either case, brings in dot files, while l alone changes nothing for
  // NLST. "*.mp3" finds song.MP3, so patterns ignore case. A missing folder gives an empty
  // listing, and List also checks that it opens with 125 and ends with 226.
  struct Case {
    const char* line;
    Names_ names;
  } cases[] = {
      {"NLST", all},
      {"NLST -la", with_dot_files},
      {"NLST -a", with_dot_files},
      {"NLST -A .", with_dot_files},
      {"NLST -l", all},
      {"NLST a.txt", {"a.txt"}},
      {"NLST a", {}},  // a name, not a prefix
      {"NLST sub", {"inner.txt"}},
      {"NLST sub/", {"inner.txt"}},
      {"NLST /docs/sub", {"inner.txt"}},
      {"NLST -a /docs/sub", {"inner.txt"}},
      {"NLST ../docs/sub/inner.txt", {"inner.txt"}},
      {"NLST *.mp3", {"song.MP3"}},
      {"NLST a*", {"a.txt", "ab.txt"}},
      {"NLST ?b.txt", {"ab.txt"}},
      {"NLST *draft*", {"*draft.txt"}},
      // A pattern in another folder: the names carry that folder as written.
      {"NLST sub/*.txt", {"sub/inner.txt"}},
      {"NLST ../docs/a*", {"../docs/a.txt", "../docs/ab.txt"}},
      {"NLST /docs/?b.txt", {"/docs/ab.txt"}},
      {"NLST /docs/missing/", {}},
      {"NLST /docs/missing/*", {}},
  };
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD /docs");
  for (const auto& k : cases) EXPECT_EQ(Names(c, k.line), k.names) << k.line;
  c.Command("CWD /");
  EXPECT_EQ(Names(c, "NLST docs/sub"), Names_{"inner.txt"});  // from the root too
}

TEST_F(Listings, NamesThatAreNotUtf8GoOutAsUtf8AndLeadBackToTheirFile) {
  Share("drop", "drop", VD_READ | VD_FULLCONTROL);
  data.Write("drop/caf\xE9" ".txt", "latin-1");  // the é of Latin-1: no UTF-8
  // The one byte E9 in the name on disk travels as the three bytes EF 9F A9, and a client sending
  // those three must reach the same file.
  const std::string wire = "caf\xEF\x9F\xA9" ".txt";
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(Names(c, "NLST /drop"), Names_{wire});
  EXPECT_EQ(c.Command("SIZE /drop/" + wire).raw, "213 7\r\n");
  const int fd = c.Passive();
  EXPECT_EQ(c.Command("RETR /drop/" + wire).code, 150);
  EXPECT_EQ(ReadAll(fd), "latin-1");
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  c.Command("RNFR /drop/" + wire);
  // The literal is split because b, a and c are hex digits and would otherwise be read as part of
  // the escape. On disk the three bytes sent become the single byte FF.
  EXPECT_EQ(c.Command("RNTO /drop/\xEF\x9F\xBF" "back").code, 250);  // a name made the same way
  EXPECT_EQ(data.Read("drop/\xFF" "back"), "latin-1");
}

TEST_F(Listings, AFolderThatCannotBeReadAnswers550) {
  fs::create_directories(data / "docs/locked");
  // The folders above need open rights, or the other user would already fail on the way and the
  // listing of /docs/sub further down could not work.
  fs::permissions(data.Path(), fs::perms::all);
  fs::permissions(data / "docs", fs::perms::all);
  fs::permissions(data / "docs/locked", fs::perms::none);
  // The listing runs with the rights of an ordinary user, also when the
  // tests run as root: only the session thread's file-system identity changes.
  files.fallback = &handlers;
  files.listDirectory = [this](ftp::TFTPServerThread& s, const std::string& path, ftp::TListingScope scope) {
    // The call returns the previous identity, which is put back after the listing. Leaving
    // identity 0 also drops root's power to pass over file permissions. Without root the switch
    // has no effect, but a folder with no rights refuses its owner too.
    const int previous = ::setfsuid(65534);
    ftp::TResult<ftp::TFTPListItems> listing = handlers.ListDirectory(s, path, scope);
    ::setfsuid(previous);
    return listing;
  };
  server.FileSystem = &files;
  FtpClient c;
  OpenLoggedIn(c);
  // The folder itself and a pattern inside it both have to report the failure at once, instead of
  // opening an empty listing with 125.
  for (const char* line : {"LIST /docs/locked", "NLST /docs/locked/*"}) {
    c.Command("PASV");
    EXPECT_EQ(c.Command(line).raw, "550 Permission denied.\r\n") << line;
  }
  EXPECT_EQ(Names(c, "NLST /docs/sub"), Names_{"inner.txt"});
  // An ordinary owner could not open the folder without rights, as a recursive delete has to.
  fs::permissions(data / "docs/locked", fs::perms::owner_all);
}

TEST_F(Listings, HiddenFilesOnlyWhenAskedFor) {
  struct Case {
    bool setting;
    const char* line;
    bool shown;
  } cases[] = {
      {false, "LIST /docs", false}, {false, "LIST -a /docs", true}, {false, "LIST -al /docs", true},
      {true, "LIST /docs", true},   {true, "NLST /docs/", true},
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) {
    // Settings accepts no lambda with captures, so the value cannot be passed in and each case has
    // its own.
    if (k.setting)
      Settings([](settings::FTPServerConfig& s) { s.ShowHiddenFiles = 1; });
    else
      Settings([](settings::FTPServerConfig& s) { s.ShowHiddenFiles = 0; });
    const std::string text = List(c, k.line);
    // The line end is part of the search, so the name must close its line, which fits both the
    // long LIST lines and the bare NLST names.
    EXPECT_EQ(text.find(".hidden\r\n") != std::string::npos, k.shown)
        << k.line << " with the setting " << k.setting << ":\n" << text;
  }
}

TEST_F(Listings, LinesCarryTheSharesPermissions) {
  Share("drop", "drop", VD_READ | VD_FULLCONTROL);
  FtpClient c;
  OpenLoggedIn(c);
  const std::string root = List(c, "LIST");
  // These 42 characters reach from the type and rights to the blank behind the size. The first row
  // is docs, added by the constructor, so its write bits are missing.
  EXPECT_EQ(root.substr(0, 42), "dr-xr-xr-x   1     root     root      512 ");
  EXPECT_NE(root.find("drwxrwxrwx   1     root     root      512 "), std::string::npos);
  EXPECT_NE(root.find(" docs\r\n"), std::string::npos);
  const std::string inside = List(c, "LIST /docs/a.txt");
  // The size is 1 because the constructor writes a single "x" into each file.
  EXPECT_EQ(inside.substr(0, 42), "-r-xr-xr-x   1     root     root        1 ");
  EXPECT_EQ(inside.substr(inside.size() - 8), " a.txt\r\n");
}

TEST_F(Listings, HiddenAndDisabledShares) {
  Share("quiet", "quiet", VD_READ | VD_HIDDEN);
  Share("off", "off", VD_READ | VD_DISABLED);
  data.Write("quiet/q.txt", "q");
  data.Write("off/o.txt", "o");
  FtpClient c;
  OpenLoggedIn(c);
  // Neither extra share is listed, but for different reasons: the hidden one can still be entered
  // and read by name, the disabled one cannot.
  EXPECT_EQ(Names(c, "NLST"), Names_{"docs"});
  EXPECT_EQ(c.Command("CWD /quiet").code, 250);
  EXPECT_EQ(Names(c, "NLST"), Names_{"q.txt"});
  EXPECT_EQ(c.Command("SIZE /quiet/q.txt").code, 213);
  EXPECT_EQ(c.Command("CWD /off").code, 550);
  // A disabled share lists as empty rather than as an error, just as a missing folder does.
  EXPECT_EQ(Names(c, "NLST /off/"), Names_{});
  EXPECT_EQ(c.Command("SIZE /off/o.txt").code, 550);
}

TEST_F(Listings, RootListingDropsSharesWhoseFolderIsGone) {
  Share("gone", "gone", VD_READ);
  // Only the folder on the disk goes; its row stays in the share table.
  fs::remove(data / "gone");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(Names(c, "NLST"), (Names_{"docs", "gone"}));  // the setting is off
  EXPECT_EQ(Names(c, "NLST /gone/"), Names_{});
  Settings([](settings::FTPServerConfig& c) { c.DeleteNotExistsShare = 1; });
  // With the setting on, listing the root removes the row itself, so the table count falls from 2
  // to 1 and the program is told that the shares changed.
  EXPECT_EQ(Names(c, "NLST"), Names_{"docs"});
  EXPECT_EQ(shares.View([](const shares::VirtualDIR& t) { return t.count(); }), 1u);
  auto calls = told.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "shares"), calls.end());
}

class Watching : public BindingTest {
 protected:
  Watching() { Share("docs", "docs", VD_READ | VD_FULLCONTROL); }
};

// Two clients behind one address: a row each from their login on, each
// gone with its own session only.
TEST_F(Watching, OneRowPerSessionFromLoginToTheEnd) {
  FtpClient a, b;
  Open(a);
  a.Login("ann", "x");
  Open(b);
  b.Login("bob", "x");
  auto rows = connections.Copy().rows;
  ASSERT_EQ(rows.size(), 2u);
  // Collected in a set, because the order of the two rows does not matter here.
  std::set<std::string> users;
  for (const auto& row : rows) {
    users.insert(row.item.user);
    EXPECT_EQ(row.item.ip, "127.0.0.1");
    EXPECT_EQ(row.item.currentPath, "/");
    EXPECT_NEAR(static_cast<double>(row.item.loginTime), static_cast<double>(std::time(nullptr)), 60);
  }
  EXPECT_EQ(users, (std::set<std::string>{"ann", "bob"}));
  a.Command("CWD /docs");
  a.Command("QUIT");
  // The row is dropped when the session ends, which may be after the reply to QUIT, so the table
  // is read only once the event has come.
  ASSERT_TRUE(events.WaitFor("disconnect"));
  rows = connections.Copy().rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].item.user, "bob");
  EXPECT_EQ(b.Command("NOOP").code, 200);
}

// A download the client does not read yet shows with its progress; the row
// ends the transfer when it is done, and Disconnect ends the session.
TEST_F(Watching, RunningTransferShowsUntilDoneAndDisconnectEndsTheSession) {
  // The client reads nothing at first, so the server should still be sending its 8 MiB when the
  // table is examined. A small file would fit into the socket buffers and be done too soon.
  const std::string big(8 << 20, 'x');
  data.Write("docs/big.bin", big);
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD /docs");
  int fd = c.Passive();
  c.Command("RETR big.bin");
  // Command has returned the first reply by now, so the transfer must be in the table no later
  // than that.
  ASSERT_TRUE(connections.AnyTransfer());
  auto row = connections.Copy().rows.at(0);
  EXPECT_EQ(row.item.transferPath, "/docs/big.bin");
  EXPECT_FALSE(row.item.upload);
  EXPECT_EQ(row.item.transferSize, static_cast<int64_t>(big.size()));
  // While a transfer runs, the current path names the file and not the folder /docs.
  EXPECT_EQ(row.item.currentPath, "/docs/big.bin");
  EXPECT_EQ(ReadAll(fd).size(), big.size());
  ::close(fd);
  c.Read();
  // The client can have the last reply before the session has cleared its row, so this polls up to
  // 100 times at 10 ms, about a second.
  for (int i = 0; i < 100 && connections.AnyTransfer(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(connections.AnyTransfer());
  EXPECT_TRUE(connections.Copy().rows.at(0).item.transferPath.empty());

  const uint64_t session = connections.Copy().rows.at(0).item.session;
  // An id that belongs to no session yields false and must not end the one that is running.
  EXPECT_FALSE(server.Disconnect(session + 1000));
  EXPECT_TRUE(server.Disconnect(session));
  ASSERT_TRUE(events.WaitFor("disconnect"));
  EXPECT_TRUE(connections.Copy().rows.empty());
}

TEST_F(Watching, LogsEveryLineButPasswords) {
  const std::string file = (data / "activity.log").string();
  config.Update([&](settings::FTPServerConfig& c) {
    c.LoggingToFile = 1;
    settings::SetFieldText(c.LogFile, file);
  });
  FtpClient c;
  Open(c);
  c.Login("bob", "hunter2");
  c.Command("CWD /docs");
  // Lines are written by a separate thread; without the flush the file could be read before they
  // arrive.
  ASSERT_TRUE(log.Flush(std::chrono::seconds(5)));
  const std::string text = data.Read("activity.log");
  EXPECT_NE(text.find(" - 127.0.0.1 >> USER bob\r\n"), std::string::npos);
  // The command word is logged and its argument left out, so a login attempt can be seen without
  // its password.
  EXPECT_NE(text.find(" - 127.0.0.1 >> PASS\r\n"), std::string::npos);
  EXPECT_NE(text.find(" - 127.0.0.1 >> CWD /docs\r\n"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  auto calls = told.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "log line"), calls.end());

  // The folder does not exist, so no line can be logged, and the client must be served all the
  // same.
  config.Update([&](settings::FTPServerConfig& c) { settings::SetFieldText(c.LogFile, (data / "no/such/dir.log").string()); });
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// A log file that takes no line (a pipe nobody opened for reading) holds no
// session: its own client and the next one are served meanwhile.
TEST_F(Watching, AStuckLogFileStallsNoSession) {
  const std::string fifo = (data / "activity.log").string();
  // Opening a pipe for writing waits until someone opens it for reading, which is what holds up
  // the log's writer here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  config.Update([&](settings::FTPServerConfig& c) {
    c.LoggingToFile = 1;
    settings::SetFieldText(c.LogFile, fifo);
  });
  FtpClient first, second;
  Open(first);
  first.Login("bob", "x");
  EXPECT_EQ(first.Command("CWD /docs").code, 250);
  Open(second);
  second.Login("eve", "y");
  EXPECT_EQ(second.Command("PWD").code, 257);
  EXPECT_EQ(first.Command("NOOP").code, 200);

  // Someone reads at last: the lines come, in order.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The flush must follow the opening of the reader, since before that no line could leave. Once
  // it succeeds the waiting lines are in the pipe, and one read can fetch them.
  ASSERT_TRUE(log.Flush(std::chrono::seconds(5)));
  char buffer[8192];
  const ssize_t n = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GT(n, 0);
  const std::string text(buffer, static_cast<std::size_t>(n));
  EXPECT_LT(text.find(">> USER bob\r\n"), text.find(">> CWD /docs\r\n"));
  EXPECT_LT(text.find(">> CWD /docs\r\n"), text.find(">> NOOP\r\n"));
  EXPECT_NE(text.find(">> USER eve\r\n"), std::string::npos);
}

TEST_F(Watching, LoginEventNamesTheUserAsSent) {
  FtpClient c;
  Open(c);
  c.Login("bob", "x");
  c.Command("CWD /docs");
  auto calls = told.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "login:bob@127.0.0.1"), calls.end())
      << ::testing::PrintToString(calls);
}

// A listener out of descriptors fails again every tenth of a second; the
// program hears of it once, with the system's reason.
TEST_F(Watching, ListenFailuresReachTheProgramOnce) {
  // The handler is called directly three times, with no real listener involved, and repeats of the
  // same failure must be swallowed.
  for (int i = 0; i < 3; ++i) handlers.ListenFailed(ftp::NetError("accept: Too many open files", EMFILE));
  const auto calls = told.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "listen failed:accept: Too many open files"), 1)
      << ::testing::PrintToString(calls);
}

TEST_F(Watching, TransfersShareFilesSafely) {
  data.Write("docs/big.bin", "");
  // Growing the file by its size alone gives 256 MiB without writing them, enough to keep the
  // download busy during the checks that follow.
  fs::resize_file(data / "docs/big.bin", 256ll << 20);
  const std::string local = (data / "docs/big.bin").string();
  FtpClient reader, writer;
  OpenLoggedIn(reader);
  OpenLoggedIn(writer);

  // A download in progress: its file cannot be uploaded to.
  int slow = reader.Passive(true);
  EXPECT_EQ(reader.Command("RETR /docs/big.bin").code, 150);
  writer.Command("PASV");
  // Replies name the client's path, never where the server keeps the file.
  EXPECT_EQ(writer.Command("STOR /docs/big.bin").raw, "550 Cannot create file /docs/big.bin\r\n");
  // STOR normally empties its target, so the refusal has to come before the file is changed.
  EXPECT_EQ(fs::file_size(data / "docs/big.bin"), 256u << 20);  // not truncated
  reader.Send("ABOR");
  // Both replies must be taken off the control connection, or later commands would read them as
  // their own answers.
  reader.Read();
  reader.Read();
  ::close(slow);

  // An upload in progress: its file can be neither read nor written.
  int up = writer.Passive();
  EXPECT_EQ(writer.Command("STOR /docs/new.bin").code, 150);
  ::send(up, "partial", 7, MSG_NOSIGNAL);
  reader.Command("PASV");
  // A file in use gets the same text as the missing one below, so the reply does not tell the two
  // apart.
  EXPECT_EQ(reader.Command("RETR /docs/new.bin").raw, "550 Cannot open file /docs/new.bin\r\n");
  reader.Command("PASV");
  EXPECT_EQ(reader.Command("APPE /docs/new.bin").raw, "550 Cannot create file /docs/new.bin\r\n");
  reader.Command("PASV");
  EXPECT_EQ(reader.Command("RETR /docs/nope.txt").raw, "550 Cannot open file /docs/nope.txt\r\n");
  ::close(up);
  EXPECT_EQ(writer.Read().code, 226);
  // The refused APPE and RETR have neither changed nor cut short the upload: exactly the seven
  // bytes sent are there.
  EXPECT_EQ(data.Read("docs/new.bin"), "partial");
}

}  // namespace
