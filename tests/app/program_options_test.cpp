// The build's own options: what runs, what prints and ends, what is refused.
#include "app/program_options.h"
#include "app/usage_text.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

using Action = app::ProgramOptions::Action;
using Verb = app::ShareRequest::Verb;
using Requests = std::vector<app::ShareRequest>;

// Each row pairs the arguments, without the program's name, with the expected outcome. Rows that
// do not run are compared by action and error only.
TEST(ProgramOptions, ActionsAndArguments) {
  struct Case {
    std::vector<std::string> argv;
    Action action;
    bool headless;
    // Empty means that no port was given, which differs from an explicit 0. The type ends at
    // 65535, so the row with 65536 must be refused rather than wrap round to 0.
    std::optional<uint16_t> port;
    // In command line order, each with its verb, folder, name and full-control flag. Folders
    // arrive absolute and normalised: "/srv//x" becomes "/srv/x", and "-p" is resolved against the
    // current directory. --remove-share keeps its word in both forms, as a resolved path and as
    // typed, so "Music" can be matched as either a folder or a name.
    Requests requests;
  } cases[] = {
      {{}, Action::kRun, false, std::nullopt, {}},
      {{"--headless", "--port", "2121", "/ADD", "/srv/"}, Action::kRun, true, 2121, {{Verb::kAdd, "/srv", {}, false}}},
      {{"--port", "0"}, Action::kRun, false, 0, {}},
      {{"--help", "--port", "x"}, Action::kHelp, false, std::nullopt, {}},  // help wins over what follows
      {{"-h"}, Action::kHelp, false, std::nullopt, {}},
      {{"--headless", "--version"}, Action::kVersion, true, std::nullopt, {}},
      // The word after /ADD and /DELETE is a folder even when it looks like an option.
      {{"/delete", "/a/--help", "/ADD", "/b/-x"},
       Action::kRun,
       false,
       std::nullopt,
       {{Verb::kDelete, "/a/--help", {}, false}, {Verb::kAdd, "/b/-x", {}, false}}},
      {{"--list-shares", "--add-share", "/srv//x", "--full-control", "--name", "--X", "--remove-share", "Music"},
       Action::kRun,
       false,
       std::nullopt,
       {{Verb::kListShares, {}, {}, false},
        {Verb::kAddShare, "/srv/x", "--X", true},
        {Verb::kRemoveShare, (std::filesystem::current_path() / "Music").string(), "Music", false}}},
      // A request without its word is refused, not ignored.
      {{"/ADD"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"/srv", "/delete"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"/ADD", ""}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--add-share"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--remove-share"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--add-share", "/srv", "--name"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--name", "x", "--add-share", "/srv"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"/ADD", "/srv", "--full-control"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--verbose"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"-x", "--help"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", "65536"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", "21x"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", ""}, Action::kBadUsage, false, std::nullopt, {}},
      {{"-", "word"}, Action::kRun, false, std::nullopt, {}},  // a lone dash is no option; words are ignored
      // The forms command-line users expect of a port option.
      {{"--port=2121"}, Action::kRun, false, 2121, {}},
      {{"-p", "21"}, Action::kRun, false, 21, {}},
      {{"-p21", "--headless"}, Action::kRun, true, 21, {}},
      {{"--po", "990"}, Action::kRun, false, 990, {}},  // an unambiguous abbreviation
      {{"-p"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port="}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port=-1"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--headless=1"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--h"}, Action::kBadUsage, false, std::nullopt, {}},  // --help or --headless?
      {{"--add-share="}, Action::kBadUsage, false, std::nullopt, {}},
      // Options may follow the requests; after "--" nothing is an option.
      {{"/ADD", "/srv", "--headless", "-p", "2121", "--add-share=/x", "--name=X"},
       Action::kRun,
       true,
       2121,
       {{Verb::kAdd, "/srv", {}, false}, {Verb::kAddShare, "/x", "X", false}}},
      {{"--", "--headless", "/DELETE", "-p"}, Action::kRun, false, std::nullopt, {{Verb::kDelete, (std::filesystem::current_path() / "-p").string(), {}, false}}},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.argv);
    const app::ProgramOptions options = app::ParseProgramOptions(c.argv);
    EXPECT_EQ(options.action, c.action) << shown;
    // Checks both directions: a refusal must carry a message, and running, help and version must
    // not.
    EXPECT_EQ(options.action == Action::kBadUsage, !options.error.empty()) << shown;
    // Help, version and refused rows end here; their remaining columns are not compared.
    if (c.action != Action::kRun) continue;
    EXPECT_EQ(options.headless, c.headless) << shown;
    EXPECT_EQ(options.port, c.port) << shown;
    // Compares whole lists, so a missing, extra or reordered request fails as well as a wrong
    // field.
    EXPECT_EQ(options.requests, c.requests) << shown;
  }
}

// In each language the usage names every option and fits 79 columns.
TEST(ProgramOptions, UsageNamesEveryOption) {
  for (const std::string language : {"english", "russian"}) {
    // The language applies to the whole process, so it is set before the text is built and changed
    // again right after. The checks below work on the finished string and do not depend on the
    // language in force.
    texts::ApplyLanguage(std::string(AMBREL_LANG_SOURCE_DIR) + "/" + language + ".lng");
    const std::string usage = app::UsageText("AmbrelFTPserver");
    texts::ApplyLanguage("");
    // Option names are looked up untranslated, so a language file that translates or drops one
    // fails here.
    for (const char* option : {"--headless", "--port", "/ADD", "/DELETE", "--list-shares", "--add-share", "--name",
                               "--full-control", "--remove-share", "--help", "--version"})
      EXPECT_NE(usage.find(option), std::string::npos) << language << ": " << option;
    // getline strips the newline, so it takes no part in the width or the trailing space check.
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
      // Counts characters, not bytes, by skipping UTF-8 continuation bytes, which have the form
      // 10xxxxxx. A Cyrillic letter such as D0 94 counts once: D0 masks to C0 and is counted, 94
      // masks to 80 and is not. Counting bytes would make Russian lines look nearly twice as wide.
      const auto columns = std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; });
      EXPECT_LE(columns, 79) << language << ": " << line;
      // An empty line passes, because ends_with is false for it.
      EXPECT_FALSE(line.ends_with(' ')) << language << ": " << line;
    }
  }
}

}  // namespace
