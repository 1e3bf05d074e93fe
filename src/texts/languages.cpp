/*
 * Builds the list of interface languages from a folder of INI files and finds a remembered one by
 * its display name. Names and paths are appended in pairs after the built-in entry, so one index
 * serves both vectors.
 */
#include "texts/languages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/ini_reader.h"

namespace texts {
namespace {

// The extension counts in any letter case: files copied from other systems
// often arrive as NAME.LNG.
bool IsLanguageFileName(std::string_view name) {
  constexpr std::string_view kExtension = ".lng";
  // The size test must come first: for a shorter name the subtraction would wrap and substr would
  // throw.
  return name.size() >= kExtension.size() &&
         platform::EqualsNoAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

}  // namespace

LanguageList FindLanguages(const std::string& dataFolder) {
  LanguageList list;
  const std::filesystem::path folder = std::filesystem::path(dataFolder) / "lang";
  std::error_code error;
  // A missing folder sets error, so the loop never runs and "Default" stands alone; an error
  // midway keeps the entries found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (list.LangCount() >= LanguageList::kMaxLanguages) break;
    const std::string name = it->path().filename().string();
    if (!IsLanguageFileName(name)) continue;
    const std::string path = (folder / name).string();
    std::string displayName = platform::IniFile(path).ReadString("Language", "msgLanguage", "");
    if (displayName.empty()) continue;
    list.LangNames.push_back(std::move(displayName));
    list.LangFiles.push_back(path);
  }
  return list;
}

int MatchLanguage(const LanguageList& list, std::string_view remembered) {
  const auto found = std::ranges::find_if(
      list.LangNames, [&](const std::string& name) { return platform::EqualsNoAsciiCase(name, remembered); });
  return found == list.LangNames.end() ? 0 : static_cast<int>(found - list.LangNames.begin());
}

LanguageList& Languages() {
  static LanguageList list;
  return list;
}

}  // namespace texts
