/*
 * Turns a socket address into numeric text, without a DNS lookup, and gets a connection's address
 * from libmicrohttpd. An empty string means that there was no address or that it could not be
 * formatted.
 */
#include "web/peer_address.h"

#include <netdb.h>
#include <netinet/in.h>

#include "ftp/socket.h"

namespace web {

std::string AddressText(const sockaddr* address) {
  if (!address) return {};
  char text[NI_MAXHOST] = {};
  // getnameinfo needs the length that belongs to the family; an address that is not IPv6 is taken
  // as IPv4.
  const socklen_t length = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (::getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  if (address->sa_family == AF_INET6) return ftp::NormalizedIPv6(text).value_or(text);
  return text;
}

std::string PeerAddress(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  return info ? AddressText(info->client_addr) : std::string();
}

}  // namespace web
