/*
 * Stores a reply as separate lines and adds the code and the CR LF endings only when it is
 * formatted for the wire. The helpers fill in texts and keep names from breaking a line.
 */
#include "ftp/reply.h"

#include <algorithm>

namespace ftp {

// A break at the very end adds no empty line, but "a\n\nb" keeps the empty one in the middle.
void TRFCReply::SetText(const std::string& text) {
  Text.clear();
  if (text.empty()) return;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      Text.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) Text.push_back(line);
}

std::string TRFCReply::Format() const {
  std::string out;
  if (Code < 1) {
    for (const auto& line : Text) out += line + "\r\n";
    return out;
  }
  const std::string code = std::to_string(Code);
  if (Text.empty()) return code + "\r\n";
  // The hyphen tells the client that more lines follow: code 211 with lines A and B goes out as
  // "211-A", then "211 B".
  for (std::size_t i = 0; i + 1 < Text.size(); ++i) out += code + "-" + Text[i] + "\r\n";
  out += code + " " + Text.back() + "\r\n";
  return out;
}

// The inserted value is not searched again, so a name containing "%s" stays as it is.
std::string Fill(const char* format, const std::string& value) {
  std::string out(format);
  auto at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

void BreaksToNul(std::string& text, std::size_t from) {
  std::replace_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                  [](char c) { return c == '\r' || c == '\n'; }, '\0');
}

std::string OneLine(std::string text) {
  BreaksToNul(text, 0);
  return text;
}

}  // namespace ftp
