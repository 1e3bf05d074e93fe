#pragma once
// Settings that the fixed 331-byte record has no room for, in a small INI
// file beside the settings file (the executable's path with ".ini"). Every
// key is optional; a missing file, key or a value that is not a whole number
// in range gives the default.
//
//   [Limits]
//   IdleTimeout=900              ; seconds without a command line (0: none)
//   DataStallTimeout=300         ; seconds a transfer may move no byte (0: none)
//   MaxConnectionsPerAddress=0   ; sessions per client address (0: no limit)
//   [Log]
//   MaxSize=10485760             ; bytes before the log is rotated (0: never)
#include <cstdint>
#include <string>

namespace settings {

struct TextSettings {
  int IdleTimeout = 15 * 60;
  int DataStallTimeout = 5 * 60;
  int MaxConnectionsPerAddress = 0;
  int64_t LogMaxSize = 10 << 20;
};

// The executable's path with the extension ".ini".
std::string TextSettingsFileName();

TextSettings ReadTextSettings(const std::string& fileName);

}  // namespace settings
