// Program entry: options of this build, then the program with its window,
// or without one where there is no display or --headless asks for that.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/file_locations.h"
#include "app/headless.h"
#include "app/program_options.h"
#include "app/set_password.h"
#include "app/startup.h"
#include "app/usage_text.h"
#include "gui/windowed.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Every session and transfer runs on a short-lived thread of its own, and
  // glibc gives each new thread one of up to eight arenas per core, each
  // keeping its freed memory: resident memory grew for the first ten minutes
  // of a long mixed load and then stayed high. Two arenas hold what the
  // threads need at a time.
  mallopt(M_ARENA_MAX, 2);
  using Action = app::ProgramOptions::Action;
  app::ProgramOptions options = app::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (options.action) {
    case Action::kHelp:
      app::ApplySavedLanguage();
      std::printf("%s\n%s", app::UsageText(argv[0]).c_str(), app::FileLocationsText().c_str());
      return 0;
    case Action::kVersion:
      std::printf("%s %s\n", app::kProgramName, app::kProgramVersion);
      return 0;
    case Action::kSetPassword:
      return app::SetPasswordFromInput();
    case Action::kBadUsage:
      app::ApplySavedLanguage();
      std::fprintf(stderr, "%s\n%s", options.error.c_str(), app::UsageText(argv[0]).c_str());
      return 2;
    case Action::kRun:
      break;
  }
  if (!options.headless && !HasDisplay()) {
    std::fprintf(stderr, "No display found: running without window and tray (as with --headless).\n");
    options.headless = true;
  }
  if (options.headless) return app::RunHeadless(options.requests, options.port, options.webPort);
  return gui::RunWithWindow(argc, argv, options.requests, options.port, options.webPort);
}
