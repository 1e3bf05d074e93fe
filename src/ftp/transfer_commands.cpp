// Downloads, uploads and listings: each asks the file system for a payload
// and hands it to the session's data channel.
#include <chrono>
#include <random>
#include <string_view>
#include <utility>

#include "ftp/commands.h"
#include "ftp/list_items.h"
#include "ftp/machine_facts.h"
#include "ftp/path.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "ftp/stream.h"

namespace ftp {

namespace {

using TDirection = TDataChannelThread::TDirection;

constexpr unsigned kUniqueNames = 192;  // "Tmp0" to "Tmp191"

// Checked before the file system is asked, so that an upload without a data
// channel never creates or truncates the file it names.
bool HasChannel(TCommand& cmd) {
  const auto& channel = cmd.Session().DataChannel;
  if (channel && !channel->Finished()) return true;
  cmd.Reply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
  return false;
}

// Sends the preliminary reply, opens the data connection and starts the worker.
template <typename... Payload>
void StartTransfer(TCommand& cmd, TDirection direction, int preliminary_code, Payload&&... payload) {
  TDataChannelThread* channel = cmd.Session().DataChannel.get();
  channel->SetPayload(std::forward<Payload>(payload)...);
  channel->Protection = cmd.Session().DataProtection();
  channel->SuccessReply.SetReply(kClosingDataConnection, text::kClosingDataConnection);
  cmd.Reply.SetReply(preliminary_code, text::kFileStatusOk);
  cmd.SendReply();
  channel->Direction = direction;
  channel->FailureReply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
  const TControlServer serve = [&s = cmd.Session()] { return s.ServeDuringTransfer(); };
  channel->OpenDataConnection(serve);
  channel->FailureReply.SetReply(kTransferAborted, text::kConnectionClosedAbnormally);
  channel->Transfer(serve);
}

std::string ResolvedParam(TCommand& cmd, const std::string& arg) {
  return ResolveFtpPath(cmd.Session().WorkingDir, arg, '/');
}

// For STOU tries the names from a random one on until one can be created new.
TResult<std::unique_ptr<TStream>> OpenUpload(TCommand& cmd, bool append, bool unique) {
  TFTPServerThread& s = cmd.Session();
  TFileSystem& files = *s.Server().FileSystem;
  if (!unique)
    return files.StoreFile(s, ResolvedParam(cmd, cmd.UnparsedParams),
                           append ? TUploadMode::Append : TUploadMode::Replace);
  using namespace std::chrono;
  std::minstd_rand draw(static_cast<unsigned>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86400000));
  const unsigned first = draw() % kUniqueNames;
  for (unsigned i = 0; i < kUniqueNames; ++i) {
    const std::string name = "Tmp" + std::to_string((first + i) % kUniqueNames);
    TResult<std::unique_ptr<TStream>> opened = files.StoreFile(s, ResolvedParam(cmd, name), TUploadMode::CreateNew);
    if (opened.Ok() || !opened.Failure().nameTaken) return opened;
  }
  return TFailure{text::kLocalError};  // every name is taken
}

void Upload(TCommand& cmd, bool append, bool unique) {
  TFTPServerThread& s = cmd.Session();
  if (!RequireFiles(cmd, cmd.CommandHandler->Command) || !HasChannel(cmd)) return;
  std::unique_ptr<TStream> stream = OpenUpload(cmd, append, unique).Take();
  const int64_t existing = stream->Size();
  const bool keep = append || s.RestartOffset > 0;  // STOR after REST resumes
  const int64_t allocate = append ? 0 : s.AllocationSize;  // ALLO never cuts or pads what APPE extends
  stream->SetPosition(append ? existing : s.RestartOffset);
  s.RestartOffset = 0;
  s.DataChannel->KeepSize(keep ? existing : 0);
  // Emptied and allocated only once the client is connected: an upload whose
  // data connection never comes leaves the file as it was.
  // A file that was empty is not cut: on ext4 a cut to nothing marks the
  // file to be flushed when it is closed, and the upload's last reply would
  // wait while all of it is handed to the disk. Whatever another program
  // wrote into it meanwhile is cut at the end, as any tail is.
  const bool cut = !keep && existing > 0;
  auto once_connected = [cut, allocate](TStream& file) {
    if (cut) file.SetSize(0);
    if (allocate > 0) file.SetSize(allocate);
  };
  StartTransfer(cmd, TDirection::Receive, kOpeningDataConnection, std::move(stream), std::move(once_connected));
}

// Appends line and its CR LF, the line's own breaks turned into NUL.
void AppendLine(std::string& text, std::string_view line) {
  const std::size_t start = text.size();
  text += line;
  BreaksToNul(text, start);
  text += "\r\n";
}

// Room for a listing of count lines of about a long line's length, so that
// a large folder's text is not copied again each time it outgrows its buffer.
void ReserveLines(std::string& text, std::size_t count) { text.reserve(text.size() + count * 80); }

// What LIST, NLST and STAT ask for.
struct ListingRequest {
  std::string path;
  bool long_lines;
  bool show_hidden;         // "-a": dot files too, as ls shows them
  std::string name_prefix;  // put before each bare name
};

// Option words go, and LIST also cuts the "-la" that some clients append
// to the path. A name listing of a pattern in another folder ("dir/*.txt")
// gives each name with that folder as the client wrote it, so that the
// client can fetch the names as they come ("mget").
ListingRequest Request(TCommand& cmd, bool long_lines) {
  std::string arg = DropListOptions(cmd.UnparsedParams);
  if (long_lines) StripListOption(arg);
  std::string prefix;
  const std::size_t slash = arg.rfind('/');
  if (!long_lines && slash != std::string::npos && arg.find_first_of("*?", slash) != std::string::npos)
    prefix = arg.substr(0, slash + 1);
  return {ResolvedParam(cmd, arg), long_lines, ListOptionsShowAll(cmd.UnparsedParams), prefix};
}

// Appends the listing to text, each line ending in CR LF: long lines, or
// bare names. A failure of the file system reaches the caller before anything is
// sent.
void BuildListing(TFTPServerThread& s, const ListingRequest& request, std::string& text) {
  TFTPServer& server = s.Server();
  TFTPListItems items = server.FileSystem->ListDirectory(s, request.path, {false, request.show_hidden}).Take();
  items.ListStyle = server.ListStyleFor();
  const TCalendarDay today = LocalToday();
  ReserveLines(text, items.Count());
  for (std::size_t i = 0; i < items.Count(); ++i)
    AppendLine(text, request.long_lines ? ListLine(items[i], items.ListStyle, today)
                                        : request.name_prefix + items[i].EntryName);
}

// The folder an MLSD names, with the facts of each entry; machine listings
// show hidden entries too, as the programs that read them mirror every entry.
std::string MachineListing(TCommand& cmd, const std::string& path) {
  TFTPServerThread& s = cmd.Session();
  const TFTPListItems items = s.Server().FileSystem->ListDirectory(s, path, {true, true}).Take();
  std::string text;
  const unsigned facts = s.MachineFacts;
  ReserveLines(text, items.Count());
  for (std::size_t i = 0; i < items.Count(); ++i) AppendLine(text, FactsOf(items[i], facts) + items[i].EntryName);
  return text;
}

void Listing(TCommand& cmd, bool long_lines) {
  if (!HasChannel(cmd)) return;
  std::string listing;
  BuildListing(cmd.Session(), Request(cmd, long_lines), listing);
  StartTransfer(cmd, TDirection::Send, kFileStatusOkOpening, std::move(listing));
}

}  // namespace

void CommandRETR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!RequireFiles(cmd, cmd.CommandHandler->Command) || !HasChannel(cmd)) return;
  std::unique_ptr<TStream> stream =
      s.Server().FileSystem->RetrieveFile(s, ResolvedParam(cmd, cmd.UnparsedParams)).Take();
  const int64_t offset = std::exchange(s.RestartOffset, 0);
  if (offset > 0 && offset > stream->Size()) return cmd.Reply.SetReply(kRestartBeyondEnd, text::kRestartBeyondEnd);
  stream->SetPosition(offset);
  StartTransfer(cmd, TDirection::Send, kOpeningDataConnection, std::move(stream));
}

void CommandSTOR(TCommand& cmd) { Upload(cmd, false, false); }
void CommandSTOU(TCommand& cmd) { Upload(cmd, false, true); }
void CommandAPPE(TCommand& cmd) { Upload(cmd, true, false); }
void CommandLIST(TCommand& cmd) { Listing(cmd, true); }
void CommandNLST(TCommand& cmd) { Listing(cmd, false); }

// RFC 3659: the argument names a folder; a file is a wrong argument.
void CommandMLSD(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!RequireMachineFacts(cmd, "MLSD") || !HasChannel(cmd)) return;
  const std::string path = ResolvedParam(cmd, cmd.UnparsedParams);
  const std::optional<TFTPListItem> folder = s.Server().FileSystem->FileFacts(s, path).Take();
  if (!folder) return cmd.Reply.SetReply(kActionNotTaken, Fill(text::kNoSuchEntry, path));
  if (folder->EntryKind != EntryKind::Directory)
    return cmd.Reply.SetReply(kSyntaxErrorInParameters, Fill(text::kNotAFolder, path));
  StartTransfer(cmd, TDirection::Send, kFileStatusOkOpening, MachineListing(cmd, path));
}

// RFC 959: with a path, the status of that file or folder (213); without,
// the working folder's as the server's status (211).
void CommandSTAT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.TransferRunning())  // RFC 959: the status of the transfer in progress
    return cmd.Reply.SetReply(kFileStatus, Fill(text::kTransferProgress, std::to_string(s.DataChannel->Moved())));
  const ListingRequest request = Request(cmd, true);
  const std::string code = std::to_string(cmd.UnparsedParams.empty() ? kSystemStatus : kFileStatus);
  std::string out = code + "-" + Fill(text::kStatusOf, OneLine(request.path)) + "\r\n";
  BuildListing(s, request, out);
  out += code + " " + text::kEndOfStatus + "\r\n";
  cmd.PendingReply = false;
  s.Connection().WriteRaw(out);
}

}  // namespace ftp
