#include "platform/ini_update.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/ini_reader.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The folded name of a "[Section]" line, or nothing for any other line.
std::optional<std::string> SectionOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.ends_with('\r')) line = TrimBlanks(line.substr(0, line.size() - 1));
  if (!line.starts_with('[')) return std::nullopt;
  return FoldAscii(TrimBlanks(line.substr(1, line.find(']') - 1)));
}

// The folded key of a "Key=Value" line, or "" for any other line.
std::string KeyOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string() : FoldAscii(TrimBlanks(line.substr(0, equals)));
}

struct WrittenSection {
  std::string header;                                   // "[Section]" as written
  std::vector<std::pair<std::string, std::string>> keys;  // folded key, its line
  std::size_t insertAt = 0;  // in the output: after the section's last key
  bool found = false;

  const std::string* LineOf(const std::string& key) const {
    for (const auto& [k, line] : keys)
      if (k == key) return &line;
    return nullptr;
  }
};

// written's sections by folded name, in the order written gives them.
std::vector<std::pair<std::string, WrittenSection>> ParseWritten(std::string_view written) {
  std::vector<std::pair<std::string, WrittenSection>> sections;
  for (std::string_view line : Lines(written)) {
    if (const auto name = SectionOf(line)) {
      sections.push_back({*name, WrittenSection{std::string(line), {}}});
    } else if (!sections.empty() && !KeyOf(line).empty()) {
      sections.back().second.keys.push_back({KeyOf(line), std::string(line)});
    }
  }
  return sections;
}

}  // namespace

std::string UpdateIniText(std::string_view current, std::string_view written) {
  auto sections = ParseWritten(written);
  const auto find = [&sections](const std::string& name) -> WrittenSection* {
    const auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == name; });
    return it == sections.end() ? nullptr : &it->second;
  };

  const bool bom = current.starts_with(kUtf8Bom);
  if (bom) current.remove_prefix(kUtf8Bom.size());
  std::vector<std::string> out;
  std::map<std::pair<WrittenSection*, std::string>, bool> done;  // keys already written
  WrittenSection* section = nullptr;  // the known section being read, if any
  bool first_of_section = false;      // its first occurrence (later ones are left alone)
  for (std::string_view line : Lines(current)) {
    if (const auto name = SectionOf(line)) {
      section = find(*name);
      first_of_section = section != nullptr && !section->found;
      if (first_of_section) section->found = true;
      out.emplace_back(line);
      if (first_of_section) section->insertAt = out.size();
      continue;
    }
    const std::string key = KeyOf(line);
    const std::string* replacement = section == nullptr || key.empty() ? nullptr : section->LineOf(key);
    if (replacement != nullptr && !done[{section, key}]) {
      done[{section, key}] = true;
      out.push_back(*replacement);
    } else {
      out.emplace_back(line);
    }
    if (first_of_section && !key.empty()) section->insertAt = out.size();
  }

  // Keys missing from their section, from the last place in the text up so
  // that the places found above stay valid; then the sections missing
  // altogether.
  std::vector<WrittenSection*> found;
  for (auto& [name, s] : sections)
    if (s.found) found.push_back(&s);
  std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->insertAt > b->insertAt; });
  for (WrittenSection* s : found) {
    std::vector<std::string> missing;
    for (const auto& [key, line] : s->keys)
      if (!done[{s, key}]) missing.push_back(line);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(s->insertAt), missing.begin(), missing.end());
  }
  for (auto& [name, s] : sections) {
    if (s.found) continue;
    if (!out.empty() && !TrimBlanks(out.back()).empty() && TrimBlanks(out.back()) != "\r") out.emplace_back();
    out.push_back(s.header);
    for (const auto& key : s.keys) out.push_back(key.second);
  }

  std::string text = bom ? std::string(kUtf8Bom) : std::string();
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace platform
