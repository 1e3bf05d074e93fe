#pragma once
// A read-only INI file: "[Section]" lines open sections, "Key=Value" lines
// hold texts. Sections and keys match without regard to ASCII case; a value
// loses the blanks at either end and one pair of quotation marks (single or
// double) enclosing it whole, and keeps at most kMaxValueLength bytes.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// text without the blanks (spaces, tabs) at either end, as names and values
// are read.
std::string_view TrimBlanks(std::string_view text);

// The whole text of an INI file; "" when it is missing, unreadable or no
// regular file (a folder cannot be read and a pipe could block forever).
std::string ReadIniText(const std::string& path);

class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 2047;

  // Reads the whole file at once; a missing or unreadable file reads as empty.
  explicit IniFile(const std::string& path);

  // The value of key in section, or fallback when the file lacks the key.
  // A key written with nothing after "=" yields an empty text.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;

 private:
  void ParseLine(std::string_view line, std::string& section);

  // Folded section and key to value; the first occurrence of a key wins.
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace platform
