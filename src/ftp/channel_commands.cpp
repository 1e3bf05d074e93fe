// PORT and PASV prepare the data channel; TYPE, MODE, STRU, REST and ALLO
// record transfer parameters; ABOR ends a running transfer.
#include <charconv>

#include "ftp/commands.h"
#include "ftp/errors.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "platform/ascii_case.h"

namespace ftp {

bool ParseDecimal(const std::string& text, int64_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

namespace {

// The fields of PORT's "h1,h2,h3,h4,p1,p2": six decimal bytes.
bool ParsePortFields(const std::string& text, int64_t (&fields)[6]) {
  std::size_t start = 0;
  for (int i = 0; i < 6; ++i) {
    const std::size_t comma = i < 5 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) return false;
    if (!ParseDecimal(text.substr(start, comma - start), fields[i]) || fields[i] > 255) return false;
    start = comma + 1;
  }
  return true;
}

void Successful(TCommand& cmd, int code = kCommandOk) {
  cmd.Reply.SetReply(code, Fill(text::kCommandSuccessful, cmd.CommandHandler->Command));
}

// TYPE, MODE and STRU: one letter, taken only when it is one of `known`, the
// values the engine carries out; anything else is refused, never ignored.
void SetParameter(TCommand& cmd, const std::string& value, char& field, const char* known, const char* reply) {
  if (value.empty()) return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kSyntaxErrorInParameters);
  if (value.size() != 1 || std::string(known).find(value[0]) == std::string::npos)
    return cmd.Reply.SetReply(kParameterNotImplemented, text::kParameterNotImplemented);
  field = value[0];
  cmd.Reply.SetReply(kCommandOk, Fill(reply, value));
}

}  // namespace

void CommandPORT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  s.PassiveMode = false;
  int64_t f[6];
  if (!ParsePortFields(cmd.UnparsedParams, f))
    return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kIllegalPort);
  const std::string host =
      std::to_string(f[0]) + "." + std::to_string(f[1]) + "." + std::to_string(f[2]) + "." + std::to_string(f[3]);
  if (host != s.Connection().Peer().address) {
    // Never connect anywhere but back to the client itself.
    cmd.Reply.SetReply(kSyntaxError, text::kIllegalPort);
    return;
  }
  s.DataChannelPort = static_cast<uint16_t>(f[4] * 256 + f[5]);
  s.ReplaceDataChannel(std::make_unique<TDataChannelThread>(s.Connection(), host, s.DataChannelPort));
  Successful(cmd);
}

void CommandPASV(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::string local = s.Connection().Local().address;
  std::unique_ptr<TDataChannelThread> channel;
  try {
    channel = std::make_unique<TDataChannelThread>(s.Connection(), local, s.DataChannelPort,
                                                   s.Connection().Peer().address, s.Server().DataConnectionTimeout);
  } catch (const NetError&) {
    // The port is taken, or no socket can be had: the client must hear it.
    return cmd.Reply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
  }
  s.ReplaceDataChannel(std::move(channel));
  const uint16_t port = s.DataChannel->BoundPort();
  std::string address = local;
  for (char& c : address)
    if (c == '.') c = ',';
  address += "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
  cmd.Reply.SetReply(kEnteringPassive, Fill(text::kEnteringPassive, address));
  s.PassiveMode = true;
}

void CommandTYPE(TCommand& cmd) {
  // "A N" is ASCII, non-print; "L 8" is bytes of eight bits, that is image.
  std::string type = platform::UpperAscii(cmd.UnparsedParams);
  if (type == "A N") type = "A";
  if (type == "L 8") type = "I";
  SetParameter(cmd, type, cmd.Session().TransferType, "AI", "Type set to %s.");
}
void CommandMODE(TCommand& cmd) {
  SetParameter(cmd, platform::UpperAscii(cmd.UnparsedParams), cmd.Session().TransferMode, "S", "Mode set to %s.");
}
void CommandSTRU(TCommand& cmd) {
  SetParameter(cmd, platform::UpperAscii(cmd.UnparsedParams), cmd.Session().FileStructure, "F", "Structure set to %s.");
}

void CommandREST(TCommand& cmd) {
  int64_t offset;
  cmd.Session().RestartOffset = ParseDecimal(cmd.UnparsedParams, offset) ? offset : 0;
  cmd.Reply.SetReply(kPendingFurtherInfo, text::kPendingFurtherInfo);
}

void CommandALLO(TCommand& cmd) {
  const std::string p = platform::UpperAscii(cmd.UnparsedParams);
  int64_t size = 0;
  if (p.size() >= 2 && p[0] == 'R' && p[1] == ' ') {
    cmd.Session().AllocationSize = ParseDecimal(p.substr(2), size) ? size : 0;
  } else if (p.empty() || p[0] != 'R') {
    cmd.Session().AllocationSize = ParseDecimal(p, size) ? size : 0;
  }
  Successful(cmd);
}

void CommandABOR(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.DataChannel && s.DataChannel->Abort()) {
    cmd.Reply.SetReply(kClosingDataConnection, text::kClosingDataConnection);
    return;
  }
  cmd.Reply.SetReply(kClosingDataConnection, Fill(text::kCommandSuccessful, "ABOR"));
}

}  // namespace ftp
