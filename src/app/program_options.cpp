#include "app/program_options.h"

#include <charconv>

#include "platform/ascii_case.h"

namespace app {
namespace {

bool TakesFolder(const std::string& arg) {
  return platform::EqualsNoAsciiCase(arg, "/ADD") || platform::EqualsNoAsciiCase(arg, "/DELETE");
}

bool ParsePort(const std::string& text, uint16_t& port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

ProgramOptions BadUsage(ProgramOptions options, std::string error) {
  options.action = ProgramOptions::Action::kBadUsage;
  options.error = std::move(error);
  return options;
}

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& argv) {
  ProgramOptions options;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.action = ProgramOptions::Action::kHelp;
      return options;
    }
    if (arg == "--version") {
      options.action = ProgramOptions::Action::kVersion;
      return options;
    }
    if (arg == "--set-password") {
      options.action = ProgramOptions::Action::kSetPassword;
      return options;
    }
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--port") {
      if (i + 1 >= argv.size()) return BadUsage(options, "--port needs a port number");
      uint16_t port = 0;
      if (!ParsePort(argv[++i], port)) return BadUsage(options, "Invalid port: " + argv[i]);
      options.port = port;
    } else if (TakesFolder(arg) && i + 1 < argv.size()) {
      options.args.push_back(arg);
      options.args.push_back(argv[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadUsage(options, "Unknown option: " + arg);
    } else {
      options.args.push_back(arg);
    }
  }
  return options;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program + " [--headless] [--port N] [--set-password] [/ADD FOLDER] [/DELETE FOLDER]\n"
         "\n"
         "Shares folders over FTP. Only one copy runs at a time; a later start hands\n"
         "its /ADD or /DELETE over to the running copy, or opens its window.\n"
         "\n"
         "  --headless      run without window and tray (also when there is no display);\n"
         "                  SIGINT and SIGTERM end it, saving shares and settings\n"
         "  --port N        listen on port N for this run instead of the configured one\n"
         "  --set-password  read a new access password from standard input (asked twice\n"
         "                  on a terminal) and store its hash; an empty one removes it.\n"
         "                  A running copy takes it over\n"
         "  /ADD FOLDER     share FOLDER (asks for its name when there is a window)\n"
         "  /DELETE FOLDER  stop sharing FOLDER\n"
         "  --help          print this text and end\n"
         "  --version       print the version and end\n";
}

}  // namespace app
