#include "ftp/list_items.h"

#include <array>
#include <chrono>
#include <cmath>
#include <tuple>

namespace ftp {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Day number of a date in the proleptic Gregorian calendar, day 0 being
// 1 Jan 1970.
constexpr int DaysFromCivil(int year, int month, int day) {
  const std::chrono::year_month_day date = std::chrono::year{year} / month / day;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

constexpr int kDayZero = DaysFromCivil(1899, 12, 30);
// Dates outside the years 1 to 9999 are not dates a file can carry.
constexpr double kFirstValue = DaysFromCivil(1, 1, 1) - kDayZero;
constexpr double kEndValue = DaysFromCivil(10000, 1, 1) - kDayZero;

struct DateTimeParts {
  int year, month, day, hour, minute;
};

DateTimeParts CivilFromDays(int days) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), 0, 0};
}

double ValueOf(int year, int month, int day, int64_t second_of_day) {
  return (DaysFromCivil(year, month, day) - kDayZero) +
         static_cast<double>(second_of_day) / kSecondsPerDay;
}

// The value is local time already, so it is a plain calendar count with no
// time zone to apply. Rounding to the nearest second first keeps a time
// stored a hair below the minute (14:29:59.99999) from showing a minute early.
DateTimeParts Decode(double value) {
  if (!(value >= kFirstValue && value < kEndValue)) value = 0;  // NaN too
  const int64_t seconds = std::llround(value * kSecondsPerDay);
  int64_t days = seconds / kSecondsPerDay;
  int64_t second_of_day = seconds % kSecondsPerDay;
  if (second_of_day < 0) {
    second_of_day += kSecondsPerDay;
    --days;
  }
  DateTimeParts parts = CivilFromDays(static_cast<int>(days) + kDayZero);
  parts.hour = static_cast<int>(second_of_day / 3600);
  parts.minute = static_cast<int>(second_of_day / 60 % 60);
  return parts;
}

std::tm LocalTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return local;
}

std::string Pad(std::string text, std::size_t width, char fill = ' ') {
  if (text.size() < width) text.insert(0, width - text.size(), fill);
  return text;
}

std::string TwoDigits(int number) {
  return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

// Fixed English names: clients parse them, whatever the system's language.
constexpr std::array<const char*, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Recent: not before the same day of the month six calendar months ago.
bool IsRecent(const DateTimeParts& date, const TCalendarDay& today) {
  const std::chrono::year_month cut = std::chrono::year{today.Year} / today.Month - std::chrono::months{6};
  return std::make_tuple(date.year, date.month, date.day) >=
         std::make_tuple(static_cast<int>(cut.year()), static_cast<int>(static_cast<unsigned>(cut.month())), today.Day);
}

char TypeCharacter(EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory:
      return 'd';
    case EntryKind::SymbolicLink:
      return 'l';
    case EntryKind::File:
      break;
  }
  return '-';
}

std::string UnixLine(TFTPListItem& item, const TCalendarDay& today) {
  if (item.EntryKind == EntryKind::Directory) item.ByteSize = 512;
  const DateTimeParts when = Decode(item.Modified);
  std::string line;
  line.reserve(64 + item.EntryName.size());  // the whole line in one buffer
  line += TypeCharacter(item.EntryKind);
  line += Pad(item.OwnerAccess, 3) + Pad(item.GroupAccess, 3) + Pad(item.WorldAccess, 3);
  line += "   1 " + Pad(item.Owner, 8) + ' ' + Pad(item.Group, 8) + ' ' +
          Pad(std::to_string(item.ByteSize), 8);
  line += std::string(" ") + kMonthNames[when.month - 1] + ' ' + TwoDigits(when.day);
  // As ls -l: the time, or the year right-aligned in the same five places,
  // so that every parser finds the name after exactly one blank.
  if (IsRecent(when, today))
    line += ' ' + TwoDigits(when.hour) + ':' + TwoDigits(when.minute);
  else
    line += ' ' + Pad(Pad(std::to_string(when.year), 4, '0'), 5);
  line += ' ';
  return line += item.EntryName;
}

std::string DosLine(const TFTPListItem& item) {
  const DateTimeParts when = Decode(item.Modified);
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  std::string line = TwoDigits(when.month) + '-' + TwoDigits(when.day) + '-' +
                     TwoDigits(when.year % 100) + "  " + TwoDigits(hour12) + ':' +
                     TwoDigits(when.minute) + (when.hour < 12 ? 'a' : 'p');
  line += ' ';
  line += item.EntryKind == EntryKind::Directory ? "      <DIR>         "
                                                 : Pad(std::to_string(item.ByteSize), 20);
  return line + "  " + item.EntryName;
}

}  // namespace

TCalendarDay LocalToday() {
  const std::tm now = LocalTime(std::time(nullptr));
  return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday};
}

double DateTimeFromTime(std::time_t time) {
  const std::tm local = LocalTime(time);
  return ValueOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                 local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

double EncodeDateTime(int year, int month, int day, int hour, int minute) {
  return ValueOf(year, month, day, hour * 3600 + minute * 60);
}

std::string ListLine(TFTPListItem& item, ListStyle style, const TCalendarDay& today) {
  switch (style) {
    case ListStyle::DOS:
      return DosLine(item);
    case ListStyle::UNIX:
    case ListStyle::VAX:
      return UnixLine(item, today);
    case ListStyle::Raw:
      break;
  }
  return item.RawLine;
}

}  // namespace ftp
