// The INI reader over any bytes: no crash, values within their limit, and a
// key once read is found again in any letter case.
#include "fuzz_support.h"
#include "platform/ascii_case.h"
#include "platform/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string content = fuzz::Text(data, size);
  const platform::IniFile file(fuzz::WriteScratch("fuzz.ini", content));
  for (const char* section : {"Language", "Main", "Network", "Limits", ""}) {
    for (const char* key : {"msgLanguage", "msgOK", "Port", "IdleTimeout", "a"}) {
      const std::string value = file.ReadString(section, key, "\x01");
      FUZZ_CHECK(value.size() <= platform::IniFile::kMaxValueLength);
      FUZZ_CHECK(file.ReadString(platform::UpperAscii(section), platform::UpperAscii(key), "\x01") == value);
    }
  }
  return 0;
}
