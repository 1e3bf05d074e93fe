// Program entry: options of this build, then the program with its window,
// or without one where there is no display or --headless asks for that.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/headless.h"
#include "gui/windowed.h"

namespace {

struct Options {
  bool headless = false;
  unsigned port = 21;
  std::vector<std::string> args;  // everything else, for the command line
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      options.headless = true;
    } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      char* end = nullptr;
      unsigned long port = std::strtoul(argv[++i], &end, 10);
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

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  const auto port = static_cast<uint16_t>(options.port);
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr, "No display found: running without window and tray (as with --headless).\n");
    options.headless = true;
  }
  if (options.headless) return app::RunHeadless(options.args, port);
  return gui::RunWithWindow(argc, argv, options.args, port);
}
