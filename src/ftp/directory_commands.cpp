// Working directory, folders, deletion, renaming and sizes: each asks the
// file system and answers by its result (a failure answers with its reason).
#include <utility>

#include "ftp/commands.h"
#include "ftp/file_system.h"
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

TFileSystem& Files(TCommand& cmd) { return *cmd.Session().Server().FileSystem; }

// CWD and CDUP: the file system names the folder as the session shows it.
void ChangeDirectory(TCommand& cmd, const std::string& arg) {
  TFTPServerThread& s = cmd.Session();
  const std::string path = ResolveFtpPath(s.WorkingDir, arg, DirectoryDelimiter(s.Server()));
  s.WorkingDir = Files(cmd).ChangeDirectory(s, path).Take();
}

// RFC 959: a quote inside a quoted path is doubled.
std::string Quoted(const std::string& path) {
  std::string quoted;
  for (char c : path) quoted += c == '"' ? std::string(2, c) : std::string(1, c);
  return quoted;
}

std::string WorkingDirReply(const TFTPServerThread& s) { return Fill(text::kIsWorkingDirectory, Quoted(s.WorkingDir)); }

}  // namespace

void CommandCWD(TCommand& cmd) {
  ChangeDirectory(cmd, cmd.UnparsedParams);
  cmd.Reply.SetReply(kFileActionOk, Fill(text::kCommandSuccessful, "CWD"));
}

void CommandCDUP(TCommand& cmd) {
  ChangeDirectory(cmd, "..");
  cmd.Reply.SetReply(kFileActionOk, WorkingDirReply(cmd.Session()));
}

void CommandPWD(TCommand& cmd) {
  cmd.Reply.SetReply(kPathCreated, WorkingDirReply(cmd.Session()));
}

// MKD names the folder made, as clients read it back.
void CommandMKD(TCommand& cmd) {
  const std::string path = Resolved(cmd);
  Files(cmd).MakeDirectory(cmd.Session(), path).Take();
  cmd.Reply.SetReply(kPathCreated, Fill(text::kPathCreatedReply, Quoted(path)));
}

void CommandRMD(TCommand& cmd) {
  Files(cmd).RemoveDirectory(cmd.Session(), Resolved(cmd)).Take();
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandDELE(TCommand& cmd) {
  Files(cmd).DeleteFile(cmd.Session(), Resolved(cmd)).Take();
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandRNFR(TCommand& cmd) {
  cmd.Session().RenameSource = Resolved(cmd);
  cmd.Reply.SetReply(kPendingFurtherInfo, text::kPendingFurtherInfo);
}

void CommandRNTO(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::string from = std::exchange(s.RenameSource, std::string());
  if (from.empty()) return cmd.Reply.SetReply(kBadSequence, text::kBadSequence);
  Files(cmd).RenameFile(s, from, Resolved(cmd)).Take();
  cmd.Reply.SetReply(kFileActionOk, text::kFileActionOkCompleted);
}

void CommandSIZE(TCommand& cmd) {
  TResult<int64_t> size = Files(cmd).FileSize(cmd.Session(), Resolved(cmd));
  if (!size.Ok()) return cmd.Reply.SetReply(kActionNotTaken, size.Reason());
  cmd.Reply.SetReply(kFileSize, std::to_string(std::move(size).Take()));
}

}  // namespace ftp
