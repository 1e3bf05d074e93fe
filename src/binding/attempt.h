#pragma once
// The binding's checks and calls raise their failures; a call of the file
// system hands them back as its result.
#include <exception>

#include "binding/local_files.h"
#include "ftp/file_system.h"

namespace binding {

template <class Action>
auto Attempt(Action&& action) -> ftp::TResult<decltype(action())> {
  try {
    return action();
  } catch (const NameTaken& e) {
    return ftp::TFailure{e.what(), true};
  } catch (const std::exception& e) {
    return ftp::TFailure{e.what()};
  }
}

}  // namespace binding
