#pragma once
// Who holds the system clipboard, as the window system itself answers: on X11 the CLIPBOARD
// selection's owner window, asked of the X server (a round trip no other program takes part
// in). Another program's copy makes its own window the owner; the program's own copies keep
// its helper window there, so they are counted apart (Clipboard).
#include <cstdint>
#include <optional>

namespace qv {

// The owner's id while the window system is up; std::nullopt where it has no such question (no
// X11 display).
[[nodiscard]] std::optional<std::uint64_t> clipboard_owner();

}  // namespace qv
