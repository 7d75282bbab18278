// A key pressed and released between two frames (a tap on a busy machine, whose frame takes
// longer than the tap) counts: a BackSpace, an arrow or a whole Ctrl chord is seen by the next
// frames, in order with the characters typed around it, and several taps are played one a frame
// by the loop itself; a key held over frames types once a press and repeats as ImGui repeats it.
// The keys go through the callback the program installs on its window and then the GLFW back
// end's own, as GLFW calls them, into a customer's City field of the real App.
#include "app/key_taps.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/keyboard.h"
#include "app/shell.h"

namespace qv {
namespace {

class KeyTapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.frame(3);
    ASSERT_TRUE(d.click(nav_item_text(Screen::Customers)));
    ASSERT_TRUE(d.click("+ Add Customer"));
    d.frame(3);
    ASSERT_TRUE(test::click_field(d, "cust_city"));
    ASSERT_NE(ImGui::GetActiveID(), 0u) << "the City field did not take the keyboard";
  }
  void TearDown() override { frames.drain(); }

  [[nodiscard]] const ProbeItem* field() const {
    for (const ProbeItem& item : d.items())
      if (item.id == "cust_city") return &item;
    return nullptr;
  }
  [[nodiscard]] std::string city() const {
    const ProbeItem* item = field();
    return item ? item->value : "(no City field)";
  }

  int loop() { return frames.run(); }

  // Each character typed at a person's pace: its key held over a frame or two.
  void type_slowly(std::string_view text) {
    for (const char c : text) {
      keys.tap_text(std::string(1, c));
      loop();
    }
  }

  test::AppDriver d;
  test::Keyboard keys;
  test::FrameLoop frames{d};
};

TEST_F(KeyTapsTest, EachKeyTappedBetweenTwoFramesCounts) {
  type_slowly("4711");
  ASSERT_EQ(city(), "4711");
  keys.tap(GLFW_KEY_BACKSPACE);
  loop();
  EXPECT_EQ(city(), "471");
  keys.tap_text("9");
  loop();
  EXPECT_EQ(city(), "4719");
  keys.tap(GLFW_KEY_LEFT);
  loop();
  keys.tap_text("8");
  loop();
  EXPECT_EQ(city(), "47189");  // without the taps counted: "471198"
}

TEST_F(KeyTapsTest, AChordTappedWholeCountsAsTheChord) {
  type_slowly("Bengaluru");
  ASSERT_EQ(city(), "Bengaluru");
  keys.chord(GLFW_KEY_A);
  keys.tap_text("Mysuru2");
  loop();
  EXPECT_EQ(city(), "Mysuru2");  // without: "BengaluruMysuru2"

  // Characters typed before a chord go in before it: a field drops the characters of a frame
  // that has Ctrl down. Ctrl+BackSpace takes the word before the caret.
  keys.tap_text(" North");
  keys.chord(GLFW_KEY_BACKSPACE);
  loop();
  EXPECT_EQ(city(), "Mysuru2 ");
}

TEST_F(KeyTapsTest, SeveralTapsBetweenTwoFramesAllCountInOrder) {
  type_slowly("4711");
  ASSERT_EQ(city(), "4711");
  // All before one frame: two BackSpaces, Left, "8", Home, "9", End, "0".
  keys.tap(GLFW_KEY_BACKSPACE);
  keys.tap(GLFW_KEY_BACKSPACE);
  keys.tap(GLFW_KEY_LEFT);
  keys.tap_text("8");
  keys.tap(GLFW_KEY_HOME);
  keys.tap_text("9");
  keys.tap(GLFW_KEY_END);
  keys.tap_text("0");
  const int frames = loop();
  EXPECT_EQ(city(), "94870");
  // The loop drew them with no input after the first frame: one frame a press at least.
  EXPECT_GE(frames, 5);
}

TEST_F(KeyTapsTest, AKeyHeldOverFramesTypesOncePerPressAndRepeatsAsImGuiRepeats) {
  const std::string text = "Bengaluru North, Whitefield Main Road";
  type_slowly(text);
  ASSERT_EQ(city(), text);
  // Held over ten frames (1/6 s on the test clock, less than ImGui's repeat delay): once.
  keys.press(GLFW_KEY_BACKSPACE);
  d.frame(10);
  keys.release(GLFW_KEY_BACKSPACE);
  loop();
  EXPECT_EQ(city(), text.substr(0, text.size() - 1));
  // Held over forty frames: as often as ImGui repeats a key the back end alone holds down.
  keys.press(GLFW_KEY_BACKSPACE);
  d.frame(40);
  keys.release(GLFW_KEY_BACKSPACE);
  loop();
  const std::string through_ours = city();
  EXPECT_LT(through_ours.size(), text.size() - 2) << "the held key did not repeat";
  keys.key(GLFW_KEY_BACKSPACE, GLFW_PRESS, false);
  d.frame(40);
  keys.key(GLFW_KEY_BACKSPACE, GLFW_RELEASE, false);
  loop();
  const std::size_t repeats = text.size() - 1 - through_ours.size();
  EXPECT_EQ(city().size(), through_ours.size() - repeats) << "the back end alone repeats otherwise";
}

}  // namespace
}  // namespace qv
