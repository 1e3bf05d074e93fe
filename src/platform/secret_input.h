#pragma once
// Reading a secret (a password) from standard input: on a terminal the typed
// characters are not shown.
#include <optional>
#include <string>

namespace platform {

bool InputIsTerminal();
// One line without its line end; prompt goes to standard error on a
// terminal only. Nothing when the input ended before any line.
std::optional<std::string> ReadSecretLine(const std::string& prompt);

}  // namespace platform
