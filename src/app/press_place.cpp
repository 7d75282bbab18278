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

}  // namespace

const PressCallbacks& press_callbacks() {
  static constexpr PressCallbacks callbacks{on_moved, on_entered, on_button};
  return callbacks;
}

void install_press_callbacks(GLFWwindow* window) {
  const PressCallbacks& c = press_callbacks();
  glfwSetCursorPosCallback(window, c.moved);
  glfwSetCursorEnterCallback(window, c.entered);
  glfwSetMouseButtonCallback(window, c.button);
}

void apply_press_places(ImGuiIO& io) { press_place().apply(io); }

}  // namespace qv
