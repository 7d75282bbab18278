/*
 * Draws the kit's small shared widgets into ImGui: headings and grid heads go through label, while
 * pills and the edit and delete buttons paint their own shapes on the window's draw list. Two
 * combos wrap the state and GST-rate pickers. Every widget picks its colours from ui.dark at draw
 * time and keeps nothing between frames. The painted ones call place_next before taking space,
 * then record_item and after_item.
 */
#include "ui/kit/shared_widgets.h"

#include <imgui_internal.h>

#include <cmath>
#include <cstdio>

#include "ui/kit/layout.h"
#include "ui/kit/pickers.h"
#include "ui/kit/probe.h"

namespace qv {

namespace {

// Light-theme text colours for headings and grid heads; in the dark theme those keep the style's
// text colour.
constexpr Color32 kSectionLight = rgb(36, 76, 135);
constexpr Color32 kGridHeadLight = rgb(43, 83, 143);
constexpr Color32 kEditHover = rgb(55, 125, 235);
constexpr Color32 kDeleteHover = rgb(225, 80, 80);
constexpr float kIconButtonWidth = 28.0f;

Color32 style_color(ImGuiCol c) { return from_vec4(ImGui::GetStyleColorVec4(c)); }

enum class Icon { Pencil, Bin };

bool icon_button(Ui& ui, std::string_view tooltip, Icon icon) {
  ImVec2 size(kIconButtonWidth, kMinInteractHeight);
  place_next(ui, size);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  // The key is prefixed by the icon kind, so an edit and a delete button with the same tooltip get
  // different ids.
  std::string key = std::string(icon == Icon::Pencil ? "edit:" : "delete:") + std::string(tooltip);
  ImGuiID id = unique_button_id(ui, key);
  ImRect bb(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y));
  ImGui::ItemSize(size);
  bool pressed = false;
  // ItemAdd is false for a clipped box: nothing is painted and pressed stays false, but the probe
  // record and after_item below still run.
  if (ImGui::ItemAdd(bb, id)) {
    bool hovered = false, held = false;
    pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    const Palette& pal = palette(ui.dark);
    Color32 fill, outline, stroke;
    // The pressed look needs both held and hovered, so a held button dragged off shows its idle
    // look.
    if (held && hovered) {
      fill = style_color(ImGuiCol_ButtonActive);
      outline = pal.accent;
      stroke = pal.strong_text;
    } else if (hovered) {
      fill = style_color(ImGuiCol_ButtonHovered);
      outline = pal.accent;
      stroke = style_color(ImGuiCol_Text);
    } else {
      fill = style_color(ImGuiCol_Button);
      outline = style_color(ImGuiCol_Border);
      stroke = style_color(ImGuiCol_Text);
    }
    Color32 icon_c = hovered ? (icon == Icon::Pencil ? kEditHover : kDeleteHover) : stroke;
    ImDrawList* dl = window->DrawList;
    float rounding = ImGui::GetStyle().FrameRounding;
    dl->AddRectFilled(bb.Min, bb.Max, to_imgui(fill), rounding);
    // Inset by half a pixel so the 1-pixel outline lands inside the box.
    dl->AddRect(ImVec2(bb.Min.x + 0.5f, bb.Min.y + 0.5f), ImVec2(bb.Max.x - 0.5f, bb.Max.y - 0.5f), to_imgui(outline),
                rounding, 0, 1.0f);
    const float cx = (bb.Min.x + bb.Max.x) * 0.5f;
    const float cy = (bb.Min.y + bb.Max.y) * 0.5f;
    const ImU32 ic = to_imgui(icon_c);
    if (icon == Icon::Pencil) {
      // A slanted bar from lower left to upper right; the two fill-coloured lines below cut across
      // its ends to set off the tip and the top.
      ImVec2 pts[4] = {{cx - 8, cy + 7}, {cx - 5, cy + 9}, {cx + 7, cy - 5}, {cx + 4, cy - 8}};
      dl->AddConvexPolyFilled(pts, 4, ic);
      dl->AddPolyline(pts, 4, ic, ImDrawFlags_Closed, 1.0f);
      const ImU32 fc = to_imgui(fill);
      dl->AddLine(ImVec2(cx - 8, cy + 7), ImVec2(cx - 5, cy + 4), fc, 1.0f);
      dl->AddLine(ImVec2(cx + 4, cy - 8), ImVec2(cx + 7, cy - 5), fc, 1.0f);
    } else {
      // The body is inset by 0.75, half its 1.5 stroke, so the stroke stays within cy-2 to cy+7;
      // then come the lid, its handle and two slots.
      dl->AddRect(ImVec2(cx - 4.5f + 0.75f, cy - 2 + 0.75f), ImVec2(cx + 4.5f - 0.75f, cy + 7 - 0.75f), ic, 1.0f, 0,
                  1.5f);
      dl->AddLine(ImVec2(cx - 6, cy - 4.5f), ImVec2(cx + 6, cy - 4.5f), ic, 1.5f);
      dl->AddLine(ImVec2(cx - 2, cy - 6.5f), ImVec2(cx + 2, cy - 6.5f), ic, 1.5f);
      dl->AddLine(ImVec2(cx - 2, cy), ImVec2(cx - 2, cy + 5), ic, 1.5f);
      dl->AddLine(ImVec2(cx + 2, cy), ImVec2(cx + 2, cy + 5), ic, 1.5f);
    }
  }
  ProbeRecord r;
  r.kind = "icon_button";
  r.label = tooltip;
  r.tooltip = tooltip;
  r.value = icon == Icon::Pencil ? "edit" : "delete";
  record_item(ui, r);
  // Copied because a string_view need not end in a null, and passed to "%s" so a '%' in the
  // tooltip prints as is.
  if (!tooltip.empty() && ImGui::IsItemHovered()) {
    std::string t(tooltip);
    ImGui::SetTooltip("%s", t.c_str());
  }
  after_item(ui);
  return pressed;
}

}  // namespace

void section_heading(Ui& ui, std::string_view text) {
  space(ui, 10.0f);
  StyledText t = styled(std::string(text)).sized(17.0f).make_strong();
  if (!ui.dark) t.colored(kSectionLight);
  label(ui, t, "heading");
  space(ui, 2.0f);
  separator(ui);
  space(ui, 2.0f);
}

void grid_header_cell(Ui& ui, std::string_view text) {
  StyledText t = styled(std::string(text)).make_strong();
  if (!ui.dark) t.colored(kGridHeadLight);
  label(ui, t, "grid_header");
}

bool edit_icon_button(Ui& ui, std::string_view tooltip) { return icon_button(ui, tooltip, Icon::Pencil); }
bool delete_icon_button(Ui& ui, std::string_view tooltip) { return icon_button(ui, tooltip, Icon::Bin); }

// Text plus 8 per side across and 3 per side down: text 40 x 13 gives a 56 x 19 pill, whose radius
// of 20 rounds both ends fully.
void pill(Ui& ui, std::string_view text_view, const PillColors& c) {
  const bool dark = ui.dark;
  const Color32 tc = dark ? c.dark_text : c.light_text;
  const Color32 fill = dark ? c.dark_fill : c.light_fill;
  ImFont* f = ui.font(11.0f, true);
  if (f) ImGui::PushFont(f);
  ImVec2 ts = ImGui::CalcTextSize(text_view.data(), text_view.data() + text_view.size());
  ImVec2 size(ts.x + 16.0f, ts.y + 6.0f);
  place_next(ui, size);
  ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(size);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), to_imgui(fill), 20.0f);
  const Color32 stroke = dark ? c.dark_stroke : c.light_stroke;
  // Light pills are always outlined; dark ones only when dark_stroke has alpha, which PillColors
  // leaves transparent by default.
  const bool stroked = !dark || stroke.a != 0;
  if (stroked) {
    dl->AddRect(ImVec2(p.x + 0.5f, p.y + 0.5f), ImVec2(p.x + size.x - 0.5f, p.y + size.y - 0.5f), to_imgui(stroke),
                20.0f, 0, 1.0f);
  }
  dl->AddText(ImVec2(p.x + 8.0f, p.y + 3.0f), to_imgui(tc), text_view.data(), text_view.data() + text_view.size());
  if (f) ImGui::PopFont();
  ProbeRecord r;
  r.kind = "pill";
  r.label = text_view;
  r.interactive = false;
  r.text_color = tc;
  r.fill = fill;
  if (stroked) r.stroke = stroke;
  record_item(ui, r);
  after_item(ui);
}

PillColors doc_status_colors(std::string_view status) {
  if (status == "Finalized") return PILL_GREEN;
  if (status == "Cancelled") return PILL_RED;
  return PILL_AMBER;
}

PillColors status_pill_colors(std::string_view status) {
  if (status == "Paid") return PILL_GREEN;
  if (status == "Unpaid") return PILL_RED;
  if (status == "Partial") return PILL_AMBER;
  const Palette& d = palette(true);
  const Palette& l = palette(false);
  // Unknown statuses get weak text on a faint background; dark_stroke stays transparent, so only
  // the light pill is outlined.
  return {d.weak_text, d.faint_bg, l.weak_text, l.faint_bg, l.separator};
}

void status_pill(Ui& ui, std::string_view status) { pill(ui, status, status_pill_colors(status)); }

StyledText ink_text(const Ui& ui, std::string text) {
  StyledText t = styled(std::move(text));
  if (!ui.dark) t.colored(kInk);
  return t;
}

std::string rate_text(double rate) {
  char buf[64];
  // "%.0f" rounds to whole numbers and "%%" prints the percent sign: 17.6 gives "18%".
  std::snprintf(buf, sizeof buf, "%.0f%%", rate);
  return buf;
}

void state_combo(Ui& ui, std::string_view id, std::string& state_code, std::string& state_name) {
  if (begin_combo(ui, id, state_code + " - " + state_name, 280.0f)) {
    state_picker(ui, state_code, state_name);
    end_combo(ui);
  }
}

bool gst_rate_combo(Ui& ui, std::string_view id, double& rate) {
  double before = rate;
  if (begin_combo(ui, id, rate_text(rate), 80.0f)) {
    gst_rate_picker(ui, rate);
    end_combo(ui);
  }
  // True only on the frame the open picker changed the rate; a closed combo always returns false.
  return rate != before;
}

}  // namespace qv
