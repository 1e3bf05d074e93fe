#pragma once
// Why the server could not listen, in words the person can act on: the port
// and the kind of error, in the user's language.
#include <cstdint>
#include <string>

namespace app {

// "The FTP server could not listen on port 2121: <kind of error>", with the
// kind told for a taken port and a privileged one, else the system's words.
std::string ListenErrorText(uint16_t port, int error_number);

// "The FTP server could not take a new client; it goes on trying: <reason>",
// for a listener that fails after the start.
std::string AcceptErrorText(const std::string& reason);

}  // namespace app
