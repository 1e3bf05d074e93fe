#pragma once
// The web side of the shares: whether browsers may reach them, on which
// port, and whether over HTTPS. Kept in the [Web] section of the text
// settings file:
//
//   [Web]
//   Enabled=1   ; 0, false, no or off: no web side
//   Port=       ; empty until the first start settles it
//   Https=0     ; 1: HTTPS with the program's own certificate (or the [TLS] one)
#include <cstdint>

namespace settings {

// A port that ordinary users may bind; when another program holds it the
// web side takes any free port instead.
inline constexpr uint16_t kWebStandardPort = 8080;

struct WebSettings {
  bool Enabled = true;
  uint16_t Port = 0;  // 0: not chosen yet; the first start chooses
  bool Https = false;
};

}  // namespace settings
