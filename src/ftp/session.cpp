#include "ftp/session.h"

#include "ftp/errors.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "platform/ascii_case.h"

namespace ftp {
namespace {

// Commands a client may send ahead while a transfer runs; a client that
// sends more is flooding, not pipelining.
constexpr std::size_t kMaxQueuedCommands = 64;

// A session's deepest calls (a TLS handshake, a listing) use a few dozen KiB;
// stacks this small are kept for the next session when one ends, so logins
// in quick succession start no new mapping.
constexpr std::size_t kSessionStack = 512 * 1024;

uint64_t NextSessionId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

TFTPServerThread::TFTPServerThread(TFTPServer& server, std::unique_ptr<TControlConnection> connection)
    : Id(NextSessionId()), server_(server), connection_(std::move(connection)) {}

TFTPServerThread::~TFTPServerThread() {
  if (thread_.Joinable()) thread_.Join();
}

void TFTPServerThread::Reinitialize() {
  LoginKind = TLoginKind::None;
  LoggedIn = false;
  LoginUser.clear();
  LoginPassword.clear();
  PasswordGiven = false;
  WorkingDir.assign(1, '/');  // (not = "/": GCC 12 warns falsely there)
  TransferType = 'A';
  TransferMode = 'S';
  FileStructure = 'F';
  DataChannelPort = 0;
  PassiveMode = false;
  RestartOffset = 0;
  AllocationSize = 0;
  RenameSource.clear();
  ProtectionBufferSet = false;
  ProtectData = false;
}

bool TFTPServerThread::MayChangeFiles() const {
  return PasswordGiven || server_.PasswordNeed() == TPasswordNeed::Never;
}

TDataProtection TFTPServerThread::DataProtection() const {
  if (!ProtectData) return {};
  return {TlsContextInUse, connection_->TlsSessionContext(), server_.Tls().RequireSessionReuse,
          server_.TlsHandshakeTimeout};
}

void TFTPServerThread::ReplaceDataChannel(std::unique_ptr<TDataChannelThread> channel) {
  DataChannel = std::move(channel);
  DataChannel->StallTimeout = server_.DataStallTimeout;
  DataChannel->WakeFd = wake_.Fd();
  if (terminating_) wake_.Signal();  // an Interrupt may have come before the descriptor
}

bool TFTPServerThread::ServeDuringTransfer() {
  try {
    while (!terminating_) {
      const std::optional<std::string> line = connection_->ArrivedLine();
      if (!line) return false;
      const std::string command = WithoutTelnetCommands(*line);
      const std::string word = platform::UpperAscii(command.substr(0, command.find(' ')));
      if (word == "ABOR") {
        queued_.push_front(*line);  // answered right after the transfer's closing reply
        return true;
      }
      if (word == "NOOP" || (word == "STAT" && command.size() == 4)) {
        Serve(*line);
        continue;
      }
      if (queued_.size() >= kMaxQueuedCommands) {
        SayBeforeClosing(TRFCReply(kServiceNotAvailable, text::kTooManyQueuedCommands));
        connection_->Close();
        return true;
      }
      queued_.push_back(*line);
    }
  } catch (const LineTooLong& e) {
    RaiseException(e);
    SayBeforeClosing(TRFCReply(kSyntaxError, Fill(text::kLineTooLong, std::to_string(kMaxLineLength))));
    connection_->Close();
  } catch (const NetError& e) {
    RaiseException(e);  // the control connection broke: the transfer goes on, its reply goes nowhere
    return false;
  }
  return true;
}

void TFTPServerThread::Interrupt() {
  terminating_ = true;
  wake_.Signal();
  connection_->Shutdown();  // the session thread itself closes it: no other thread touches TLS
}

void TFTPServerThread::Start() {
  thread_.Start(kSessionStack, [this] { Run(); });
}

void TFTPServerThread::Run() {
  // A client that reads no reply holds the session no longer than a stalled transfer.
  connection_->SetWriteStallTimeout(server_.DataStallTimeout);
  try {
    connection_->WriteReply(server_.Greeting);
    CommandLoop();
  } catch (const std::exception& e) {
    RaiseException(e);
  }
  End();
}

void TFTPServerThread::CommandLoop() {
  while (connection_->Connected()) {
    try {
      std::string line;
      if (queued_.empty()) {
        line = connection_->ReadLn(server_.IdleTimeout);
      } else {
        line = std::move(queued_.front());
        queued_.pop_front();
      }
      if (!line.empty()) Serve(line);
    } catch (const IdleTimeout& e) {
      RaiseException(e);
      SayBeforeClosing(TRFCReply(kServiceNotAvailable, text::kIdleTimeout));
      return;
    } catch (const LineTooLong& e) {
      RaiseException(e);
      // The rest of the line is never read: the client hears why first.
      SayBeforeClosing(TRFCReply(kSyntaxError, Fill(text::kLineTooLong, std::to_string(kMaxLineLength))));
      return;
    } catch (const NetError& e) {
      RaiseException(e);
      if (e.IsResetOrAbort()) connection_->Close();
    } catch (const std::exception& e) {
      RaiseException(e);  // any other error ends the session without a reply
      return;
    }
  }
}

void TFTPServerThread::Serve(const std::string& line) {
  server_.Events->CommandLine(*this, line);
  Dispatch(WithoutTelnetCommands(line));
}

void TFTPServerThread::SayBeforeClosing(const TRFCReply& reply) {
  try {
    connection_->WriteReply(reply);
  } catch (const NetError&) {
  }
}

void TFTPServerThread::Dispatch(const std::string& line) {
  if (server_.CommandHandlersEnabled) {
    std::string params;
    for (const auto& handler : server_.CommandHandlers) {
      if (handler.Enabled && handler.Matches(line, params)) {
        Execute(handler, line, params);
        return;
      }
    }
  }
  if (server_.ReplyUnknownCommand.Exists())
    connection_->WriteReply(server_.ReplyUnknownCommand);
  else
    throw std::runtime_error(text::kNoCommandHandler);
}

void TFTPServerThread::Execute(const TCommandHandler& handler, const std::string& line,
                               const std::string& params) {
  TCommand cmd{line, params, &handler, this, handler.ReplyNormal, true, {}};
  try {
    if (handler.OnCommand) handler.OnCommand(cmd);
  } catch (const std::exception& e) {
    int code = handler.ReplyExceptionCode >= 1 ? handler.ReplyExceptionCode : server_.ReplyExceptionCode;
    if (!cmd.PendingReply || code < 1) throw;
    cmd.Reply.SetReply(code, e.what());
    cmd.SendReply();
    if (handler.Disconnect) connection_->Close();
    return;
  }
  if (cmd.PendingReply) cmd.SendReply();
  const auto& lines = cmd.Response.empty() ? handler.Response : cmd.Response;
  if (!lines.empty()) {
    std::string block;
    for (const auto& l : lines) {
      block += l == "." ? ".." : l;  // a lone "." would end the block
      block += "\r\n";
    }
    block += ".\r\n";
    connection_->WriteRaw(block);
  }
  if (handler.Disconnect) connection_->Close();
}

void TFTPServerThread::RaiseException(const std::exception& e) {
  try {
    server_.Events->SessionError(*this, e);
  } catch (const std::exception&) {
    // A failing error handler must not take the session thread down.
  }
}

void TFTPServerThread::End() {
  try {
    server_.Events->Disconnected(*this);
  } catch (const std::exception& e) {
    RaiseException(e);
  }
  connection_->Close();
  DataChannel.reset();
  server_.SessionEnded(this);
}

}  // namespace ftp
