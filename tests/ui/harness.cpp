#include "ui/harness.h"

#include <imgui_internal.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

#include "db/database.h"
#include "db/report_reader.h"
#include "ui/kit/colors.h"
#include "ui/kit/fonts.h"
#include "ui/kit/frame_check.h"
#include "ui/kit/mono_clock.h"
#include "ui/kit/status.h"

namespace qv::test {

namespace {

// One font atlas for every harness of the test binary: building it takes a moment, and the
// contexts only read it.
struct SharedAtlas {
  ImFontAtlas atlas;
  Fonts fonts;
  SharedAtlas() {
    fonts = load_fonts(atlas);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1)));
  }
};

SharedAtlas& shared_atlas() {
  static SharedAtlas a;
  return a;
}

constexpr const char* kWindow = "Central";
const ImVec2 kPageMargin{20.0f, 16.0f};

bool is_field(const ProbeItem& i) {
  return i.kind == "text_field" || i.kind == "multiline" || i.kind == "number_field" || i.kind == "date_field";
}

bool id_matches(const ProbeItem& i, std::string_view id) {
  if (i.id == id || i.id_path == id) return true;
  std::string tail = "/" + std::string(id);
  return i.id_path.size() > tail.size() && i.id_path.compare(i.id_path.size() - tail.size(), tail.size(), tail) == 0;
}

bool is_combo_popup(const ProbeItem& i) { return i.window.rfind("##Combo", 0) == 0; }

void set_color(ImGuiStyle& s, ImGuiCol c, Color32 v) { s.Colors[c] = to_vec4(v); }

}  // namespace

PasteAnswer FakeServices::paste_read() {
  ++clipboard_reads;
  if (!clipboard_readable) return {PasteAnswer::Kind::Unreadable, {}};
  if (!clipboard_owner || *clipboard_owner == 0 || clipboard.empty()) return {};
  if (!clipboard_owner_answers) return {PasteAnswer::Kind::NoAnswer, {}};
  return {PasteAnswer::Kind::Text, clipboard.back()};
}

Harness::Harness() : Harness(HarnessOptions{}) {}

Harness::Harness(HarnessOptions options)
    : dark_(options.dark),
      window_(options.window),
      fail_on_unbalanced_(options.fail_on_unbalanced),
      wait_for_reads_(options.wait_for_reads) {
  if (options.open_database) {
    auto db = open_database();
    if (!db) {
      ADD_FAILURE() << "Harness: the database did not open: " << db.error();
    } else {
      db_.emplace(std::move(*db));
    }
  }
  previous_ctx_ = ImGui::GetCurrentContext();
  ctx_ = ImGui::CreateContext(&shared_atlas().atlas);
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = options.display;
  io.DeltaTime = 1.0f / 60.0f;
  io.MouseDoubleClickTime = 0.0f;  // two clicks in a row are two clicks, never a double click
  io.FontDefault = shared_atlas().fonts.body();
  for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
  route_imgui_clipboard(io, clipboard_);
  apply_style();
  set_test_mono_clock(Instant{} + std::chrono::hours(1000));
}

Harness::~Harness() {
  set_test_mono_clock(std::nullopt);
  ImGui::DestroyContext(ctx_);
  ImGui::SetCurrentContext(previous_ctx_ == ctx_ ? nullptr : previous_ctx_);
}

Db& Harness::db() {
  if (!db_) {
    ADD_FAILURE() << "Harness: no database (HarnessOptions::open_database is false or the open failed)";
    std::abort();
  }
  return *db_;
}

const Fonts& Harness::fonts() const { return shared_atlas().fonts; }

ImRect Harness::page_area() const {
  ImGui::SetCurrentContext(ctx_);
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  if (!window_) return ImRect(ImVec2(0, 0), display);
  return ImRect(ImVec2(kSideBarWidth + kPageMargin.x, kTopBarHeight + kPageMargin.y),
                ImVec2(display.x - kPageMargin.x, display.y - kPageMargin.y));
}

// The program's spacing and the widget looks of the two themes, so that layout and colours in
// tests are the program's.
void Harness::apply_style() {
  ImGui::SetCurrentContext(ctx_);
  ImGuiStyle& s = ImGui::GetStyle();
  s = ImGuiStyle();
  if (dark_) ImGui::StyleColorsDark(&s);
  else ImGui::StyleColorsLight(&s);
  s.ItemSpacing = ImVec2(10, 7);
  s.FramePadding = ImVec2(12, 6);
  s.FrameRounding = 8;
  s.WindowRounding = 12;
  s.AntiAliasedLinesUseTex = false;  // the screenshot rasteriser samples the atlas without filtering
  const Palette& p = palette(dark_);
  set_color(s, ImGuiCol_Text, p.text);
  set_color(s, ImGuiCol_TextDisabled, p.weak_text);
  set_color(s, ImGuiCol_Border, p.separator);
  set_color(s, ImGuiCol_Separator, p.separator);
  set_color(s, ImGuiCol_Button, dark_ ? rgb(27, 39, 61) : rgb(247, 249, 253));
  set_color(s, ImGuiCol_ButtonHovered, dark_ ? rgb(42, 61, 91) : rgb(235, 242, 255));
  set_color(s, ImGuiCol_ButtonActive, p.accent);
  set_color(s, ImGuiCol_WindowBg, dark_ ? rgb(10, 17, 30) : rgb(243, 246, 251));
  set_color(s, ImGuiCol_FrameBg, dark_ ? rgb(12, 21, 37) : rgb(255, 255, 255));
}

void Harness::set_dark(bool dark) {
  dark_ = dark;
  apply_style();
}

void Harness::show(std::function<void(Ui&)> body) {
  body_ = std::move(body);
  frame();
  settle();
}

void Harness::show_one_frame(std::function<void(Ui&)> body) {
  body_ = std::move(body);
  frame();
}

namespace {
// Two frames look alike when they drew the same widgets with the same texts in the same places.
bool same_frame(const std::vector<ProbeItem>& a, const std::vector<ProbeItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const ProbeItem& x = a[i];
    const ProbeItem& y = b[i];
    if (x.kind != y.kind || x.label != y.label || x.value != y.value || x.id_path != y.id_path ||
        x.enabled != y.enabled || x.selected != y.selected || x.min.x != y.min.x || x.min.y != y.min.y ||
        x.max.x != y.max.x || x.max.y != y.max.y || x.clip_min.x != y.clip_min.x || x.clip_min.y != y.clip_min.y ||
        x.clip_max.x != y.clip_max.x || x.clip_max.y != y.clip_max.y) {
      return false;
    }
  }
  return true;
}
}  // namespace

bool Harness::frames_until(const std::function<bool()>& done, int max_frames) {
  for (int n = 0; n < max_frames; ++n) {
    frame();
    if (done()) return true;
    if (!wait_for_report_readers(kReadBound)) return false;
  }
  return false;
}

bool Harness::frames_until_answered(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

void Harness::settle(int max_frames) {
  for (int n = 0; n < max_frames; ++n) {
    const std::vector<ProbeItem> before = probe_.items();
    frame();
    // A frame that asked to be followed at once (a list's page still being read, a search still
    // walking) is not the last word, however like the one before it looks; a timed redraw (the
    // success line's deadline, the upgrade's tenth of a second) is.
    const bool again = repaint_after_ && *repaint_after_ <= 0;
    if (!again && same_frame(before, probe_.items())) return;
  }
  // Frames that keep asking to be followed are given a bound too, long enough for a slow machine.
  for (int n = 0; n < kRedrawBound && repaint_after_ && *repaint_after_ <= 0; ++n) {
    if (wait_for_reads_ && !wait_for_report_readers(kReadBound)) return;
    frame();
  }
}

void Harness::frame(int count) {
  ImGui::SetCurrentContext(ctx_);
  for (int n = 0; n < count; ++n) {
    if (wait_for_reads_ && !wait_for_report_readers(kReadBound))
      ADD_FAILURE() << "Harness: a report read did not end within " << kReadBound.count() << " ms";
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse_;
    io.MouseDown[0] = mouse_down_;

    Ui ui;
    ui.dark = dark_;
    ui.fonts = &shared_atlas().fonts;
    ui.now = mono_now();
    ui.probe = &probe_;
    ui.clipboard = &clipboard_;
    ui.open = [this](const std::string& target) -> Result<OpenerWatch> {
      fakes_.opened.push_back(target);
      if (!fakes_.open_results.empty()) {
        Result<void> started = fakes_.open_results.front();
        fakes_.open_results.pop_front();
        if (!started) return fail(started.error());
      }
      if (fakes_.real_opener) return start_opener(target, {}, fakes_.opener_window);
      if (fakes_.open_answers.empty()) return OpenerWatch::answered({});
      OpenerWatch answered = OpenerWatch::answered(fakes_.open_answers.front());
      fakes_.open_answers.pop_front();
      return answered;
    };
    ui.pick_file = [this](const FileDialogRequest& req) -> Result<std::optional<std::filesystem::path>> {
      fakes_.dialogs.push_back(req);
      if (fakes_.dialog_results.empty()) return std::optional<std::filesystem::path>{};
      auto r = fakes_.dialog_results.front();
      fakes_.dialog_results.pop_front();
      return r;
    };

    probe_.begin_frame();
    ImGui::NewFrame();
    if (window_) {
      // The central panel of the program's window: right of the side bar, below the top bar,
      // with the panel's margins, and neither a scroll bar nor the wheel of its own.
      const ImVec2 room = central_room(io.DisplaySize);
      ImGui::SetNextWindowPos(ImVec2(kSideBarWidth, kTopBarHeight));
      ImGui::SetNextWindowSize(room);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kPageMargin);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
      ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
      ImGui::Begin(kWindow, nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav);
      ImGui::PopStyleVar(3);
    }
    // The page over its status strip, as the program's central panel draws every screen; the
    // frame check watches the body alone.
    if (window_) begin_status_page(ui);
    begin_kit_frame(ui);
    if (body_) body_(ui);
    end_kit_frame(ui);
    if (window_) end_status_page(ui);
    if (window_) ImGui::End();
    ImGui::Render();
    probe_.end_frame();
    if (fail_on_unbalanced_ && !probe_.faults().empty()) {
      std::string all;
      for (const std::string& f : probe_.faults()) all += "\n  " + f;
      ADD_FAILURE() << "Harness: frame " << frames_ << " ended with a begin but no end:" << all;
    }
    repaint_after_ = ui.repaint_after;
    ++frames_;
  }
}

void Harness::advance(double seconds) {
  advance_test_mono_clock(std::chrono::duration_cast<std::chrono::nanoseconds>(Seconds(seconds)));
  frame();
}

void Harness::park_mouse() {
  mouse_ = ImVec2(-10000, -10000);
  mouse_down_ = false;
}

void Harness::click_at(ImVec2 pos) {
  mouse_ = pos;
  mouse_down_ = false;
  frame();  // hover
  mouse_down_ = true;
  frame();  // press
  mouse_down_ = false;
  frame();  // release: the widget reports the click in this frame
  park_mouse();
  frame();  // what the click changed is on screen
  settle();
}

std::string Harness::labels_on_screen() const {
  std::string out;
  for (const auto& i : items()) {
    if (!i.interactive) continue;
    std::string shown = i.label.empty() ? "#" + i.id : i.label;
    if (!out.empty()) out += ", ";
    out += "\"" + shown + "\"";
    if (!i.enabled) out += " (disabled)";
  }
  return out.empty() ? "(none)" : out;
}

std::vector<const ProbeItem*> Harness::find_all(std::string_view label) const {
  std::vector<const ProbeItem*> out;
  for (const auto& i : items()) {
    if (i.label == label || (!i.tooltip.empty() && i.tooltip == label)) out.push_back(&i);
  }
  return out;
}

const ProbeItem* Harness::find(std::string_view label) const {
  auto all = find_all(label);
  return all.size() == 1 ? all.front() : nullptr;
}

const ProbeItem* Harness::find_id(std::string_view id) const {
  const ProbeItem* found = nullptr;
  for (const auto& i : items()) {
    if (!id_matches(i, id)) continue;
    if (found) return nullptr;
    found = &i;
  }
  return found;
}

const ProbeItem* Harness::locate(const char* what, std::string_view label, std::optional<std::size_t> nth,
                                 bool need_enabled, const std::function<bool(const ProbeItem&)>& filter) {
  std::vector<const ProbeItem*> matches;
  for (const auto& i : items()) {
    if (filter(i)) matches.push_back(&i);
  }
  std::string call = std::string(what) + "(\"" + std::string(label) + "\"" +
                     (nth ? ", " + std::to_string(*nth) : std::string()) + ")";
  if (matches.empty()) {
    ADD_FAILURE() << call << ": no widget \"" << label << "\" on screen; clickable: " << labels_on_screen();
    return nullptr;
  }
  const ProbeItem* item = nullptr;
  if (nth) {
    if (*nth >= matches.size()) {
      ADD_FAILURE() << call << ": only " << matches.size() << " widget(s) \"" << label << "\" on screen";
      return nullptr;
    }
    item = matches[*nth];
  } else {
    if (matches.size() > 1) {
      ADD_FAILURE() << call << ": " << matches.size() << " widgets \"" << label
                    << "\" on screen (ambiguous; use click_nth)";
      return nullptr;
    }
    item = matches.front();
  }
  if (need_enabled && !item->enabled) {
    ADD_FAILURE() << call << ": \"" << label << "\" is disabled";
    return nullptr;
  }
  return item;
}

namespace {

struct Span {
  float lo, hi;
};
bool overlaps(Span a, Span b) { return a.hi > b.lo && a.lo < b.hi; }
Span span(const ImRect& r, int axis) { return axis == 0 ? Span{r.Min.x, r.Max.x} : Span{r.Min.y, r.Max.y}; }

// What a user can move: a shown scroll bar, or for the vertical axis the wheel (which ImGui
// hands to the first window up the chain that takes it).
bool user_can_scroll(const ImGuiWindow* w, int axis) {
  if (axis == 0) return w->ScrollMax.x > 0 && w->ScrollbarX;
  return w->ScrollMax.y > 0 && (w->ScrollbarY || (w->Flags & ImGuiWindowFlags_NoScrollWithMouse) == 0);
}

// Whether a user could bring the rectangle into view along one axis: from the widget's own
// window outwards, every window that hides it must be one the user can scroll.
bool reachable_along(const ImGuiWindow* w, ImRect rect, int axis) {
  Span s = span(rect, axis);
  for (; w; w = w->ParentWindow) {
    if (overlaps(s, span(w->InnerClipRect, axis))) return true;
    const Span inner = span(w->InnerRect, axis);
    if (!overlaps(s, inner)) {
      if (!user_can_scroll(w, axis)) return false;
      s = inner;  // scrolled, it lands somewhere in the window's own area
      if (overlaps(s, span(w->InnerClipRect, axis))) return true;
    } else {
      s = {std::max(s.lo, inner.lo), std::min(s.hi, inner.hi)};
    }
    if ((w->Flags & ImGuiWindowFlags_ChildWindow) == 0) return false;
  }
  return false;
}

}  // namespace

bool Harness::reachable_by_user(const ProbeItem& item) const {
  ImGui::SetCurrentContext(ctx_);
  const ImGuiWindow* w = ImGui::FindWindowByName(item.window.c_str());
  if (!w) return item.visible();
  const ImRect rect(item.min, item.max);
  return reachable_along(w, rect, 0) && reachable_along(w, rect, 1);
}

namespace {

std::string control_name(const ProbeItem& i) {
  return i.kind + " \"" + (i.label.empty() ? i.id_path : i.label) + "\"";
}

std::string place_text(ImVec2 min, ImVec2 max) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(min.x) + "," + n(min.y) + ")-(" + n(max.x) + "," + n(max.y) + ")";
}

bool overlaps(ImVec2 a_min, ImVec2 a_max, ImVec2 b_min, ImVec2 b_max) {
  return a_min.x < b_max.x && b_min.x < a_max.x && a_min.y < b_max.y && b_min.y < a_max.y;
}

}  // namespace

std::vector<std::string> Harness::status_faults(const std::function<void(bool shown)>& show_texts) {
  auto controls = [this] {
    std::vector<ProbeItem> out;
    for (const ProbeItem& i : items())
      if (i.interactive) out.push_back(i);
    return out;
  };
  show_texts(true);
  frame();
  settle();
  const std::vector<ProbeItem> shown = controls();
  std::vector<ProbeItem> lines;
  for (const ProbeItem& i : items())
    if (i.kind == "banner") lines.push_back(i);
  show_texts(false);
  frame();
  settle();
  const std::vector<ProbeItem> emptied = controls();

  std::vector<std::string> faults;
  if (lines.empty()) faults.push_back("no status line shows the texts");
  for (const ProbeItem& line : lines) {
    for (const ProbeItem& c : shown) {
      if (c.visible() && overlaps(line.min, line.max, c.clip_min, c.clip_max))
        faults.push_back("the line \"" + line.label + "\" covers " + control_name(c));
    }
  }
  if (shown.size() != emptied.size()) {
    faults.push_back(std::to_string(shown.size()) + " controls with the texts, " + std::to_string(emptied.size()) +
                     " without");
    return faults;
  }
  for (std::size_t n = 0; n < shown.size(); ++n) {
    const ProbeItem& a = shown[n];
    const ProbeItem& b = emptied[n];
    if (a.id_path != b.id_path) {
      faults.push_back(control_name(a) + " stands where " + control_name(b) + " stands without the texts");
    } else if (a.min.x != b.min.x || a.min.y != b.min.y || a.max.x != b.max.x || a.max.y != b.max.y) {
      faults.push_back(control_name(a) + " at " + place_text(a.min, a.max) + " with the texts, at " +
                       place_text(b.min, b.max) + " without");
    }
  }
  return faults;
}

std::vector<std::string> Harness::unreachable() const {
  std::vector<std::string> out;
  for (const ProbeItem& i : items()) {
    if (i.interactive && !i.visible() && !reachable_by_user(i)) out.push_back(i.label.empty() ? "#" + i.id : i.label);
  }
  return out;
}

namespace {

// The widgets whose text is the widget: a text cut or overlapped is a fault, whereas a field's
// or a combo's text scrolls inside its own frame.
bool is_text_item(const ProbeItem& i) {
  static const std::string_view kinds[] = {"label", "heading", "grid_header", "pill", "button", "small_button",
                                           "link", "checkbox", "radio", "tab", "icon_button", "painted_text"};
  return std::find(std::begin(kinds), std::end(kinds), i.kind) != std::end(kinds);
}

// Sub-pixel rounding of the font's advances is no fault.
constexpr float kSlack = 1.0f;

// The part of a window that shows its content, as ImGui clips it: inside the scroll bars, less
// half the window's side padding (at least its border), before the parent's clip cuts it too.
ImRect own_clip(const ImGuiWindow* w) {
  const float side = std::max(std::floor(w->WindowPadding.x * 0.5f), w->WindowBorderSize);
  return ImRect(w->InnerRect.Min.x + side, w->InnerRect.Min.y + w->WindowBorderSize, w->InnerRect.Max.x - side,
                w->InnerRect.Max.y - w->WindowBorderSize);
}

const ImGuiWindow* cut_in(const ImGuiWindow* w, ImRect rect, int axis);

// Whether the user can scroll the window along the axis: the wheel vertically; sideways only
// by its bar, which must itself be one the user can bring into view (a list's bar below the
// page's foot moves nothing).
bool can_scroll(const ImGuiWindow* w, int axis) {
  if (!user_can_scroll(w, axis)) return false;
  if (axis == 1) return true;
  const ImRect bar = ImGui::GetWindowScrollbarRect(const_cast<ImGuiWindow*>(w), ImGuiAxis_X);
  return (w->Flags & ImGuiWindowFlags_ChildWindow) == 0 || !cut_in(w->ParentWindow, bar, 1);
}

// The window that hides the point along one axis however its windows are scrolled, or null
// when it can be brought into view. From the point's window outwards, each window shows a part
// of its content and moves it by as far as its scroll reaches either way (not at all when the
// user cannot scroll it that way); the point is in reach when one choice of those moves puts it
// inside every window's part at once.
const ImGuiWindow* hidden_in(const ImGuiWindow* w, float point, int axis) {
  float lo = 0, hi = 0;  // how far the scrolls so far can move it (towards greater coordinates)
  for (; w; w = w->ParentWindow) {
    if (can_scroll(w, axis)) {
      lo -= w->ScrollMax[axis] - w->Scroll[axis];
      hi += w->Scroll[axis];
    }
    const Span view = span(own_clip(w), axis);
    lo = std::max(lo, view.lo - point);
    hi = std::min(hi, view.hi - point);
    if (lo > hi) return w;
    if ((w->Flags & ImGuiWindowFlags_ChildWindow) == 0) return nullptr;
  }
  return nullptr;
}

// The window that cuts the rectangle along one axis: one of its sides lies past the part a
// window shows, and no scroll brings it in. A text wider than its window is not cut as long as
// each side can be scrolled to.
const ImGuiWindow* cut_in(const ImGuiWindow* w, ImRect rect, int axis) {
  const Span s = span(rect, axis);
  if (s.hi - s.lo <= 2 * kSlack) return hidden_in(w, (s.lo + s.hi) * 0.5f, axis);
  if (const ImGuiWindow* by = hidden_in(w, s.lo + kSlack, axis)) return by;
  return hidden_in(w, s.hi - kSlack, axis);
}

// The room a combo box has for its shown text: its frame less the arrow button and the
// text's padding, as ImGui 1.86 lays it out.
float combo_text_room(const ProbeItem& combo) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float height = combo.max.y - combo.min.y;
  return combo.max.x - combo.min.x - height - style.FramePadding.x;
}

}  // namespace

bool Harness::holds_list(const ImGuiWindow* w) const {
  return std::any_of(items().begin(), items().end(),
                     [w](const ProbeItem& i) { return i.kind == "grid_header" && i.window == w->Name; });
}

std::string Harness::why_cut(const ProbeItem& item) const {
  const bool text_item = is_text_item(item) && !item.label.empty();
  if (!text_item && !item.interactive) return "";
  if (text_item && item.cell_x && (item.min.x < item.cell_x->x - kSlack || item.max.x > item.cell_x->y + kSlack)) {
    return "wider than its grid cell (" + std::to_string(static_cast<int>(item.max.x - item.min.x)) + " in " +
           std::to_string(static_cast<int>(item.cell_x->y - item.cell_x->x)) + ")";
  }
  ImGui::SetCurrentContext(ctx_);
  if (item.kind == "combo" && !item.label.empty()) {
    // The shown choice is cut at the arrow unless it fits or ends in "…" (its hover text shows it whole).
    const float wide = fonts().body()->CalcTextSizeA(kBodySize, FLT_MAX, 0.0f, item.label.c_str()).x;
    if (wide > combo_text_room(item) + kSlack)
      return "cut mid-letter in its combo box (" + std::to_string(static_cast<int>(wide)) + " in " +
             std::to_string(static_cast<int>(combo_text_room(item))) + ")";
  }
  const ImGuiWindow* w = ImGui::FindWindowByName(item.window.c_str());
  if (!w) return "";
  const ImRect rect(item.min, item.max);
  if (const ImGuiWindow* by = cut_in(w, rect, 0)) return std::string("cut at the side of '") + by->Name + "' where no scroll reaches";
  // Scrolling sideways is for a list too wide for the room; anywhere else (cards, a form's grid,
  // a row of fields) a caption or a figure stands whole as its area first shows.
  if (text_item && w->ScrollbarX && !holds_list(w)) {
    const Span view = span(own_clip(w), 0);
    if (item.min.x + w->Scroll.x < view.lo - kSlack || item.max.x + w->Scroll.x > view.hi + kSlack)
      return "past the side of '" + item.window + "', which holds no list to scroll sideways to";
  }
  if (const ImGuiWindow* by = cut_in(w, rect, 1))
    return std::string("cut at the top or bottom of '") + by->Name + "' where no scroll reaches";
  return "";
}

namespace {
// A text cut off by the edge of a sideways area must stand clear of what follows the area, or
// the two read as one ("462.5(19425.00").
constexpr float kClearOfCut = 8.0f;

const ProbeItem* runs_into(const std::vector<ProbeItem>& items, const ProbeItem& cut) {
  if (!is_text_item(cut) || cut.label.empty() || !cut.visible() || cut.clip_max.x >= cut.max.x - kSlack) return nullptr;
  for (const ProbeItem& next : items) {
    if (&next == &cut || next.window == cut.window || !is_text_item(next) || next.label.empty() || !next.visible())
      continue;
    const bool level = next.clip_min.y < cut.clip_max.y && next.clip_max.y > cut.clip_min.y;
    if (level && next.clip_min.x >= cut.clip_max.x - kSlack && next.clip_min.x < cut.clip_max.x + kClearOfCut)
      return &next;
  }
  return nullptr;
}
}  // namespace

std::vector<std::string> Harness::cut_texts() const {
  std::vector<std::string> out;
  for (const ProbeItem& i : items()) {
    if (std::string why = why_cut(i); !why.empty())
      out.push_back((i.label.empty() ? i.kind + " #" + i.id : "\"" + i.label + "\"") + ": " + why);
    else if (const ProbeItem* next = runs_into(items(), i)) {
      out.push_back("\"" + i.label + "\": cut at the edge of '" + i.window + "' right before \"" + next->label + "\"");
    }
  }
  return out;
}

bool Harness::bring_into_view(const char* what, std::string_view label, const ProbeItem*& item,
                              const std::function<const ProbeItem*()>& relocate) {
  if (item && !item->visible() && !reachable_by_user(*item)) {
    ADD_FAILURE() << what << "(\"" << label << "\"): Not reachable by a user: "
                  << (item->label.empty() ? item->id : item->label);
    return false;
  }
  for (int attempt = 0; attempt < 3 && item && !item->visible(); ++attempt) {
    probe_.request_scroll_to(item->imgui_id);
    frame(2);
    settle();  // a user clicks once the scrolled page stands still
    item = relocate();
  }
  if (!item) {
    ADD_FAILURE() << what << "(\"" << label << "\"): the widget went away while scrolling to it";
    return false;
  }
  if (!item->visible()) {
    ADD_FAILURE() << what << "(\"" << label << "\"): the widget is outside the visible area";
    return false;
  }
  return true;
}

namespace {
bool clickable_with_label(const ProbeItem& i, std::string_view label) {
  return i.interactive && (i.label == label || (!i.tooltip.empty() && i.tooltip == label));
}
}  // namespace

bool Harness::click_nth(std::string_view label, std::size_t n) {
  settle();  // a user acts on what stands still
  auto filter = [label](const ProbeItem& i) { return clickable_with_label(i, label); };
  const ProbeItem* item = locate("click_nth", label, n, true, filter);
  if (!item) return false;
  if (!bring_into_view("click_nth", label, item, [&] { return locate("click_nth", label, n, true, filter); })) {
    return false;
  }
  click_at(item->centre());
  return true;
}

bool Harness::click(std::string_view label) {
  settle();  // a user acts on what stands still
  auto filter = [label](const ProbeItem& i) { return clickable_with_label(i, label); };
  const ProbeItem* item = locate("click", label, std::nullopt, true, filter);
  if (!item) return false;
  if (!bring_into_view("click", label, item, [&] { return locate("click", label, std::nullopt, true, filter); })) {
    return false;
  }
  click_at(item->centre());
  return true;
}

bool Harness::force_click(std::string_view label) {
  settle();  // a user acts on what stands still
  auto filter = [label](const ProbeItem& i) { return clickable_with_label(i, label); };
  const ProbeItem* item = locate("force_click", label, std::nullopt, false, filter);
  if (!item) return false;
  if (!bring_into_view("force_click", label, item,
                       [&] { return locate("force_click", label, std::nullopt, false, filter); })) {
    return false;
  }
  click_at(item->centre());
  return true;
}

bool Harness::hover(std::string_view label) {
  settle();  // a user acts on what stands still
  auto filter = [label](const ProbeItem& i) { return i.label == label || i.tooltip == label; };
  const ProbeItem* item = locate("hover", label, std::nullopt, false, filter);
  if (!item) return false;
  mouse_ = item->centre();
  mouse_down_ = false;
  frame(2);  // ImGui shows tooltips from the second hovered frame
  return true;
}

void Harness::press_key(ImGuiKey key) {
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[key] = true;
  frame();
  io.KeysDown[key] = false;
  frame();
}

void Harness::press_ctrl(ImGuiKey key) {
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  press_key(key);
  io.KeyCtrl = false;
  frame();
}

bool Harness::copy_from_field(std::string_view id, std::string_view text) {
  if (!type(id, text) || !focus(id)) return false;
  press_ctrl(ImGuiKey_A);
  press_ctrl(ImGuiKey_C);
  return true;
}

void Harness::keys(std::string_view text, bool enter) {
  ImGui::SetCurrentContext(ctx_);
  ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
  frame();
  if (enter) press_key(ImGuiKey_Enter);
  settle();
}

bool Harness::has_keyboard(std::string_view id) const {
  const ProbeItem* item = find_id(id);
  ImGui::SetCurrentContext(ctx_);
  return item && GImGui->ActiveId != 0 && GImGui->ActiveId == item->imgui_id;
}

bool Harness::focus(std::string_view id) {
  settle();  // a user acts on what stands still
  auto filter = [id](const ProbeItem& i) { return is_field(i) && id_matches(i, id); };
  const ProbeItem* item = locate("type", id, std::nullopt, true, filter);
  if (!item) return false;
  if (!bring_into_view("type", id, item, [&] { return locate("type", id, std::nullopt, true, filter); })) return false;

  ImGui::SetCurrentContext(ctx_);
  mouse_ = item->centre();
  frame();
  mouse_down_ = true;
  frame();
  mouse_down_ = false;
  frame();
  park_mouse();
  if (ImGui::GetActiveID() == 0) {
    ADD_FAILURE() << "type(\"" << id << "\"): the field did not take the keyboard";
    return false;
  }
  return true;
}

bool Harness::type(std::string_view id, std::string_view text, bool enter) {
  if (!focus(id)) return false;
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiID field = GImGui->ActiveId;
  io.KeyCtrl = true;
  io.KeysDown[ImGuiKey_A] = true;
  frame();
  io.KeysDown[ImGuiKey_A] = false;
  io.KeyCtrl = false;
  frame();
  if (text.empty()) {
    io.KeysDown[ImGuiKey_Delete] = true;
    frame();
    io.KeysDown[ImGuiKey_Delete] = false;
  } else {
    io.AddInputCharactersUTF8(std::string(text).c_str());
  }
  frame();
  if (enter) {
    press_key(ImGuiKey_Enter);
  }
  // Leave the field, so that it shows the stored value again from the next frame on.
  if (GImGui->ActiveId != 0 && (GImGui->ActiveId == field || GImGui->ActiveId == GImGui->InputTextState.ID)) {
    ImGui::ClearActiveID();
  }
  frame();
  settle();
  return true;
}

bool Harness::choose(std::string_view combo_id, std::string_view entry) {
  settle();  // a user acts on what stands still
  auto combo_filter = [combo_id](const ProbeItem& i) { return i.kind == "combo" && id_matches(i, combo_id); };
  const ProbeItem* combo = locate("choose", combo_id, std::nullopt, true, combo_filter);
  if (!combo) return false;
  if (!bring_into_view("choose", combo_id, combo,
                       [&] { return locate("choose", combo_id, std::nullopt, true, combo_filter); })) {
    return false;
  }
  if (!combo->selected) {
    click_at(combo->centre());
    frame();  // a new drop-down lays itself out before it shows
  }
  auto row_filter = [entry](const ProbeItem& i) { return is_combo_popup(i) && i.interactive && i.label == entry; };
  const ProbeItem* row = locate("choose", entry, std::nullopt, true, row_filter);
  if (!row) return false;
  if (!bring_into_view("choose", entry, row, [&] { return locate("choose", entry, std::nullopt, true, row_filter); })) {
    return false;
  }
  click_at(row->centre());
  return true;
}

std::vector<std::string> Harness::texts() const {
  std::vector<std::string> out;
  for (const auto& i : items()) {
    // A banner's mark and message are recorded as labels of their own; a message cut to its
    // line counts whole too, as its hover text shows it, and so does one of several lines that
    // the line shows with spaces for its breaks.
    if (i.kind == "banner") {
      if (!i.tooltip.empty() || i.label.find_first_of("\r\n") != std::string::npos) out.push_back(i.label);
      continue;
    }
    // A combo's choice too: cut to its box, it ends in "…" and shows whole as its hover text.
    if (is_field(i) || i.kind == "combo") {
      if (!i.value.empty()) out.push_back(i.value);
      continue;
    }
    if (!i.label.empty()) out.push_back(i.label);
  }
  return out;
}

bool Harness::shows(std::string_view text) const {
  for (const auto& t : texts()) {
    if (t == text) return true;
  }
  return false;
}

bool Harness::shows_containing(std::string_view part) const {
  for (const auto& t : texts()) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

bool Harness::save_screenshot(const std::filesystem::path& png) const {
  ImGui::SetCurrentContext(ctx_);
  const ImDrawData* dd = ImGui::GetDrawData();
  if (!dd || !dd->Valid) return false;
  const int w = static_cast<int>(dd->DisplaySize.x), h = static_cast<int>(dd->DisplaySize.y);
  std::vector<float> canvas(static_cast<std::size_t>(w) * h * 3, 0.0f);
  unsigned char* atlas = nullptr;
  int aw = 0, ah = 0;
  shared_atlas().atlas.GetTexDataAsRGBA32(&atlas, &aw, &ah);
  const ImTextureID atlas_id = shared_atlas().atlas.TexID;

  for (int l = 0; l < dd->CmdListsCount; ++l) {
    const ImDrawList* list = dd->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      const int cx0 = std::max(0, static_cast<int>(cmd.ClipRect.x)), cy0 = std::max(0, static_cast<int>(cmd.ClipRect.y));
      const int cx1 = std::min(w, static_cast<int>(std::ceil(cmd.ClipRect.z)));
      const int cy1 = std::min(h, static_cast<int>(std::ceil(cmd.ClipRect.w)));
      const bool font = cmd.TextureId == atlas_id;
      for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
        const ImDrawVert* v[3];
        for (int k = 0; k < 3; ++k) v[k] = &list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + e + k]];
        const float x0 = v[0]->pos.x, y0 = v[0]->pos.y, x1 = v[1]->pos.x, y1 = v[1]->pos.y, x2 = v[2]->pos.x,
                    y2 = v[2]->pos.y;
        const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
        if (std::fabs(area) < 1e-6f) continue;
        const int bx0 = std::max(cx0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
        const int by0 = std::max(cy0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
        const int bx1 = std::min(cx1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
        const int by1 = std::min(cy1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
        for (int py = by0; py < by1; ++py) {
          for (int px = bx0; px < bx1; ++px) {
            const float sx = static_cast<float>(px) + 0.5f, sy = static_cast<float>(py) + 0.5f;
            const float b0 = ((x1 - sx) * (y2 - sy) - (x2 - sx) * (y1 - sy)) / area;
            const float b1 = ((x2 - sx) * (y0 - sy) - (x0 - sx) * (y2 - sy)) / area;
            const float b2 = 1.0f - b0 - b1;
            if (b0 < 0 || b1 < 0 || b2 < 0) continue;
            float c[4];
            for (int ch = 0; ch < 4; ++ch) {
              auto comp = [ch](const ImDrawVert* vv) { return static_cast<float>((vv->col >> (8 * ch)) & 0xFF) / 255.0f; };
              c[ch] = b0 * comp(v[0]) + b1 * comp(v[1]) + b2 * comp(v[2]);
            }
            if (font) {
              const float u = b0 * v[0]->uv.x + b1 * v[1]->uv.x + b2 * v[2]->uv.x;
              const float t = b0 * v[0]->uv.y + b1 * v[1]->uv.y + b2 * v[2]->uv.y;
              const int tx = std::clamp(static_cast<int>(u * static_cast<float>(aw)), 0, aw - 1);
              const int ty = std::clamp(static_cast<int>(t * static_cast<float>(ah)), 0, ah - 1);
              const unsigned char* texel = atlas + (static_cast<std::size_t>(ty) * aw + tx) * 4;
              for (int ch = 0; ch < 4; ++ch) c[ch] *= static_cast<float>(texel[ch]) / 255.0f;
            } else {
              c[0] = c[1] = c[2] = 0.5f;
            }
            float* dst = &canvas[(static_cast<std::size_t>(py) * w + px) * 3];
            for (int ch = 0; ch < 3; ++ch) dst[ch] = dst[ch] * (1.0f - c[3]) + c[ch] * c[3];
          }
        }
      }
    }
  }
  std::vector<unsigned char> out(canvas.size());
  for (std::size_t i = 0; i < canvas.size(); ++i) {
    out[i] = static_cast<unsigned char>(std::clamp(canvas[i], 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  return stbi_write_png(png.c_str(), w, h, 3, out.data(), w * 3) != 0;
}

}  // namespace qv::test
