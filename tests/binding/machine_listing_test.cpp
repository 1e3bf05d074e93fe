// Machine listings and times over real sockets with the real handlers:
// MLSD and MLST with their facts by the share's rights, MDTM, and MFMT with
// its refusals; every path through the same share mapping as LIST.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "binding/binding_fixture.h"

namespace {

namespace fs = std::filesystem;
using shares::VD_DISABLED;
using shares::VD_FULLCONTROL;
using shares::VD_HIDDEN;
using shares::VD_READ;

constexpr std::time_t kTime = 1700000000;  // 20231114221320 UTC

// ASSERT_EQ returns from the function on failure, so this helper has to return void, and a failure
// ends only the helper, not the test that called it. Access and modification time both get the
// whole second. AT_SYMLINK_NOFOLLOW sets a link's own time, not its target's.
void SetTime(const fs::path& file, std::time_t time) {
  const timespec times[2] = {{time, 0}, {time, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// EXPECT_EQ lets the function go on to its return value. As st starts zeroed, a failed stat yields
// 0. Unlike SetTime, stat follows a link.
std::time_t TimeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mtime;
}

// name -> its facts ("type" -> "file", ...), from the lines of an MLSD.
using Facts = std::map<std::string, std::string>;
// Takes "type=file;size=6; a.txt" apart at the first "; ", here at index 16: the 17 characters up
// to there hold the facts, and the name starts at index 18. Each line needs at least one fact, or
// there is no such separator.
std::map<std::string, Facts> Parse(const std::string& listing) {
  std::map<std::string, Facts> entries;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    // std::getline drops only the \n, so the \r of the line end is still there and would otherwise
    // become part of the name.
    EXPECT_TRUE(line.ends_with('\r')) << line;
    line.pop_back();
    // The first match ends the facts. A later "; " belongs to the name.
    const std::size_t blank = line.find("; ");
    EXPECT_NE(blank, std::string::npos) << line;
    Facts facts;
    // The last semicolon stays in; getline then meets the end of the stream and gives no empty
    // fact.
    std::istringstream parts(line.substr(0, blank + 1));
    for (std::string fact; std::getline(parts, fact, ';');)
      facts[fact.substr(0, fact.find('='))] = fact.substr(fact.find('=') + 1);
    // A name listed twice would overwrite its first entry, so the map's size counts distinct
    // names.
    entries[line.substr(blank + 2)] = facts;
  }
  return entries;
}

// gtest builds a new fixture object for each test, so the constructor sets up shares, files and
// times before every one of them.
class MachineListings : public BindingTest {
 protected:
  MachineListings() {
    // The rights decide the perm facts expected below: a file in pub gets "r", one in inbox
    // "radfw".
    Share("pub", "pub", VD_READ);
    Share("inbox", "inbox", VD_READ | VD_FULLCONTROL);
    Share("secret", "secret", VD_READ | VD_HIDDEN);
    Share("off", "off", VD_READ | VD_DISABLED);
    // Both "public" and "hidden" are 6 bytes long, hence the size=6 in the tests.
    data.Write("pub/a.txt", "public");
    data.Write("pub/.dot", "hidden");
    data.Write("pub/sub/in.txt", "x");
    data.Write("pub/st*r/only.txt", "x");  // a folder whose name looks like a pattern
    data.Write("inbox/b.txt", "mine");
    data.Write("outside.txt", "not shared");
    fs::create_directories(data / "inbox/dir");
    fs::create_symlink(data / "outside.txt", data / "pub/out");
    // Comes after the writes, since writing a file gives it a new modification time. The fixed
    // time lets the tests compare "modify" exactly.
    SetTime(data / "pub/a.txt", kTime);
    SetTime(data / "inbox/b.txt", kTime);
  }

  std::string Mlsd(FtpClient& c, const std::string& path) { return List(c, "MLSD " + path); }
};

TEST_F(MachineListings, RootListsTheVisibleSharesAsFolders) {
  FtpClient c;
  OpenLoggedIn(c);
  std::map<std::string, Facts> root = Parse(Mlsd(c, "/"));
  // operator[] adds an empty entry for a missing name, so the count must be checked before the
  // lookups.
  ASSERT_EQ(root.size(), 2u);  // neither the hidden nor the disabled share
  EXPECT_EQ(root["pub"]["type"], "dir");
  EXPECT_EQ(root["pub"]["perm"], "el");
  EXPECT_EQ(root["inbox"]["perm"], "elcmp");  // a share's folder is never deleted or renamed
  // Fourteen digits are YYYYMMDDHHMMSS without a fraction. The folder's time is not fixed here, so
  // only the length can be checked.
  EXPECT_EQ(root["inbox"]["modify"].size(), 14u);
  EXPECT_EQ(c.Command("MLST").raw, "250-Listing /\r\n type=dir;perm=el; /\r\n250 End\r\n");
  EXPECT_EQ(c.Command("MLST /secret").code, 250);  // reachable by name, as with CWD
  EXPECT_EQ(c.Command("MLST /off").raw, "550 /off: No such file or directory.\r\n");
  // The star marks a fact as switched on. All five are, as this session has sent no OPTS MLST.
  EXPECT_EQ(c.Command("FEAT").raw,
            "211-Extensions supported:\r\n EPRT\r\n EPSV\r\n MDTM\r\n MFMT\r\n"
            " MLST type*;size*;modify*;perm*;unique*;\r\n REST STREAM\r\n SIZE\r\n TVFS\r\n UTF8\r\n211 End\r\n");
}

TEST_F(MachineListings, FolderEntriesCarryFactsByTheShareRights) {
  FtpClient c;
  OpenLoggedIn(c);
  // The four entries expected are .dot, a.txt, sub and st*r; the link "out" is missing.
  std::map<std::string, Facts> pub = Parse(Mlsd(c, "/pub"));
  // Dot files as "ls -a" shows them, no link that leads out of the share.
  ASSERT_EQ(pub.size(), 4u);
  EXPECT_EQ(pub[".dot"]["size"], "6");
  // Comparing the whole map also proves that there are no further facts. The value of "unique"
  // can't be known beforehand, so it is taken from the listing itself.
  EXPECT_EQ(pub["a.txt"], (Facts{{"type", "file"}, {"size", "6"}, {"modify", "20231114221320"}, {"perm", "r"},
                                 {"unique", pub["a.txt"]["unique"]}}));
  EXPECT_EQ(pub["sub"]["type"], "dir");
  EXPECT_EQ(pub["sub"]["perm"], "el");
  EXPECT_EQ(pub["sub"].count("size"), 0u);
  // The comparison above would accept an empty "unique", so it is ruled out here.
  EXPECT_FALSE(pub["a.txt"]["unique"].empty());
  EXPECT_NE(pub["a.txt"]["unique"], pub["sub"]["unique"]);

  c.Command("CWD /inbox");
  std::map<std::string, Facts> inbox = Parse(Mlsd(c, ""));  // the working directory
  EXPECT_EQ(inbox["b.txt"]["perm"], "radfw");
  // A folder inside the share adds "d" and "f", delete and rename, to the "elcmp" of the share's
  // own folder.
  EXPECT_EQ(inbox["dir"]["perm"], "elcmpdf");

  // The name of a folder is no pattern; a file is no folder.
  EXPECT_EQ(Parse(Mlsd(c, "/pub/st*r")).begin()->first, "only.txt");
  // With a passive connection open, a missing data connection can't be the reason for the refusals
  // that follow.
  c.Passive();
  // As a pattern, s* would match sub and st*r.
  EXPECT_EQ(c.Command("MLSD /pub/s*").raw, "550 /pub/s*: No such file or directory.\r\n");
  EXPECT_EQ(c.Command("MLSD /pub/a.txt").raw, "501 /pub/a.txt: Not a directory.\r\n");
  EXPECT_EQ(c.Command("MLSD /pub/none").raw, "550 /pub/none: No such file or directory.\r\n");
  EXPECT_EQ(c.Command("MLSD /pub/out").raw, "550 Permission denied.\r\n");

  // The client chooses the facts; names the server does not know are passed over.
  EXPECT_EQ(c.Command("OPTS MLST Size;unix.mode;type;").raw, "200 MLST OPTS type;size;\r\n");
  // The choice made with OPTS holds for MLSD and MLST alike.
  EXPECT_EQ(Parse(Mlsd(c, "/pub"))["a.txt"], (Facts{{"type", "file"}, {"size", "6"}}));
  EXPECT_EQ(c.Command("MLST /pub/a.txt").raw, "250-Listing /pub/a.txt\r\n type=file;size=6; /pub/a.txt\r\n250 End\r\n");
  // An empty list switches all facts off. The MLST line then starts with two blanks: one opens the
  // entry, the other stands between the empty facts and the name.
  EXPECT_EQ(c.Command("OPTS MLST").raw, "200 MLST OPTS\r\n");
  EXPECT_EQ(c.Command("MLST /pub/a.txt").raw, "250-Listing /pub/a.txt\r\n  /pub/a.txt\r\n250 End\r\n");
}

TEST_F(MachineListings, MlstAndMdtmTellOneEntry) {
  FtpClient c;
  OpenLoggedIn(c);
  const FtpReply file = c.Command("MLST /pub/a.txt");
  // The value of "unique" varies, so the reply is checked on both sides of it.
  EXPECT_TRUE(file.raw.starts_with("250-Listing /pub/a.txt\r\n type=file;size=6;modify=20231114221320;perm=r;unique="))
      << file.raw;
  EXPECT_TRUE(file.raw.ends_with("; /pub/a.txt\r\n250 End\r\n")) << file.raw;
  data.Write("pub/two\rlines", "x");  // the name goes out on one line (RFC 2640)
  const FtpReply odd = c.Command("MLST /pub/two\rlines");
  // The CR in the name comes back as a NUL. The explicit length of 39 is needed because a string
  // built from the bare literal would end at that NUL.
  EXPECT_TRUE(odd.raw.starts_with(std::string("250-Listing /pub/two\0lines\r\n type=file;", 39))) << odd.raw;
  EXPECT_TRUE(odd.raw.ends_with(std::string("; /pub/two\0lines\r\n250 End\r\n", 27))) << odd.raw;
  ASSERT_EQ(::mkfifo((data / "pub/pipe").c_str(), 0644), 0);  // neither a file nor a folder, and no size
  const FtpReply fifo = c.Command("MLST /pub/pipe");
  EXPECT_TRUE(fifo.raw.starts_with("250-Listing /pub/pipe\r\n type=OS.unix=fifo;modify=")) << fifo.raw;
  c.Command("CWD /inbox");
  const FtpReply share = c.Command("MLST .");
  EXPECT_TRUE(share.raw.starts_with("250-Listing /inbox\r\n type=dir;modify=")) << share.raw;
  EXPECT_NE(share.raw.find(";perm=elcmp;"), std::string::npos) << share.raw;
  EXPECT_EQ(c.Command("MDTM b.txt").raw, "213 20231114221320\r\n");
  // A dot file, named, answers as SIZE and RETR do.
  SetTime(data / "pub/.dot", kTime);
  EXPECT_EQ(c.Command("MDTM /pub/.dot").raw, "213 20231114221320\r\n");
  EXPECT_TRUE(c.Command("MLST /pub/.dot").raw.starts_with("250-Listing /pub/.dot\r\n type=file;size=6;"));

  // "/pub/../outside.txt" becomes "/outside.txt" first, which names no share, so the reply reads
  // like that for any missing file.
  const std::pair<const char*, const char*> refused[] = {
      {"MLST /pub/none", "550 /pub/none: No such file or directory.\r\n"},
      {"MLST /pub/../outside.txt", "550 /outside.txt: No such file or directory.\r\n"},
      {"MDTM /pub/sub", "550 /pub/sub: Not a plain file.\r\n"},
      {"MDTM /pub", "550 /pub: Not a plain file.\r\n"},
      {"MDTM /pub/none", "550 /pub/none: No such file or directory.\r\n"},
      {"MLST /pub/out", "550 Permission denied.\r\n"},  // a link out of the share
      {"MDTM /pub/out", "550 Permission denied.\r\n"},
  };
  for (const auto& [line, reply] : refused) EXPECT_EQ(c.Command(line).raw, reply) << line;
}

TEST_F(MachineListings, MfmtSetsTheTimeOnFullControlSharesOnly) {
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("MFMT 20200102030405 /inbox/b.txt").raw, "213 Modify=20200102030405; /inbox/b.txt\r\n");
  // 1577934245 is 2020-01-02 03:04:05 UTC: 1577923200 for midnight plus 11045 seconds.
  EXPECT_EQ(TimeOf(data / "inbox/b.txt"), 1577934245);
  EXPECT_EQ(data.Read("inbox/b.txt"), "mine");
  data.Write("inbox/with space.txt", "x");
  c.Command("CWD /inbox");
  // The name is all that follows the first blank after the time, inner blanks included. The
  // fraction is accepted; the check looks at whole seconds only.
  EXPECT_EQ(c.Command("MFMT 20200102030405.5 with space.txt").code, 213);
  EXPECT_EQ(TimeOf(data / "inbox/with space.txt"), 1577934245);

  EXPECT_EQ(c.Command("MFMT 20200102030405 /pub/a.txt").raw, "550 Permission denied.\r\n");
  EXPECT_EQ(c.Command("MFMT 20200102030405 ../outside.txt").raw, "550 Permission denied.\r\n");
  EXPECT_EQ(c.Command("MFMT 20200102030405 none.txt").raw, "550 Cannot set the time of /inbox/none.txt\r\n");
  EXPECT_FALSE(fs::exists(data / "inbox/none.txt"));
  EXPECT_EQ(c.Command("MFMT 20200102030405 dir").code, 550);
  EXPECT_EQ(TimeOf(data / "pub/a.txt"), kTime);
  // This file's time was never fixed, so the test can only tell that it is not the one sent.
  EXPECT_NE(TimeOf(data / "outside.txt"), 1577934245);

  // In turn: no arguments, no name, a blank but no name, swapped order, 13 digits, 30 February,
  // month 13, hour 25, and a minus sign that fills the count up to 14 characters.
  for (const char* line : {"MFMT", "MFMT 20200102030405", "MFMT 20200102030405 ", "MFMT b.txt 20200102030405",
                           "MFMT 2020010203040 b.txt", "MFMT 20200230030405 b.txt", "MFMT 20201301030405 b.txt",
                           "MFMT 20200102250405 b.txt", "MFMT -2020010203040 b.txt"})
    EXPECT_EQ(c.Command(line).raw, "501 Syntax error in parameters or arguments.\r\n") << line;
  EXPECT_EQ(c.Command("NOOP").code, 200);  // the session goes on
  EXPECT_EQ(TimeOf(data / "inbox/b.txt"), 1577934245);
}

}  // namespace
