/*
 * Turns listing entries and UTC times into the text of machine listings, and reads such text back.
 * One table pairs each fact's bit with its name, so parsing a client's choice and answering it
 * agree on spelling and order. The resulting bit set then decides which facts an entry's line may
 * show.
 */
#include "ftp/machine_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/ascii_case.h"

namespace ftp {

namespace {

// The decimal number of the digits text[from, from + count).
int Number(std::string_view text, std::size_t from, std::size_t count) {
  // Expects digits only and does not check them; ParseTimeVal does so first, and its longest field
  // has four digits, so the int cannot overflow.
  int value = 0;
  for (char c : text.substr(from, count)) value = value * 10 + (c - '0');
  return value;
}

// The order here is the order FactListText writes, whatever order the client chose.
constexpr std::pair<Fact, std::string_view> kFactNames[] = {
    {kFactType, "type"}, {kFactSize, "size"}, {kFactModify, "modify"}, {kFactPerm, "perm"}, {kFactUnique, "unique"}};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string TimeVal(std::time_t time) {
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

std::optional<std::time_t> ParseTimeVal(std::string_view text) {
  const std::size_t dot = text.find('.');
  // A dot must be followed by at least one digit, so "20240102030405." is refused while
  // "20240102030405.5" is read without its fraction.
  if (dot != std::string_view::npos && !AllDigits(text.substr(dot + 1))) return std::nullopt;
  const std::string_view whole = text.substr(0, dot);
  if (whole.size() != 14 || !AllDigits(whole)) return std::nullopt;
  std::tm fields{};
  fields.tm_year = Number(whole, 0, 4) - 1900;
  fields.tm_mon = Number(whole, 4, 2) - 1;
  fields.tm_mday = Number(whole, 6, 2);
  fields.tm_hour = Number(whole, 8, 2);
  fields.tm_min = Number(whole, 10, 2);
  fields.tm_sec = Number(whole, 12, 2);
  // Second 60 is let through for leap seconds; 23:59:60 then gives the same value as 00:00:00 of
  // the next day.
  if (fields.tm_hour > 23 || fields.tm_min > 59 || fields.tm_sec > 60) return std::nullopt;
  // A date that does not exist (a 30 February) comes back as another one.
  std::tm date = fields;
  // timegm normalises its argument, so only the date goes through it: a second of 60 would
  // otherwise move the day and fail the comparison below.
  date.tm_hour = date.tm_min = date.tm_sec = 0;
  const std::time_t day = timegm(&date);
  if (date.tm_year != fields.tm_year || date.tm_mon != fields.tm_mon || date.tm_mday != fields.tm_mday)
    return std::nullopt;
  return day + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

unsigned ParseFactList(std::string_view list) {
  unsigned facts = 0;
  while (!list.empty()) {
    const std::size_t end = std::min(list.find(';'), list.size());
    for (const auto& [fact, name] : kFactNames)
      if (platform::EqualsNoAsciiCase(list.substr(0, end), name)) facts |= fact;
    // Steps past the semicolon, or to the end if the last name has none: "size;Type" leaves
    // "Type", then nothing.
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return facts;
}

std::string FactListText(unsigned facts) {
  std::string text;
  for (const auto& [fact, name] : kFactNames)
    if (facts & fact) text += std::string(name) + ";";
  return text;
}

std::string FactsOf(const TFTPListItem& item, unsigned facts) {
  const bool folder = item.EntryKind == EntryKind::Directory;
  const bool special = !item.SpecialType.empty();
  std::string text;
  // A special type wins over the kind, and a symbolic link is listed as "file".
  if (facts & kFactType) text += "type=" + (special ? item.SpecialType : folder ? "dir" : "file") + ";";
  if (facts & kFactSize && !folder && !special) text += "size=" + std::to_string(item.ByteSize) + ";";
  if (facts & kFactModify && item.ModifiedUtc) text += "modify=" + TimeVal(*item.ModifiedUtc) + ";";
  if (facts & kFactPerm && !item.Perm.empty()) text += "perm=" + item.Perm + ";";
  if (facts & kFactUnique && !item.Unique.empty()) text += "unique=" + item.Unique + ";";
  return text + " ";
}

}  // namespace ftp
