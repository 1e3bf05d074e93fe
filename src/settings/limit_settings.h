#pragma once
// What a client may hold and for how long, and how far the activity log
// grows. Kept in the [Limits] section of the text settings file:
//
//   [Limits]
//   IdleTimeout=900              ; seconds without a command line (0: none)
//   DataStallTimeout=300         ; seconds a transfer may move no byte (0: none)
//   MaxConnectionsPerAddress=0   ; sessions per client address (0: no limit)
//   LogMaxSize=10485760          ; bytes before the log is rotated (0: never)
#include <cstdint>

namespace settings {

struct LimitSettings {
  int IdleTimeout = 15 * 60;
  int DataStallTimeout = 5 * 60;
  int MaxConnectionsPerAddress = 0;
  int64_t LogMaxSize = 10 << 20;
};

}  // namespace settings
