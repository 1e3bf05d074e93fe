// Program entry: options of this build, then the program itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/headless.h"

namespace {

struct Options {
  bool headless = false;
  unsigned port = 21;
  std::vector<std::string> args;  // everything else, for the command line
};

// When --port is given several times, the last value wins.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      options.headless = true;
    } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char* end = nullptr;
      // Stepping i takes the next word as the value, so it is not looked at again as an option.
      unsigned long port = std::strtoul(argv[++i], &end, 10);
      // "21x" leaves end at the x and 70000 is above the range, so both are refused.
      if (*end != '\0' || port > 65535) {
        std::fprintf(stderr, "Invalid port: %s\n", argv[i]);
        return false;
      }
      options.port = static_cast<unsigned>(port);
    } else {
      options.args.push_back(argv[i]);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  // ParseOptions lets no port above 65535 through, so the cast loses nothing.
  return app::RunHeadless(options.args, static_cast<uint16_t>(options.port));
}
