#include "app/program_options.h"

#include <getopt.h>

#include <charconv>

#include "platform/ascii_case.h"

namespace app {

const char kProgramVersion[] = AMBREL_VERSION;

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

// getopt_long's codes for the long options without a short form.
enum : int { kHeadless = 256, kVersion };

// "+": stop at the first word that is no option, so that the word after
// /ADD or /DELETE is taken here as a folder, whatever it looks like.
// ":": a missing argument is reported as ':', not printed by getopt.
constexpr char kShortOptions[] = "+:hp:";
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"port", required_argument, nullptr, 'p'},
    {"headless", no_argument, nullptr, kHeadless},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& argv) {
  // getopt_long wants a C argument vector with the program's name first.
  std::vector<std::string> words{"AmbrelFTPserver"};
  words.insert(words.end(), argv.begin(), argv.end());
  std::vector<char*> c_argv;
  for (std::string& word : words) c_argv.push_back(word.data());
  c_argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  ProgramOptions options;
  opterr = 0;  // the caller prints the error with the usage text
  optind = 0;  // a fresh scan (glibc also resets its own state)
  while (optind < argc) {
    if (words[optind] == "--") {  // what follows is no option
      options.args.insert(options.args.end(), words.begin() + optind + 1, words.end());
      break;
    }
    const int code = getopt_long(argc, c_argv.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1) {
      if (optind >= argc) break;
      // A word that is no option: /ADD or /DELETE with its folder, or
      // anything else for the command line.
      const std::string& word = words[optind++];
      options.args.push_back(word);
      if (TakesFolder(word) && optind < argc) options.args.push_back(words[optind++]);
      continue;
    }
    switch (code) {
      case 'h':
        options.action = ProgramOptions::Action::kHelp;
        return options;
      case kVersion:
        options.action = ProgramOptions::Action::kVersion;
        return options;
      case kHeadless:
        options.headless = true;
        break;
      case 'p': {
        uint16_t port = 0;
        if (!ParsePort(optarg, port)) return BadUsage(options, std::string("Invalid port: ") + optarg);
        options.port = port;
        break;
      }
      case ':':
        return BadUsage(options, words[optind - 1] + " needs a port number");
      default: {
        // A short option may stand inside a group such as "-hx".
        const std::string& word = words[optind - 1];
        const bool is_long = word.rfind("--", 0) == 0;
        return BadUsage(options, "Unknown option: " + (is_long ? word : std::string{'-', static_cast<char>(optopt)}));
      }
    }
  }
  return options;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program + " [--headless] [--port=N] [/ADD FOLDER] [/DELETE FOLDER]\n"
         "\n"
         "Shares folders over FTP. Only one copy runs at a time; a later start hands\n"
         "its /ADD or /DELETE over to the running copy, or opens its window.\n"
         "\n"
         "  --headless        run without window and tray (also when there is no display);\n"
         "                    SIGINT and SIGTERM end it, saving shares and settings\n"
         "  -p, --port=N      listen on port N for this run instead of the configured one\n"
         "  /ADD FOLDER       share FOLDER (asks for its name when there is a window)\n"
         "  /DELETE FOLDER    stop sharing FOLDER\n"
         "  -h, --help        print this text and end\n"
         "  --version         print the version and end\n";
}

}  // namespace app
