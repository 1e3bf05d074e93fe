#pragma once
#include <string>

namespace ftp {

// Joins a command's argument to the working directory. Absolute arguments
// pass unchanged; ".." is resolved only within relative ones.
std::string ResolveFtpPath(const std::string& base, const std::string& arg, char d);

}  // namespace ftp
