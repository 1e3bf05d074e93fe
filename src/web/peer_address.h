#pragma once
// A client's address in the form the engine's rules and the log use:
// dotted IPv4 (also for an IPv4-mapped IPv6 address) or IPv6 text.
#include <microhttpd.h>
#include <sys/socket.h>

#include <string>

namespace web {

std::string AddressText(const sockaddr* address);
std::string PeerAddress(MHD_Connection* connection);

}  // namespace web
