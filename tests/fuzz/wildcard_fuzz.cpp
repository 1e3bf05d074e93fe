// The wildcard matcher against a plain dynamic-programming reference.
#include <vector>

#include "fuzz_support.h"
#include "platform/case_fold.h"
#include "platform/utf8.h"
#include "platform/wildcard.h"

namespace {

// NextCodePoint moves i forward itself, so the loop has no step. Working on folded code points
// makes "?" stand for one character, not one byte.
std::vector<char32_t> Folded(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(platform::Fold(platform::NextCodePoint(text, i)));
  return out;
}

// matches[i][j]: the first i characters of name match the first j of pattern.
bool Reference(const std::string& name_text, const std::string& pattern_text) {
  const auto name = Folded(name_text), pattern = Folded(pattern_text);
  std::vector<std::vector<char>> matches(name.size() + 1, std::vector<char>(pattern.size() + 1, 0));
  matches[0][0] = 1;
  // An empty name matches stars alone: "**" gives 1 1 1, "*a" gives 1 1 0.
  for (std::size_t j = 1; j <= pattern.size(); ++j) matches[0][j] = pattern[j - 1] == U'*' && matches[0][j - 1];
  for (std::size_t i = 1; i <= name.size(); ++i)
    for (std::size_t j = 1; j <= pattern.size(); ++j) {
      const char32_t p = pattern[j - 1];
      // A star either takes in one more character of the name (row above) or stands for nothing
      // (column to the left).
      if (p == U'*')
        matches[i][j] = matches[i - 1][j] || matches[i][j - 1];
      else
        matches[i][j] = (p == U'?' || p == name[i - 1]) && matches[i - 1][j - 1];
    }
  return matches[name.size()][pattern.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 512) return 0;  // the reference is quadratic
  const std::string input = fuzz::Text(data, size);
  // The first NUL parts name from pattern, and later ones stay in the pattern. Without a NUL the
  // pattern is "*", which has to match whatever the name.
  const std::size_t split = input.find('\0');
  const std::string name = input.substr(0, split);
  const std::string pattern = split == std::string::npos ? std::string("*") : input.substr(split + 1);
  FUZZ_CHECK(platform::WildcardMatchNoCase(name, pattern) == Reference(name, pattern));
  return 0;
}
