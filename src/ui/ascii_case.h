#pragma once
// Folding the ASCII letters A to Z to lower case, the only folding that
// language file names, sections, keys and display names get.
#include <algorithm>
#include <string>
#include <string_view>

namespace ui {

inline char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), [](char c) { return FoldAscii(c); });
  return folded;
}

inline bool EqualsNoAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, [](char c) { return FoldAscii(c); },
                            [](char c) { return FoldAscii(c); });
}

}  // namespace ui
