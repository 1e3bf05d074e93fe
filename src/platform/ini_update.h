#pragma once
// Saving an INI file that a person may have edited: the values the program
// writes replace their old lines in place, and everything else (comments,
// blank lines, sections and keys the program does not know, such as a newer
// version's) stays where it was. Sections and keys match as IniFile reads
// them: without regard to ASCII case, the first occurrence of a key.
#include <string>
#include <string_view>

namespace platform {

// The text to save: current (the file as it is, possibly empty) with the
// sections and keys of written ("[Section]" and "Key=Value" lines) put in.
// A key of written missing from current goes after the last key of its
// section; a missing section goes at the end.
std::string UpdateIniText(std::string_view current, std::string_view written);

}  // namespace platform
