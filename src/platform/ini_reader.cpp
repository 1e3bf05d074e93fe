/*
 * Loads an INI file into a map once, after which lookups only search that map. The constructor
 * splits the text into lines and hands each to ParseLine, which carries the current section from
 * line to line through a string the constructor owns. Names are folded both when stored and when
 * looked up, so the two must keep using the same folding.
 */
#include "platform/ini_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/utf8.h"
#include "platform/ascii_case.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Unquote(std::string_view value) {
  // The length test keeps a single quotation mark from pairing with itself.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string ReadIniText(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();  // a read error ends the text instead of throwing
  return content.str();
}

IniFile::IniFile(const std::string& path) {
  const std::string content = ReadIniText(path);
  std::string_view rest = content;
  // Editors on this platform often start UTF-8 files with a byte order mark.
  if (rest.starts_with(kUtf8Bom)) rest.remove_prefix(kUtf8Bom.size());
  std::string section;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // Lines ending in CR LF would otherwise keep the CR in their value, since TrimBlanks strips
    // only spaces and tabs.
    if (line.ends_with('\r')) line.remove_suffix(1);
    ParseLine(line, section);
  }
}

void IniFile::ParseLine(std::string_view line, std::string& section) {
  line = TrimBlanks(line);
  if (line.starts_with('[')) {
    // For "[Main]" the bracket is at 5, so 4 characters are taken; without a bracket the count is
    // huge and the rest of the line is the name.
    section = FoldAscii(TrimBlanks(line.substr(1, line.find(']') - 1)));
    return;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  if (key.empty()) return;
  // Trimming comes before unquoting, so blanks inside the quotation marks survive.
  const std::string_view value = Unquote(TrimBlanks(line.substr(equals + 1)));
  // try_emplace leaves an existing entry alone, which makes the first occurrence win. Keys ahead
  // of any section line are stored under an empty section name.
  values_.try_emplace({section, FoldAscii(key)}, CutToBytes(value, kMaxValueLength));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const auto found = values_.find({FoldAscii(section), FoldAscii(key)});
  return found == values_.end() ? std::string(fallback) : found->second;
}

}  // namespace platform
