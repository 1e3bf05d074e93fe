#pragma once
// Case-insensitive comparison of names, for ASCII and for UTF-8 letters of
// any script. Independent of the process's locale; safe from any thread.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// One character with its case folded away, for comparing without case.
char32_t Fold(char32_t c);

// <0, 0 or >0 as a is ordered before, with or after b, ignoring case.
int CompareNoCase(std::string_view a, std::string_view b);

// When text begins with prefix, ignoring case, the number of bytes of text
// that the prefix covered (which may differ from prefix.size()).
std::optional<std::size_t> MatchPrefixNoCase(std::string_view text, std::string_view prefix);

}  // namespace platform
