#pragma once
// The program's look: spacing, corner radii and the palette of the dark and the light theme,
// written into the Dear ImGui style by apply_theme.
#include <imgui.h>

#include "ui/kit/colors.h"

namespace qv {

// Every colour of one theme variant, premultiplied as the kit's colours are; apply_theme
// converts them to ImGui's straight alpha.
struct ThemeColors {
  bool dark = true;
  Color32 panel_fill;          // panel background
  Color32 window_fill;         // floating windows and popups
  Color32 text_edit_fill;      // single- and multi-line text fields
  Color32 faint_fill;          // stripes of grids
  Color32 extreme_fill;        // scroll bar tracks
  Color32 weak_text;           // notes, captions, the breadcrumb
  Color32 text;                // ordinary widget and label text
  Color32 strong_text;         // text of pressed widgets and of strong labels
  Color32 border;              // window, widget and separator outline
  Color32 accent;              // selection fill, hovered and pressed outline, pressed fill
  Color32 selection_stroke;    // outline around the selection
  Color32 link;                // hyperlinks
  Color32 code_fill;           // code background
  Color32 warning_text;
  Color32 error_text;
  Color32 noninteractive_fill; // labels, separators and frames
  Color32 inactive_fill;       // buttons at rest
  Color32 hovered_fill;
  Color32 active_fill;
};

[[nodiscard]] const ThemeColors& theme_colors(bool dark);

// Spacing and radii shared by both themes (the minimum widget height and the default field and
// combo widths are the kit's: kMinInteractHeight, kDefaultFieldWidth, kDefaultComboWidth).
inline constexpr float kItemSpacingX = 10.0f;
inline constexpr float kItemSpacingY = 7.0f;
inline constexpr float kButtonPaddingX = 12.0f;
inline constexpr float kButtonPaddingY = 6.0f;
inline constexpr float kWindowRounding = 12.0f;
inline constexpr float kMenuRounding = 10.0f;
inline constexpr float kWidgetRounding = 8.0f;
inline constexpr float kStrokeWidth = 1.0f;

// Rebuilds the style from ImGui's own defaults for the variant and sets the program's
// spacing, radii and palette on top, so nothing of an earlier call survives and switching
// dark -> light -> dark gives exactly the first dark style again. Cannot fail.
void apply_theme(ImGuiStyle& style, bool dark);

}  // namespace qv
