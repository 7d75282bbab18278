#pragma once
// Opening a file, a folder or a link with the desktop's default application: xdg-open on
// Linux, open on macOS. The opener is started with an argument vector (posix_spawnp), never
// through a shell, so a target holding spaces, quotes, "&" or "$" reaches it unchanged.
#include <chrono>
#include <string>

#include "platform/result.h"

namespace qv {

// How long open_with_default_app waits for the opener to report a failure of its own.
inline constexpr std::chrono::milliseconds kOpenerGrace{500};

// The program that opens targets on this platform ("xdg-open" or "open").
[[nodiscard]] const char* default_opener();

// Starts the default opener on `target` and returns without waiting for the viewer.
//
// The opener is given at most `grace` to finish: an opener that exits within it with a
// non-zero status (no handler, no desktop) is reported as "{opener} exited with status {n}";
// one that is still running then has started the viewer, or runs it in the foreground, and
// counts as opened. Either way the child is reaped (at once, or by a background thread that
// waits for it), so no zombie is left and the GUI never blocks for longer than the grace.
// Errors: "Nothing to open" for an empty target, "Could not run {opener}: {reason}" when it
// cannot be started. A target that begins with "-" is passed as "./-..." so that it is never
// read as an option.
[[nodiscard]] Result<void> open_with_default_app(const std::string& target,
                                                 std::chrono::milliseconds grace = kOpenerGrace);

}  // namespace qv
