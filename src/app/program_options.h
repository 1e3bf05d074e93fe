#pragma once
// The options of this build that come before the command line's /ADD and
// /DELETE: --headless, --port N, --help and --version.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr char kProgramName[] = "Ambrel FTP Server";
// The project's version (CMakeLists.txt), the same in the package, the
// software-centre metadata and the manual page.
extern const char kProgramVersion[];

struct ProgramOptions {
  enum class Action { kRun, kHelp, kVersion, kBadUsage };

  Action action = Action::kRun;
  bool headless = false;
  std::optional<uint16_t> port;  // --port N; none: the configured port
  std::vector<std::string> args;  // everything else, for the command line
  std::string error;              // what was wrong, for kBadUsage
};

// An unknown option beginning with "-" is bad usage; the word after /ADD or
// /DELETE is always a folder, whatever it begins with.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& argv);

// The usage text that --help prints, ending with a line feed.
std::string UsageText(const std::string& program);

}  // namespace app
