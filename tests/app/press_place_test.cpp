// A click whose press, release and the pointer's moves a slow machine polls in one frame lands
// where it went down and came up, not on the control the pointer went to; a click after the
// window moved under a still pointer lands under the pointer. The input goes through the
// callbacks the program installs on its window, as GLFW calls them.
#include "app/press_place.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <initializer_list>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"

namespace qv {
namespace {

// Input as the window system delivers it between two frames. GLFW reports each motion event's
// own place, and an entry of the pointer followed by its place (none when the place is the one
// it last reported). A move or resize of the window under the still pointer brings it to `at`
// in the window with no motion reported.
struct Step {
  enum Kind { Move, Enter, Press, Release, WindowMove, Resize } kind;
  ImVec2 at{};
  int button = GLFW_MOUSE_BUTTON_LEFT;
};

// The back end's own poll at a frame's start: the pointer where it is at that moment, and each
// button held down for that frame after a press.
struct Poll {
  bool active = false;  // false: the driver's own pointer (its clicks between the rounds)
  ImVec2 pointer{};
  std::array<bool, ImGuiMouseButton_COUNT> pressed{}, down{};
};

// The pointer rests on the first step's place; then `steps` come together, through the
// program's callbacks, and one frame polls them; then frames with no further input.
void poll_together(test::AppDriver& d, Poll& poll, std::initializer_list<Step> steps) {
  const PressCallbacks& glfw = press_callbacks();
  poll.active = true;
  poll.pointer = steps.begin()->at;
  glfw.moved(nullptr, poll.pointer.x, poll.pointer.y);
  d.frame(2);
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Move:
        poll.pointer = s.at;
        glfw.moved(nullptr, s.at.x, s.at.y);
        break;
      case Step::Enter:
        glfw.entered(nullptr, GLFW_TRUE);
        break;
      case Step::Press:
        poll.pressed[s.button] = poll.down[s.button] = true;
        glfw.button(nullptr, s.button, GLFW_PRESS, 0);
        break;
      case Step::Release:
        poll.down[s.button] = false;
        glfw.button(nullptr, s.button, GLFW_RELEASE, 0);
        break;
      case Step::WindowMove:
        poll.pointer = s.at;
        glfw.window_moved(nullptr, 100, 59);
        break;
      case Step::Resize:
        poll.pointer = s.at;
        glfw.resized(nullptr, 1280, 861);
        break;
    }
  }
  d.frame();
  poll.pressed = {};
  d.frame(3);
  poll.active = false;
  d.set_mouse(poll.pointer, false);
}

TEST(PressPlace, AClickPolledInOneFrameLandsWhereItWentDownAndCameUp) {
  test::AppDriver d;
  d.frame(3);
  const ProbeItem* customers_item = d.find(nav_item_text(Screen::Customers));
  const ProbeItem* suppliers_item = d.find(nav_item_text(Screen::Suppliers));
  ASSERT_TRUE(customers_item && suppliers_item);
  const ImVec2 customers = customers_item->centre();
  const ImVec2 suppliers = suppliers_item->centre();
  Poll poll;
  // Where the right button went down, as ImGui took it.
  ImVec2 right_down(-1, -1);
  d.on_input_polled = [&](ImGuiIO& io) {
    if (poll.active) {
      io.MousePos = poll.pointer;
      for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) io.MouseDown[b] = poll.pressed[b] || poll.down[b];
    }
    apply_press_places(io);
  };
  d.on_frame_begun = [&] {
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) right_down = ImGui::GetIO().MouseClickedPos[1];
  };

  struct Case {
    const char* name;
    std::initializer_list<Step> steps;
    Screen shown;
    ImVec2 right_down{-1, -1};
  };
  const int right = GLFW_MOUSE_BUTTON_RIGHT;
  const Case cases[] = {
      {"a click, the pointer moving on before the frame",
       {{Step::Move, customers}, {Step::Press}, {Step::Release}, {Step::Move, suppliers}},
       Screen::Customers},
      {"moving on in steps, the last move reported before the press counts",
       {{Step::Move, suppliers}, {Step::Move, customers}, {Step::Press}, {Step::Release}, {Step::Move, suppliers}},
       Screen::Customers},
      {"pressed on one entry and released on another: no click, as on a fast machine",
       {{Step::Move, customers}, {Step::Press}, {Step::Move, suppliers}, {Step::Release}},
       Screen::Dashboard},
      {"a click on a still pointer",
       {{Step::Move, suppliers}, {Step::Press}, {Step::Release}},
       Screen::Suppliers},
      {"no place reported since the pointer came in: the back end's own reading",
       {{Step::Move, customers}, {Step::Enter}, {Step::Press}, {Step::Release}, {Step::Move, suppliers}},
       Screen::Suppliers},
      {"the right button too",
       {{Step::Move, customers}, {Step::Press, {}, right}, {Step::Release, {}, right}, {Step::Move, suppliers}},
       Screen::Dashboard, customers},
      {"the window moved under the still pointer: the back end's own reading",
       {{Step::Move, customers}, {Step::WindowMove, suppliers}, {Step::Press}, {Step::Release}},
       Screen::Suppliers},
      {"the window resized under the still pointer: the back end's own reading",
       {{Step::Move, customers}, {Step::Resize, suppliers}, {Step::Press}, {Step::Release}},
       Screen::Suppliers},
      {"a motion after the window moved counts again",
       {{Step::Move, suppliers}, {Step::WindowMove, suppliers}, {Step::Move, customers}, {Step::Press},
        {Step::Release}, {Step::Move, suppliers}},
       Screen::Customers},
      {"the window moved after a click: the click keeps its place",
       {{Step::Move, customers}, {Step::Press}, {Step::Release}, {Step::WindowMove, suppliers}},
       Screen::Customers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(d.click(nav_item_text(Screen::Dashboard)));
    ASSERT_EQ(d.app().screen, Screen::Dashboard);
    right_down = ImVec2(-1, -1);
    poll_together(d, poll, c.steps);
    EXPECT_EQ(d.app().screen, c.shown);
    EXPECT_EQ(right_down.x, c.right_down.x);
    EXPECT_EQ(right_down.y, c.right_down.y);
  }
}

}  // namespace
}  // namespace qv
