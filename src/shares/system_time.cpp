/*
 * Takes the system clock apart into local calendar fields and orders two such records field by
 * field.
 */
#include "shares/system_time.h"

#include <time.h>

#include <tuple>

namespace shares {

SystemTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  SystemTime t;
  // tm counts years from 1900 and months from 0, so 2024 arrives as 124 and December as 11.
  t.Year = static_cast<uint16_t>(local.tm_year + 1900);
  t.Month = static_cast<uint16_t>(local.tm_mon + 1);
  t.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.Day = static_cast<uint16_t>(local.tm_mday);
  t.Hour = static_cast<uint16_t>(local.tm_hour);
  t.Minute = static_cast<uint16_t>(local.tm_min);
  // A leap second counts as the last second of its minute.
  t.Second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.Milliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
  return t;
}

int CompareInstants(const SystemTime& a, const SystemTime& b) {
  auto key = [](const SystemTime& t) {
    // Tuples compare from the left, so the fields must run from the largest unit to the smallest.
    return std::tie(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Milliseconds);
  };
  if (key(a) < key(b)) return -1;
  return key(b) < key(a) ? 1 : 0;
}

}  // namespace shares
