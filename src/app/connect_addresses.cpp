/*
 * Turns a machine's addresses into a sorted list for people to type, and builds URLs from single
 * addresses. RankOf parses the text of an address and grades it; UsableAddresses drops the
 * unusable ones, sorts the rest by grade and puts the host name last.
 */
#include "app/connect_addresses.h"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/host_addresses.h"

namespace app {
namespace {

// The values are the sort order, lowest first.
enum Rank { kLan = 0, kOtherV4 = 1, kGlobalV6 = 2, kUnusable = 9 };

Rank RankOf(const std::string& address) {
  in_addr v4{};
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    const uint32_t a = ntohl(v4.s_addr);
    if ((a >> 24) == 127 || (a >> 16) == 0xa9fe || a == 0) return kUnusable;  // loopback, link-local
    const bool lan = (a >> 24) == 10 || (a >> 20) == 0xac1 || (a >> 16) == 0xc0a8;
    return lan ? kLan : kOtherV4;
  }
  in6_addr v6{};
  // Text that is neither kind of address ends here, as does an IPv6 address with a zone such as
  // "%eth0".
  if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return kUnusable;
  if (IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6) || IN6_IS_ADDR_V4MAPPED(&v6) ||
      IN6_IS_ADDR_UNSPECIFIED(&v6))
    return kUnusable;
  return kGlobalV6;
}

}  // namespace

std::vector<std::string> UsableAddresses(const std::vector<std::string>& local, const std::string& hostName) {
  std::vector<std::string> usable;
  for (const std::string& address : local)
    if (RankOf(address) != kUnusable && std::ranges::find(usable, address) == usable.end()) usable.push_back(address);
  // Stable, so addresses of equal rank keep the order in which they came.
  std::ranges::stable_sort(usable, {}, RankOf);
  if (!hostName.empty() && hostName != "localhost") usable.push_back(hostName);
  if (usable.empty()) usable.push_back("localhost");
  return usable;
}

std::vector<std::string> UsableAddresses() {
  return UsableAddresses(platform::LocalAddresses(), platform::HostName());
}

namespace {

std::string Url(const char* scheme, const std::string& address, uint16_t port) {
  // Only an IPv6 address contains a colon; without brackets its colons would run into the port's.
  const bool v6 = address.find(':') != std::string::npos;
  return scheme + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace

std::string FtpUrl(const std::string& address, uint16_t port) { return Url("ftp://", address, port); }

std::string WebUrl(const std::string& address, uint16_t port, bool https) {
  return Url(https ? "https://" : "http://", address, port);
}

}  // namespace app
