// Saving into an INI file a person may have edited: the program's values
// replace their lines, everything else stays where it was.
#include "platform/ini_update.h"

#include <gtest/gtest.h>

namespace {

// The program's full text. Its order decides where new lines go: PassivePorts follows Port, and a
// section the file lacks is added at the end after a blank line.
constexpr char kWritten[] = "[Network]\nPort=2121\nPassivePorts=\n\n[Discovery]\nAnnounce=0\n";

// Traced for the repeated sections: Port=2121 replaces Port=21, the later Port=22 stays,
// PassivePorts=5-6 is emptied inside the second [network], and [Discovery], found nowhere, is
// appended. A section heading keeps its spelling, while a replaced line is written anew, so "
// PORT = 21" becomes "Port=2121".
TEST(IniUpdate, KeepsWhatThePersonWroteInPlace) {
  struct Case {
    const char* name;
    std::string current;
    std::string expected;
  } cases[] = {
      {"a new file is the written text", "", kWritten},
      {"comments, blank lines, unknown keys and sections stay in place",
       "; my server\n[Network]\n# the router forwards 21\nPort=21\nColour=blue\nPassivePorts=1-2\n\n"
       "[Future]\nThing=1\n\n[Discovery]\nAnnounce=1\n",
       "; my server\n[Network]\n# the router forwards 21\nPort=2121\nColour=blue\nPassivePorts=\n\n"
       "[Future]\nThing=1\n\n[Discovery]\nAnnounce=0\n"},
      {"names match without regard to case; blanks around them are no matter",
       "[ network ]\n  PORT = 21\n", "[ network ]\nPort=2121\nPassivePorts=\n\n[Discovery]\nAnnounce=0\n"},
      {"a missing key goes after the last key of its section, before what follows it",
       "[Discovery]\nAnnounce=1\n[Network]\nColour=blue\n\n; about the limits\n[Limits]\n",
       "[Discovery]\nAnnounce=0\n[Network]\nColour=blue\nPort=2121\nPassivePorts=\n\n; about the limits\n[Limits]\n"},
      {"only the first of two equal keys is read (across repeated sections), so only it is replaced",
       "[Network]\nPort=21\nPort=22\n[network]\nPassivePorts=5-6\n",
       "[Network]\nPort=2121\nPort=22\n[network]\nPassivePorts=\n\n[Discovery]\nAnnounce=0\n"},
      {"a key of an unknown section is no key of a known one",
       "[Other]\nPort=1\n", "[Other]\nPort=1\n\n" + std::string(kWritten)},
      {"a byte order mark and a last line without line feed are kept",
       "\xEF\xBB\xBF[Discovery]\nAnnounce=1",
       "\xEF\xBB\xBF[Discovery]\nAnnounce=0\n\n[Network]\nPort=2121\nPassivePorts=\n"},
  };
  // Whole texts are compared, so a lost blank line or a changed order fails too.
  for (const Case& c : cases) EXPECT_EQ(platform::UpdateIniText(c.current, kWritten), c.expected) << c.name;
}

}  // namespace
