#include "app/program_options.h"

#include <charconv>

#include "platform/ascii_case.h"
#include "shares/share_naming.h"

namespace app {
namespace {

using Verb = ShareRequest::Verb;

// The request an argument starts, if it starts one; each takes one word.
std::optional<Verb> RequestVerb(const std::string& arg) {
  if (platform::EqualsNoAsciiCase(arg, "/ADD")) return Verb::kAdd;
  if (platform::EqualsNoAsciiCase(arg, "/DELETE")) return Verb::kDelete;
  if (arg == "--add-share") return Verb::kAddShare;
  if (arg == "--remove-share") return Verb::kRemoveShare;
  return std::nullopt;
}

// Takes the word after a request's argument; false when there is none.
bool TakeRequestWord(Verb verb, const std::string& word, std::vector<ShareRequest>& requests) {
  if (word.empty()) return false;
  ShareRequest request{verb, shares::NormaliseFolderPath(word), {}, false};
  if (verb == Verb::kRemoveShare) request.name = word;  // a share's name, or its folder
  requests.push_back(std::move(request));
  return true;
}

// --name and --full-control belong to the --add-share before them.
ShareRequest* LastAddShare(std::vector<ShareRequest>& requests) {
  return !requests.empty() && requests.back().verb == Verb::kAddShare ? &requests.back() : nullptr;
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
    } else if (const std::optional<Verb> verb = RequestVerb(arg)) {
      if (i + 1 >= argv.size() || !TakeRequestWord(*verb, argv[++i], options.requests))
        return BadUsage(options, arg + " needs a " + (*verb == Verb::kRemoveShare ? "share name or folder" : "folder"));
    } else if (arg == "--list-shares") {
      options.requests.push_back({Verb::kListShares, {}, {}, false});
    } else if (arg == "--name" || arg == "--full-control") {
      ShareRequest* add = LastAddShare(options.requests);
      if (!add) return BadUsage(options, arg + " belongs after --add-share FOLDER");
      if (arg == "--full-control") {
        add->fullControl = true;
      } else if (i + 1 >= argv.size() || argv[i + 1].empty()) {
        return BadUsage(options, "--name needs a share name");
      } else {
        add->name = argv[++i];
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return BadUsage(options, "Unknown option: " + arg);
    }  // any other word is ignored
  }
  return options;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program + " [--headless] [--port N] [--set-password] [/ADD FOLDER] [/DELETE FOLDER]\n"
         "       " + program + " [--list-shares] [--add-share FOLDER [--name NAME] [--full-control]]\n"
         "       " + std::string(program.size(), ' ') + " [--remove-share NAME|FOLDER]\n"
         "\n"
         "Shares folders over FTP. Only one copy runs at a time; a later start hands\n"
         "its requests over to the running copy (which alone changes the shares), or\n"
         "opens its window. With no copy running, a request is carried out at once;\n"
         "the share verbs then end, /ADD goes on to run the server.\n"
         "\n"
         "  --headless             run without window and tray (also when there is no\n"
         "                         display); SIGINT and SIGTERM end it, saving shares\n"
         "                         and settings\n"
         "  --port N               listen on port N for this run instead of the\n"
         "                         configured one\n"
         "  --set-password         read a new access password from standard input\n"
         "                         (twice on a terminal) and store its hash; empty\n"
         "                         removes it. A running copy takes it over\n"
         "  /ADD FOLDER            share FOLDER: the running copy asks for its name in\n"
         "                         its window; headless it takes the folder's name (or\n"
         "                         \"NAME (2)\" when that is in use), read only\n"
         "  /DELETE FOLDER         stop sharing FOLDER\n"
         "  --list-shares          print the shares: name, folder and rights, one a line\n"
         "  --add-share FOLDER     share FOLDER without asking, read only, under the\n"
         "                         folder's name (numbered when in use); after it:\n"
         "    --name NAME            under NAME instead (refused when in use)\n"
         "    --full-control         clients may also upload, rename and delete\n"
         "  --remove-share NAME|FOLDER  stop sharing the share NAME, or FOLDER\n"
         "  --help                 print this text and end\n"
         "  --version              print the version and end\n"
         "\n"
         "Exit codes: 0 done, 1 a request was not carried out (the reason is printed),\n"
         "2 wrong usage.\n";
}

}  // namespace app
