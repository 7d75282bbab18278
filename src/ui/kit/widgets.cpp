/*
 * Builds the kit's widgets on top of ImGui. Each widget measures itself, asks place_next for a
 * spot in the innermost kit row, and draws, either through an ImGui widget or by hand with the
 * window draw list. It then fills a ProbeRecord for record_item or record_rect and, for most
 * widgets, calls after_item. Text helpers resolve font and colour from a StyledText and push them
 * only around the drawing. Buttons draw their own frame so the chosen colours can be reported, and
 * fields wrap ImGui inputs behind hidden labels built from the caller's id. begin_combo pushes a
 * top-down barrier row that end_combo pops, so end_combo must follow each begin_combo that
 * returned true.
 */
#include "ui/kit/widgets.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/dates.h"
#include "ui/kit/grid.h"
#include "ui/kit/layout.h"
#include "ui/kit/probe.h"

namespace qv {

namespace {

// Pushes a font for its own lifetime and pops it on destruction. A null font pushes nothing, so a
// null result from text_font or ui.font can be passed without checking; copying is deleted so the
// pop cannot run twice.
class FontScope {
 public:
  explicit FontScope(ImFont* f) : pushed_(f != nullptr) {
    if (pushed_) ImGui::PushFont(f);
  }
  ~FontScope() {
    if (pushed_) ImGui::PopFont();
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  bool pushed_;
};

// Wraps BeginDisabled/EndDisabled around a scope only when `disabled` is true; copying is deleted
// so the end call cannot run twice.
class DisabledScope {
 public:
  explicit DisabledScope(bool disabled) : on_(disabled) {
    if (on_) ImGui::BeginDisabled();
  }
  ~DisabledScope() {
    if (on_) ImGui::EndDisabled();
  }
  DisabledScope(const DisabledScope&) = delete;
  DisabledScope& operator=(const DisabledScope&) = delete;

 private:
  bool on_;
};

// The current ImGui style colour as the kit's Color32, so theme colours can be mixed with palette
// colours and recorded in the probe.
Color32 style_color(ImGuiCol c) { return from_vec4(ImGui::GetStyleColorVec4(c)); }

// A label that shows no text, so ImGui identifies the widget by `id` alone and nothing visible is
// drawn beside the field.
std::string hidden_label(std::string_view id) { return "##" + std::string(id); }

// Advances the innermost row past a rectangle drawn without after_item, as begin_combo does. With
// no rows, or a top-down row, nothing changes; otherwise next_x moves past the rectangle plus
// spacing, the row height grows to cover it and the item count rises.
void finish_rect(Ui& ui, ImVec2 min, ImVec2 max) {
  if (ui.kit.rows.empty() || ui.kit.rows.back().flow == Flow::TopDown) return;
  KitRow& row = ui.kit.rows.back();
  // A right-to-left row places its next item left of this one, e.g. min.x 300 with spacing 8 gives
  // next_x 292.
  if (row.flow == Flow::RightToLeft) row.next_x = min.x - row.spacing;
  else row.next_x = max.x + row.spacing;
  // Height is measured from the row's origin, so an item standing lower still lifts the row height
  // to its bottom.
  row.height = std::max(row.height, max.y - row.origin.y);
  ++row.count;
}

// A negative width asks for the rest of the row, e.g. -1 with 180 left gives 180; zero or positive
// widths are used as given.
float field_width(const Ui& ui, float width) { return width < 0 ? row_space_left(ui) : width; }

}  // namespace

// ---- Text -------------------------------------------------------------------------------

Color32 text_color(const Ui& ui, const StyledText& t) {
  // Precedence: an explicit colour, then weak, then strong, then the style's normal text colour,
  // so weak wins when both weak and strong are set.
  if (t.color) return *t.color;
  const Palette& p = palette(ui.dark);
  if (t.weak) return p.weak_text;
  if (t.strong) return ui.dark ? p.strong_text : kInk;
  return style_color(ImGuiCol_Text);
}

ImFont* text_font(const Ui& ui, const StyledText& t) {
  // Monospace ignores size and strong; with no font set it yields null, which FontScope treats as
  // keeping the current font.
  if (t.mono) return ui.fonts ? ui.fonts->mono : nullptr;
  return ui.font(t.size, t.strong);
}

ImVec2 text_size(const Ui& ui, const StyledText& t) {
  FontScope font(text_font(ui, t));
  return ImGui::CalcTextSize(t.text.data(), t.text.data() + t.text.size());
}

// Measures in the same font it draws with, so the size given to place_next matches the drawn text.
// A wrapping text is measured at the width left in the row (at least 1), the same width the wrap
// position uses below.
ImRect label(Ui& ui, const StyledText& t, const char* kind) {
  FontScope font(text_font(ui, t));
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  ImVec2 size = t.wrap ? ImGui::CalcTextSize(b, e, false, std::max(1.0f, row_space_left(ui)))
                       : ImGui::CalcTextSize(b, e);
  place_next(ui, size);
  ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(text_color(ui, t)));
  if (t.wrap) {
    // The wrap position is window-local, so it is taken from GetCursorPosX after place_next has
    // moved the cursor.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, row_space_left(ui)));
    ImGui::TextUnformatted(b, e);
    ImGui::PopTextWrapPos();
  } else {
    ImGui::TextUnformatted(b, e);
  }
  ImGui::PopStyleColor();
  ProbeRecord r;
  r.kind = kind;
  r.label = t.text;
  r.interactive = false;
  // Recorded as non-interactive, with the colour it was actually drawn in.
  r.text_color = text_color(ui, t);
  record_item(ui, r);
  after_item(ui);
  // The rectangle is ImGui's last item, the TextUnformatted just drawn.
  return ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

namespace {
// The lead drawn before every bullet item's text; its width is taken off the wrap width in both
// bullet functions.
constexpr const char* kBulletLead = "  \u2022 ";
// The text's width beside its bullet in `width`, in the text's font (pushed).
float bullet_text_width(float width) { return std::max(1.0f, width - ImGui::CalcTextSize(kBulletLead).x); }
}  // namespace

// Uses the same font and wrap width as bullet_item, so space can be reserved before drawing; e.g.
// width 300 with a lead 20 wide wraps the text at 280.
float bullet_item_height(const Ui& ui, const StyledText& t, float width) {
  FontScope font(text_font(ui, t));
  return ImGui::CalcTextSize(t.text.data(), t.text.data() + t.text.size(), false, bullet_text_width(width)).y;
}

// The lead is drawn with the draw list, not as an ImGui item, and the cursor then moves past it,
// so the wrapped text's further lines start under its first line, not under the bullet.
ImRect bullet_item(Ui& ui, const StyledText& t) {
  FontScope font(text_font(ui, t));
  const float width = std::max(1.0f, row_space_left(ui));
  const float lead = ImGui::CalcTextSize(kBulletLead).x;
  const float wrap = bullet_text_width(width);
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  const ImVec2 body = ImGui::CalcTextSize(b, e, false, wrap);
  // Reserves the lead's width plus the wrapped body's width, at the body's height.
  place_next(ui, ImVec2(lead + body.x, body.y));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Color32 color = text_color(ui, t);
  ImGui::GetWindowDrawList()->AddText(at, to_imgui(color), kBulletLead);
  ImGui::SetCursorScreenPos(ImVec2(at.x + lead, at.y));
  ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(color));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ImGui::TextUnformatted(b, e);
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  // Starts at the lead, since ImGui's own item rectangle covers only the text.
  const ImRect rect(at, ImGui::GetItemRectMax());
  const std::string shown = kBulletLead + t.text;
  ProbeRecord r;
  r.kind = "label";
  r.label = shown;
  r.interactive = false;
  r.text_color = color;
  // record_rect with this wider rectangle, so the probe sees the lead as part of the item; it is
  // recorded as enabled with ImGui's hover state.
  record_rect(ui, r, ImGui::GetItemID(), rect.Min, rect.Max, true, ImGui::IsItemHovered());
  after_item(ui);
  return rect;
}

void text(Ui& ui, std::string_view s) { label(ui, styled(std::string(s))); }
void strong_text(Ui& ui, std::string_view s, float size) { label(ui, styled(std::string(s)).sized(size).make_strong()); }
void weak_text(Ui& ui, std::string_view s, float size) { label(ui, styled(std::string(s)).sized(size).make_weak()); }
void small_text(Ui& ui, std::string_view s) { label(ui, styled(std::string(s)).small()); }
void small_weak_text(Ui& ui, std::string_view s) { label(ui, styled(std::string(s)).small().make_weak()); }
void colored_text(Ui& ui, std::string_view s, Color32 c, float size) {
  label(ui, styled(std::string(s)).sized(size).colored(c));
}

// An empty tooltip does nothing; otherwise it is stored for the last item every frame and shown
// only while that item is hovered, disabled items included.
void hover_text(Ui& ui, std::string_view tooltip) {
  if (tooltip.empty()) return;
  set_last_tooltip(ui, tooltip);
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    std::string t(tooltip);
    // Passed through "%s" so percent signs in the text are not read as format directives.
    ImGui::SetTooltip("%s", t.c_str());
  }
}

// A wrapping text or one that fits is drawn as is; otherwise the cut text from fitted_text is
// drawn and the whole text becomes that label's hover text.
ImRect fitted_label(Ui& ui, const StyledText& t, float max_width) {
  if (t.wrap || text_size(ui, t).x <= max_width) return label(ui, t);
  StyledText cut = t;
  cut.text = fitted_text(ui, t, max_width);
  const ImRect rect = label(ui, cut);
  hover_text(ui, t.text);
  return rect;
}

// ---- Buttons ----------------------------------------------------------------------------

bool primary_button(Ui& ui, std::string_view label_text, ImVec2 min_size) {
  ButtonOptions o;
  o.strong = true;
  o.min_size = min_size;
  // In the dark theme fill and caption colour stay unset, so the button takes the theme's idle
  // look.
  if (!ui.dark) {
    o.fill = kAccent;
    o.text_color = kWhite;
  }
  return button(ui, label_text, o);
}

// Counts uses of each id in ui.kit.button_ids: the first keeps the plain id, later ones hash the
// count so far into it (the second "Edit" hashes 1, the third 2). The result therefore depends on
// the order same-labelled buttons are drawn in.
ImGuiID unique_button_id(Ui& ui, std::string_view label_text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGuiID id = window->GetID(label_text.data(), label_text.data() + label_text.size());
  int& seen = ui.kit.button_ids[id];
  ImGuiID unique = seen == 0 ? id : ImHashData(&seen, sizeof seen, id);
  ++seen;
  return unique;
}

// Measured in the same font as button(). Small buttons halve the horizontal padding, use 1
// vertically and drop the minimum height; e.g. text 50x16, padding 8x4, min_size 100x28 gives
// max(66,100) by max(24,28,kMinInteractHeight).
ImVec2 button_size(const Ui& ui, std::string_view label_text, const ButtonOptions& o) {
  std::string_view shown = visible_label(label_text);
  FontScope font(ui.font(o.small ? kSmallSize : o.text_size, o.strong));
  ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  const ImGuiStyle& st = ImGui::GetStyle();
  ImVec2 pad = o.small ? ImVec2(st.FramePadding.x * 0.5f, 1.0f) : st.FramePadding;
  float min_h = o.small ? 0.0f : kMinInteractHeight;
  return ImVec2(std::max(ts.x + pad.x * 2, o.min_size.x), std::max({ts.y + pad.y * 2, o.min_size.y, min_h}));
}

// Built from ItemSize, ItemAdd and ButtonBehavior rather than ImGui::Button, so fill, caption and
// outline follow kit rules and can be reported to the probe.
bool button(Ui& ui, std::string_view label_text, const ButtonOptions& o) {
  std::string lbl(label_text);
  std::string_view shown = visible_label(lbl);
  ImVec2 size = button_size(ui, lbl, o);
  // Pushed after button_size, which pushes and pops its own font for measuring.
  FontScope font(ui.font(o.small ? kSmallSize : o.text_size, o.strong));
  place_next(ui, size);
  DisabledScope disabled(!o.enabled);

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImGuiStyle& st = ImGui::GetStyle();
  ImGuiID id = unique_button_id(ui, lbl);
  ImRect bb(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
  // The second argument aligns the text baseline: frame padding for normal buttons, 1 for small
  // ones, matching their vertical padding.
  ImGui::ItemSize(size, o.small ? 1.0f : st.FramePadding.y);
  bool pressed = false;
  Color32 fill, text_c, border;
  // ItemAdd is false when the button is clipped away; it is still laid out and recorded, but not
  // drawn.
  if (ImGui::ItemAdd(bb, id)) {
    bool hovered = false, held = false;
    pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const Palette& pal = palette(ui.dark);
    // The innermost area look, if any; its rest colours apply only to a button at rest.
    const KitButtonLook* look = ui.kit.looks.empty() ? nullptr : &ui.kit.looks.back();
    // Pressed and hovered buttons ignore every rest override, including o.fill and o.selected.
    if (held && hovered) {
      fill = style_color(ImGuiCol_ButtonActive);
      text_c = pal.strong_text;
      border = pal.accent;
    } else if (hovered) {
      fill = style_color(ImGuiCol_ButtonHovered);
      text_c = style_color(ImGuiCol_Text);
      border = pal.accent;
    } else {
      fill = o.frameless ? kTransparent : style_color(ImGuiCol_Button);
      text_c = style_color(ImGuiCol_Text);
      border = o.frameless ? kTransparent : style_color(ImGuiCol_Border);
      // At rest the overrides stack: area look, then selection fill, then the button's own fill
      // and caption, so o.fill beats selected and selected beats the area look.
      if (look && look->rest_fill) fill = *look->rest_fill;
      if (look && look->rest_text) text_c = *look->rest_text;
      if (o.selected) fill = style_color(ImGuiCol_Header);
      if (o.fill) fill = *o.fill;
      if (o.text_color) text_c = *o.text_color;
    }
    ImDrawList* dl = window->DrawList;
    float rounding = st.FrameRounding;
    // A colour with alpha 0, as for frameless buttons at rest, draws nothing.
    if (fill.a) dl->AddRectFilled(bb.Min, bb.Max, to_imgui(fill), rounding);
    if (border.a) {
      // Inset by half a pixel so the 1-pixel outline falls inside the box.
      dl->AddRect(ImVec2(bb.Min.x + 0.5f, bb.Min.y + 0.5f), ImVec2(bb.Max.x - 0.5f, bb.Max.y - 0.5f), to_imgui(border),
                  rounding, 0, 1.0f);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, to_vec4(text_c));
    ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    // The caption is centred in the box and clipped to it.
    ImGui::RenderTextClipped(bb.Min, bb.Max, shown.data(), shown.data() + shown.size(), &ts, ImVec2(0.5f, 0.5f), &bb);
    ImGui::PopStyleColor();
  }
  ProbeRecord r;
  r.kind = o.small ? "small_button" : "button";
  r.label = shown;
  r.id = label_id(lbl);
  r.tooltip = o.tooltip;
  r.selected = o.selected;
  r.fill = fill;
  r.text_color = text_c;
  r.stroke = border;
  record_item(ui, r);
  if (!o.tooltip.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("%s", o.tooltip.c_str());
  }
  after_item(ui);
  // Masked by o.enabled, so a disabled button returns false whatever ButtonBehavior reported.
  return pressed && o.enabled;
}

bool small_button(Ui& ui, std::string_view label_text, std::string_view tooltip) {
  ButtonOptions o;
  o.small = true;
  o.tooltip = std::string(tooltip);
  return button(ui, label_text, o);
}

bool checkbox(Ui& ui, std::string_view label_text, bool& value, std::string_view tooltip) {
  std::string lbl(label_text);
  std::string_view shown = visible_label(lbl);
  const ImGuiStyle& st = ImGui::GetStyle();
  float square = ImGui::GetFrameHeight();
  ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  // Reserves the square (frame height) plus, only when there is visible text, the inner spacing
  // and text width.
  place_next(ui, ImVec2(square + (shown.empty() ? 0 : st.ItemInnerSpacing.x + ts.x), square));
  bool changed = ImGui::Checkbox(lbl.c_str(), &value);
  ProbeRecord r;
  r.kind = "checkbox";
  r.label = shown;
  r.id = label_id(lbl);
  r.tooltip = tooltip;
  r.selected = value;
  record_item(ui, r);
  if (!tooltip.empty() && ImGui::IsItemHovered()) {
    std::string t(tooltip);
    ImGui::SetTooltip("%s", t.c_str());
  }
  after_item(ui);
  return changed;
}

// Returns the click, not a new state; the caller decides which option becomes active, and `active`
// only sets the drawn state.
bool radio(Ui& ui, std::string_view label_text, bool active) {
  std::string lbl(label_text);
  std::string_view shown = visible_label(lbl);
  float square = ImGui::GetFrameHeight();
  ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  place_next(ui, ImVec2(square + ImGui::GetStyle().ItemInnerSpacing.x + ts.x, square));
  bool clicked = ImGui::RadioButton(lbl.c_str(), active);
  ProbeRecord r;
  r.kind = "radio";
  r.label = shown;
  r.id = label_id(lbl);
  r.selected = active;
  record_item(ui, r);
  after_item(ui);
  return clicked;
}

namespace {

// ImGui's selectable reaches half the item spacing past its box on either side, so a column of
// them touches. How far that reach would pass the clip of the area it stands in (the window's
// own clip, or a grid column's edges), as the area lies unscrolled: at its left edge when it
// starts at the cursor, at its right edge when it ends at `right`.
struct ReachCut {
  float left = 0, right = 0;
};
// Room on each side runs from the cursor (left) or `right` to the window's inner rectangle shrunk
// by `side`, with scroll added back so the result does not change as the area scrolls. Inside a
// table column the column edges may narrow it further. Each cut is the part of the reach that does
// not fit, never negative, e.g. reach 4 with 1 of room cuts 3.
ReachCut reach_cut(float right) {
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  // Half the item spacing, floored: spacing 8 gives a reach of 4.
  const float reach = std::floor(ImGui::GetStyle().ItemSpacing.x * 0.5f);
  const float x = w->DC.CursorPos.x;
  // Half the window padding, floored, but at least the border width.
  const float side = std::max(std::floor(w->WindowPadding.x * 0.5f), w->WindowBorderSize);
  float room_left = x + w->Scroll.x - (w->InnerRect.Min.x + side);
  float room_right = (w->InnerRect.Max.x - side) - (right + w->Scroll.x);
  // Only when the current table draws into this very window and has a current column.
  if (const ImGuiTable* t = GImGui->CurrentTable; t && t->InnerWindow == w && t->CurrentColumn >= 0) {
    room_left = std::min(room_left, x - t->Columns[t->CurrentColumn].MinX);
    room_right = std::min(room_right, t->Columns[t->CurrentColumn].MaxX - right);
  }
  return {std::max(0.0f, reach - room_left), std::max(0.0f, reach - room_right)};
}

}  // namespace

bool selectable(Ui& ui, std::string_view label_text, bool selected, float width, float height) {
  std::string lbl(label_text);
  std::string_view shown = visible_label(lbl);
  ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  // In a row a selectable is as wide as its caption (ImGui's own would take the rest of the
  // line and push what follows past the edge); in top-down flow it spans the line.
  const bool in_row = !ui.kit.rows.empty() && ui.kit.rows.back().flow != Flow::TopDown;
  // In a row with no width asked, the caption's width is used.
  if (width <= 0 && in_row) width = ts.x;
  place_next(ui, ImVec2(width > 0 ? width : ts.x, height > 0 ? height : ts.y));
  // A sized one keeps its size: ImGui would widen it by half the item spacing on each side.
  const bool sized = width > 0 && height > 0;
  if (!sized) {
    // At an edge of an area that leaves no room for its reach, it stands in by as much; one
    // that spans the line ends short by as much.
    const float x = ImGui::GetCursorScreenPos().x;
    // The right end is the given width or, for a spanning selectable, the end of the content
    // region.
    const ReachCut cut = reach_cut(width > 0 ? x + width : x + ImGui::GetContentRegionAvail().x);
    // Shifts the item in by the left cut so its reach stays inside the clip.
    if (cut.left > 0) ImGui::SetCursorScreenPos(ImVec2(x + cut.left, ImGui::GetCursorScreenPos().y));
    // A spanning selectable gets an explicit width shortened by the right cut, never narrower than
    // its caption.
    if (width <= 0 && (cut.left > 0 || cut.right > 0))
      width = std::max(ts.x, ImGui::GetContentRegionAvail().x - cut.right);
  }
  // A caption too wide for its sized box ends in "…", not mid-letter, and shows whole on hover.
  const std::string whole(shown);
  // Only sized selectables are fitted; others keep their whole caption.
  const std::string drawn = sized ? fitted_text(ui, styled(whole), width) : whole;
  const bool cut = drawn != whole;
  // Sized captions sit at the left, centred vertically.
  if (sized) ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.0f, 0.5f));
  // When cut, "##" hides ImGui's own caption, and the shortened text is drawn over the item below.
  bool clicked = ImGui::Selectable(cut ? ("##" + lbl).c_str() : lbl.c_str(), selected,
                                   sized ? ImGuiSelectableFlags_NoPadWithHalfSpacing : 0, ImVec2(width, height));
  if (sized) ImGui::PopStyleVar();
  if (cut) {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // Drawn at the item's left edge, centred on its height by the caption's measured height.
    ImGui::GetWindowDrawList()->AddText(ImVec2(min.x, min.y + (max.y - min.y - ts.y) * 0.5f),
                                        ImGui::GetColorU32(ImGuiCol_Text), drawn.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", whole.c_str());
  }
  ProbeRecord r;
  r.kind = "selectable";
  // The probe sees the drawn text as the label, and the whole caption as value and tooltip only
  // when cut.
  r.label = drawn;
  if (cut) {
    r.value = whole;
    r.tooltip = whole;
  }
  r.id = label_id(lbl);
  r.selected = selected;
  record_item(ui, r);
  after_item(ui);
  return clicked;
}

bool link(Ui& ui, std::string_view label_text, std::string_view tooltip, float size) {
  std::string lbl(label_text);
  std::string_view shown = visible_label(lbl);
  FontScope font(ui.font(size));
  ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
  place_next(ui, ts);
  ImVec2 pos = ImGui::GetCursorScreenPos();
  // An invisible button catches the click; the 1-pixel floor keeps an empty caption from making a
  // zero-size button.
  bool clicked = ImGui::InvisibleButton(lbl.c_str(), ImVec2(std::max(ts.x, 1.0f), std::max(ts.y, 1.0f)));
  bool hovered = ImGui::IsItemHovered();
  ImU32 col = to_imgui(palette(ui.dark).link);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddText(pos, col, shown.data(), shown.data() + shown.size());
  // The underline runs one pixel above the text's bottom, only while hovered.
  if (hovered) dl->AddLine(ImVec2(pos.x, pos.y + ts.y - 1), ImVec2(pos.x + ts.x, pos.y + ts.y - 1), col, 1.0f);
  ProbeRecord r;
  r.kind = "link";
  r.label = shown;
  r.id = label_id(lbl);
  r.tooltip = tooltip;
  record_item(ui, r);
  if (!tooltip.empty() && hovered) {
    std::string t(tooltip);
    ImGui::SetTooltip("%s", t.c_str());
  }
  after_item(ui);
  return clicked;
}

bool hyperlink(Ui& ui, std::string_view label_text, const std::string& target, std::string_view tooltip, float size) {
  // Returns true on every click, whether or not the target opened.
  if (!link(ui, label_text, tooltip, size)) return false;
  // A link that cannot be opened has nowhere to report to; the click simply does nothing.
  (void)ui.open_target(target);
  return true;
}

void image(Ui& ui, const std::string& texture_name, ImVec2 size) {
  std::optional<Texture> tex = ui.textures ? ui.textures->find(texture_name) : std::nullopt;
  // A missing store or texture returns before place_next, so nothing is placed, drawn or recorded.
  if (!tex) return;
  place_next(ui, size);
  ImGui::Image(tex->id, size);
  ProbeRecord r;
  r.kind = "image";
  r.label = texture_name;
  r.interactive = false;
  record_item(ui, r);
  after_item(ui);
}

bool collapsing_header(Ui& ui, std::string_view label_text, bool default_open) {
  std::string lbl(label_text);
  // Not placed in a kit row and no after_item: ImGui lays it out itself, and the probe records the
  // open state as selected.
  bool open = ImGui::CollapsingHeader(lbl.c_str(), default_open ? ImGuiTreeNodeFlags_DefaultOpen : 0);
  ProbeRecord r;
  r.kind = "collapsing";
  r.label = visible_label(lbl);
  r.id = label_id(lbl);
  r.selected = open;
  record_item(ui, r);
  return open;
}

bool tab_item(Ui& ui, std::string_view label_text) {
  std::string lbl(label_text);
  // Like collapsing_header, laid out by ImGui's tab bar rather than a kit row; open is recorded as
  // selected.
  bool open = ImGui::BeginTabItem(lbl.c_str());
  ProbeRecord r;
  r.kind = "tab";
  r.label = visible_label(lbl);
  r.id = label_id(lbl);
  r.selected = open;
  record_item(ui, r);
  return open;
}

// ---- Fields -----------------------------------------------------------------------------

bool text_field(Ui& ui, std::string_view id, std::string& value, const FieldOptions& o) {
  std::string lbl = hidden_label(id);
  // field_width turns a negative width into the rest of the row.
  float width = field_width(ui, o.width);
  place_next(ui, ImVec2(width, ImGui::GetFrameHeight()));
  DisabledScope disabled(!o.enabled);
  ImGuiInputTextFlags flags = 0;
  if (o.read_only) flags |= ImGuiInputTextFlags_ReadOnly;
  if (o.password) flags |= ImGuiInputTextFlags_Password;
  if (o.enter_returns) flags |= ImGuiInputTextFlags_EnterReturnsTrue;
  if (o.numbers_only) flags |= ImGuiInputTextFlags_CharsDecimal;
  // The same width is given to ImGui, so the drawn field fills exactly the space reserved.
  ImGui::SetNextItemWidth(width);
  bool changed = o.hint.empty() ? ImGui::InputText(lbl.c_str(), &value, flags)
                                : ImGui::InputTextWithHint(lbl.c_str(), o.hint.c_str(), &value, flags);
  ProbeRecord r;
  r.kind = "text_field";
  // Fields are recorded by their hint and id, and hand_cursor is off because a text field is not a
  // click target.
  r.label = o.hint;
  r.id = id;
  r.value = value;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool multiline_field(Ui& ui, std::string_view id, std::string& value, ImVec2 size, const FieldOptions& o) {
  std::string lbl = hidden_label(id);
  // A width of zero or less takes the rest of the row; the height is used as given.
  if (size.x <= 0) size.x = row_space_left(ui);
  place_next(ui, size);
  DisabledScope disabled(!o.enabled);
  ImGuiInputTextFlags flags = o.read_only ? ImGuiInputTextFlags_ReadOnly : 0;
  bool changed = ImGui::InputTextMultiline(lbl.c_str(), &value, size, flags);
  // ImGui 1.86 has no hint for multi-line fields: paint it while the field is empty and idle.
  if (value.empty() && !o.hint.empty() && !ImGui::IsItemActive()) {
    ImVec2 at = ImGui::GetItemRectMin();
    const ImGuiStyle& st = ImGui::GetStyle();
    // The hint is clipped to the field and drawn at the frame padding in the weak text colour.
    ImVec4 clip(at.x, at.y, ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                                        ImVec2(at.x + st.FramePadding.x, at.y + st.FramePadding.y),
                                        to_imgui(palette(ui.dark).weak_text), o.hint.c_str(), nullptr, 0.0f, &clip);
  }
  ProbeRecord r;
  r.kind = "multiline";
  r.label = o.hint;
  r.id = id;
  r.value = value;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool double_field(Ui& ui, std::string_view id, double& value, const char* format, float width, bool enabled) {
  std::string lbl = hidden_label(id);
  width = field_width(ui, width);
  place_next(ui, ImVec2(width, ImGui::GetFrameHeight()));
  DisabledScope disabled(!enabled);
  ImGui::SetNextItemWidth(width);
  // Steps of 0 give a plain input with no step buttons.
  bool changed = ImGui::InputDouble(lbl.c_str(), &value, 0.0, 0.0, format);
  char shown[64];
  // Formatted with the field's own format, so the probe reads what the field shows, e.g. 3.14159
  // with "%.2f" records "3.14".
  std::snprintf(shown, sizeof shown, format, value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool int_field(Ui& ui, std::string_view id, std::int64_t& value, float width, bool enabled) {
  std::string lbl = hidden_label(id);
  width = field_width(ui, width);
  place_next(ui, ImVec2(width, ImGui::GetFrameHeight()));
  DisabledScope disabled(!enabled);
  ImGui::SetNextItemWidth(width);
  // No step given, so no step buttons are shown.
  bool changed = ImGui::InputScalar(lbl.c_str(), ImGuiDataType_S64, &value);
  std::string shown = std::to_string(value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool date_field(Ui& ui, std::string_view id, Date& date, float width, bool enabled, const char* hint) {
  std::string lbl = hidden_label(id);
  width = field_width(ui, width);
  place_next(ui, ImVec2(width, ImGui::GetFrameHeight()));
  DisabledScope disabled(!enabled);
  // The text is made from the stored date every frame; while the user edits, ImGui keeps the
  // typed text, and only a text that is a whole real date reaches the stored value.
  std::string shown = ymd(date);
  ImGui::SetNextItemWidth(width);
  bool changed = false;
  const std::string made = shown;
  // Blanks are refused while typing, so a date text cannot contain spaces.
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CharsNoBlank;
  if (hint ? ImGui::InputTextWithHint(lbl.c_str(), hint, &shown, flags) : ImGui::InputText(lbl.c_str(), &shown, flags)) {
    // A parse equal to the stored date is not a change, so retyping the same date returns false.
    if (auto parsed = parse_ymd(shown); parsed && *parsed != date) {
      date = *parsed;
      changed = true;
    }
  }
  std::string stored = ymd(date);
  ProbeRecord r;
  r.kind = "date_field";
  r.label = hint ? hint : "";
  r.id = id;
  r.value = stored;
  std::string typed;
  // The edit state is looked up only when a probe is attached.
  const ImGuiInputTextState* edit = ui.probe ? ImGui::GetInputTextState(ImGui::GetItemID()) : nullptr;
  if (edit && ImGui::IsItemActive()) {
    // While typed in, ImGui shows its own edit text, not the one made from the date above.
    typed = edit->TextAIsValid ? std::string(edit->TextA.Data, static_cast<std::size_t>(edit->CurLenA)) : made;
    r.typed = typed;
  }
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

// ---- Combo boxes ------------------------------------------------------------------------

bool begin_combo(Ui& ui, std::string_view id, std::string_view shown, float width, bool enabled) {
  std::string lbl = hidden_label(id);
  std::string preview(shown);
  width = field_width(ui, width);
  ImVec2 size(width, ImGui::GetFrameHeight());
  place_next(ui, size);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  ImGuiID imgui_id = window->GetID(lbl.c_str());
  ImVec2 min = window->DC.CursorPos;
  ImVec2 max(min.x + size.x, min.y + size.y);
  // Disabled either by the caller or by an enclosing disabled scope.
  bool is_enabled = enabled && (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
  bool hovered = ImGui::IsMouseHoveringRect(min, max) && ImGui::IsWindowHovered();
  // A choice wider than the box ends in "…" before the arrow, not mid-letter; it shows whole
  // as the hover text.
  const std::string drawn = fitted_text(ui, styled(preview), width - size.y - ImGui::GetStyle().FramePadding.x);
  const bool cut = drawn != preview;
  ProbeRecord r;
  r.kind = "combo";
  r.label = drawn;
  r.id = id;
  r.value = preview;
  if (cut) r.tooltip = preview;
  r.selected = ImGui::IsPopupOpen(imgui_id, 0);
  record_rect(ui, r, imgui_id, min, max, is_enabled, hovered);
  finish_rect(ui, min, max);

  bool open = false;
  {
    DisabledScope disabled(!enabled);
    ImGui::SetNextItemWidth(width);
    open = ImGui::BeginCombo(lbl.c_str(), drawn.c_str(), ImGuiComboFlags_HeightLarge);
  }
  // The whole choice shows as hover text only while the box is closed.
  if (cut && hovered && !open) ImGui::SetTooltip("%s", preview.c_str());
  if (open) {
    // While the drop-down is open, rows start from a top-down barrier marked count -1, so widgets
    // in the popup do not join the row the combo sits in.
    KitRow barrier;
    barrier.flow = Flow::TopDown;
    barrier.count = -1;
    ui.kit.rows.push_back(barrier);
  }
  return open;
}

void end_combo(Ui& ui) {
  // Pops only a barrier that is still innermost, so an unbalanced row inside the popup is left in
  // place.
  if (!ui.kit.rows.empty() && ui.kit.rows.back().count == -1) ui.kit.rows.pop_back();
  ImGui::EndCombo();
}

bool combo(Ui& ui, std::string_view id, int& index, const std::vector<std::string>& entries, float width,
           bool enabled) {
  // An index out of range shows an empty box.
  std::string shown = index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[index] : "";
  bool changed = false;
  if (begin_combo(ui, id, shown, width, enabled)) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Each entry gets its own id scope, so repeated entry texts stay distinct.
      ImGui::PushID(static_cast<int>(i));
      if (selectable(ui, entries[i], static_cast<int>(i) == index)) {
        // Clicking the entry already chosen sets nothing new and returns false.
        changed = index != static_cast<int>(i);
        index = static_cast<int>(i);
      }
      ImGui::PopID();
    }
    end_combo(ui);
  }
  return changed;
}

}  // namespace qv
