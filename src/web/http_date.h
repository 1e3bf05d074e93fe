#pragma once
// Dates as HTTP writes them (IMF-fixdate, RFC 9110): "Sun, 06 Nov 1994 08:49:37 GMT".
#include <ctime>
#include <optional>
#include <string>

namespace web {

std::string HttpDate(std::time_t time);
// Nothing for a text in any other form.
std::optional<std::time_t> ParseHttpDate(const std::string& text);

}  // namespace web
