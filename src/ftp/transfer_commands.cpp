// Downloads, uploads and listings: each asks its event for a payload and
// hands it to the session's data channel.
#include <chrono>
#include <random>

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
template <typename... Payload>
void StartTransfer(TCommand& cmd, TDirection direction, int preliminary_code, Payload&&... payload) {
  TDataChannelThread* channel = cmd.Session().DataChannel.get();
  channel->SetPayload(std::forward<Payload>(payload)...);
  channel->Protection = cmd.Session().DataProtection();
  channel->SuccessReply.SetReply(kClosingDataConnection, text::kClosingDataConnection);
  channel->FailureReply.SetReply(kTransferAborted, text::kConnectionClosedAbnormally);
  cmd.Reply.SetReply(preliminary_code, text::kFileStatusOk);
  cmd.SendReply();
  channel->Direction = direction;
  channel->OpenDataConnection();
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
  const bool keep = append || s.RestartOffset > 0;  // STOR after REST resumes
  const int64_t allocate = append ? 0 : s.AllocationSize;  // ALLO never cuts or pads what APPE extends
  stream->SetPosition(append ? existing : s.RestartOffset);
  s.RestartOffset = 0;
  s.DataChannel->KeepSizeOnFailure(keep ? existing : 0);
  // Emptied and allocated only once the client is connected: an upload whose
  // data connection never comes leaves the file as it was.
  auto once_connected = [keep, allocate](TStream& file) {
    if (!keep) file.SetSize(0);
    if (allocate > 0) file.SetSize(allocate);
  };
  StartTransfer(cmd, TDirection::Receive, kOpeningDataConnection, std::move(stream), std::move(once_connected));
}

// Appends the listing of path to text, each line ending in CR LF: long
// lines, or bare names.
void BuildListing(TFTPServerThread& s, std::string path, bool long_lines, std::string& text) {
  TFTPServer& server = s.Server();
  if (!server.OnListDirectory) throw std::runtime_error("No OnListDirectory event found!");
  TFTPListItems items;
  items.ListStyle = server.ListStyleFor();
  const char delimiter = server.EmulateSystem() == TFTPSystems::ftpsDOS ? '\\' : '/';
  if (path.empty() || path.front() != delimiter) path += delimiter;
  server.OnListDirectory(s, path, items);
  CustomListFormat custom;
  if (server.OnGetCustomListFormat)
    custom = [&server](const TFTPListItem& item, std::string& text) { server.OnGetCustomListFormat(server, item, text); };
  const TCalendarDay today = LocalToday();
  for (std::size_t i = 0; i < items.Count(); ++i) {
    text += long_lines ? ListLine(items[i], items.ListStyle, today, custom) : items[i].EntryName;
    text += "\r\n";
  }
}

void Listing(TCommand& cmd, bool long_lines) {
  if (!HasChannel(cmd)) return;
  std::string listing;
  std::exception_ptr failure;
  try {
    BuildListing(cmd.Session(), ResolvedParam(cmd, cmd.UnparsedParams), long_lines, listing);
  } catch (...) {
    failure = std::current_exception();  // still sent, then it ends the session
  }
  StartTransfer(cmd, TDirection::Send, kFileStatusOkOpening, std::move(listing));
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void CommandRETR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.Server().OnRetrieveFile) return EventNotSet(cmd, cmd.CommandHandler->Command);
  if (!HasChannel(cmd)) return;
  std::unique_ptr<TStream> stream;
  s.Server().OnRetrieveFile(s, ResolvedParam(cmd, cmd.UnparsedParams), stream);
  if (!stream) return LocalError(cmd);
  stream->SetPosition(s.RestartOffset);
  s.RestartOffset = 0;
  StartTransfer(cmd, TDirection::Send, kOpeningDataConnection, std::move(stream));
}

void CommandSTOR(TCommand& cmd) { Upload(cmd, false, false); }
void CommandSTOU(TCommand& cmd) { Upload(cmd, false, true); }
void CommandAPPE(TCommand& cmd) { Upload(cmd, true, false); }
void CommandLIST(TCommand& cmd) { Listing(cmd, true); }
void CommandNLST(TCommand& cmd) { Listing(cmd, false); }

void CommandSTAT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  std::string out = std::to_string(kSystemStatus) + "-" + text::kFileStatusOk + "\r\n";
  std::exception_ptr failure;
  try {
    BuildListing(s, ResolvedParam(cmd, cmd.UnparsedParams), true, out);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) out += std::to_string(kSystemStatus) + " End of Status\r\n";
  s.Connection().WriteRaw(out);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace ftp
