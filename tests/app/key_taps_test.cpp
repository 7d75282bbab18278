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
#include "app/frame_settle.h"
#include "app/shell.h"

namespace qv {
namespace {

// The window system's key and character events, as GLFW hands them to the callback the program
// installs and then to the ImGui back end's own (imgui_impl_glfw.cpp: ImGui_ImplGlfw_KeyCallback
// calls ours first, then sets io.KeysDown and the modifiers from it; ImGui_ImplGlfw_CharCallback
// queues the character).
class Keyboard {
 public:
  // The key map the back end sets at its start.
  Keyboard() {
    ImGuiIO& io = ImGui::GetIO();
    const int map[][2] = {{ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
                          {ImGuiKey_RightArrow, GLFW_KEY_RIGHT}, {ImGuiKey_UpArrow, GLFW_KEY_UP},
                          {ImGuiKey_DownArrow, GLFW_KEY_DOWN},   {ImGuiKey_PageUp, GLFW_KEY_PAGE_UP},
                          {ImGuiKey_PageDown, GLFW_KEY_PAGE_DOWN}, {ImGuiKey_Home, GLFW_KEY_HOME},
                          {ImGuiKey_End, GLFW_KEY_END},          {ImGuiKey_Insert, GLFW_KEY_INSERT},
                          {ImGuiKey_Delete, GLFW_KEY_DELETE},    {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE},
                          {ImGuiKey_Space, GLFW_KEY_SPACE},      {ImGuiKey_Enter, GLFW_KEY_ENTER},
                          {ImGuiKey_Escape, GLFW_KEY_ESCAPE},    {ImGuiKey_KeyPadEnter, GLFW_KEY_KP_ENTER},
                          {ImGuiKey_A, GLFW_KEY_A},              {ImGuiKey_C, GLFW_KEY_C},
                          {ImGuiKey_V, GLFW_KEY_V},              {ImGuiKey_X, GLFW_KEY_X},
                          {ImGuiKey_Y, GLFW_KEY_Y},              {ImGuiKey_Z, GLFW_KEY_Z}};
    for (const auto& m : map) io.KeyMap[m[0]] = m[1];
  }

  // A key event; X11 passes the modifiers held before it. `ours` false: only the back end's
  // callback, as a program without the program's own one.
  void key(int key, int action, bool ours = true) {
    ImGuiIO& io = ImGui::GetIO();
    int mods = 0;
    if (io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL]) mods |= GLFW_MOD_CONTROL;
    if (io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT]) mods |= GLFW_MOD_SHIFT;
    if (io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT]) mods |= GLFW_MOD_ALT;
    if (ours) key_tap_callback()(nullptr, key, 0, action, mods);
    if (action == GLFW_PRESS) io.KeysDown[key] = true;
    if (action == GLFW_RELEASE) io.KeysDown[key] = false;
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
  }
  void press(int k) { key(k, GLFW_PRESS); }
  void release(int k) { key(k, GLFW_RELEASE); }
  void tap(int k) {
    press(k);
    release(k);
  }
  // Ctrl down, the key down and up, Ctrl up.
  void chord(int k) {
    press(GLFW_KEY_LEFT_CONTROL);
    tap(k);
    release(GLFW_KEY_LEFT_CONTROL);
  }
  // Each character of `text` (digits, letters, space) tapped: its key down, the character (GLFW
  // gives it right after the press), its key up; a capital with Shift held around it.
  void tap_text(std::string_view text) {
    for (const char c : text) {
      const bool capital = c >= 'A' && c <= 'Z';
      int k = GLFW_KEY_SPACE;
      if (c >= '0' && c <= '9') k = GLFW_KEY_0 + (c - '0');
      if (c >= 'a' && c <= 'z') k = GLFW_KEY_A + (c - 'a');
      if (capital) k = GLFW_KEY_A + (c - 'A');
      if (capital) press(GLFW_KEY_LEFT_SHIFT);
      press(k);
      ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(c));
      release(k);
      if (capital) release(GLFW_KEY_LEFT_SHIFT);
    }
  }
};

class KeyTapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.on_input_polled = [](ImGuiIO& io) { apply_key_taps(io); };
    d.on_frame_begun = [this] { settle.frame_begun(ImGui::GetIO()); };
    d.on_frame_rendered = [this] { again = settle.frame_rendered(key_taps_pending()); };
    d.frame(3);
    ASSERT_TRUE(d.click(nav_item_text(Screen::Customers)));
    ASSERT_TRUE(d.click("+ Add Customer"));
    d.frame(3);
    const ProbeItem* city = field();
    ASSERT_NE(city, nullptr);
    // A click in the field: it takes the keyboard.
    d.set_mouse(city->centre(), false);
    d.frame();
    d.set_mouse(city->centre(), true);
    d.frame();
    d.set_mouse(city->centre(), false);
    d.frame();
    d.set_mouse({-10000, -10000}, false);
    d.frame(2);
    ASSERT_NE(ImGui::GetActiveID(), 0u) << "the City field did not take the keyboard";
  }
  // No press or character is left for the next test (the program's one KeyTaps lives on).
  void TearDown() override {
    for (int i = 0; i < 100 && key_taps_pending(); ++i) d.frame();
    EXPECT_FALSE(key_taps_pending());
  }

  [[nodiscard]] const ProbeItem* field() const {
    for (const ProbeItem& item : d.items())
      if (item.id == "cust_city") return &item;
    return nullptr;
  }
  [[nodiscard]] std::string city() const {
    const ProbeItem* item = field();
    return item ? item->value : "(no City field)";
  }

  // The events given came between two frames; the loop runs as the program's does from there,
  // drawing frames at once until it would wait for input. The frames it drew.
  int loop() {
    settle.on_input();
    again = true;
    int frames = 0;
    while (again && frames < 200) {
      d.frame();
      ++frames;
      if (d.repaint_after() && *d.repaint_after() <= 0) again = true;
    }
    EXPECT_FALSE(again) << "the loop did not settle";
    return frames;
  }

  // Each character typed at a person's pace: its key held over a frame or two.
  void type_slowly(std::string_view text) {
    for (const char c : text) {
      keys.tap_text(std::string(1, c));
      loop();
    }
  }

  test::AppDriver d;
  Keyboard keys;
  SettleAfterInput settle;
  bool again = false;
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
