#pragma once
// The last resort of the end sequence. A session thread stuck in a system
// call (a file that never answers) outlives the engine's wait and can never
// be joined, so destroying the engine would wait for ever.
namespace app {

// Ends the process at once with code, skipping destructors. Call only after
// the shares and settings are saved.
[[noreturn]] void EndProcessNow(int code);

}  // namespace app
