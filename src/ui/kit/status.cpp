#include "ui/kit/status.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/grid.h"
#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/widgets.h"

namespace qv {

void StatusLines::set_flash(std::string text) {
  flash = std::move(text);
  flash_until = mono_now() + kFlashDuration;
}

void StatusLines::flash_while_opening(std::string text, OpenerWatch watch, OpenerAnswers::FailureText failure) {
  set_flash(text);
  opener_answers.await(std::move(watch), std::move(text), std::move(failure));
}

void StatusLines::take_opener_answers() {
  const OpenerAnswers::Taken taken = opener_answers.take(error, flash);
  if (taken.success_set) {
    flash_until = mono_now() + kFlashDuration;
  } else if (taken.success_cleared) {
    flash_until.reset();
  }
}

BannerColors banner_colors(bool dark, Color32 accent, Color32 dark_fill) {
  if (dark) return {accent, dark_fill, fade(accent, 0.65f)};
  Color32 text = fade(accent, 0.65f);
  return {text, with_alpha(accent, 24), fade(text, 0.65f)};
}

namespace {

// The message on one line: each line break ("\r\n", "\r" or "\n") becomes one space, so what
// follows a break (the path of a written file) stands on the line too.
std::string one_line(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char ch = message[i];
    if (ch != '\r' && ch != '\n') {
      out += ch;
      continue;
    }
    if (ch == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
    out += ' ';
  }
  return out;
}

// What the test probe records of a banner or a note: its message and mark in its colours.
ProbeRecord banner_record(std::string_view mark, std::string_view message, const BannerColors& c) {
  ProbeRecord r;
  r.kind = "banner";
  r.label = message;
  r.value = mark;
  r.interactive = false;
  r.text_color = c.text;
  r.fill = c.fill;
  r.stroke = c.stroke;
  return r;
}

}  // namespace

void status_banner(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill) {
  BannerColors c = banner_colors(ui.dark, accent, dark_fill);
  BoxStyle box;
  box.fill = c.fill;
  box.stroke = c.stroke;
  box.stroke_width = 1.0f;
  box.rounding = 9.0f;
  box.margin_left = box.margin_right = 12.0f;
  box.full_width = true;
  const float full = row_space_left(ui);
  const StyledText mark_text = styled(std::string(mark)).make_strong().colored(c.text);
  const float inner = std::max(1.0f, full - box.margin_left - box.margin_right);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const std::string whole = one_line(message);
  const float room = std::max(0.0f, inner - text_size(ui, mark_text).x - spacing);
  const std::string shown = fitted_text(ui, styled(whole).colored(c.text), room);
  begin_box(ui, box);
  RowOptions row;
  row.width = inner;
  row.min_height = kStatusLineHeight;
  row.spacing = spacing;
  begin_row(ui, row);
  label(ui, mark_text);
  label(ui, styled(shown).colored(c.text));
  end_row(ui);
  ImRect rect = end_box(ui);
  const bool cut = shown != whole;
  ProbeRecord r = banner_record(mark, message, c);
  if (cut) r.tooltip = message;
  const bool hovered = ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(rect.Min, rect.Max);
  record_rect(ui, r, 0, rect.Min, rect.Max, true, hovered);
  if (cut && hovered) ImGui::SetTooltip("%s", std::string(message).c_str());
}

namespace {

// Where a note's parts stand inside it: the side margin, the gap above and below a message of
// more than one line, and the message's width beside the mark.
constexpr float kNoteSide = 12.0f;
constexpr float kNoteGap = 8.0f;

// Draws or measures in `font` (none: the current one).
template <class Do>
auto in_font(ImFont* font, Do&& what) {
  if (font) ImGui::PushFont(font);
  auto result = what();
  if (font) ImGui::PopFont();
  return result;
}

struct NoteLayout {
  StyledText mark;
  float text_x = 0;      // from the note's left edge
  float text_width = 1;  // wrapped to this
  float text_height = 0;
  float height = kStatusLineHeight;
};

NoteLayout note_layout(const Ui& ui, std::string_view mark, std::string_view message, float width) {
  NoteLayout l;
  l.mark = styled(std::string(mark)).make_strong();
  l.text_x = kNoteSide + text_size(ui, l.mark).x + ImGui::GetStyle().ItemSpacing.x;
  l.text_width = std::max(1.0f, width - l.text_x - kNoteSide);
  l.text_height = in_font(text_font(ui, styled("")), [&] {
    return ImGui::CalcTextSize(message.data(), message.data() + message.size(), false, l.text_width).y;
  });
  l.height = std::max(kStatusLineHeight, std::ceil(l.text_height + 2 * kNoteGap));
  return l;
}

}  // namespace

float status_note_height(const Ui& ui, std::string_view mark, std::string_view message, float width) {
  return note_layout(ui, mark, message, width).height;
}

void status_note(Ui& ui, std::string_view mark, std::string_view message, Color32 accent, Color32 dark_fill,
                 float width) {
  const BannerColors c = banner_colors(ui.dark, accent, dark_fill);
  const NoteLayout l = note_layout(ui, mark, message, width);
  place_next(ui, ImVec2(width, l.height));
  const ClaimedItem item = claim_item(ImVec2(width, l.height), "##status_note");
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImRect& box = item.rect;
  draw->AddRectFilled(box.Min, box.Max, to_imgui(c.fill), 9.0f);
  draw->AddRect(ImVec2(box.Min.x + 0.5f, box.Min.y + 0.5f), ImVec2(box.Max.x - 0.5f, box.Max.y - 0.5f),
                to_imgui(c.stroke), 9.0f, 0, 1.0f);
  // One line stands in the middle, as a status line's does; more start below the top gap.
  const float top = box.Min.y + std::floor((l.height - l.text_height) * 0.5f);
  in_font(text_font(ui, l.mark), [&] {
    draw->AddText(ImVec2(box.Min.x + kNoteSide, top), to_imgui(c.text), l.mark.text.c_str());
    return 0;
  });
  in_font(text_font(ui, styled("")), [&] {
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(box.Min.x + l.text_x, top), to_imgui(c.text),
                  message.data(), message.data() + message.size(), l.text_width);
    return 0;
  });
  record_rect(ui, banner_record(mark, message, c), item.id, box.Min, box.Max, true, ImGui::IsItemHovered());
  after_item(ui);
}

void status_strip(Ui& ui, std::string_view error, std::string_view success, int lines) {
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = row_space_left(ui);
  const float height = status_strip_height(lines);
  struct Line {
    std::string_view mark, text;
    Color32 accent, dark_fill;
  };
  std::vector<Line> shown;
  if (!error.empty()) shown.push_back({"!", error, kErrorAccent, kErrorDarkFill});
  if (!success.empty()) shown.push_back({"✓", success, kSuccessAccent, kSuccessDarkFill});
  const std::size_t room = static_cast<std::size_t>(std::max(lines, 0));
  if (shown.size() > room) shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(room), shown.end());
  // The lines stand on the strip's foot, so one alone sits where the last of two would.
  float y = top.y + height - status_strip_height(static_cast<int>(shown.size()));
  for (const Line& line : shown) {
    ImGui::SetCursorScreenPos(ImVec2(top.x, y));
    status_banner(ui, line.mark, line.text, line.accent, line.dark_fill);
    y += kStatusLineHeight + kStatusLineGap;
  }
  // The strip's room is the same with or without its lines.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, height));
}

namespace {
// ImGui's selectables and tabs reach half the item spacing past their box on either side, and a
// window clips its content half its side padding outside the content. The page stands this far
// out into the panel's margin on either side, padded by as much, so its content keeps its place
// and the reach of an item at its left or right edge is inside the page's clip.
float page_side_room() { return 2.0f * std::floor(ImGui::GetStyle().ItemSpacing.x * 0.5f); }
}  // namespace

void begin_status_page(Ui& ui) {
  const float room = ImGui::GetContentRegionAvail().y - status_strip_height(2) - kStatusStripGap;
  const float side = page_side_room();
  const float width = ImGui::GetContentRegionAvail().x;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(at.x - side, at.y));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(side, 0));
  // Neither a bar nor the wheel of its own: the page scrolls where its own areas do, as the
  // panel around it did.
  begin_child_area("status_page", ImVec2(width + 2 * side, std::max(1.0f, room)),
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                       ImGuiWindowFlags_AlwaysUseWindowPadding);
  ImGui::PopStyleVar();
  ui.kit.strips.emplace_back();
}

int end_status_page(Ui& ui) {
  if (ui.kit.strips.empty()) return 0;
  const KitStrip posted = std::move(ui.kit.strips.back());
  ui.kit.strips.pop_back();
  const float side = ImGui::GetCurrentWindow()->WindowPadding.x;
  const ImVec2 page_min = ImGui::GetWindowPos();
  const ImVec2 page_size = ImGui::GetWindowSize();
  ImGui::EndChild();
  // The margin the page stands out into is not content of the panel.
  ImGuiWindow* panel = ImGui::GetCurrentWindow();
  panel->DC.CursorMaxPos.x = std::min(panel->DC.CursorMaxPos.x, page_min.x + page_size.x - side);
  ImGui::SetCursorScreenPos(ImVec2(page_min.x + side, page_min.y + page_size.y + kStatusStripGap));
  status_strip(ui, posted.error, posted.success, 2);
  return (posted.error.empty() ? 0 : 1) + (posted.success.empty() ? 0 : 1);
}

std::string_view posted_error(const Ui& ui) {
  if (ui.kit.strips.empty()) return {};
  return ui.kit.strips.back().error;
}

namespace {

// The innermost page's strip takes the lines; with no page open they stand in place.
void post_status(Ui& ui, std::string_view error, std::string_view success) {
  if (ui.kit.strips.empty()) {
    status_strip(ui, error, success, 2);
    return;
  }
  KitStrip& strip = ui.kit.strips.back();
  if (!error.empty()) strip.error = error;
  if (!success.empty()) strip.success = success;
}

}  // namespace

void show_status_lines(Ui& ui, const std::string& error, std::string& flash, std::optional<Instant>& flash_until) {
  if (flash_until) {
    Instant now = ui.clock_now();
    if (now >= *flash_until) {
      flash.clear();
      flash_until.reset();
    } else {
      ui.request_repaint_after(std::chrono::duration_cast<Seconds>(*flash_until - now).count());
    }
  }
  post_status(ui, error, flash);
}

void show_status_lines(Ui& ui, StatusLines& s) {
  s.take_opener_answers();
  show_status_lines(ui, s.error, s.flash, s.flash_until);
}

void show_error_line(Ui& ui, const std::string& error) { post_status(ui, error, {}); }

void show_untimed_status_lines(Ui& ui, const std::string& error, const std::string& flash) {
  post_status(ui, error, flash);
}

}  // namespace qv
