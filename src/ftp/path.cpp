/*
 * Works on path text alone and never looks at a disk. Paths are split into components and rebuilt;
 * listing parameters are parted into leading option words and the path behind them.
 */
#include "ftp/path.h"

#include <vector>

namespace ftp {

std::string ResolveFtpPath(const std::string& base, const std::string& arg, char d) {
  // With base "/a/b" and argument "../c" this gives "/a/b/../c", and the loop turns it into
  // "/a/c".
  const std::string joined = !arg.empty() && arg.front() == d ? arg : base + d + arg;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // start may equal the size after a trailing delimiter; substr then yields an empty part, which
  // is skipped.
  while (start <= joined.size()) {
    std::size_t end = joined.find(d, start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += d + part;
  return result.empty() ? std::string(1, d) : result;
}

// "-a -l /pub" gives "/pub"; options with no path give an empty string.
std::string DropListOptions(const std::string& params) {
  std::size_t at = 0;
  while (at < params.size() && params[at] == '-') {
    at = params.find(' ', at);
    if (at == std::string::npos) return {};
    at = params.find_first_not_of(' ', at);
    if (at == std::string::npos) return {};
  }
  return params.substr(at);
}

bool ListOptionsShowAll(const std::string& params) {
  // What DropListOptions drops holds option words and blanks only.
  const std::string options = params.substr(0, params.size() - DropListOptions(params).size());
  return options.find_first_of("aA") != std::string::npos;
}

std::string& StripListOption(std::string& path) {
  if (path.size() > 3 && path.ends_with("-la")) path.resize(path.size() - 3);
  return path;
}

}  // namespace ftp
