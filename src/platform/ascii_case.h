#pragma once
// Folding only the ASCII letters, as protocol words, switches, language file
// names and keys need: bytes of other text pass unchanged.
#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

inline char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string FoldAscii(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), [](char c) { return FoldAscii(c); });
  return folded;
}

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

inline bool EqualsNoAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, [](char c) { return FoldAscii(c); },
                            [](char c) { return FoldAscii(c); });
}

}  // namespace platform
