#pragma once
// Helpers of the fuzz targets: the input as text, and a scratch file for
// the parsers that read files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

inline std::string Text(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A private folder for the run (removed by the system's temp cleaning; the
// targets keep only a few small files in it).
inline const std::string& Scratch() {
  static const std::string folder = [] {
    char name[] = "/tmp/ambrel-fuzz-XXXXXX";
    const char* made = ::mkdtemp(name);
    if (!made) std::abort();
    return std::string(made) + "/";
  }();
  return folder;
}

// Writes data to a file in the scratch folder and returns its path.
inline std::string WriteScratch(const char* name, const std::string& data) {
  const std::string path = Scratch() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  return path;
}

// A failed property: libFuzzer records the input that led here.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) {       \
      std::fprintf(stderr, "check failed: %s\n", #condition); \
      std::abort();           \
    }                         \
  } while (0)

}  // namespace fuzz
