#pragma once
// The list of interface languages: "Default" (the built-in texts) followed by
// every language file found in the folder "lang" beside the executable.
#include <string>
#include <string_view>
#include <vector>

namespace texts {

struct LanguageList {
  static constexpr int kMaxLanguages = 255;  // "Default" and at most 254 files

  std::vector<std::string> LangNames{"Default"};  // display names
  std::vector<std::string> LangFiles{""};         // full paths, in step with LangNames
  int LangIndex = 0;                              // the current language

  int LangCount() const { return static_cast<int>(LangNames.size()); }
};

// Lists the "*.lng" files of dataFolder + "lang/" in the order the folder
// yields them (unsorted); a file whose [Language] msgLanguage is missing or
// empty is not listed.
LanguageList FindLanguages(const std::string& dataFolder);

// The index of the first name equal to remembered with ASCII letters folded
// to one case; 0 (Default) when none is.
int MatchLanguage(const LanguageList& list, std::string_view remembered);

// The program's one language list.
LanguageList& Languages();

}  // namespace texts
