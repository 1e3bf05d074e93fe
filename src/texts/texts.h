#pragma once
// The interface texts: one text per language key, filled from a language file
// with the built-in English text for every key the file lacks.
#include <array>
#include <cstddef>
#include <shared_mutex>
#include <string>

#include "texts/text_keys.h"

namespace texts {

// Every key, named as in the language files (see text_keys.h).
enum class TextKey : std::size_t {
#define AMBREL_TEXT_KEY_ENUM(section, key, builtIn) key,
  AMBREL_TEXT_KEYS(AMBREL_TEXT_KEY_ENUM)
#undef AMBREL_TEXT_KEY_ENUM
  Count
};

inline constexpr std::size_t kTextKeyCount = static_cast<std::size_t>(TextKey::Count);

struct TextKeyInfo {
  const char* section;
  const char* key;
  const char* builtIn;  // the English text used when no file gives one
};

const TextKeyInfo& KeyInfo(TextKey key);

// Read by session threads (balloons) while the window thread may switch the
// language, so every access is guarded.
class TextTable {
 public:
  // Fills every text from the language file at path; an empty path, a missing
  // file or a missing key gives the built-in texts.
  void Apply(const std::string& path);
  std::string Get(TextKey key) const;
  // Built-in texts until a language is applied: --help runs before any.
  TextTable() { Apply(""); }

 private:
  mutable std::shared_mutex mutex_;
  std::array<std::string, kTextKeyCount> texts_;
};

// The program's one text table.
TextTable& Texts();

// Fills the program's text table from a language file ("" for Default).
void ApplyLanguage(const std::string& path);

// The current text for key in the program's text table.
std::string Text(TextKey key);

}  // namespace texts
