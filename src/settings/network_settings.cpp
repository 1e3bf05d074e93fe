/*
 * Checks the network settings that a person types. Each check returns an empty string when the
 * text is acceptable and otherwise a sentence to show. The port checks also store the parsed
 * numbers, but only on success, so the caller's variables keep their values after an error. Blanks
 * and tabs around a value are ignored.
 */
#include "settings/network_settings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace settings {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ParsePort(std::string_view text, uint16_t& port) {
  text = Trimmed(text);
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters such as "80a". The range test comes before the cast
  // to 16 bits, which would turn 65537 into 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
    return false;
  port = static_cast<uint16_t>(value);
  return true;
}

bool IsDottedIPv4(std::string_view text) {
  in_addr address{};
  // inet_pton needs a terminating zero, which a string_view does not promise, hence the copy.
  return inet_pton(AF_INET, std::string(text).c_str(), &address) == 1;
}

bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253 || text.front() == '.' || text.front() == '-') return false;
  const bool all_digits_and_dots = std::all_of(text.begin(), text.end(), [](char c) {
    return c == '.' || std::isdigit(static_cast<unsigned char>(c));
  });
  if (all_digits_and_dots) return false;  // a mistyped address, not a name
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  });
}

}  // namespace

std::string CheckPort(std::string_view text, uint16_t& port) {
  if (ParsePort(text, port)) return {};
  return "The port must be a number from 1 to 65535.";
}

std::string CheckPassiveRange(std::string_view text, uint16_t& first, uint16_t& last) {
  text = Trimmed(text);
  if (text.empty()) {
    // 0 to 0 stands for any port; ParsePort refuses 0, so no typed port can be confused with it.
    first = last = 0;
    return {};
  }
  const std::size_t dash = text.find('-');
  uint16_t low = 0, high = 0;
  // A single port fills both ends. The split is at the first dash, so in "1-2-3" the second part
  // is "2-3", which ParsePort refuses.
  const bool parsed = dash == std::string_view::npos
                          ? ParsePort(text, low) && ParsePort(text, high)
                          : ParsePort(text.substr(0, dash), low) && ParsePort(text.substr(dash + 1), high);
  if (!parsed)
    return "The passive ports must be blank (any port), one port, or a range such as 50000-50100 "
           "of ports from 1 to 65535.";
  if (low > high) return "The passive port range must start at its lower port, e.g. 50000-50100.";
  first = low;
  last = high;
  return {};
}

std::string FormatPassiveRange(uint16_t first, uint16_t last) {
  // The reverse of CheckPassiveRange: 0 gives blank text, equal ends give one port, and 50000 with
  // 50100 gives "50000-50100".
  if (first == 0) return {};
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

std::string CheckExternalAddress(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || IsDottedIPv4(text) || IsHostName(text)) return {};
  return "The external address must be blank, an IPv4 address such as 203.0.113.5, "
         "or a host name such as ftp.example.org.";
}

}  // namespace settings
