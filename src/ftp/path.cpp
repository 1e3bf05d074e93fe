#include "ftp/path.h"

namespace ftp {

namespace {
void DropLastComponent(std::string& result, char d) {
  if (!result.empty()) result.pop_back();  // its delimiter
  while (!result.empty() && result.back() != d) result.pop_back();
}
}  // namespace

std::string ResolveFtpPath(const std::string& base, const std::string& arg, char d) {
  if (!arg.empty() && arg.front() == d) return arg;
  const bool keep_trailing = arg.empty() || arg.back() == d;
  std::string s = base;
  if (!s.empty() && s.back() != d) s += d;
  s += arg;

  std::string result;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == d) {
      if (i == 0)
        result = std::string(1, d);
      else if (result.empty() || result.back() != d)
        result += d;
    } else if (c == '.' && !result.empty() && result.back() == d && i + 1 < s.size() && s[i + 1] == '.') {
      DropLastComponent(result, d);
      ++i;  // the second dot
    } else {
      result += c;
    }
  }
  if (result.size() > 1 && result.back() == d && !keep_trailing) result.pop_back();
  return result;
}

}  // namespace ftp
