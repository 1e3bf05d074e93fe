#pragma once
// The addresses a person types into a client to reach this server: the
// LAN IPv4 ones first (the main one leads), then the other IPv4 ones, the
// global IPv6 ones and the host name.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Orders and filters local (interface addresses as text) and adds hostName;
// loopback and link-local addresses are left out, as is "localhost". Never
// empty: with nothing usable, "localhost" is the one address.
std::vector<std::string> UsableAddresses(const std::vector<std::string>& local, const std::string& hostName);

// The same for this machine, now.
std::vector<std::string> UsableAddresses();

// "ftp://ADDRESS:PORT/", an IPv6 address in brackets.
std::string FtpUrl(const std::string& address, uint16_t port);
// The same for the web side: "http://ADDRESS:PORT/" or "https://...".
std::string WebUrl(const std::string& address, uint16_t port, bool https);

}  // namespace app
