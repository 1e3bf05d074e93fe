#pragma once
// Names as clients see them. Local names are bytes; clients are promised
// UTF-8 (FEAT lists UTF8). A byte that is not part of valid UTF-8 goes out as
// one code point of a reserved stretch of the Private Use Area,
// U+F780 to U+F7FF for the bytes 0x80 to 0xFF, and comes back as that byte
// when a client uses the name. A name that really holds a code point of that
// stretch has the bytes of that code point escaped the same way, so every
// local name has exactly one client form and every client form maps back
// to the name it came from. Names of valid UTF-8 outside the stretch go out
// unchanged.
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kEscapedByteBase = 0xF700;  // + the byte (0x80 to 0xFF)

// The client form of a local name or path.
std::string NameToWire(std::string_view local);
// The local name or path of a client form; text without escapes stays as it is.
std::string NameFromWire(std::string_view wire);

}  // namespace platform
