/*
 * Keeps two constant palettes, dark and light, and writes the chosen one, with the spacing and
 * radii shared by both, into a Dear ImGui style. theme_colors picks a table by the flag.
 * apply_theme starts from a fresh default style, lets ImGui's own dark or light colours fill every
 * slot, then overwrites the metrics and the slots the palette maps. Nothing is kept between calls
 * beyond the two tables.
 */
#include "app/theme.h"

namespace qv {
namespace {

// In both tables active_fill is the accent, so pressed buttons, active frames and grabbed scroll
// bars take the same fill as a selection.
constexpr ThemeColors kDark{
    .dark = true,
    .panel_fill = rgb(10, 17, 30),
    .window_fill = rgb(17, 27, 46),
    .text_edit_fill = rgb(12, 21, 37),
    .faint_fill = rgb(20, 31, 51),
    .extreme_fill = rgb(12, 21, 37),
    .weak_text = rgb(148, 163, 184),
    .text = rgb(231, 237, 247),
    .strong_text = kWhite,
    .border = rgb(48, 63, 86),
    .accent = kAccent,
    .selection_stroke = kWhite,
    .link = rgb(112, 176, 255),
    .code_fill = rgb(64, 64, 64),
    .warning_text = rgb(255, 143, 0),
    .error_text = rgb(255, 0, 0),
    .noninteractive_fill = rgb(17, 27, 46),
    .inactive_fill = rgb(27, 39, 61),
    .hovered_fill = rgb(42, 61, 91),
    .active_fill = kAccent,
};

// The light table differs from the dark one in its fills, text, border, link, code and warning
// colours; accent, strong_text, selection_stroke and active_fill are the same in both.
constexpr ThemeColors kLight{
    .dark = false,
    .panel_fill = rgb(243, 246, 251),
    .window_fill = kWhite,
    .text_edit_fill = kWhite,
    .faint_fill = rgb(236, 241, 248),
    .extreme_fill = kWhite,
    .weak_text = rgb(88, 105, 128),
    .text = rgb(24, 37, 56),
    .strong_text = kWhite,
    .border = rgb(205, 216, 230),
    .accent = kAccent,
    .selection_stroke = kWhite,
    .link = rgb(36, 95, 202),
    .code_fill = rgb(237, 242, 249),
    .warning_text = rgb(160, 91, 7),
    .error_text = rgb(184, 45, 54),
    .noninteractive_fill = kWhite,
    .inactive_fill = rgb(247, 249, 253),
    .hovered_fill = rgb(235, 242, 255),
    .active_fill = kAccent,
};

}  // namespace

// Returns a reference to one of the namespace-scope constants, so the reference stays valid for
// the whole program.
const ThemeColors& theme_colors(bool dark) { return dark ? kDark : kLight; }

void apply_theme(ImGuiStyle& style, bool dark) {
  // Resetting first makes the result independent of earlier calls. The variant call then fills the
  // slots not set below, such as title bars and tabs, with ImGui's own colours for that variant.
  style = ImGuiStyle();
  if (dark)
    ImGui::StyleColorsDark(&style);
  else
    ImGui::StyleColorsLight(&style);

  style.ItemSpacing = {kItemSpacingX, kItemSpacingY};
  // ImGui knows no minimum widget size; the kit's widgets keep the minimum height themselves.
  style.FramePadding = {kButtonPaddingX, kButtonPaddingY};
  style.WindowRounding = kWindowRounding;
  style.PopupRounding = kMenuRounding;
  style.FrameRounding = kWidgetRounding;
  style.GrabRounding = kWidgetRounding;
  style.WindowBorderSize = kStrokeWidth;
  style.PopupBorderSize = kStrokeWidth;
  style.FrameBorderSize = kStrokeWidth;
  style.ChildBorderSize = kStrokeWidth;

  const ThemeColors& p = theme_colors(dark);
  // Each call converts a kit colour with to_vec4 and writes it into one slot of style.Colors.
  auto set = [&](ImGuiCol slot, Color32 colour) { style.Colors[slot] = to_vec4(colour); };

  set(ImGuiCol_Text, p.text);
  set(ImGuiCol_TextDisabled, p.weak_text);
  set(ImGuiCol_WindowBg, p.window_fill);
  set(ImGuiCol_PopupBg, p.window_fill);
  set(ImGuiCol_ChildBg, kTransparent);
  set(ImGuiCol_Border, p.border);
  set(ImGuiCol_BorderShadow, kTransparent);
  set(ImGuiCol_FrameBg, p.text_edit_fill);
  set(ImGuiCol_FrameBgHovered, p.hovered_fill);
  set(ImGuiCol_FrameBgActive, p.active_fill);
  set(ImGuiCol_ScrollbarBg, p.extreme_fill);
  set(ImGuiCol_ScrollbarGrab, p.inactive_fill);
  set(ImGuiCol_ScrollbarGrabHovered, p.hovered_fill);
  set(ImGuiCol_ScrollbarGrabActive, p.active_fill);
  set(ImGuiCol_CheckMark, p.text);
  set(ImGuiCol_SliderGrab, p.accent);
  set(ImGuiCol_SliderGrabActive, p.accent);
  set(ImGuiCol_Button, p.inactive_fill);
  set(ImGuiCol_ButtonHovered, p.hovered_fill);
  set(ImGuiCol_ButtonActive, p.active_fill);
  // Selected selectables and open combo entries take the selection fill.
  set(ImGuiCol_Header, p.accent);
  set(ImGuiCol_HeaderHovered, p.hovered_fill);
  set(ImGuiCol_HeaderActive, p.active_fill);
  set(ImGuiCol_Separator, p.border);
  set(ImGuiCol_SeparatorHovered, p.accent);
  set(ImGuiCol_SeparatorActive, p.accent);
  set(ImGuiCol_TableBorderStrong, p.border);
  set(ImGuiCol_TableBorderLight, p.border);
  set(ImGuiCol_TableRowBg, kTransparent);
  set(ImGuiCol_TableRowBgAlt, p.faint_fill);
  set(ImGuiCol_TextSelectedBg, p.accent);
  set(ImGuiCol_NavHighlight, p.selection_stroke);
}

}  // namespace qv
