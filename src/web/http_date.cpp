/*
 * Converts between a time_t and the UTC date text of HTTP headers, with one month table serving
 * both directions so that they agree on spelling.
 */
#include "web/http_date.h"

#include <cstdio>
#include <string_view>

namespace web {

namespace {

// In English whatever the locale: strftime's names would follow it.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string HttpDate(std::time_t time) {
  std::tm utc{};
  ::gmtime_r(&time, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
  char day[4], month[4];
  std::tm utc{};
  if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d GMT", day, &utc.tm_mday, month, &utc.tm_year, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec) != 7)
    return std::nullopt;
  utc.tm_year -= 1900;
  // Zero would mean January, so -1 marks a month that matched no name. For "06 Nov 1994" the loop
  // leaves tm_mon at 10, and the year above has become 94.
  utc.tm_mon = -1;
  for (int i = 0; i < 12; ++i)
    if (std::string_view(month) == kMonths[i]) utc.tm_mon = i;
  if (utc.tm_mon < 0) return std::nullopt;
  // timegm reads the fields as UTC, where mktime would apply the local zone. The weekday text
  // plays no part.
  return ::timegm(&utc);
}

}  // namespace web
