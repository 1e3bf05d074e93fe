#pragma once
// --set-password: a new access password from standard input (asked twice on
// a terminal, without echo), stored only as its hash in the text settings
// file; an empty one removes the password. A running copy is told to take
// the new one over. Works without a display.
namespace app {

// The process's exit code: 0 when stored, 1 otherwise (the reason is on
// standard error).
int SetPasswordFromInput();

}  // namespace app
