// PORT, PASV, EPRT and EPSV prepare the data channel; TYPE, MODE, STRU, REST and ALLO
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

bool DataPortAllowed(int64_t port) { return port >= 1024 && port <= 65535; }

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

// After EPSV ALL only EPSV may set up data connections; PORT and PASV
// carry IPv4 addresses only, so an IPv6 connection needs EPRT and EPSV.
bool DataSetupAllowed(TCommand& cmd, bool extended) {
  TFTPServerThread& s = cmd.Session();
  if (s.EpsvAll && cmd.CommandHandler->Command != "EPSV") {
    cmd.Reply.SetReply(kBadSequence, text::kEpsvAllInEffect);
    return false;
  }
  if (!extended && s.Connection().Peer().IsIPv6()) {
    cmd.Reply.SetReply(kProtocolNotSupported, text::kUseExtendedCommands);
    return false;
  }
  return true;
}

// Listens on a fresh port of the server's passive range, never on a port an
// earlier PORT named; false (425 set) when no port of the range is free.
bool OpenPassiveChannel(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const TFTPServer& server = s.Server();
  s.DataChannel.reset();  // its port goes back to the range first
  try {
    s.ReplaceDataChannel(std::make_unique<TDataChannelThread>(
        s.Connection(), s.Connection().Local().address, server.PassivePortFirst, server.PassivePortLast,
        s.Connection().Peer().address, server.DataConnectionTimeout, server.ListenQueue));
  } catch (const NetError&) {
    cmd.Reply.SetReply(kCantOpenDataConnection, text::kCantOpenDataConnection);
    return false;
  }
  s.PassiveMode = true;
  return true;
}

// The address PASV announces: the external one to peers outside the local
// networks when one is set and has resolved, the local one otherwise.
std::string AnnouncedAddress(const TFTPServerThread& s) {
  const std::string local = s.Connection().Local().address;
  if (IsLocalNetworkAddress(s.Connection().Peer().address)) return local;
  return s.Server().ExternalAddress().value_or(local);
}

void ActiveChannel(TFTPServerThread& s, const std::string& host, uint16_t port) {
  s.DataChannelPort = port;
  s.ReplaceDataChannel(
      std::make_unique<TDataChannelThread>(s.Connection(), host, port, s.Server().DataConnectionTimeout));
}

}  // namespace

void CommandEPRT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!DataSetupAllowed(cmd, true)) return;
  const std::optional<ExtendedAddress> target = ParseEprtArgument(cmd.UnparsedParams);
  if (!target) return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kSyntaxErrorInParameters);
  if (target->protocol != "1" && target->protocol != "2")
    return cmd.Reply.SetReply(kProtocolNotSupported, text::kUseProtocols);
  const std::optional<std::string> host = NormalizedHost(*target);
  if (!host) return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kSyntaxErrorInParameters);
  // Never connect anywhere but back to the client itself.
  if (*host != s.Connection().Peer().address) return cmd.Reply.SetReply(kSyntaxError, text::kIllegalEprt);
  if (!DataPortAllowed(target->port)) return cmd.Reply.SetReply(kParameterNotImplemented, text::kPrivilegedPort);
  s.PassiveMode = false;
  ActiveChannel(s, *host, target->port);
  Successful(cmd);
}

void CommandEPSV(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  const std::string p = platform::UpperAscii(cmd.UnparsedParams);
  if (p == "ALL") {
    s.EpsvAll = true;
    return Successful(cmd);
  }
  const std::string own = s.Connection().Local().IsIPv6() ? "2" : "1";
  if (!p.empty() && p != own) {
    return cmd.Reply.SetReply(kProtocolNotSupported, p == "1" || p == "2" ? Fill(text::kUseProtocol, own)
                                                                          : text::kUseProtocols);
  }
  if (!OpenPassiveChannel(cmd)) return;
  cmd.Reply.SetReply(kEnteringExtendedPassive,
                     Fill(text::kEnteringExtendedPassive, std::to_string(s.DataChannel->BoundPort())));
}

std::optional<ExtendedAddress> ParseEprtArgument(const std::string& params) {
  if (params.size() < 5 || params.front() < 33 || params.front() > 126 || params.back() != params.front())
    return std::nullopt;
  const char delimiter = params.front();
  std::string fields[3];
  std::size_t at = 1;
  for (std::string& field : fields) {
    const std::size_t next = params.find(delimiter, at);
    if (next == std::string::npos) return std::nullopt;
    field = params.substr(at, next - at);
    at = next + 1;
  }
  int64_t port = 0;
  if (at != params.size() || !ParseDecimal(fields[2], port) || port < 1 || port > 65535) return std::nullopt;
  return ExtendedAddress{fields[0], fields[1], static_cast<uint16_t>(port)};
}

std::optional<std::string> NormalizedHost(const ExtendedAddress& address) {
  if (address.protocol == "1") return NormalizedIPv4(address.host);
  if (address.protocol == "2") return NormalizedIPv6(address.host);
  return std::nullopt;
}

std::optional<Endpoint> ParsePortArgument(const std::string& params) {
  int64_t f[6];
  if (!ParsePortFields(params, f)) return std::nullopt;
  return Endpoint{std::to_string(f[0]) + "." + std::to_string(f[1]) + "." + std::to_string(f[2]) + "." +
                      std::to_string(f[3]),
                  static_cast<uint16_t>(f[4] * 256 + f[5])};
}

void CommandPORT(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!DataSetupAllowed(cmd, false)) return;
  s.PassiveMode = false;
  const std::optional<Endpoint> target = ParsePortArgument(cmd.UnparsedParams);
  if (!target) return cmd.Reply.SetReply(kSyntaxErrorInParameters, text::kIllegalPort);
  if (target->address != s.Connection().Peer().address) {
    // Never connect anywhere but back to the client itself.
    cmd.Reply.SetReply(kSyntaxError, text::kIllegalPort);
    return;
  }
  if (!DataPortAllowed(target->port)) return cmd.Reply.SetReply(kParameterNotImplemented, text::kPrivilegedPort);
  ActiveChannel(s, target->address, target->port);
  Successful(cmd);
}

void CommandPASV(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!DataSetupAllowed(cmd, false) || !OpenPassiveChannel(cmd)) return;
  const uint16_t port = s.DataChannel->BoundPort();
  std::string address = AnnouncedAddress(s);
  for (char& c : address)
    if (c == '.') c = ',';
  address += "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
  cmd.Reply.SetReply(kEnteringPassive, Fill(text::kEnteringPassive, address));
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
  if (s.DataChannel && s.DataChannel->TakeAborted()) {
    cmd.Reply.SetReply(kClosingDataConnection, text::kClosingDataConnection);
    return;
  }
  cmd.Reply.SetReply(kClosingDataConnection, Fill(text::kCommandSuccessful, "ABOR"));
}

}  // namespace ftp
