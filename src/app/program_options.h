#pragma once
// The program's options: --headless, --port N, --web-port N, --set-password, --help and
// --version, and the share requests (/ADD, /DELETE and the verbs for headless use).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/share_request.h"

namespace app {

inline constexpr char kProgramName[] = "Ambrel FTP Server";
// The project's version (CMakeLists.txt), the same in the package, the
// software-centre metadata and the manual page.
extern const char kProgramVersion[];

struct ProgramOptions {
  enum class Action { kRun, kHelp, kVersion, kSetPassword, kBadUsage };

  Action action = Action::kRun;
  bool headless = false;
  std::optional<uint16_t> port;  // --port N; none: the configured port
  std::optional<uint16_t> webPort;  // --web-port N; none: the [Web] port
  std::vector<ShareRequest> requests;  // in the order given
  std::string error;              // what was wrong, for kBadUsage
};

// An unknown option beginning with "-" is bad usage, and so is a request
// without its folder or name; the word after /ADD, /DELETE, --add-share,
// --remove-share or --name is always theirs, whatever it begins with. Other
// words are ignored. Folders are normalised against the working folder.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& argv);

}  // namespace app
