#pragma once
// Where the program's files are, as --help and the options window tell it.
#include <string>

namespace app {

// One line "label: folder" for the shares and settings, the log, and the
// language files with the help; the labels in the current language, or in
// English before one is chosen.
std::string FileLocationsText();

}  // namespace app
