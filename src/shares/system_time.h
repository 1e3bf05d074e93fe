#pragma once
// A local calendar date and time, field for field as the shares file holds it.
#include <cstdint>

namespace shares {

struct SystemTime {
  uint16_t Year = 0;
  uint16_t Month = 0;      // 1 to 12
  uint16_t DayOfWeek = 0;  // 0 (Sunday) to 6
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Milliseconds = 0;

  bool operator==(const SystemTime&) const = default;
};

// The current local date and time, with milliseconds.
SystemTime LocalNow();

// Orders two times as instants (<0, 0, >0). The day of the week plays no part,
// so a date that is no valid calendar date still orders by its fields.
int CompareInstants(const SystemTime& a, const SystemTime& b);

}  // namespace shares
