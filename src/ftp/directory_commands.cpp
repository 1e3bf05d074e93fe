// Working directory, folders, deletion, renaming and sizes: each raises its
// event and answers by the event's outcome.
#include <utility>

#include "ftp/commands.h"
#include "ftp/path.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace ftp {

namespace {

char DirectoryDelimiter(const TFTPServer& server) {
  return server.EmulateSystem() == TFTPSystems::ftpsDOS ? '\\' : '/';
}

std::string Resolved(const TCommand& cmd) {
  return ResolveFtpPath(cmd.Session().WorkingDir, cmd.UnparsedParams, '/');
}

// CWD and CDUP: the handler may change the path it is given.
bool ChangeDirectory(TCommand& cmd, const std::string& arg) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnChangeDirectory) {
    EventNotSet(cmd, "CWD");
    return false;
  }
  std::string path = ResolveFtpPath(s.WorkingDir, arg, DirectoryDelimiter(s.Server()));
  s.Server().OnChangeDirectory(s, path);
  s.WorkingDir = path;
  return true;
}

// RFC 959: a quote inside a quoted path is doubled.
std::string Quoted(const std::string& path) {
  std::string quoted;
  for (char c : path) quoted += c == '"' ? std::string(2, c) : std::string(1, c);
  return quoted;
}

// MKD and RMD: the event gets the resolved folder; the reply follows unless
// it raised an error. MKD names the folder made, as clients read it back.
void FolderCommand(TCommand& cmd, const decltype(TFTPServerEvents::OnMakeDirectory)& event, const char* word,
                   int success_code) {
  TFTPServerThread& s = cmd.Session();
  if (!event) return EventNotSet(cmd, word);
  std::string path = Resolved(cmd);
  event(s, path);
  if (success_code == kPathCreated)
    cmd.Reply.SetReply(success_code, Fill(text::kPathCreatedReply, Quoted(path)));
  else
    cmd.Reply.SetReply(success_code, text::kFileActionOkCompleted);
}

std::string WorkingDirReply(const TFTPServerThread& s) { return Fill(text::kIsWorkingDirectory, Quoted(s.WorkingDir)); }

}  // namespace

void CommandCWD(TCommand& cmd) {
  if (ChangeDirectory(cmd, cmd.UnparsedParams))
    cmd.Reply.SetReply(kFileActionOk, Fill(text::kCommandSuccessful, "CWD"));
}

void CommandCDUP(TCommand& cmd) {
  if (ChangeDirectory(cmd, ".."))
    cmd.Reply.SetReply(kFileActionOk, WorkingDirReply(cmd.Session()));
}

void CommandPWD(TCommand& cmd) {
  cmd.Reply.SetReply(kPathCreated, WorkingDirReply(cmd.Session()));
}

void CommandMKD(TCommand& cmd) {
  FolderCommand(cmd, cmd.Session().Server().OnMakeDirectory, "MKD", kPathCreated);
}

void CommandRMD(TCommand& cmd) {
  FolderCommand(cmd, cmd.Session().Server().OnRemoveDirectory, "RMD", kFileActionOk);
}

void CommandDELE(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnDeleteFile) return cmd.Reply.SetReply(kActionNotTaken, text::kActionNotTaken);
  s.Server().OnDeleteFile(s, Resolved(cmd));
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandRNFR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.Server().OnRenameFile) s.RenameSource = Resolved(cmd);
  cmd.Reply.SetReply(kPendingFurtherInfo, text::kPendingFurtherInfo);
}

// The handler raises an error, which answers 550 with its text, when the
// rename fails.
void CommandRNTO(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnRenameFile) return cmd.Reply.SetReply(kActionNotTaken, text::kActionNotTaken);
  const std::string from = std::exchange(s.RenameSource, std::string());
  if (from.empty()) return cmd.Reply.SetReply(kBadSequence, text::kBadSequence);
  s.Server().OnRenameFile(s, from, Resolved(cmd));
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandSIZE(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnGetFileSize) return EventNotSet(cmd, "SIZE");
  int64_t size = -1;
  s.Server().OnGetFileSize(s, Resolved(cmd), size);
  if (size < 0)
    cmd.Reply.SetReply(kActionNotTaken, text::kLocalError);
  else
    cmd.Reply.SetReply(kFileSize, std::to_string(size));
}

}  // namespace ftp
