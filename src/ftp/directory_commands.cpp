// Working directory, folders, deletion, renaming and sizes: each raises its
// event and answers by the event's outcome.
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

// MKD and RMD: the event gets the resolved folder; the reply follows unless
// it raised an error.
void FolderCommand(TCommand& cmd, const decltype(TFTPServerEvents::OnMakeDirectory)& event, const char* word,
                   int success_code) {
  TFTPServerThread& s = cmd.Session();
  if (!event) return EventNotSet(cmd, word);
  std::string path = ResolveFtpPath(s.WorkingDir, cmd.UnparsedParams, '/');
  event(s, path);
  cmd.Reply.SetReply(success_code, text::kFileActionOkCompleted);
}

}  // namespace

void CommandCWD(TCommand& cmd) {
  if (ChangeDirectory(cmd, cmd.UnparsedParams))
    cmd.Reply.SetReply(kFileActionOk, Fill(text::kCommandSuccessful, "CWD"));
}

void CommandCDUP(TCommand& cmd) {
  if (ChangeDirectory(cmd, ".."))
    cmd.Reply.SetReply(kDirectoryStatus, Fill(text::kIsWorkingDirectory, cmd.Session().WorkingDir));
}

void CommandPWD(TCommand& cmd) {
  cmd.Reply.SetReply(kPathCreated, Fill(text::kIsWorkingDirectory, cmd.Session().WorkingDir));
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
  s.Server().OnDeleteFile(s, cmd.UnparsedParams);
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandRNFR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.Server().OnRenameFile) s.RenameSource = cmd.UnparsedParams;
  cmd.Reply.SetReply(kPendingFurtherInfo, text::kPendingFurtherInfo);
}

void CommandRNTO(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnRenameFile) return cmd.Reply.SetReply(kActionNotTaken, text::kActionNotTaken);
  s.Server().OnRenameFile(s, s.RenameSource, cmd.UnparsedParams);
  cmd.Reply.SetReply(kFileActionOk, "");  // the handler wrote its own text
}

void CommandSIZE(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnGetFileSize) return EventNotSet(cmd, "SIZE");
  int64_t size = -1;
  s.Server().OnGetFileSize(s, ResolveFtpPath(s.WorkingDir, cmd.UnparsedParams, '/'), size);
  if (size < 0)
    cmd.Reply.SetReply(kActionNotTaken, text::kLocalError);
  else
    cmd.Reply.SetReply(kFileSize, std::to_string(size));
}

}  // namespace ftp
