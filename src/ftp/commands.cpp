// The built-in command table, in dispatch order. Each row says which action
// runs, whether it passes the login gate first, and its error reply code.
#include "ftp/commands.h"

#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace ftp {

namespace {

using Action = void (*)(TCommand&);

struct Row {
  const char* command;
  Action action;       // nullptr: the entry only answers ReplyNormal
  bool gated;          // the action starts with RequireLogin
  int error_code = 0;  // ReplyExceptionCode
};

// Answer of a command whose event is not set.
void NotImplemented(TCommand& cmd) {
  cmd.Reply.SetReply(kActionNotTaken, Fill(text::kCommandNotImplemented, cmd.CommandHandler->Command));
}

void CommandFEAT(TCommand& cmd) { cmd.Reply.SetReply(kNotImplemented, text::kUnknownCommand); }

const Row kRows[] = {
    {"USER", CommandUSER, false},
    {"PASS", CommandPASS, false},
    {"ACCT", nullptr, false},
    {"CWD", NotImplemented, true, kActionNotTaken},
    {"CDUP", NotImplemented, true, kActionNotTaken},
    {"SMNT", nullptr, false},
    {"QUIT", nullptr, false},
    {"REIN", CommandREIN, true},
    {"PORT", NotImplemented, true},
    {"PASV", NotImplemented, true},
    {"TYPE", NotImplemented, true},
    {"STRU", NotImplemented, true},
    {"MODE", NotImplemented, true},
    {"RETR", NotImplemented, true, kActionNotTaken},
    {"STOR", NotImplemented, true, kActionNotTaken},
    {"STOU", NotImplemented, true, kActionNotTaken},
    {"APPE", NotImplemented, true, kActionNotTaken},
    {"ALLO", NotImplemented, true},
    {"REST", NotImplemented, true},
    {"RNFR", NotImplemented, true},
    {"RNTO", NotImplemented, true},
    {"ABOR", NotImplemented, true},
    {kTelnetAbort, NotImplemented, true},
    {"DELE", NotImplemented, true},
    {"RMD", NotImplemented, true},
    {"MKD", NotImplemented, true},
    {"PWD", NotImplemented, true},
    {"LIST", NotImplemented, true},
    {"NLST", NotImplemented, true},
    {"SITE", NotImplemented, true},
    {"SYST", NotImplemented, true},
    {"STAT", NotImplemented, true},
    {"HELP", nullptr, false},
    {"NOOP", nullptr, false},
    {"XMKD", NotImplemented, true},
    {"XRMD", NotImplemented, true},
    {"XPWD", NotImplemented, true},
    {"XCUP", NotImplemented, true},
    {"FEAT", CommandFEAT, false},
    {"OPTS", NotImplemented, true},
    {"SIZE", NotImplemented, true},
};

// Fixed replies of the entries that have no action, and of OPTS.
TRFCReply NormalReply(const std::string& command, const TFTPServer& server) {
  if (command == "ACCT" || command == "OPTS")
    return {kNotImplementedSuperfluous, Fill(text::kCommandNotImplemented, command)};
  if (command == "SMNT") return {kFileActionOk, text::kFileActionOkCompleted};
  if (command == "QUIT") return {kGoodbye, text::kGoodbye};
  if (command == "NOOP") return {kCommandOk, Fill(text::kCommandSuccessful, "NOOP")};
  if (command == "HELP") {
    TRFCReply help(kHelp, "HELP Command");
    if (!server.HelpReply.empty()) help.Text = server.HelpReply;
    return help;
  }
  return {};
}

}  // namespace

std::vector<TCommandHandler> BuiltInCommandTable(TFTPServer& server) {
  std::vector<TCommandHandler> table;
  int serial = 1;
  for (const Row& row : kRows) {
    TCommandHandler h;
    h.Command = row.command;
    h.Name = "TCommandHandler" + std::to_string(serial++);
    h.ReplyNormal = NormalReply(row.command, server);
    h.ReplyExceptionCode = row.error_code;
    h.Disconnect = h.Command == "QUIT";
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

void TFTPServer::AddBuiltInHandlers() {
  auto table = BuiltInCommandTable(*this);
  CommandHandlers.insert(CommandHandlers.end(), table.begin(), table.end());
}

}  // namespace ftp
