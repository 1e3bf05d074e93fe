#pragma once
// The actions of the built-in command entries, grouped by concern in the
// files named beside each group. Gated actions are wrapped with
// RequireLogin by the table, so they start after the gate.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ftp/command_handler.h"
#include "ftp/socket.h"

namespace ftp {

class TFTPServer;
class TStream;

// The built-in entries, in dispatch order.
std::vector<TCommandHandler> BuiltInCommandTable(TFTPServer& server);

// login.cpp
bool RequireLogin(TCommand& cmd);
void CommandUSER(TCommand& cmd);
void CommandPASS(TCommand& cmd);
void CommandREIN(TCommand& cmd);

// channel_commands.cpp
void CommandPORT(TCommand& cmd);
void CommandPASV(TCommand& cmd);
void CommandEPRT(TCommand& cmd);
void CommandEPSV(TCommand& cmd);
void CommandTYPE(TCommand& cmd);
void CommandMODE(TCommand& cmd);
void CommandSTRU(TCommand& cmd);
void CommandREST(TCommand& cmd);
void CommandALLO(TCommand& cmd);
void CommandABOR(TCommand& cmd);

// security_commands.cpp
void CommandAUTH(TCommand& cmd);
void CommandPBSZ(TCommand& cmd);
void CommandPROT(TCommand& cmd);
void CommandCCC(TCommand& cmd);
// USER on a plain connection while encryption is required: answers 530.
bool RefusedForPlainLogin(TCommand& cmd);

// transfer_commands.cpp
void CommandRETR(TCommand& cmd);
void CommandSTOR(TCommand& cmd);
void CommandSTOU(TCommand& cmd);
void CommandAPPE(TCommand& cmd);
void CommandLIST(TCommand& cmd);
void CommandNLST(TCommand& cmd);
void CommandSTAT(TCommand& cmd);
void CommandMLSD(TCommand& cmd);

// fact_commands.cpp
void CommandMLST(TCommand& cmd);
void CommandMDTM(TCommand& cmd);
void CommandMFMT(TCommand& cmd);
void CommandOPTSMLST(TCommand& cmd);

// directory_commands.cpp
void CommandCWD(TCommand& cmd);
void CommandCDUP(TCommand& cmd);
void CommandPWD(TCommand& cmd);
void CommandMKD(TCommand& cmd);
void CommandRMD(TCommand& cmd);
void CommandDELE(TCommand& cmd);
void CommandRNFR(TCommand& cmd);
void CommandRNTO(TCommand& cmd);
void CommandSIZE(TCommand& cmd);

// info_commands.cpp
void CommandSITE(TCommand& cmd);
void CommandSYST(TCommand& cmd);
void CommandFEAT(TCommand& cmd);
// What FEAT lists, one feature a line, sorted.
std::vector<std::string> SupportedFeatures(const TFTPServer& server);

// Whether the file system offers what the command needs (see TFileSystem);
// if not, the command (named `word`) is answered 550 "\"word\" Command not implemented.".
bool RequireFiles(TCommand& cmd, const std::string& word);
bool RequireMachineFacts(TCommand& cmd, const std::string& word);

// Whether the server may open a data connection to this port of the client
// (PORT and EPRT): never to a privileged port, which would let a client aim
// the server at the services of its host.
bool DataPortAllowed(int64_t port);

// Decimal parsing of command parameters: nothing but digits, no sign.
bool ParseDecimal(const std::string& text, int64_t& value);

// PORT's argument "h1,h2,h3,h4,p1,p2": the host (the first four fields
// joined with ".") and the port p1 * 256 + p2; nothing unless all six
// fields are decimal numbers up to 255.
std::optional<Endpoint> ParsePortArgument(const std::string& params);

// EPRT's argument "|2|::1|6446|": protocol, address and port between one
// printable delimiter of the client's choice. Nothing unless it has that
// shape and the port is a decimal number from 1 to 65535; the address is
// as the client wrote it.
struct ExtendedAddress {
  std::string protocol;
  std::string host;
  uint16_t port;
};
std::optional<ExtendedAddress> ParseEprtArgument(const std::string& params);
// The address in the form the peer checks compare (protocol 1: IPv4,
// 2: IPv6); nothing when it is no valid address of its protocol.
std::optional<std::string> NormalizedHost(const ExtendedAddress& address);

}  // namespace ftp
