#include "platform/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include "platform/utf8.h"

namespace platform {

namespace {

// One locale object for the whole process, made once (thread-safe static),
// so the result never depends on setlocale or uselocale elsewhere.
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

}  // namespace

// Upper then lower case, so that letters with several forms in one case
// (such as the long s, or the Kelvin sign) meet their plain counterpart.
char32_t Fold(char32_t c) {
  if (c >= kRawByteBase) return c;
  locale_t locale = Utf8Locale();
  if (locale == locale_t{}) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  wint_t upper = towupper_l(static_cast<wint_t>(c), locale);
  return static_cast<char32_t>(towlower_l(upper, locale));
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = Fold(NextCodePoint(a, i));
    char32_t y = Fold(NextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::optional<std::size_t> MatchPrefixNoCase(std::string_view text, std::string_view prefix) {
  std::size_t i = 0, j = 0;
  while (j < prefix.size()) {
    if (i >= text.size()) return std::nullopt;
    if (Fold(NextCodePoint(text, i)) != Fold(NextCodePoint(prefix, j))) return std::nullopt;
  }
  return i;
}

}  // namespace platform
