#pragma once
// Shortening texts to a byte budget without breaking a UTF-8 character.
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The longest start of text with at most max_bytes bytes that does not end
// inside a UTF-8 sequence. Bytes that are not UTF-8 count as one character each.
std::string CutToBytes(std::string_view text, std::size_t max_bytes);

}  // namespace ui
