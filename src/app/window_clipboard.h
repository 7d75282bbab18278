#pragma once
// The clipboard of the program's window. A copy goes through GLFW, whose helper window then holds
// the clipboard and answers other programs from the frame loop's events. Who holds it is asked
// of the X server itself: on X11 the CLIPBOARD selection's owner window, a round trip no other
// program takes part in. Another program's copy makes its own window the owner; the program's
// own copies keep its helper window there, so they are counted apart (Clipboard). A paste of
// another program's copy asks that program on a connection of the reader's own, with a deadline
// (SelectionReader); only where there is no X11 display is it GLFW's own read.
#include <cstdint>
#include <optional>

#include "ui/kit/clipboard.h"

struct GLFWwindow;

namespace qv {

// The owner's id while the window system is up; std::nullopt where it has no such question (no
// X11 display).
[[nodiscard]] std::optional<std::uint64_t> clipboard_owner();

// The session's clipboard, for the window (GLFW is up). It keeps its own connection to the X
// server for as long as it lives (made again at a paste when the server refused it), and puts
// the program's X error handler in place (app/x_errors.h).
[[nodiscard]] Clipboard window_clipboard(GLFWwindow* window);

}  // namespace qv
