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

// A malformed number ends the session, as any error without a reply code.
int64_t RequireDecimal(const std::string& text) {
  int64_t value;
  if (!ParseDecimal(text, value)) throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return value;
}

void Successful(TCommand& cmd, int code = kCommandOk) {
  cmd.Reply.SetReply(code, Fill(text::kCommandSuccessful, cmd.CommandHandler->Command));
}

// TYPE, MODE and STRU: one character, recorded when it is one of `known`.
void SetParameter(TCommand& cmd, char& field, const char* known, const char* reply) {
  if (cmd.UnparsedParams.size() != 1) return;  // no reply at all
  const char c = platform::UpperAscii(cmd.UnparsedParams[0]);
  if (std::string(known).find(c) != std::string::npos) field = c;
  cmd.Reply.SetReply(kCommandOk, Fill(reply, std::string(1, c)));
}

}  // namespace

std::optional<Endpoint> ParsePortArgument(const std::string& params) {
  std::vector<std::string> fields;
  std::string rest = params;
  for (int i = 0; i < 5; ++i) {
    auto comma = rest.find(',');
    fields.push_back(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
  }
  const int64_t high = RequireDecimal(fields[4]);
  const int64_t low = RequireDecimal(rest);
  if (high > 255 || low > 255) return std::nullopt;
  return Endpoint{fields[0] + "." + fields[1] + "." + fields[2] + "." + fields[3],
                  static_cast<uint16_t>(high * 256 + low)};
}

void CommandPORT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  s.PassiveMode = false;
  const std::optional<Endpoint> target = ParsePortArgument(cmd.UnparsedParams);
  if (!target || target->address != s.Connection().Peer().address) {
    // Never connect anywhere but back to the client itself.
    cmd.Reply.SetReply(kSyntaxError, text::kIllegalPort);
    return;
  }
  s.DataChannelPort = target->port;
  s.ReplaceDataChannel(std::make_unique<TDataChannelThread>(s.Connection(), target->address, s.DataChannelPort));
  Successful(cmd);
}

void CommandPASV(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::string local = s.Connection().Local().address;
  s.ReplaceDataChannel(std::make_unique<TDataChannelThread>(s.Connection(), local, s.DataChannelPort,
                                                            s.Connection().Peer().address,
                                                            s.Server().DataConnectionTimeout));
  const uint16_t port = s.DataChannel->BoundPort();
  std::string address = local;
  for (char& c : address)
    if (c == '.') c = ',';
  address += "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
  cmd.Reply.SetReply(kEnteringPassive, Fill(text::kEnteringPassive, address));
  s.PassiveMode = true;
}

void CommandTYPE(TCommand& cmd) { SetParameter(cmd, cmd.Session().TransferType, "AI", "Type set to %s."); }
void CommandMODE(TCommand& cmd) { SetParameter(cmd, cmd.Session().TransferMode, "BCS", "Mode set to %s."); }
void CommandSTRU(TCommand& cmd) { SetParameter(cmd, cmd.Session().FileStructure, "FRP", "Structure set to %s."); }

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
