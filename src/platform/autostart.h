#pragma once
// The entry that makes the desktop session start the program at login:
// $XDG_CONFIG_HOME/autostart/AmbrelFTPserver.desktop (~/.config by default).
// It is present exactly while the program is to start with the session.
#include <optional>
#include <string>

namespace platform {

// Full name of the entry; empty when neither XDG_CONFIG_HOME nor HOME says
// where the user's configuration lives.
std::string AutostartEntryPath();

// Creates or replaces the entry so that it starts the executable at
// executable_path. False when it cannot be written.
bool WriteAutostartEntry(const std::string& executable_path);

// Removes the entry; nothing happens when there is none.
void RemoveAutostartEntry();

// The executable path that the entry starts; nothing when there is no entry
// or it names no program.
std::optional<std::string> ReadAutostartEntry();

}  // namespace platform
