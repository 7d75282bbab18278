#include "app/press_place.h"

#include <GLFW/glfw3.h>

namespace qv {
namespace {

// The program has one window; GLFW's callbacks carry no state of ours.
PressPlace& press_place() {
  static PressPlace place;
  return place;
}

void on_moved(GLFWwindow*, double x, double y) {
  press_place().moved(ImVec2(static_cast<float>(x), static_cast<float>(y)));
}

// GLFW reports the place of an entry right after the entry itself.
void on_entered(GLFWwindow*, int) { press_place().crossed(); }

void on_button(GLFWwindow*, int button, int action, int) {
  // The buttons the back end hands to ImGui.
  if (button < 0 || button >= ImGuiMouseButton_COUNT) return;
  if (action == GLFW_PRESS) press_place().pressed();
  else if (action == GLFW_RELEASE) press_place().released();
}

// The window's callbacks installed before ours, which ours pass on to.
struct Previous {
  GLFWwindowposfun window_moved = nullptr;
  GLFWwindowsizefun resized = nullptr;
};
Previous& previous() {
  static Previous callbacks;
  return callbacks;
}

// A window manager's keyboard move, a tiling shortcut or a monitor change moves the window under
// a pointer that stays still, and the X server reports no motion for it: the last motion's
// place is no longer the pointer's place in the window.
void on_window_moved(GLFWwindow* window, int x, int y) {
  press_place().crossed();
  if (previous().window_moved) previous().window_moved(window, x, y);
}

// A resize from the top or left edge moves the content under the pointer likewise.
void on_resized(GLFWwindow* window, int width, int height) {
  press_place().crossed();
  if (previous().resized) previous().resized(window, width, height);
}

}  // namespace

const PressCallbacks& press_callbacks() {
  static constexpr PressCallbacks callbacks{on_moved, on_entered, on_button, on_window_moved, on_resized};
  return callbacks;
}

void install_press_callbacks(GLFWwindow* window) {
  const PressCallbacks& c = press_callbacks();
  glfwSetCursorPosCallback(window, c.moved);
  glfwSetCursorEnterCallback(window, c.entered);
  glfwSetMouseButtonCallback(window, c.button);
  // Installed twice, ours would call themselves.
  if (GLFWwindowposfun before = glfwSetWindowPosCallback(window, c.window_moved); before != c.window_moved)
    previous().window_moved = before;
  if (GLFWwindowsizefun before = glfwSetWindowSizeCallback(window, c.resized); before != c.resized)
    previous().resized = before;
}

void apply_press_places(ImGuiIO& io) { press_place().apply(io); }

}  // namespace qv
