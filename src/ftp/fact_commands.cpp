// MLST, MDTM, MFMT and OPTS MLST (RFC 3659): the facts of one entry on the
// control connection, setting a file's modification time, and choosing the
// facts that machine listings show.
#include "ftp/commands.h"
#include "ftp/machine_facts.h"
#include "ftp/path.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"

namespace ftp {

namespace {

std::string Resolved(const TCommand& cmd, const std::string& arg) {
  return ResolveFtpPath(cmd.Session().WorkingDir, arg, '/');
}

// The entry path names, or nothing with the reply already set.
std::optional<TFTPListItem> Facts(TCommand& cmd, const std::string& path, const char* word) {
  TFTPServerThread& s = cmd.Session();
  if (!RequireMachineFacts(cmd, word)) return std::nullopt;
  std::optional<TFTPListItem> item = s.Server().FileSystem->FileFacts(s, path).Take();
  if (!item) cmd.Reply.SetReply(kActionNotTaken, Fill(text::kNoSuchEntry, path));
  return item;
}

}  // namespace

void CommandMLST(TCommand& cmd) {
  const std::string path = Resolved(cmd, cmd.UnparsedParams);
  const std::optional<TFTPListItem> item = Facts(cmd, path, "MLST");
  if (!item) return;
  // The facts line begins with one blank instead of a reply code.
  const std::string code = std::to_string(kFileActionOk);
  cmd.PendingReply = false;
  const std::string name = OneLine(path);
  cmd.Session().Connection().WriteRaw(code + "-" + Fill(text::kMachineListing, name) + "\r\n " +
                                      FactsOf(*item, cmd.Session().MachineFacts) + name + "\r\n" + code + " " +
                                      text::kEnd + "\r\n");
}

void CommandMDTM(TCommand& cmd) {
  const std::string path = Resolved(cmd, cmd.UnparsedParams);
  const std::optional<TFTPListItem> item = Facts(cmd, path, "MDTM");
  if (!item) return;
  if (item->EntryKind == EntryKind::Directory || !item->ModifiedUtc)
    return cmd.Reply.SetReply(kActionNotTaken, Fill(text::kNotAPlainFile, path));
  cmd.Reply.SetReply(kFileSize, TimeVal(*item->ModifiedUtc));
}

// "MFMT YYYYMMDDHHMMSS path"; the reply repeats the time that was set.
void CommandMFMT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::size_t blank = cmd.UnparsedParams.find(' ');
  const std::optional<std::time_t> time =
      blank == std::string::npos ? std::nullopt : ParseTimeVal(std::string_view(cmd.UnparsedParams).substr(0, blank));
  if (!time || blank + 1 >= cmd.UnparsedParams.size())
    return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kSyntaxErrorInParameters);
  if (!RequireMachineFacts(cmd, "MFMT")) return;
  const std::string path = Resolved(cmd, cmd.UnparsedParams.substr(blank + 1));
  s.Server().FileSystem->SetModifiedTime(s, path, *time).Take();
  cmd.Reply.SetReply(kFileSize, Fill(text::kModifyTimeSet, TimeVal(*time)) + "; " + path);
}

// The reply names the facts that will be shown, none when the list named none.
void CommandOPTSMLST(TCommand& cmd) {
  unsigned& facts = cmd.Session().MachineFacts;
  facts = ParseFactList(cmd.UnparsedParams);
  const std::string list = FactListText(facts);
  cmd.Reply.SetReply(kCommandOk, list.empty() ? text::kFactsChosen : text::kFactsChosen + (" " + list));
}

}  // namespace ftp
