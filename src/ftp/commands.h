#pragma once
// The actions of the built-in command entries, grouped by concern in the
// files named beside each group.
#include "ftp/command_handler.h"

namespace ftp {

class TFTPServer;

// The built-in entries, in dispatch order.
std::vector<TCommandHandler> BuiltInCommandTable(TFTPServer& server);

// login.cpp
bool RequireLogin(TCommand& cmd);
void CommandUSER(TCommand& cmd);
void CommandPASS(TCommand& cmd);
void CommandREIN(TCommand& cmd);

}  // namespace ftp
