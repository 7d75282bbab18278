// A click whose press, release and the pointer's moves a slow machine polls in one frame lands
// where it went down and came up, not on the control the pointer went to.
#include "app/press_place.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <initializer_list>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"

namespace qv {
namespace {

// Input as the window system delivers it between two frames.
struct Step {
  enum Kind { Move, Press, Release } kind;
  ImVec2 at;
};

// The pointer rests on the first step's place; then `steps` come together and are polled by one
// frame as the back end polls them (the pointer where it went last, the button held down for
// that frame after a press), the program's loop handing each press and release to `place`; then
// frames with no further input.
void poll_together(test::AppDriver& d, PressPlace& place, std::initializer_list<Step> steps) {
  ImVec2 at = steps.begin()->at;
  d.set_mouse(at, false);
  d.frame(2);
  bool pressed = false;
  bool down = false;
  for (const Step& s : steps) {
    at = s.at;
    if (s.kind == Step::Press) {
      pressed = down = true;
      place.pressed(at);
    } else if (s.kind == Step::Release) {
      down = false;
      place.released(at);
    }
  }
  d.set_mouse(at, pressed || down);
  d.frame();
  d.set_mouse(at, down);
  d.frame(3);
}

TEST(PressPlace, AClickPolledInOneFrameLandsWhereItWentDownAndCameUp) {
  test::AppDriver d;
  d.frame(3);
  const ProbeItem* customers_item = d.find(nav_item_text(Screen::Customers));
  const ProbeItem* suppliers_item = d.find(nav_item_text(Screen::Suppliers));
  ASSERT_TRUE(customers_item && suppliers_item);
  const ImVec2 customers = customers_item->centre();
  const ImVec2 suppliers = suppliers_item->centre();
  PressPlace place;
  d.on_input_polled = [&](ImGuiIO& io) { place.apply(io); };

  struct Case {
    const char* name;
    std::initializer_list<Step> steps;
    Screen shown;
  };
  const Case cases[] = {
      {"a click, the pointer moving on before the frame",
       {{Step::Move, customers}, {Step::Press, customers}, {Step::Release, customers}, {Step::Move, suppliers}},
       Screen::Customers},
      {"pressed on one entry and released on another: no click, as on a fast machine",
       {{Step::Move, customers}, {Step::Press, customers}, {Step::Move, suppliers}, {Step::Release, suppliers}},
       Screen::Dashboard},
      {"a click on a still pointer",
       {{Step::Move, suppliers}, {Step::Press, suppliers}, {Step::Release, suppliers}},
       Screen::Suppliers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(d.click(nav_item_text(Screen::Dashboard)));
    ASSERT_EQ(d.app().screen, Screen::Dashboard);
    poll_together(d, place, c.steps);
    EXPECT_EQ(d.app().screen, c.shown);
  }
}

}  // namespace
}  // namespace qv
