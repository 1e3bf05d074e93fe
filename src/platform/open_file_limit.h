#pragma once
// The process's limit of open descriptors.
#include <cstddef>

namespace platform {

// Raises the soft limit to the hard one (a desktop starts programs with a
// soft limit of 1024 and a far higher hard one); returns the soft limit now
// in force.
std::size_t RaiseOpenFileLimit();

}  // namespace platform
