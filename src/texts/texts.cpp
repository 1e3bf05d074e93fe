/*
 * Answers text lookups from an array kept in the same order as the key table, so one TextKey value
 * indexes both. ApplyLanguage refills the shared table, and Text copies one entry out under a
 * shared lock.
 */
#include "texts/texts.h"

#include <mutex>

#include "platform/ini_reader.h"

namespace texts {
namespace {

constexpr std::array<TextKeyInfo, kTextKeyCount> kKeys{{
#define AMBREL_TEXT_KEY_INFO(section, key, builtIn) {#section, #key, builtIn},
    AMBREL_TEXT_KEYS(AMBREL_TEXT_KEY_INFO)
#undef AMBREL_TEXT_KEY_INFO
}};

}  // namespace

const TextKeyInfo& KeyInfo(TextKey key) { return kKeys[static_cast<std::size_t>(key)]; }

void TextTable::Apply(const std::string& path) {
  // The Default language has no file; an empty INI gives every built-in text.
  const platform::IniFile file(path);
  // The file is read before locking, so readers wait only for the swap. Declared ahead of the
  // lock, the old strings are freed after it is released.
  std::array<std::string, kTextKeyCount> texts;
  for (std::size_t i = 0; i < kTextKeyCount; ++i)
    texts[i] = file.ReadString(kKeys[i].section, kKeys[i].key, kKeys[i].builtIn);
  std::unique_lock lock(mutex_);
  texts_.swap(texts);
}

std::string TextTable::Get(TextKey key) const {
  std::shared_lock lock(mutex_);
  return texts_[static_cast<std::size_t>(key)];
}

TextTable& Texts() {
  static TextTable table;
  return table;
}

void ApplyLanguage(const std::string& path) { Texts().Apply(path); }

std::string Text(TextKey key) { return Texts().Get(key); }

}  // namespace texts
