#pragma once
// Who holds the system clipboard, as the window system itself answers: on X11 the CLIPBOARD
// selection's owner window, asked of the X server (a round trip no other program takes part
// in). Any copy, by this program or another, makes a new owner or takes the selection anew.
#include <cstdint>
#include <optional>

namespace qv {

// The owner's id while the window system is up; std::nullopt where it has no such question (no
// X11 display).
[[nodiscard]] std::optional<std::uint64_t> clipboard_owner();

}  // namespace qv
