// The built-in command table, in dispatch order. Each row says which action
// runs, whether it passes the login gate first, and its error reply code.
#include "ftp/commands.h"

#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace ftp {

namespace {

using Action = void (*)(TCommand&);

// The compact form of a table entry; BuiltInCommandTable expands each row into a full
// TCommandHandler.
struct Row {
  const char* command;
  Action action;       // nullptr: the entry only answers ReplyNormal
  // Has no effect without an action, because the gate exists only in the wrapper around one.
  bool gated;          // the action starts with RequireLogin
  int error_code = 0;  // ReplyExceptionCode
};

// For entries whose answer is their fixed reply, after the gate.
void Nothing(TCommand&) {}

// Order matters where one command is the start of another: "OPTS MLST" must precede "OPTS", which
// would otherwise match the same line and leave "MLST" as its parameter. The X forms share the
// action of their plain command.
const Row kRows[] = {
    {"USER", CommandUSER, false},
    {"PASS", CommandPASS, false},
    {"ACCT", nullptr, false},
    {"CWD", CommandCWD, true, kActionNotTaken},
    {"CDUP", CommandCDUP, true, kActionNotTaken},
    {"SMNT", nullptr, false},
    {"QUIT", nullptr, false},
    {"REIN", CommandREIN, true},
    {"PORT", CommandPORT, true},
    {"PASV", CommandPASV, true},
    {"TYPE", CommandTYPE, true},
    {"STRU", CommandSTRU, true},
    {"MODE", CommandMODE, true},
    {"RETR", CommandRETR, true, kActionNotTaken},
    {"STOR", CommandSTOR, true, kActionNotTaken},
    {"STOU", CommandSTOU, true, kActionNotTaken},
    {"APPE", CommandAPPE, true, kActionNotTaken},
    {"ALLO", CommandALLO, true},
    {"REST", CommandREST, true},
    {"RNFR", CommandRNFR, true},
    {"RNTO", CommandRNTO, true, kActionNotTaken},
    {"ABOR", CommandABOR, true},
    // Failures of the file system below answer 550 and the session goes on.
    {"DELE", CommandDELE, true, kActionNotTaken},
    {"RMD", CommandRMD, true, kActionNotTaken},
    {"MKD", CommandMKD, true, kActionNotTaken},
    {"PWD", CommandPWD, true},
    {"LIST", CommandLIST, true, kActionNotTaken},
    {"NLST", CommandNLST, true, kActionNotTaken},
    {"SITE", CommandSITE, true},
    {"SYST", CommandSYST, true},
    {"STAT", CommandSTAT, true, kActionNotTaken},
    {"HELP", nullptr, false},
    {"NOOP", nullptr, false},
    {"XMKD", CommandMKD, true, kActionNotTaken},
    {"XRMD", CommandRMD, true, kActionNotTaken},
    {"XPWD", CommandPWD, true},
    {"XCUP", CommandCDUP, true, kActionNotTaken},
    {"FEAT", CommandFEAT, false},
    {"OPTS MLST", CommandOPTSMLST, true},
    {"OPTS", Nothing, true},
    {"SIZE", CommandSIZE, true},
    {"MLSD", CommandMLSD, true, kActionNotTaken},
    {"MLST", CommandMLST, true, kActionNotTaken},
    {"MDTM", CommandMDTM, true, kActionNotTaken},
    {"MFMT", CommandMFMT, true, kActionNotTaken},
    {"EPRT", CommandEPRT, true},
    {"EPSV", CommandEPSV, true},
    {"AUTH", CommandAUTH, false},
    {"PBSZ", CommandPBSZ, false},
    {"PROT", CommandPROT, false},
    {"CCC", CommandCCC, false},
};

// Fixed replies of the entries that have no action, and of OPTS.
TRFCReply NormalReply(const std::string& command, const TFTPServer& server) {
  // OPTS does have an action, but Nothing leaves the reply alone, so this one stands for any
  // option that no earlier entry took.
  if (command == "ACCT" || command == "OPTS")
    return {kNotImplementedSuperfluous, Fill(text::kCommandNotImplemented, command)};
  if (command == "SMNT") return {kNotImplemented, Fill(text::kCommandNotImplemented, command)};
  if (command == "QUIT") return {kGoodbye, text::kGoodbye};
  if (command == "NOOP") return {kCommandOk, Fill(text::kCommandSuccessful, "NOOP")};
  if (command == "HELP") {
    TRFCReply help(kHelp, "HELP Command");
    // Read while the table is built: a HelpReply changed afterwards does not reach the HELP entry.
    if (!server.HelpReply.empty()) help.Text = server.HelpReply;
    return help;
  }
  // The other commands start from a default reply and depend on their action for a specific one.
  return {};
}

}  // namespace

namespace {
// Overwrites the reply only on refusal and returns the flag unchanged, so a caller can simply stop
// on false.
bool Offered(TCommand& cmd, bool offered, const std::string& word) {
  if (!offered) cmd.Reply.SetReply(kActionNotTaken, Fill(text::kCommandNotImplemented, word));
  return offered;
}
}  // namespace

// Dereferences the server's FileSystem, which therefore has to be set before a command gets here.
bool RequireFiles(TCommand& cmd, const std::string& word) {
  return Offered(cmd, cmd.Session().Server().FileSystem->HoldsFiles(), word);
}

bool RequireMachineFacts(TCommand& cmd, const std::string& word) {
  return Offered(cmd, cmd.Session().Server().FileSystem->HasMachineFacts(), word);
}

// Expands kRows in order, one handler a row. The server is consulted only for the fixed replies;
// nothing is registered with it here.
std::vector<TCommandHandler> BuiltInCommandTable(TFTPServer& server) {
  std::vector<TCommandHandler> table;
  int serial = 1;
  for (const Row& row : kRows) {
    TCommandHandler h;
    h.Command = row.command;
    // Numbered by position from 1: USER becomes "TCommandHandler1", PASS "TCommandHandler2".
    // Inserting a row renames all the entries behind it.
    h.Name = "TCommandHandler" + std::to_string(serial++);
    h.ReplyNormal = NormalReply(row.command, server);
    h.ReplyExceptionCode = row.error_code;
    h.Disconnect = h.Command == "QUIT";
    // Three cases: a gated action runs only if RequireLogin returns true, an ungated one such as
    // USER is called directly, and a row without an action leaves OnCommand empty, which has to be
    // tested before a call.
    if (row.action && row.gated) {
      Action action = row.action;
      h.OnCommand = [action](TCommand& cmd) {
        if (RequireLogin(cmd)) action(cmd);
      };
    } else if (row.action) {
      h.OnCommand = row.action;
    }
    table.push_back(std::move(h));
  }
  return table;
}

// Appends, so entries already in CommandHandlers keep their precedence. ConfigureServer's "OPTS
// UTF8" relies on this: behind the built-in "OPTS" it would never see its line. A second call
// would add every entry again.
void TFTPServer::AddBuiltInHandlers() {
  auto table = BuiltInCommandTable(*this);
  CommandHandlers.insert(CommandHandlers.end(), table.begin(), table.end());
}

}  // namespace ftp
