// After input the loop draws until two frames in a row look the same and ImGui holds no window
// back, within a small cap; with no input it draws nothing. Input polled while frames run counts
// as input that woke the loop.
#include "app/frame_settle.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"

namespace qv {
namespace {

// How many frames are drawn after one input when the frames draw these pictures in turn (the
// last one repeats).
int frames_drawn(const std::vector<std::uint64_t>& pictures) {
  SettleAfterInput s;
  s.on_input();
  int n = 0;
  bool more = true;
  while (more && n < 100) {
    more = s.drawn(pictures[std::min<std::size_t>(static_cast<std::size_t>(n), pictures.size() - 1)]);
    ++n;
  }
  return n;
}

TEST(SettleAfterInput, DrawsUntilTwoFramesInARowLookTheSame) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> pictures;
    int frames;
  };
  const Case cases[] = {
      {"nothing changes", {1}, SettleAfterInput::kMinFrames},
      // A form opened by a click: a name and a narrow field first, laid out over frames.
      {"a form lays itself out over five frames", {1, 2, 3, 4, 5, 6}, 7},
      {"a widget that changes every frame", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       SettleAfterInput::kMaxFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frames_drawn(c.pictures), c.frames);
  }
}

TEST(SettleAfterInput, OnceSettledNoFrameIsDueUntilTheNextInput) {
  SettleAfterInput s;
  s.on_input();
  while (s.drawn(7)) {
  }
  EXPECT_TRUE(s.settled());
  EXPECT_FALSE(s.drawn(8));  // idle: nothing asks for a frame
  s.on_input();
  EXPECT_FALSE(s.settled());
  EXPECT_TRUE(s.drawn(8));
}

}  // namespace
}  // namespace qv

// The loop's decision read off real ImGui frames. Time runs in ticks of one frame; while the
// loop is awake it draws a frame every tick, asleep it draws none until input wakes it, as the
// runner's glfwWaitEvents does. Input that comes while it is awake is polled by the next frame
// without a wake. The window system's button latch holds a press released within one tick
// down for that frame.
namespace qv {
namespace {

// A click on a still pointer: the pointer comes to rest on the target at tick 0, the button
// goes down at `press` and up `hold` ticks later.
struct Click {
  int press;
  int hold;
};

// The splits of a click that a slow or a fast machine makes of a hand's press and release:
// both in one frame, or the release any of the next frames after the press, with the press in
// the frame the pointer came or later.
std::vector<Click> every_split() {
  std::vector<Click> out;
  for (int press : {0, 1, 2, 3, 5})
    for (int hold : {0, 1, 2, 3, 4, 6}) out.push_back({press, hold});
  return out;
}

// Runs the loop over the click: `frame` draws one frame with the button as given and returns
// what the loop then decides (true: draw again at once). The loop is asleep when it returns.
void run_loop(SettleAfterInput& settle, Click click, const std::function<bool(bool down)>& frame) {
  const int release = click.press + click.hold;
  bool awake = false;
  for (int tick = 0; tick <= release + 4 * SettleAfterInput::kMaxFrames; ++tick) {
    const bool input = tick == 0 || tick == click.press || tick == release;
    if (!awake && !input) continue;
    if (!awake) settle.on_input();
    const bool down = tick == click.press || (tick > click.press && tick < release);
    awake = frame(down);
  }
  EXPECT_FALSE(awake) << "the loop never slept";
}

// Whether the last rendered frame drew a window whose name starts so.
bool drew_window(std::string_view name_start) {
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data && l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    if (list->_OwnerName && std::string_view(list->_OwnerName).starts_with(name_start) && list->VtxBuffer.Size > 0)
      return true;
  }
  return false;
}

std::string split_name(Click c) {
  return "press at tick " + std::to_string(c.press) + ", release " + std::to_string(c.hold) + " ticks later";
}

// The customer combo of a new invoice, clicked once with the pointer kept still: its list is on
// screen when the loop goes to sleep, however the click's press and release fall into frames.
TEST(FrameLoop, AComboOpenedByOneClickShowsItsListBeforeTheLoopSleeps) {
  test::AppDriver d;
  ASSERT_NE(test::stored_party_named(d.app().db, true, "Acme Traders"), 0);
  ASSERT_TRUE(d.click(nav_item_text(Screen::SalesInvoices)));
  ASSERT_TRUE(d.click(std::string(kRefreshLabel)));
  ASSERT_TRUE(d.click("+ New Invoice"));
  const ImVec2 away{-10000, -10000};
  d.frame(3);
  const ProbeItem* combo = nullptr;
  for (const ProbeItem& item : d.items())
    if (item.id == "inv_customer") combo = &item;
  ASSERT_NE(combo, nullptr);
  const ImVec2 on_combo = combo->centre();
  // A click beside the editor's fields closes the list again between the splits.
  const ImVec2 beside{on_combo.x + 600, on_combo.y + 60};

  SettleAfterInput settle;
  bool again = false;
  d.on_frame_begun = [&] { settle.frame_begun(ImGui::GetIO()); };
  d.on_frame_rendered = [&] { again = settle.frame_rendered(); };
  for (const Click& click : every_split()) {
    SCOPED_TRACE(split_name(click));
    run_loop(settle, click, [&](bool down) {
      d.set_mouse(on_combo, down);
      d.frame();
      return again;
    });
    EXPECT_TRUE(drew_window("##Combo_")) << "the list is not drawn";
    EXPECT_TRUE(d.shows("Acme Traders"));
    for (bool down : {false, true, false}) {
      d.set_mouse(beside, down);
      d.frame();
    }
    d.set_mouse(away, false);
    d.frame(SettleAfterInput::kMaxFrames);
    ASSERT_FALSE(drew_window("##Combo_")) << "the list did not close";
  }
}

// A bare ImGui context with its built-in font, drawing one page window per frame.
class BareImGui {
 public:
  BareImGui() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~BareImGui() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
  }
  BareImGui(const BareImGui&) = delete;
  BareImGui& operator=(const BareImGui&) = delete;

  // One frame of the loop: the pointer and button as given, the body inside the page window;
  // what the loop decides afterwards.
  bool frame(SettleAfterInput& settle, ImVec2 mouse, bool down, const std::function<void()>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    settle.frame_begun(io);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Page", nullptr, ImGuiWindowFlags_NoDecoration);
    body();
    ImGui::End();
    ImGui::Render();
    return settle.frame_rendered();
  }

 private:
  ImGuiContext* previous_;
  ImGuiContext* context_;
};

// A tab bar chooses a clicked tab in the frame after the click, and the click's own frames look
// alike: the chosen tab's page is on screen when the loop sleeps, however the click is split.
TEST(FrameLoop, ATabChosenByOneClickShowsItsPageBeforeTheLoopSleeps) {
  BareImGui imgui;
  SettleAfterInput settle;
  bool second_shown = false;
  ImVec2 first_tab, second_tab;
  auto centre = [] {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
  };
  auto body = [&] {
    second_shown = false;
    if (!ImGui::BeginTabBar("tabs")) return;
    const bool first = ImGui::BeginTabItem("First");
    first_tab = centre();
    if (first) {
      ImGui::TextUnformatted("first page");
      ImGui::EndTabItem();
    }
    second_shown = ImGui::BeginTabItem("Second");
    second_tab = centre();
    if (second_shown) {
      ImGui::TextUnformatted("second page");
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  };
  const ImVec2 away{-FLT_MAX, -FLT_MAX};
  for (const Click& click : every_split()) {
    SCOPED_TRACE(split_name(click));
    // Back on the first tab, with the pointer away, before each click.
    settle.on_input();
    imgui.frame(settle, away, false, body);
    for (bool down : {false, true, false, false}) imgui.frame(settle, first_tab, down, body);
    for (int n = 0; n < SettleAfterInput::kMaxFrames; ++n) imgui.frame(settle, away, false, body);
    ASSERT_FALSE(second_shown);
    run_loop(settle, click, [&](bool down) { return imgui.frame(settle, second_tab, down, body); });
    EXPECT_TRUE(second_shown) << "the first tab's page still stands";
  }
}


// A window that ImGui holds back in the frame it appears (while it measures itself), or opens
// only from the next frame on, keeps the loop drawing until it is on screen, though nothing else
// changes and no input comes; a window hidden for good does not keep the loop awake.
TEST(FrameLoop, AWindowStillToShowKeepsTheLoopDrawingUntilItIsOnScreen) {
  // The window comes in the third frame after the wake, where equal pictures end the count.
  constexpr int kComes = SettleAfterInput::kMinFrames - 1;
  struct Case {
    const char* name;
    std::function<void(int frame)> body;
    const char* window;  // its name's start; null: a window that never shows
    int most_frames;     // the loop sleeps after at most so many frames
  };
  const Case cases[] = {
      {"a popup opened before the code that begins it",
       [](int f) {
         if (f == kComes) ImGui::OpenPopup("menu");
         if (ImGui::BeginPopup("menu")) {
           ImGui::TextUnformatted("a row");
           ImGui::EndPopup();
         }
       },
       "##Popup_", SettleAfterInput::kMaxFrames},
      {"a popup opened after the code that begins it",
       [](int f) {
         if (ImGui::BeginPopup("menu")) {
           ImGui::TextUnformatted("a row");
           ImGui::EndPopup();
         }
         if (f == kComes) ImGui::OpenPopup("menu");
       },
       "##Popup_", SettleAfterInput::kMaxFrames},
      {"a modal",
       [](int f) {
         if (f == kComes) ImGui::OpenPopup("Notice");
         if (ImGui::BeginPopupModal("Notice", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
           ImGui::TextUnformatted("Unsaved invoice");
           ImGui::EndPopup();
         }
       },
       "Notice", SettleAfterInput::kMaxFrames},
      {"a tooltip",
       [](int f) {
         if (f < kComes) return;
         ImGui::BeginTooltip();
         ImGui::TextUnformatted("whole name");
         ImGui::EndTooltip();
       },
       "##Tooltip_", SettleAfterInput::kMaxFrames},
      {"a child out of sight below the page",
       [](int) {
         ImGui::SetCursorPos(ImVec2(10, 5000));
         ImGui::BeginChild("far", ImVec2(100, 40), true);
         ImGui::TextUnformatted("far away");
         ImGui::EndChild();
       },
       nullptr, SettleAfterInput::kMinFrames},
      {"a popup that nothing begins",
       [](int f) {
         if (f == kComes) ImGui::OpenPopup("nobody");
       },
       nullptr, kComes + 1 + SettleAfterInput::kWindowWaitFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareImGui imgui;
    SettleAfterInput settle;
    const ImVec2 away{-FLT_MAX, -FLT_MAX};
    settle.on_input();
    int frames = 0;
    while (frames < 3 * SettleAfterInput::kMaxFrames) {
      const int f = frames++;
      if (!imgui.frame(settle, away, false, [&] { c.body(f); })) break;
    }
    EXPECT_LE(frames, c.most_frames);
    if (c.window) {
      EXPECT_TRUE(drew_window(c.window)) << "the loop slept before the window showed";
    }
  }
}
}  // namespace
}  // namespace qv
