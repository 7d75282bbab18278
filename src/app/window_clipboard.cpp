#include "app/window_clipboard.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <memory>
#include <string>

#include "app/selection_reader.h"
#include "app/x_errors.h"

namespace qv {

std::optional<std::uint64_t> clipboard_owner() {
  Display* display = glfwGetX11Display();
  if (!display) return std::nullopt;
  // The X library keeps the atom once asked; None (0) when nobody holds the clipboard.
  return static_cast<std::uint64_t>(XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)));
}

Clipboard window_clipboard(GLFWwindow* window) {
  Clipboard::Write write = [window](const std::string& text) { glfwSetClipboardString(window, text.c_str()); };
  Clipboard::Read read;
  if (Display* display = glfwGetX11Display()) {
    // Another program's request that fails (its window gone before the helper window's answer)
    // must not end the program, and the reader's read needs the handler to catch its own errors.
    stand_x_error_handler();
    auto reader = std::make_shared<SelectionReader>(DisplayString(display));
    read = [reader] { return reader->read(); };
  } else {
    read = [window] {
      const char* text = glfwGetClipboardString(window);
      return text ? PasteAnswer{PasteAnswer::Kind::Text, text} : PasteAnswer{};
    };
  }
  return Clipboard(std::move(write), clipboard_owner, std::move(read));
}

}  // namespace qv
