#include "platform/wildcard.h"

#include <vector>

#include "platform/case_fold.h"
#include "platform/utf8.h"

namespace platform {

namespace {
std::vector<char32_t> Folded(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(Fold(NextCodePoint(text, i)));
  return out;
}
}  // namespace

bool WildcardMatchNoCase(std::string_view name_text, std::string_view pattern_text) {
  // Stars alone (a whole folder's listing) match every name: no decoding.
  if (!pattern_text.empty() && pattern_text.find_first_not_of('*') == std::string_view::npos) return true;
  const std::vector<char32_t> name = Folded(name_text), pattern = Folded(pattern_text);
  // Greedy match with one backtrack point: the last "*" seen.
  std::size_t n = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // "*" first: as a literal it would match a "*" in the name and lose its
    // backtrack point.
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace platform
