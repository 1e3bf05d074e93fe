#pragma once
// The network options: the port the server listens on, the ports passive
// data connections may use, and the address announced to clients outside
// the local networks. Each check returns a message for the person who typed
// the value, or an empty text when it is valid.
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

inline constexpr uint16_t kStandardPort = 21;
// Where the server goes when the system refuses a privileged port.
inline constexpr uint16_t kFallbackPort = 2121;

struct NetworkSettings {
  uint16_t Port = 0;  // 0: not chosen yet; the first start chooses
  // Both 0: any free port.
  uint16_t PassivePortFirst = 0;
  uint16_t PassivePortLast = 0;
  // An IPv4 address or a host name; empty: the local address for everyone.
  std::string ExternalAddress;
};

// "2121": a port from 1 to 65535.
std::string CheckPort(std::string_view text, uint16_t& port);
// "50000-50100", a single port, or blank for any.
std::string CheckPassiveRange(std::string_view text, uint16_t& first, uint16_t& last);
std::string FormatPassiveRange(uint16_t first, uint16_t last);
// Blank, a dotted IPv4 address or a host name (letters, digits, "-", ".").
std::string CheckExternalAddress(std::string_view text);

}  // namespace settings
