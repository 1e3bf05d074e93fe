#include "app/program_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

#include "platform/ascii_case.h"
#include "shares/share_naming.h"

namespace app {

const char kProgramVersion[] = AMBREL_VERSION;

namespace {

using Verb = ShareRequest::Verb;

// The request a word that is no option starts, if it starts one; each
// takes the next word.
std::optional<Verb> RequestVerb(const std::string& arg) {
  if (platform::EqualsNoAsciiCase(arg, "/ADD")) return Verb::kAdd;
  if (platform::EqualsNoAsciiCase(arg, "/DELETE")) return Verb::kDelete;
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

// getopt_long's codes for the long options without a short form.
enum : int { kHeadless = 256, kWebPort, kVersion, kSetPassword, kListShares, kAddShare, kRemoveShare, kName, kFullControl };

// "+": stop at the first word that is no option, so that /ADD and /DELETE
// take the next word here, whatever it looks like (getopt gives an option's
// argument the next word in any case). ":": a missing argument is
// reported as ':', not printed by getopt.
constexpr char kShortOptions[] = "+:hp:";
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"port", required_argument, nullptr, 'p'},
    {"web-port", required_argument, nullptr, kWebPort},
    {"headless", no_argument, nullptr, kHeadless},
    {"version", no_argument, nullptr, kVersion},
    {"set-password", no_argument, nullptr, kSetPassword},
    {"list-shares", no_argument, nullptr, kListShares},
    {"add-share", required_argument, nullptr, kAddShare},
    {"remove-share", required_argument, nullptr, kRemoveShare},
    {"name", required_argument, nullptr, kName},
    {"full-control", no_argument, nullptr, kFullControl},
    {nullptr, 0, nullptr, 0},
};

const char* LongName(int code) {
  for (const option& o : kLongOptions)
    if (o.val == code) return o.name;
  return "";
}

// What the option with getopt's code needs after it.
std::string ArgumentOf(int code) {
  switch (code) {
    case 'p':
    case kWebPort:
      return "a port number";
    case kAddShare:
      return "a folder";
    case kRemoveShare:
      return "a share name or folder";
    default:
      return "a share name";
  }
}

// The option word getopt refused: a short one may stand inside a group such as "-hx".
std::string RefusedOption(const std::vector<std::string>& words) {
  const std::string& word = words[optind - 1];
  return word.rfind("--", 0) == 0 ? word.substr(0, word.find('=')) : std::string{'-', static_cast<char>(optopt)};
}

// Takes the words from optind that are no options: /ADD or /DELETE with
// the word after it; any other word is ignored. False when a request lacks
// its word.
bool TakeWords(const std::vector<std::string>& words, ProgramOptions& options, bool all) {
  while (optind < static_cast<int>(words.size()) && (all || words[optind].size() < 2 || words[optind][0] != '-')) {
    const std::string& word = words[optind++];
    const std::optional<Verb> verb = RequestVerb(word);
    if (!verb) continue;
    if (optind >= static_cast<int>(words.size()) || !TakeRequestWord(*verb, words[optind++], options.requests)) {
      options.error = word + " needs a folder";
      return false;
    }
  }
  return true;
}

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
    const int at = std::max(optind, 1);  // optind 0 asks getopt to start afresh at 1
    const int code = getopt_long(argc, c_argv.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1) {
      // getopt steps over a "--" that ends the options: nothing after it is one.
      const bool options_end = optind == at + 1 && words[at] == "--";
      if (!TakeWords(words, options, options_end)) return BadUsage(options, options.error);
      continue;
    }
    ShareRequest* add = LastAddShare(options.requests);
    switch (code) {
      case 'h':
        options.action = ProgramOptions::Action::kHelp;
        return options;
      case kVersion:
        options.action = ProgramOptions::Action::kVersion;
        return options;
      case kSetPassword:
        options.action = ProgramOptions::Action::kSetPassword;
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
      case kWebPort: {
        uint16_t port = 0;
        if (!ParsePort(optarg, port)) return BadUsage(options, std::string("Invalid port: ") + optarg);
        options.webPort = port;
        break;
      }
      case kListShares:
        options.requests.push_back({Verb::kListShares, {}, {}, false});
        break;
      case kAddShare:
      case kRemoveShare: {
        const Verb verb = code == kAddShare ? Verb::kAddShare : Verb::kRemoveShare;
        if (!TakeRequestWord(verb, optarg, options.requests))
          return BadUsage(options, std::string("--") + LongName(code) + " needs " + ArgumentOf(code));
        break;
      }
      case kName:
      case kFullControl:
        if (!add) return BadUsage(options, std::string("--") + LongName(code) + " belongs after --add-share FOLDER");
        if (code == kFullControl) add->fullControl = true;
        if (code == kName && *optarg == '\0') return BadUsage(options, "--name needs a share name");
        if (code == kName) add->name = optarg;
        break;
      case ':':
        return BadUsage(options, RefusedOption(words) + " needs " + ArgumentOf(optopt));
      default:
        return BadUsage(options, "Unknown option: " + RefusedOption(words));
    }
  }
  return options;
}

}  // namespace app
