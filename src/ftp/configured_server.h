#pragma once
#include "ftp/server.h"

namespace ftp {

// Settings this program gives the engine: its three own command entries
// ahead of the built-in ones, UNIX listings, a Unix system type, and
// the longest listen queue the system allows.
void ConfigureServer(TFTPServer& server);

}  // namespace ftp
