// The command set: paths handed to the events, and the replies of every
// command with and without its event.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "ftp/errors.h"
#include "ftp/list_items.h"
#include "ftp/session.h"
#include "support/file_server_fixture.h"

namespace {

// Sends commands through a real control connection and checks two sides: the reply the client
// reads and the resolved path the file events receive. Most tests work on a temporary root folder,
// and some replace single file events to record paths or to fail on purpose. Transfers and
// listings follow a fixed order: open a passive channel, send the command, read the data to its
// end, then read the closing reply. The last fixture leaves the file events out to show what the
// commands answer without them.
class CommandSet : public FileServerTest {};

TEST_F(CommandSet, ChangeDirectoryAndPrint) {
  std::filesystem::create_directories(root / "docs/sub");
  std::filesystem::create_directories(root / "b");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("CWD docs").raw, "250 CWD Command successful.\r\n");
  EXPECT_EQ(c.Command("CWD sub").code, 250);
  EXPECT_EQ(c.Command("PWD").raw, "257 \"/docs/sub\" is working directory.\r\n");
  EXPECT_EQ(c.Command("CDUP").raw, "250 \"/docs\" is working directory.\r\n");
  EXPECT_EQ(c.Command("XCUP").raw, "250 \"/\" is working directory.\r\n");
  EXPECT_EQ(c.Command("CDUP").raw, "250 \"/\" is working directory.\r\n");  // the handler makes "" into "/"
  EXPECT_EQ(c.Command("CWD docs/../b").code, 250);
  EXPECT_EQ(c.Command("XPWD").raw, "257 \"/b\" is working directory.\r\n");
  // The error names the resolved path, /b/missing and not just "missing". The PWD after it shows
  // that a failed CWD leaves the working folder as it was.
  EXPECT_EQ(c.Command("CWD missing").raw, "550 No such directory /b/missing\r\n");
  EXPECT_EQ(c.Command("PWD").raw, "257 \"/b\" is working directory.\r\n");
}

TEST_F(CommandSet, WorkingDirectoryStaysNormalised) {
  std::filesystem::create_directories(root / "full/nested");
  std::filesystem::create_directories(root / "say \"hi\"");
  // The rows build on each other, since one session runs them in order. "CWD ./../nested/." starts
  // in /full/nested, goes up to /full and down again; "CWD ../../.." climbs three levels from a
  // depth of two and stops at "/". Moving a row changes what the relative ones after it mean.
  struct Case {
    const char *cwd, *pwd;
  } cases[] = {
      {"CWD /full", "257 \"/full\" is working directory."},
      {"CWD .", "257 \"/full\" is working directory."},
      {"CWD nested/", "257 \"/full/nested\" is working directory."},
      {"CWD ./../nested/.", "257 \"/full/nested\" is working directory."},
      {"CWD /full/../full//nested/", "257 \"/full/nested\" is working directory."},
      {"CWD ../../..", "257 \"/\" is working directory."},
      {"CWD say \"hi\"", "257 \"/say \"\"hi\"\"\" is working directory."},  // quotes doubled
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) {
    EXPECT_EQ(c.Command(k.cwd).code, 250) << k.cwd;
    EXPECT_EQ(c.Command("PWD").raw, k.pwd + std::string("\r\n")) << k.cwd;
  }
}

TEST_F(CommandSet, ListingsOverTheDataConnection) {
  root.Write("docs/one.txt", "1");
  std::filesystem::create_directories(root / "docs/inner");
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD docs");
  int fd = c.Passive();
  EXPECT_EQ(c.Command("NLST").code, 125);
  std::string names = ReadAll(fd);
  // A folder is read in no fixed order, so both orders pass.
  EXPECT_TRUE(names == "one.txt\r\ninner\r\n" || names == "inner\r\none.txt\r\n") << names;
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_TRUE(events.WaitFor("list:/docs"));
}

TEST_F(CommandSet, ListingsTakeOptionsApartFromThePath) {
  std::filesystem::create_directories(root / "docs/sub");
  // Words that start with "-" before the path are dropped, and what is left resolves against
  // /docs. "LIST -a -l /x" thus lists /x, and "LIST -a" lists /docs itself. LIST also cuts a "-la"
  // stuck to the end of the name: "sub-la" becomes /docs/sub.
  struct Case {
    const char *line, *path;
  } cases[] = {
      {"LIST -a", "/docs"},          {"LIST -al", "/docs"},      {"NLST -a", "/docs"},
      {"LIST -l sub", "/docs/sub"},  {"LIST -a -l /x", "/x"},    {"LIST sub-la", "/docs/sub"},
      {"NLST sub-la", "/docs/sub-la"},  // the trailing "-la" is LIST's only
      {"LIST sub/", "/docs/sub"},    {"LIST ../docs/.", "/docs"}, {"LIST", "/docs"},
  };
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("CWD docs");
  for (const auto& k : cases) {
    // A passive channel serves one transfer, so each row opens its own.
    int fd = c.Passive();
    EXPECT_EQ(c.Command(k.line).code, 125) << k.line;
    ReadAll(fd);
    ::close(fd);
    EXPECT_EQ(c.Read().code, 226) << k.line;
    // The listing event is raised before the 226 goes out, so at this point it is the newest
    // entry.
    EXPECT_EQ(events.All().back(), std::string("list:") + k.path) << k.line;
  }
}

TEST_F(CommandSet, ListingErrorsAnswer550AndNamesStayOnOneLine) {
  files.listDirectory = [](ftp::TFTPServerThread&, const std::string& path,
                           ftp::TListingScope) -> ftp::TResult<ftp::TFTPListItems> {
    if (path == "/locked") return ftp::TFailure{"Permission denied."};
    ftp::TFTPListItems items;
    // A line feed and a carriage return inside one name, which would break the listing into false
    // lines if sent as they are.
    items.Add().EntryName = "two\nlines\r.txt";
    return items;
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const char* line : {"LIST /locked", "NLST /locked", "STAT /locked"}) {
    // With a channel open, a failure can't come from the lack of one, which would answer 425.
    c.Passive();
    // The 550 is the whole answer. The handler fails before a 125 is sent, so no closing reply
    // follows that would have to be read.
    EXPECT_EQ(c.Command(line).raw, "550 Permission denied.\r\n") << line;
  }
  int fd = c.Passive();
  EXPECT_EQ(c.Command("NLST").code, 125);
  // Each CR or LF in the name becomes one NUL byte. The length is given because a string built
  // from the bare literal would stop at the first NUL: 3 + 1 + 5 + 1 + 4 bytes of name and 2 of
  // line end make 16.
  EXPECT_EQ(ReadAll(fd), std::string("two\0lines\0.txt\r\n", 16));
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  c.Send("STAT");
  EXPECT_EQ(c.ReadLine(), "211-Status of /:");
  // The same 14 bytes of name, here without the line end that ReadLine leaves out.
  EXPECT_NE(c.ReadLine().find(std::string("two\0lines\0.txt", 14)), std::string::npos);
  EXPECT_EQ(c.ReadLine(), "211 End of status.");
}

TEST_F(CommandSet, StatListsOnTheControlConnection) {
  root.Write("only.txt", "12345");
  FtpClient c;
  OpenLoggedIn(c);
  // Without a path, the working folder as the server's status; with one, the
  // status of what it names.
  for (const auto& [command, first, last] : std::vector<std::array<std::string, 3>>{
           {"STAT", "211-Status of /:", "211 End of status."},
           {"STAT /", "213-Status of /:", "213 End of status."}}) {
    c.Send(command);
    EXPECT_EQ(c.ReadLine(), first) << command;
    std::string line = c.ReadLine();
    // The leading "-" is the type mark of a plain file in a UNIX style listing. It also shows that
    // the lines between the first and the last carry no reply code.
    EXPECT_EQ(line.front(), '-') << command;
    EXPECT_NE(line.find(" only.txt"), std::string::npos) << command;
    EXPECT_EQ(c.ReadLine(), last) << command;
  }
}

TEST_F(CommandSet, FileCommandsGetResolvedPaths) {
  std::filesystem::create_directories(root / "full/sub");
  std::vector<std::string> seen;
  // Notes the call and reports success, so the reply depends on the command alone.
  auto record = [&](const std::string& what) {
    seen.push_back(what);
    return ftp::TDone{};
  };
  files.deleteFile = [&](const std::string& name) { return record("dele:" + name); };
  files.renameFile = [&](const std::string& from, const std::string& to) {
    return record("rename:" + from + ">" + to);
  };
  files.makeDirectory = [&](const std::string& d) { return record("mkd:" + d); };
  // Returned in place of a stream, so RETR and STOR end with 550 once the path is noted and no
  // data has to move.
  const ftp::TFailure no_stream{"Requested action aborted: local error in processing."};
  files.retrieveFile = [&](const std::string& name) {
    seen.push_back("retr:" + name);
    return no_stream;
  };
  files.storeFile = [&](const std::string& name, ftp::TUploadMode) {
    seen.push_back("stor:" + name);
    return no_stream;
  };
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("DELE full/x").raw, "250 Requested file action okay, completed.\r\n");  // from "/"
  c.Command("CWD /full/sub");
  // "..precious" only begins with two dots and is a name of its own, not a step up. "./a/../b"
  // drops "a" again without asking whether it exists.
  for (const char* line : {"DELE ../x", "DELE ..precious", "DELE /full/../other/y", "MKD new/", "MKD ./a/../b"})
    EXPECT_EQ(c.Command(line).code, line[0] == 'D' ? 250 : 257) << line;
  // "report-la" keeps its ending, because the "-la" is cut for LIST and not for STOR.
  for (const char* line : {"RETR ..foo", "STOR ..precious", "STOR report-la"}) {
    c.Passive();
    EXPECT_EQ(c.Command(line).code, 550) << line;  // the file system hands back no stream
  }
  // RNFR just remembers its path, so no event is raised yet. RNTO then hands over both: "a" and
  // "../b" seen from /full/sub are /full/sub/a and /full/b.
  EXPECT_EQ(c.Command("RNFR a").raw, "350 Requested file action pending further information.\r\n");
  EXPECT_EQ(c.Command("RNTO ../b").raw, "250 Requested file action okay, completed.\r\n");
  EXPECT_EQ(c.Command("RNTO c").raw, "503 Bad sequence of commands.\r\n");  // RNFR is used up
  // The first two entries are equal because "full/x" from "/" and "../x" from /full/sub name the
  // same file. The refused second RNTO leaves no entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"dele:/full/x", "dele:/full/x", "dele:/full/sub/..precious",
                                            "dele:/other/y", "mkd:/full/sub/new", "mkd:/full/sub/b",
                                            "retr:/full/sub/..foo", "stor:/full/sub/..precious",
                                            "stor:/full/sub/report-la", "rename:/full/sub/a>/full/b"}));
}

TEST_F(CommandSet, FailedRenameAnswers550WithTheReason) {
  // The handler puts the path it was given into its message, so the reply shows both that "b" was
  // resolved to /b and that the reason is passed on word for word.
  files.renameFile = [&](const std::string&, const std::string& to) { return ftp::TFailure{to + ": File exists."}; };
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("RNFR a");
  EXPECT_EQ(c.Command("RNTO b").raw, "550 /b: File exists.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(CommandSet, HandlerErrorsAnswer550AndTheSessionGoesOn) {
  auto fail = [](const std::string&) { return ftp::TFailure{"Requested file action not taken."}; };
  files.makeDirectory = fail;
  files.removeDirectory = fail;
  files.changeDirectory = fail;
  files.deleteFile = fail;
  FtpClient c;
  OpenLoggedIn(c);
  // Eight commands cover the four failing events: the X forms share the event of their plain form,
  // and CDUP and XCUP use that of CWD. CDUP raises it even when the session is already at "/".
  for (const char* line : {"MKD x", "XMKD x", "RMD x", "XRMD x", "DELE x", "CWD x", "CDUP", "XCUP"})
    EXPECT_EQ(c.Command(line).raw, "550 Requested file action not taken.\r\n") << line;
}

TEST_F(CommandSet, FolderCommandsReplyAsTheEngineSays) {
  std::vector<std::string> seen;
  files.makeDirectory = [&](const std::string& d) {
    seen.push_back("mkd:" + d);
    return ftp::TDone{};
  };
  files.removeDirectory = [&](const std::string& d) {
    seen.push_back("rmd:" + d);
    return ftp::TDone{};
  };
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("MKD new").raw, "257 \"/new\" created.\r\n");  // the path, as ftplib's mkd() returns it
  // The quotes are doubled in the reply only; the event gets the path with single ones, as the
  // list below shows.
  EXPECT_EQ(c.Command("XMKD say \"hi\"").raw, "257 \"/say \"\"hi\"\"\" created.\r\n");
  EXPECT_EQ(c.Command("XRMD /new").raw, "250 Requested file action okay, completed.\r\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"mkd:/new", "mkd:/say \"hi\"", "rmd:/new"}));
}

TEST_F(CommandSet, SizeOfFiles) {
  root.Write("five.txt", "12345");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("SIZE five.txt").raw, "213 5\r\n");
  EXPECT_EQ(c.Command("SIZE none.txt").raw, "550 Requested action aborted: local error in processing.\r\n");
}

TEST_F(CommandSet, InformationCommands) {
  // An unknown SITE command is quoted back as a whole line, so a bare "SITE" comes back with the
  // space that follows the word. The word is matched in either case.
  struct Case {
    std::string line, reply;
  } cases[] = {
      {"SITE HELP", "214-The following SITE commands are supported:\r\n214  HELP  DIRSTYLE"},
      {"site help", "214-The following SITE commands are supported:\r\n214  HELP  DIRSTYLE"},
      {"SITE DIRSTYLE", "214 UNIX directory structure."},
      {"SITE", "502 \"SITE \" Command not implemented."},
      {"SITE CHMOD 755 x", "502 \"SITE CHMOD 755 x\" Command not implemented."},
      {"SITE UTIME x 20200101000000", "502 \"SITE UTIME x 20200101000000\" Command not implemented."},
      {"SYST", "215 UNIX Type: L8"},  // classic clients then switch to binary mode themselves
      {"OPTS MODE Z", "202 \"OPTS\" Command not implemented."},
  };
  FtpClient c;
  // Not logged in yet, so that FEAT can be seen to work without a login and OPTS MODE Z to need
  // one. After Login the same OPTS line gets 202.
  Open(c);
  EXPECT_EQ(c.Command("FEAT").raw, "211-Extensions supported:\r\n EPRT\r\n EPSV\r\n REST STREAM\r\n SIZE\r\n TVFS\r\n UTF8\r\n211 End\r\n") << "FEAT needs no login";
  EXPECT_EQ(c.Command("OPTS MODE Z").code, 530);
  c.Login();
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + "\r\n") << k.line;
}

TEST_F(CommandSet, UniqueUploadNeverReplacesAFile) {
  // Takes the names Tmp0 to Tmp191 except Tmp77, which leaves STOU a single free one to find.
  for (int i = 0; i < 192; ++i)
    if (i != 77) root.Write("Tmp" + std::to_string(i), "old");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("STOU").code, 150);
  ::send(fd, "new", 3, MSG_NOSIGNAL);
  ::close(fd);
  // The closing reply has to be read before the file is, since until then the upload may still be
  // writing.
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(root.Read("Tmp77"), "new");
  EXPECT_EQ(root.Read("Tmp5"), "old");

  c.Passive();  // every name is taken now
  // The failure also shows that STOU tries no name beyond the 192 taken here.
  EXPECT_EQ(c.Command("STOU").raw, "550 Requested action aborted: local error in processing.\r\n");
}

// Builds on ServerTest and not on FileServerTest, so the file events stay unset.
class WithoutEvents : public ServerTest {};

TEST_F(WithoutEvents, CommandsAnswerNotImplemented) {
  AcceptAllLogins();
  // The X forms and CDUP answer under the name of the command they stand for, so XCUP complains
  // about "CWD". RETR, STOR and the like get 550 and not 425 although no channel is open: the
  // event is looked for first. RNFR still gets 350, as it only stores the name, and the failure
  // shows at RNTO.
  struct Case {
    std::string line, reply;
  } cases[] = {
      {"CWD x", "550 \"CWD\" Command not implemented."},   {"CDUP", "550 \"CWD\" Command not implemented."},
      {"XCUP", "550 \"CWD\" Command not implemented."},    {"MKD x", "550 \"MKD\" Command not implemented."},
      {"XMKD x", "550 \"MKD\" Command not implemented."},  {"RMD x", "550 \"RMD\" Command not implemented."},
      {"XRMD x", "550 \"RMD\" Command not implemented."},  {"RETR x", "550 \"RETR\" Command not implemented."},
      {"STOR x", "550 \"STOR\" Command not implemented."}, {"STOU", "550 \"STOU\" Command not implemented."},
      {"APPE x", "550 \"APPE\" Command not implemented."}, {"SIZE x", "550 \"SIZE\" Command not implemented."},
      {"DELE x", "550 Requested file action not taken."},
      {"RNFR x", "350 Requested file action pending further information."},
      {"RNTO x", "550 Requested file action not taken."},
  };
  FtpClient c;
  Open(c);
  c.Login();
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + "\r\n") << k.line;
  // LIST gets a connected channel, so that its 550 can be laid to the missing event alone.
  FtpReply pasv = c.Command("PASV");
  std::string host;
  uint16_t port;
  ParsePasv(pasv.text, host, port);
  int fd = ConnectTo(host, port);
  EXPECT_EQ(c.Command("LIST").raw, "550 No OnListDirectory event found!\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
  ::close(fd);
}

}  // namespace
