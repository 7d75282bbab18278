#include "app/clipboard_owner.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace qv {

std::optional<std::uint64_t> clipboard_owner() {
  Display* display = glfwGetX11Display();
  if (!display) return std::nullopt;
  // An atom is the server's for as long as it runs; one question the first time.
  static const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  // After the program's own copy its helper window holds it; a copy by another program makes
  // that program's window the owner (the program's own copies are counted apart). None when
  // nobody holds it.
  return static_cast<std::uint64_t>(XGetSelectionOwner(display, clipboard));
}

}  // namespace qv
