// The build's own options: what runs, what prints and ends, what is refused.
#include "app/program_options.h"

#include <gtest/gtest.h>

namespace {

using Action = app::ProgramOptions::Action;

TEST(ProgramOptions, ActionsAndArguments) {
  struct Case {
    std::vector<std::string> argv;
    Action action;
    bool headless;
    std::optional<uint16_t> port;
    std::vector<std::string> args;
  } cases[] = {
      {{}, Action::kRun, false, std::nullopt, {}},
      {{"--headless", "--port", "2121", "/ADD", "/srv"}, Action::kRun, true, 2121, {"/ADD", "/srv"}},
      {{"--port", "0"}, Action::kRun, false, 0, {}},
      {{"--help", "--port", "x"}, Action::kHelp, false, std::nullopt, {}},  // help wins over what follows
      {{"-h"}, Action::kHelp, false, std::nullopt, {}},
      {{"--headless", "--version"}, Action::kVersion, true, std::nullopt, {}},
      // The word after /ADD and /DELETE is a folder even when it looks like an option.
      {{"/delete", "--help", "/ADD", "-x"}, Action::kRun, false, std::nullopt, {"/delete", "--help", "/ADD", "-x"}},
      {{"--verbose"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"-x", "--help"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", "65536"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", "21x"}, Action::kBadUsage, false, std::nullopt, {}},
      {{"--port", ""}, Action::kBadUsage, false, std::nullopt, {}},
      {{"-"}, Action::kRun, false, std::nullopt, {"-"}},  // a lone dash is no option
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
      // Options may follow the folders; after "--" nothing is an option.
      {{"/ADD", "/srv", "--headless", "-p", "2121", "x"}, Action::kRun, true, 2121, {"/ADD", "/srv", "x"}},
      {{"--", "--headless", "/DELETE", "-p"}, Action::kRun, false, std::nullopt, {"--headless", "/DELETE", "-p"}},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.argv);
    const app::ProgramOptions options = app::ParseProgramOptions(c.argv);
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.action == Action::kBadUsage, !options.error.empty()) << shown;
    if (c.action != Action::kRun) continue;
    EXPECT_EQ(options.headless, c.headless) << shown;
    EXPECT_EQ(options.port, c.port) << shown;
    EXPECT_EQ(options.args, c.args) << shown;
  }
}

TEST(ProgramOptions, UsageNamesEveryOption) {
  const std::string usage = app::UsageText("AmbrelFTPserver");
  for (const char* option : {"--headless", "--port", "/ADD", "/DELETE", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
