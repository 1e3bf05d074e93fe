#pragma once
// The names under which clients reach this machine.
#include <string>
#include <vector>

namespace platform {

// The machine's host name ("localhost" when it has none).
std::string HostName();
// The addresses of every interface that is up, IPv4 first, without IPv6
// link-local ones (they only mean something with their interface).
std::vector<std::string> LocalAddresses();

}  // namespace platform
