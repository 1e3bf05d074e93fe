// The control connection: greeting, line reading, matching, dispatch,
// replies, errors and the engine's life cycle, over real loopback sockets.
#include <gtest/gtest.h>

#include "ftp/reply.h"
#include "ftp/session.h"
#include "support/server_fixture.h"

namespace {

using ftp::TRFCReply;

// Checks how replies are put on the wire and how the engine reads lines, finds the handler for a
// command and ends sessions. The format test needs no server; the others talk to one through a
// real socket. Open starts the server if need be, so handlers, limits and replies are set before
// it. Besides the replies, the tests read the list of events, which shows in what order a session
// ended and how often.
TEST(ReplyFormat, WireForms) {
  struct Case {
    int code;
    std::string text, wire;
  } cases[] = {
      {250, "", "250\r\n"},
      {200, "NOOP Command successful.", "200 NOOP Command successful.\r\n"},
      {214, "The following SITE commands are supported:\r\n HELP  DIRSTYLE",
       "214-The following SITE commands are supported:\r\n214  HELP  DIRSTYLE\r\n"},
      {211, "a\rb\nc", "211-a\r\n211-b\r\n211 c\r\n"},
      {0, "raw line\nsecond", "raw line\r\nsecond\r\n"},
      {0, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TRFCReply(c.code, c.text).Format(), c.wire) << c.text;
}

class ControlConnection : public ServerTest {};

TEST_F(ControlConnection, GreetsAndWaitsWithoutTimeLimit) {
  FtpClient c;
  Open(c);
  // The greeting is followed by nothing on its own for half a second.
  EXPECT_TRUE(c.Silent(500));
  EXPECT_EQ(c.Command("NOOP").raw, "200 NOOP Command successful.\r\n");
}

TEST_F(ControlConnection, EmptyLinesGetNoReplyAndNoEvent) {
  FtpClient c;
  Open(c);
  // Three empty lines, ended by CRLF, LF and CRLF. Any reply to one of them would be read below as
  // the answer to NOOP.
  c.SendRaw("\r\n\n\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
  EXPECT_EQ(events.All(), std::vector<std::string>{"before:NOOP"});
}

TEST_F(ControlConnection, MatchesCommandWordsExactly) {
  // Only a space ends the command word, so "NOOPx" and a RETR followed by a tab are unknown, while
  // "PWD " is known and fails for want of a login. "OPTS UTF8" works before the login, but "OPTS
  // UTF8x" falls to the general OPTS, which does not.
  struct Case {
    std::string line;
    std::string reply;
  } cases[] = {
      {"noop", "200 NOOP Command successful."},
      {"NoOp", "200 NOOP Command successful."},
      {"NOOP anything", "200 NOOP Command successful."},
      {"NOOPx", "500 Syntax error, command unrecognized."},
      {"RETR\tfile", "500 Syntax error, command unrecognized."},
      {"PWD ", "530 Not logged in."},
      {"XYZZY", "500 Syntax error, command unrecognized."},
      {"OPTS UTF8", "200 UTF8 set to on."},
      {"opts utf8 ON", "200 UTF8 set to on."},
      {"OPTS UTF8 OFF", "501 Names are always UTF-8 here; only OPTS UTF8 ON is accepted."},
      {"OPTS UTF8x", "530 Not logged in."},
      {"OPTS MODE Z", "530 Not logged in."},
      {"ACCT x", "202 \"ACCT\" Command not implemented."},
      {"HELP SITE", "214 HELP Command"},
      {"SMNT x", "502 \"SMNT\" Command not implemented."},
  };
  FtpClient c;
  Open(c);
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + "\r\n") << k.line;
}

TEST_F(ControlConnection, LineEndsAtLfAndDropsOneCr) {
  FtpClient c;
  Open(c);
  c.SendRaw("NOOP\n");
  EXPECT_EQ(c.Read().code, 200);
  c.SendRaw("NO\rOP\r\n");  // a lone CR ends nothing
  EXPECT_EQ(c.Read().code, 500);
  // The event holds the line with its inner CR; just the one right before the LF is dropped.
  EXPECT_TRUE(events.WaitFor("before:NO\rOP"));
}

TEST_F(ControlConnection, LineLimitIs16384BytesBeforeLf) {
  FtpClient c;
  Open(c);
  // "NOOP " takes 5 bytes, so the fill brings the line to exactly 16384 bytes before the LF.
  c.SendRaw("NOOP " + std::string(16384 - 5, 'x') + "\n");
  EXPECT_EQ(c.Read().code, 200);
  c.SendRaw("NOOP " + std::string(16383 - 5, 'x') + "\r\n");  // the CR counts
  EXPECT_EQ(c.Read().code, 200);
  // 16385 bytes and the CR make 16386, over the limit.
  c.SendRaw("NOOP " + std::string(16385 - 5, 'x') + "\r\n");
  EXPECT_EQ(c.Read().raw,
            "500 Command line too long (the limit is 16384 bytes): closing control connection.\r\n");
  EXPECT_TRUE(c.ClosedBy());
  EXPECT_TRUE(events.WaitFor("disconnect"));
  EXPECT_EQ(events.Count("exception:Max line length exceeded."), 1u);
}

TEST_F(ControlConnection, EndlessLineWithoutLfEndsSession) {
  FtpClient c;
  Open(c);
  // No LF ever comes, so the engine has to give up on the length alone and not wait for the end of
  // the line.
  c.SendRaw(std::string(40000, 'x'));
  EXPECT_EQ(c.Read().code, 500);
  EXPECT_TRUE(c.ClosedBy());
}

TEST_F(ControlConnection, QuitSaysGoodbyeClosesAndDisconnectsOnce) {
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("QUIT").raw, "221 Goodbye.\r\n");
  EXPECT_TRUE(c.ClosedBy());
  EXPECT_TRUE(events.WaitFor("disconnect"));
  // WaitFor returns at the first event. The pause gives a wrong second one time to appear before
  // the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(events.Count("disconnect"), 1u);
}

TEST_F(ControlConnection, ClientClosingRaisesExceptionThenDisconnect) {
  FtpClient c;
  Open(c);
  c.Close();
  ASSERT_TRUE(events.WaitFor("disconnect"));
  auto all = events.All();
  // ASSERT, because the lines below index into the list and must not run on a shorter one.
  ASSERT_EQ(all.size(), 2u);
  // Tests the start alone, leaving the wording of the error open.
  EXPECT_EQ(all[0].rfind("exception:", 0), 0u);
  EXPECT_EQ(all[1], "disconnect");
}

TEST_F(ControlConnection, BusyPortLeavesEngineInactive) {
  server.SetActive(true);
  ftp::TFTPServer second;
  second.Bindings = {{"127.0.0.1", Port()}};
  try {
    second.SetActive(true);
    // FAIL() records the failure and returns from the test. It throws nothing, so the catch below
    // can't swallow it.
    FAIL() << "bind should fail";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
  }
  EXPECT_FALSE(second.Active());
}

TEST_F(ControlConnection, DeactivationClosesEverySessionAndCanRestart) {
  FtpClient a, b;
  Open(a);
  Open(b);
  ASSERT_EQ(a.Command("NOOP").code, 200);
  server.SetActive(false);
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(a.ClosedBy());
  EXPECT_TRUE(b.ClosedBy());
  // Counted without waiting: SetActive(false) comes back only when both sessions have ended.
  EXPECT_EQ(events.Count("disconnect"), 2u);
  EXPECT_EQ(server.SessionCount(), 0u);

  FtpClient again;
  Open(again);  // reactivates on the same port
  EXPECT_EQ(again.Command("NOOP").code, 200);
}

TEST_F(ControlConnection, MaxConnectionsRefusesWithItsReply) {
  server.MaxConnections = 1;
  server.MaxConnectionReply.SetReply(421, "Too many connections.");
  FtpClient a;
  Open(a);
  // Connects directly, since the first line it gets is the refusal and not the greeting.
  FtpClient b(Port());
  EXPECT_EQ(b.Read().raw, "421 Too many connections.\r\n");
  EXPECT_TRUE(b.ClosedBy());
  EXPECT_EQ(a.Command("NOOP").code, 200);
}

TEST_F(ControlConnection, ActionErrorsMapToReplyCodeOrEndTheSession) {
  ftp::TCommandHandler mapped;
  mapped.Command = "BOOM";
  mapped.ReplyExceptionCode = 550;
  mapped.OnCommand = [](ftp::TCommand&) { throw std::runtime_error("Cannot open file /x"); };
  // A copy that throws the same error, so the two handlers differ only in name and reply code.
  ftp::TCommandHandler fatal = mapped;
  fatal.Command = "FATAL";
  fatal.ReplyExceptionCode = 0;
  server.CommandHandlers.push_back(mapped);
  server.CommandHandlers.push_back(fatal);

  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("BOOM").raw, "550 Cannot open file /x\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
  c.Send("FATAL");
  EXPECT_TRUE(c.ClosedBy());  // no reply: just the end of the session
  ASSERT_TRUE(events.WaitFor("disconnect"));
  // One and not two: the error of BOOM went into its 550 reply, and only the one of FATAL, with
  // code 0, reached the exception event.
  EXPECT_EQ(events.Count("exception:Cannot open file /x"), 1u);
}

TEST_F(ControlConnection, ResponseLinesAreDotStuffed) {
  ftp::TCommandHandler h;
  h.Command = "LINES";
  h.ReplyNormal.SetReply(200, "here");
  // A lone "." marks the end of the response, so the line "." is sent as ".." to keep the client
  // from stopping there.
  h.Response = {"one", ".", "two"};
  server.CommandHandlers.push_back(h);
  FtpClient c;
  Open(c);
  c.Send("LINES");
  EXPECT_EQ(c.ReadLine(), "200 here");
  EXPECT_EQ(c.ReadLine(), "one");
  EXPECT_EQ(c.ReadLine(), "..");
  EXPECT_EQ(c.ReadLine(), "two");
  EXPECT_EQ(c.ReadLine(), ".");
}

TEST_F(ControlConnection, WithoutUnknownReplyTheSessionEnds) {
  // With no reply left to send, an unknown command becomes an error that ends the session.
  server.ReplyUnknownCommand.Clear();
  FtpClient c;
  Open(c);
  c.Send("XYZZY");
  EXPECT_TRUE(c.ClosedBy());
  EXPECT_TRUE(events.WaitFor("exception:No command handler found."));
}

TEST_F(ControlConnection, ManyClientsAtOnce) {
  constexpr int kClients = 20;
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  // Started before the threads, so that no two clients race to do it.
  server.SetActive(true);
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&] {
      FtpClient c(Port());
      // A client that fails just leaves without adding to `ok`, and the final count shows it.
      if (c.Read().code != 220) return;
      for (int j = 0; j < 20; ++j)
        if (c.Command("NOOP").code != 200) return;
      if (c.Command("QUIT").code == 221) ++ok;
    });
  }
  // The threads use `ok` by reference, so they must be joined before it is compared and goes out
  // of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, kClients);
  EXPECT_TRUE(events.WaitFor("disconnect", kClients));
}

}  // namespace
