#pragma once
// The headless UI test harness: a Dear ImGui context with the program's embedded fonts and a
// 1280 x 820 display (the screen drawn in the room the program's central panel has there), no
// window and no renderer, over a real database in a temporary home.
// A test hands it the real screen function and drives it as a user would:
//
//   qv::test::Harness h;                               // temp home + open database
//   CustomersScreen screen(h.db());
//   h.show([&](qv::Ui& ui) { show_customers(screen, ui, h.db()); });
//   ASSERT_TRUE(h.click("+ Add Customer"));            // by visible caption (or tooltip)
//   ASSERT_TRUE(h.type("cust_name", "Acme Traders"));  // by field id
//   ASSERT_TRUE(h.choose("cust_state", "07 - Delhi")); // combo id, then the row's text
//   ASSERT_TRUE(h.click("Save"));
//   EXPECT_TRUE(h.shows("Customer saved."));           // an exact text on screen
//   h.advance(4.0);                                    // the clock moves only when told
//
// How it works. Every kit widget records its kind, caption, tooltip, id, rectangle and enabled
// state into the Ui's probe each frame; the harness reads the probe of the last complete frame.
// ImGui 1.86 polls io.MousePos / io.MouseDown, so a click is three frames (hover, press,
// release) and the harness runs one more frame afterwards so what the click changed is on
// screen when the call returns. Typing clicks the field, selects all with Ctrl+A, types the
// characters and leaves the field. A widget outside the visible part of a scroll area is
// scrolled into view first, but only where a user could scroll: a widget hidden by a window
// that shows no scroll bar (nor, vertically, takes the wheel) fails the test with "Not
// reachable by a user: <label>".
//
// Failures. click, click_nth, type and choose fail the running test (ADD_FAILURE, with the
// caption asked for and the captions on screen) and return false when the widget is missing,
// disabled, ambiguous (several widgets with that caption: use click_nth) or cannot be brought
// into view. force_click clicks a disabled widget's rectangle anyway, to show that nothing
// happens.
//
// Time. The monotonic clock (mono_now, Ui::now) is a test clock that moves only by advance();
// frames themselves take no time on it (ImGui's own timers see 1/60 s per frame). The local
// date is the platform clock's (freeze it with set_fixed_now when a test needs a fixed day).
//
// Outside services are fakes: the clipboard records what was written, and its owner is a number
// the test sets (another program copies: add to fakes().clipboard and change the owner; no
// answer from the platform: std::nullopt); the program's own clipboard counts its copies as in
// the window, a text field's Ctrl+C included, and a paste reads another owner's text from the
// fake (which may never answer). The opener records what
// was opened and answers with queued results (a start, then an answer that it opened, when
// none is queued; or the platform's own opener on a stand-in program), the file dialog
// answers with queued results (a cancel when none is queued).
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "platform/file_dialog.h"
#include "platform/result.h"
#include "support/temp_env.h"
#include "ui/kit/probe.h"
#include "ui/kit/ui.h"

namespace qv::test {

struct FakeServices {
  std::vector<std::string> clipboard;      // every text put on the clipboard, in order
  std::optional<std::uint64_t> clipboard_owner = 1;  // who holds the clipboard, as the platform says
  int clipboard_owner_asked = 0;                     // how often the program asked that
  // Whether the clipboard's owner answers a paste (with the text last put there) before the
  // read's deadline; false: it never answers. Who holds it is `clipboard_owner` (0: nobody).
  bool clipboard_owner_answers = true;
  // Whether a paste can ask the clipboard at all; false: the read has no connection to the
  // window system (Unreadable), whoever holds it.
  bool clipboard_readable = true;
  int clipboard_reads = 0;  // how often a paste asked the owner for its text
  // What the clipboard's owner answers a paste (counted in clipboard_reads).
  [[nodiscard]] PasteAnswer paste_read();
  std::vector<std::string> opened;         // every file, folder or link opened, in order
  std::deque<Result<void>> open_results;   // whether the next opens start; empty = they start
  std::deque<Result<void>> open_answers;   // what the next started opens answer later; empty = opened
  // true: opens start the platform's opener (a stand-in on PATH) and are watched as the
  // program watches them; they are still recorded in `opened`.
  bool real_opener = false;
  // The real opener's answer window (short, for an exit after it without a test that waits it out).
  std::chrono::milliseconds opener_window = kOpenerAnswerWindow;
  std::vector<FileDialogRequest> dialogs;  // every file dialog shown
  std::deque<Result<std::optional<std::filesystem::path>>> dialog_results;  // empty = cancel
};

// The program window's fixed panels around the page (a side bar on the left, a top bar): a
// screen drawn by the harness gets the room it has in the real window of the display's size.
inline constexpr float kSideBarWidth = 224.0f;
inline constexpr float kTopBarHeight = 68.0f;
[[nodiscard]] inline ImVec2 central_room(ImVec2 display) {
  return {display.x > kSideBarWidth ? display.x - kSideBarWidth : 0.0f,
          display.y > kTopBarHeight ? display.y - kTopBarHeight : 0.0f};
}

// The window sizes every screen's main road is checked at: the first size and the smallest.
inline const ImVec2 kDefaultWindow{1280, 820};
inline const ImVec2 kSmallestWindow{1024, 640};

struct HarnessOptions {
  bool dark = true;
  bool open_database = true;  // false: no database (widget-only tests)
  ImVec2 display{1280, 820};
  // false: the body opens its own windows instead of drawing inside "Central" (the whole
  // application, whose App::update lays out its own panels).
  bool window = true;
  // true: a frame that leaves a begin without its end (a row, box, scroll area, id scope,
  // grid…) fails the running test; the faults of the last frame are in kit_faults().
  bool fail_on_unbalanced = true;
  // true: before each frame the harness waits (at most kReadBound) until every report reader is
  // idle, so a report read asked in one frame is taken in the next, whatever the machine's load.
  // false: frames run while reads are on their way (a test of what a screen shows meanwhile).
  bool wait_for_reads = true;
};

// How long a frame waits for the report readers before it fails the test.
inline constexpr std::chrono::milliseconds kReadBound{20'000};
// How many frames settle() runs at most while each asks to be drawn again at once.
inline constexpr int kRedrawBound = 600;

class Harness {
 public:
  Harness();
  explicit Harness(HarnessOptions options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  [[nodiscard]] TempEnv& env() { return env_; }
  // The database in the temporary home (open_database already ran, with the schema).
  [[nodiscard]] Db& db();

  // The body drawn every frame, inside a window "Central" with the central panel's room (or
  // the whole display), above the status strip at its foot as the program draws every screen.
  void show(std::function<void(Ui&)> body);
  // The same body, drawn for one frame only: for tests that watch what each frame does while
  // work goes on between frames (show would settle past it).
  void show_one_frame(std::function<void(Ui&)> body);
  // Runs frames with the mouse and keyboard as they are.
  void frame(int count = 1);
  // Runs frames (at most `max_frames`) until `done` holds after one, with the report readers'
  // work let through between them; whether it came to hold. For tests that run frames while
  // reads are on their way (HarnessOptions::wait_for_reads false).
  bool frames_until(const std::function<bool()>& done, int max_frames = 600);
  // Runs frames a few milliseconds of real time apart until `done` holds after one, for at
  // most `limit`: for what another program (an opener) answers off the frame. Whether it held.
  bool frames_until_answered(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(10'000));
  // Runs frames until two in a row draw the same widgets in the same places and the last did
  // not ask to be drawn again at once (at most `max_frames` for the first, kRedrawBound more
  // for the second): a grid that appears fits its columns over its first frames, a list that
  // reads its rows between frames asks for the next one until they are there.
  void settle(int max_frames = 8);
  // Moves the test clock on by `seconds`, then runs one frame.
  void advance(double seconds);

  bool click(std::string_view label);
  // The n-th (0-based, in drawing order) clickable widget with this caption.
  bool click_nth(std::string_view label, std::size_t n);
  // Clicks the widget's rectangle even when it is disabled (it must still be unique).
  bool force_click(std::string_view label);
  // Moves the pointer over the widget and leaves it there for one frame (tooltips, hover looks).
  bool hover(std::string_view label);
  // Replaces the text of the field with this id (its id text or the end of its id path);
  // `enter` presses Enter afterwards (fields that act on Enter).
  bool type(std::string_view id, std::string_view text, bool enter = false);
  // Opens the combo box with this id and clicks the drop-down row with this text.
  bool choose(std::string_view combo_id, std::string_view entry);
  // Presses and releases one key (ImGuiKey_Enter, ImGuiKey_Escape, ...).
  void press_key(ImGuiKey key);
  // The same with Ctrl held (ImGuiKey_A selects all in a field, C copies, X cuts, V pastes).
  void press_ctrl(ImGuiKey key);
  // Types `text` into the field with this id, selects it all and copies it with Ctrl+C, as the
  // user copies a field's text.
  bool copy_from_field(std::string_view id, std::string_view text);
  // Clicks the field with this id and leaves it holding the keyboard.
  bool focus(std::string_view id);
  // Types into whatever holds the keyboard now, without touching the mouse (a barcode
  // scanner's keystrokes), then Enter when asked.
  void keys(std::string_view text, bool enter = false);
  // The field with this id holds the keyboard.
  [[nodiscard]] bool has_keyboard(std::string_view id) const;

  // The captions and texts on screen in the last frame, in drawing order.
  [[nodiscard]] std::vector<std::string> texts() const;
  [[nodiscard]] bool shows(std::string_view text) const;
  [[nodiscard]] bool shows_containing(std::string_view part) const;

  // Whether the page's messages move or cover a control. `show_texts(true)` puts an error and a
  // success text into the screen's state, `show_texts(false)` empties both; the frames drawn
  // after each are compared control by control (buttons, fields, combos, check boxes, tabs,
  // selectables, links: every widget a user clicks or types into). Returns one text per control
  // that moved, and per status line drawn over a control; empty when the messages hold still.
  [[nodiscard]] std::vector<std::string> status_faults(const std::function<void(bool shown)>& show_texts);

  // The clickable widgets of the last frame a user could not bring into view (see click),
  // by caption (or "#id" when they have none).
  [[nodiscard]] std::vector<std::string> unreachable() const;

  // The texts and captions of the last frame that are not shown whole: wider than the grid
  // cell they stand in (drawn over the neighbour or cut by the column), or past the edge of a
  // window, card or area that no scroll bar (nor, vertically, the wheel) brings them in from.
  // Each as "<text>: <why>"; a name cut to fit with "…" is whole in its cell and passes.
  [[nodiscard]] std::vector<std::string> cut_texts() const;

  // The widgets of the last frame.
  [[nodiscard]] const std::vector<ProbeItem>& items() const { return probe_.items(); }
  [[nodiscard]] std::vector<const ProbeItem*> find_all(std::string_view label) const;
  // The only widget with this caption (or tooltip); null when none or several.
  [[nodiscard]] const ProbeItem* find(std::string_view label) const;
  // The only widget with this id (id text or end of id path); null when none or several.
  [[nodiscard]] const ProbeItem* find_id(std::string_view id) const;

  // The repaint the last frame asked for (seconds), if any.
  [[nodiscard]] std::optional<double> repaint_after() const { return repaint_after_; }
  [[nodiscard]] FakeServices& fakes() { return fakes_; }
  // The text last put on the clipboard ("" when none).
  [[nodiscard]] std::string clipboard() const { return fakes_.clipboard.empty() ? "" : fakes_.clipboard.back(); }

  // Paints the last frame with a small software rasteriser and writes it as a PNG, so a test
  // (or a developer chasing a layout fault) can look at what a screen shows. Textures other
  // than the font atlas paint as grey boxes.
  bool save_screenshot(const std::filesystem::path& png) const;

  // Switches the theme (the style and Ui::dark) from the next frame on.
  void set_dark(bool dark);
  [[nodiscard]] bool dark() const { return dark_; }
  [[nodiscard]] int frames_run() const { return frames_; }
  // The part of the display a screen draws in: the central panel's room inside its margins.
  [[nodiscard]] ImRect page_area() const;
  // What the end-of-frame check found left open in the last frame (empty when balanced).
  [[nodiscard]] const std::vector<std::string>& kit_faults() const { return probe_.faults(); }
  [[nodiscard]] const Fonts& fonts() const;

 private:
  const ProbeItem* locate(const char* what, std::string_view label, std::optional<std::size_t> nth, bool need_enabled,
                          const std::function<bool(const ProbeItem&)>& filter);
  bool bring_into_view(const char* what, std::string_view label, const ProbeItem*& item,
                       const std::function<const ProbeItem*()>& relocate);
  // Whether a user could bring the widget into view: every window hiding it offers a scroll
  // bar or (vertically) the wheel.
  [[nodiscard]] bool reachable_by_user(const ProbeItem& item) const;
  // Why the text item is not shown whole ("" when it is).
  [[nodiscard]] std::string why_cut(const ProbeItem& item) const;
  // Whether the window holds a list: a grid with column heads.
  [[nodiscard]] bool holds_list(const ImGuiWindow* w) const;
  void click_at(ImVec2 pos);
  void park_mouse();
  void apply_style();
  [[nodiscard]] std::string labels_on_screen() const;

  TempEnv env_;
  std::optional<Db> db_;
  ImGuiContext* ctx_ = nullptr;
  Probe probe_;
  FakeServices fakes_;
  Clipboard clipboard_{[this](const std::string& t) { fakes_.clipboard.push_back(t); },
                       [this] {
                         ++fakes_.clipboard_owner_asked;
                         return fakes_.clipboard_owner;
                       },
                       [this] { return fakes_.paste_read(); }};
  std::function<void(Ui&)> body_;
  bool dark_ = true;
  bool window_ = true;
  bool fail_on_unbalanced_ = true;
  bool wait_for_reads_ = true;
  ImVec2 mouse_{-10000, -10000};
  bool mouse_down_ = false;
  std::optional<double> repaint_after_;
  int frames_ = 0;
  ImGuiContext* previous_ctx_ = nullptr;
};

}  // namespace qv::test
