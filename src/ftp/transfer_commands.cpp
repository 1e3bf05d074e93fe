// Downloads, uploads and listings: each asks its event for a payload and
// hands it to the session's data channel.
#include <chrono>
#include <random>
#include <utility>

#include "ftp/commands.h"
#include "ftp/errors.h"
#include "ftp/list_items.h"
#include "ftp/path.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "ftp/stream.h"

namespace ftp {

namespace {

using TDirection = TDataChannelThread::TDirection;

constexpr unsigned kUniqueNames = 192;  // "Tmp0" to "Tmp191"

void LocalError(TCommand& cmd) { cmd.Reply.SetReply(kActionNotTaken, text::kLocalError); }

// Checked before the event is raised, so that an upload without a data
// channel never truncates the file it names.
bool HasChannel(TCommand& cmd) {
  const auto& channel = cmd.Session().DataChannel;
  if (channel && !channel->Finished()) return true;
  cmd.Reply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
  return false;
}

// Sends the preliminary reply, opens the data connection and starts the worker.
template <typename Payload>
void StartTransfer(TCommand& cmd, Payload payload, TDirection direction, int preliminary_code) {
  TDataChannelThread* channel = cmd.Session().DataChannel.get();
  channel->SetPayload(std::move(payload));
  channel->Protection = cmd.Session().DataProtection();
  channel->SuccessReply.SetReply(kClosingDataConnection, text::kClosingDataConnection);
  cmd.Reply.SetReply(preliminary_code, text::kFileStatusOk);
  cmd.SendReply();
  channel->Direction = direction;
  channel->FailureReply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
  channel->OpenDataConnection();
  channel->FailureReply.SetReply(kTransferAborted, text::kConnectionClosedAbnormally);
  channel->StartWorker();
}

std::string ResolvedParam(TCommand& cmd, const std::string& arg) {
  return ResolveFtpPath(cmd.Session().WorkingDir, arg, '/');
}

// Raises OnStoreFile; for STOU tries the names from a random one on until
// one can be created new.
std::unique_ptr<TStream> OpenUpload(TCommand& cmd, bool append, bool unique) {
  TFTPServerThread& s = cmd.Session();
  std::unique_ptr<TStream> stream;
  if (!unique) {
    s.Server().OnStoreFile(s, ResolvedParam(cmd, cmd.UnparsedParams), append, stream);
    return stream;
  }
  using namespace std::chrono;
  std::minstd_rand draw(static_cast<unsigned>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86400000));
  const unsigned first = draw() % kUniqueNames;
  s.CreateExclusive = true;
  for (unsigned i = 0; i < kUniqueNames; ++i) {
    try {
      const std::string name = "Tmp" + std::to_string((first + i) % kUniqueNames);
      s.Server().OnStoreFile(s, ResolvedParam(cmd, name), false, stream);
      break;
    } catch (const NameClash&) {
      // that name exists: draw another
    } catch (...) {
      s.CreateExclusive = false;
      throw;
    }
  }
  s.CreateExclusive = false;
  return stream;
}

void Upload(TCommand& cmd, bool append, bool unique) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnStoreFile) return EventNotSet(cmd, cmd.CommandHandler->Command);
  if (!HasChannel(cmd)) return;
  std::unique_ptr<TStream> stream = OpenUpload(cmd, append, unique);
  if (!stream) return LocalError(cmd);
  const int64_t existing = stream->Size();
  if (append) {
    stream->SetPosition(existing);  // ALLO never cuts or pads what is there
  } else {
    if (s.AllocationSize > 0) stream->SetSize(s.AllocationSize);
    stream->SetPosition(s.RestartOffset);
    s.RestartOffset = 0;
  }
  s.DataChannel->KeepSizeOnFailure(existing);
  StartTransfer(cmd, std::move(stream), TDirection::Receive, kOpeningDataConnection);
}

// A name holding CR or LF would break a reply or a listing into two lines;
// such bytes go out as NUL (RFC 2640).
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = '\0';
  return text;
}

// The path a listing command names: option words go, and LIST also cuts the
// "-la" that some clients append to the path.
std::string ListingPath(TCommand& cmd, bool strip_trailing_option) {
  std::string arg = DropListOptions(cmd.UnparsedParams);
  if (strip_trailing_option) StripListOption(arg);
  return ResolvedParam(cmd, arg);
}

// Fills lines with the listing of path: long lines, or bare names. An error
// of the event reaches the caller before anything is sent.
void BuildListing(TFTPServerThread& s, const std::string& path, bool long_lines, std::vector<std::string>& lines) {
  TFTPServer& server = s.Server();
  if (!server.OnListDirectory) throw std::runtime_error("No OnListDirectory event found!");
  TFTPListItems items;
  items.ListStyle = server.ListStyleFor();
  server.OnListDirectory(s, path, items);
  CustomListFormat custom;
  if (server.OnGetCustomListFormat)
    custom = [&server](const TFTPListItem& item, std::string& text) { server.OnGetCustomListFormat(server, item, text); };
  const TCalendarDay today = LocalToday();
  for (std::size_t i = 0; i < items.Count(); ++i)
    lines.push_back(OneLine(long_lines ? ListLine(items[i], items.ListStyle, today, custom) : items[i].EntryName));
}

void Listing(TCommand& cmd, bool long_lines) {
  if (!HasChannel(cmd)) return;
  std::vector<std::string> lines;
  BuildListing(cmd.Session(), ListingPath(cmd, long_lines), long_lines, lines);
  StartTransfer(cmd, std::move(lines), TDirection::Send, kFileStatusOkOpening);
}

}  // namespace

void CommandRETR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnRetrieveFile) return EventNotSet(cmd, cmd.CommandHandler->Command);
  if (!HasChannel(cmd)) return;
  std::unique_ptr<TStream> stream;
  s.Server().OnRetrieveFile(s, ResolvedParam(cmd, cmd.UnparsedParams), stream);
  if (!stream) return LocalError(cmd);
  const int64_t offset = std::exchange(s.RestartOffset, 0);
  if (offset > stream->Size()) return cmd.Reply.SetReply(kRestartBeyondEnd, text::kRestartBeyondEnd);
  stream->SetPosition(offset);
  StartTransfer(cmd, std::move(stream), TDirection::Send, kOpeningDataConnection);
}

void CommandSTOR(TCommand& cmd) { Upload(cmd, false, false); }
void CommandSTOU(TCommand& cmd) { Upload(cmd, false, true); }
void CommandAPPE(TCommand& cmd) { Upload(cmd, true, false); }
void CommandLIST(TCommand& cmd) { Listing(cmd, true); }
void CommandNLST(TCommand& cmd) { Listing(cmd, false); }

void CommandSTAT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  std::vector<std::string> lines;
  BuildListing(s, ListingPath(cmd, true), true, lines);
  std::string out = std::to_string(kSystemStatus) + "-" + text::kFileStatusOk + "\r\n";
  for (const auto& line : lines) out += line + "\r\n";
  out += std::to_string(kSystemStatus) + " End of Status\r\n";
  cmd.PendingReply = false;
  s.Connection().WriteRaw(out);
}

}  // namespace ftp
