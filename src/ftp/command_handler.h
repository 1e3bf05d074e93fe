#pragma once
// One row of the command table, and the command object made for each line
// that a row takes.
#include <functional>
#include <string>
#include <vector>

#include "ftp/reply.h"

namespace ftp {

class TFTPServerThread;
struct TCommand;

struct TCommandHandler {
  std::string Command;  // may hold a blank, as in "OPTS UTF8"
  char CmdDelimiter = ' ';
  bool Enabled = true;
  TRFCReply ReplyNormal;
  int ReplyExceptionCode = 0;
  bool Disconnect = false;
  std::vector<std::string> Response;
  char ParamDelimiter = ' ';
  bool ParseParams = true;
  std::string Name;
  std::function<void(TCommand&)> OnCommand;

  // Whether the line is this command; on a match, params receives the rest.
  bool Matches(const std::string& line, std::string& params) const;
};

struct TCommand {
  std::string RawLine;
  std::string UnparsedParams;
  const TCommandHandler* CommandHandler = nullptr;
  TFTPServerThread* Thread = nullptr;
  TRFCReply Reply;
  bool PendingReply = true;
  std::vector<std::string> Response;

  // Sends the reply now (transfers answer before they end); later changes
  // to Reply are not sent.
  void SendReply();
  TFTPServerThread& Session() const { return *Thread; }
};

}  // namespace ftp
