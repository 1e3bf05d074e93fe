#pragma once
#include "ftp/server.h"

namespace ftp {

// Settings this program gives the engine: its three own command entries
// ahead of the built-in ones, UNIX listings, and "WIN32" as system type.
void ConfigureServer(TFTPServer& server);

}  // namespace ftp
