/*
 * Reads one line from standard input; on a terminal a guard object silences the echo around the
 * read, while piped input is read without a prompt.
 */
#include "platform/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace platform {

namespace {

// Turns the terminal's echo off for as long as it lives.
class EchoOff {
 public:
  EchoOff() : on_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!on_) return;
    // Only the ECHO bit changes in a copy; saved_ stays as it was for the destructor.
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    if (on_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool on_;
};

}  // namespace

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadSecretLine(const std::string& prompt) {
  std::string line;
  bool read = false;
  if (InputIsTerminal()) {
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    const EchoOff quiet;
    read = static_cast<bool>(std::getline(std::cin, line));
    std::fprintf(stderr, "\n");  // the Enter that was not echoed
  } else {
    read = static_cast<bool>(std::getline(std::cin, line));
  }
  // Pressing Enter alone is a successful read and gives an empty string, not nullopt.
  if (!read && line.empty()) return std::nullopt;
  // getline drops only the "\n", so "abc\r\n" arrives here as "abc\r".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace platform
