/*
 * Converts names between local bytes and valid UTF-8 by walking both forms with NextCodePoint and
 * swapping single bytes for code points of a reserved stretch and back.
 */
#include "platform/wire_names.h"

#include "platform/utf8.h"

namespace platform {

namespace {

constexpr char32_t kFirstEscape = kEscapedByteBase + 0x80;
constexpr char32_t kLastEscape = kEscapedByteBase + 0xFF;

bool IsEscape(char32_t cp) { return cp >= kFirstEscape && cp <= kLastEscape; }

// The three UTF-8 bytes of the escape of byte (U+F780..U+F7FF).
void AppendEscape(std::string& out, unsigned char byte) {
  // Byte 0xE9 gives U+F7E9, which is written as EF 9F A9.
  const char32_t cp = kEscapedByteBase + byte;
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

std::string NameToWire(std::string_view local) {
  std::string out;
  out.reserve(local.size());
  for (std::size_t pos = 0; pos < local.size();) {
    const std::size_t start = pos;
    const char32_t cp = NextCodePoint(local, pos);
    // Raw bytes are escaped because they are not UTF-8, real code points of the stretch because
    // NameFromWire would otherwise turn them into one byte. A local U+F7E9 becomes three escapes,
    // nine bytes in all.
    if (cp >= kRawByteBase || IsEscape(cp)) {
      for (std::size_t i = start; i < pos; ++i) AppendEscape(out, static_cast<unsigned char>(local[i]));
    } else {
      out.append(local.substr(start, pos - start));
    }
  }
  return out;
}

std::string NameFromWire(std::string_view wire) {
  std::string out;
  out.reserve(wire.size());
  for (std::size_t pos = 0; pos < wire.size();) {
    const std::size_t start = pos;
    const char32_t cp = NextCodePoint(wire, pos);
    if (IsEscape(cp))
      out += static_cast<char>(cp - kEscapedByteBase);
    else
      out.append(wire.substr(start, pos - start));
  }
  return out;
}

}  // namespace platform
