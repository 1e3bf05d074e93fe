/*
 * Decodes and checks the path of a request, and encodes a path for use in a link.
 * DecodeRequestPath checks length and leading slash on the raw text, decodes once, and then looks
 * for control bytes and dot components in the decoded text, where an escaped spelling can no
 * longer hide them.
 */
#include "web/request_path.h"

#include <cctype>

namespace web {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out += raw[i];
      continue;
    }
    // An escape needs two more characters: "%4" at the end fails here, while "%20" gives 2 * 16 +
    // 0 = 32, a space.
    if (i + 2 >= raw.size()) return std::nullopt;
    const int high = HexValue(raw[i + 1]), low = HexValue(raw[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool HoldsControlByte(std::string_view path) {
  for (const unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// A component "." or "..", also between backslashes, which some systems
// take as separators.
bool HoldsDotComponent(std::string_view path) {
  while (true) {
    const std::size_t end = path.find_first_of("/\\");
    // With no separator left, end is npos and substr yields the whole rest, so the last component
    // is checked before the loop ends.
    const std::string_view part = path.substr(0, end);
    if (part == "." || part == "..") return true;
    if (end == std::string_view::npos) return false;
    path.remove_prefix(end + 1);
  }
}

}  // namespace

std::optional<std::string> DecodeRequestPath(std::string_view raw) {
  if (raw.size() > kMaxRequestPath || !raw.starts_with('/')) return std::nullopt;
  std::optional<std::string> path = PercentDecoded(raw);
  if (!path || HoldsControlByte(*path) || HoldsDotComponent(std::string_view(*path).substr(1))) return std::nullopt;
  return path;
}

std::string EncodeForLink(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum is undefined for most negative values and shifting a negative char
  // would give a wrong index into kHex.
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace web
