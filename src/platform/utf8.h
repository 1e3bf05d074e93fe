#pragma once
// Walking and cutting UTF-8 text that may also hold bytes that are not UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Code points of bytes that start no valid UTF-8 sequence land here, one per
// byte, above the Unicode range so that they never equal a real character.
inline constexpr char32_t kRawByteBase = 0x110000;

// Decodes the character at text[pos] and moves pos past it. pos < text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// The longest start of text with at most max_bytes bytes that does not split
// a UTF-8 sequence.
std::string CutToBytes(std::string_view text, std::size_t max_bytes);

}  // namespace platform
