#pragma once
// The small shared widgets: section headings, grid column heads, the painted edit and delete
// buttons, status pills, the ink-coloured text and the state and GST-rate combo boxes. None
// keeps state; each reads the theme (Ui::dark) every time it draws.
#include <string>
#include <string_view>

#include "ui/kit/colors.h"
#include "ui/kit/ui.h"
#include "ui/kit/widgets.h"

namespace qv {

// The five colours of a pill, in this order, and an outline for the dark theme (none unless
// given: most pills are outlined in the light theme only).
struct PillColors {
  Color32 dark_text, dark_fill, light_text, light_fill, light_stroke;
  Color32 dark_stroke = kTransparent;
  friend bool operator==(const PillColors&, const PillColors&) = default;
};

inline constexpr PillColors PILL_GREEN{rgb(61, 190, 120), rgb(23, 67, 49), rgb(22, 101, 52), rgb(220, 252, 231),
                                       rgb(134, 239, 172)};
inline constexpr PillColors PILL_RED{rgb(245, 112, 105), rgb(75, 33, 36), rgb(180, 35, 24), rgb(254, 228, 226),
                                     rgb(253, 162, 155)};
inline constexpr PillColors PILL_AMBER{rgb(235, 177, 70), rgb(70, 52, 25), rgb(146, 90, 10), rgb(255, 247, 214),
                                       rgb(245, 202, 104)};

// Vertical space 10, the text in 17-point strong text (rgb(36,76,135) in the light theme),
// space 2, a rule, space 2.
void section_heading(Ui& ui, std::string_view text);
// A grid column head: strong body text, rgb(43,83,143) in the light theme. Draw it inside the
// cell (the caller moves between cells and ends the row).
void grid_header_cell(Ui& ui, std::string_view text);

// 28 x 32 buttons with a painted pencil / bin; true when clicked. The tooltip is also the
// caption tests click them by.
bool edit_icon_button(Ui& ui, std::string_view tooltip);
bool delete_icon_button(Ui& ui, std::string_view tooltip);

// A rounded label (corner radius 20, margins 8 x 3) in 11-point strong text.
void pill(Ui& ui, std::string_view text, const PillColors& colors);
// "Finalized" green, "Cancelled" red, anything else amber.
[[nodiscard]] PillColors doc_status_colors(std::string_view status);
// "Paid" green, "Unpaid" red, "Partial" amber (exact texts); anything else in the theme's
// neutral colours.
[[nodiscard]] PillColors status_pill_colors(std::string_view status);
void status_pill(Ui& ui, std::string_view status);

// The text in the ink colour rgb(24,37,56) in the light theme, in the theme's text colour in the
// dark theme (or the strong-text colour when the caller makes it strong). Not yet drawn.
[[nodiscard]] StyledText ink_text(const Ui& ui, std::string text);

// The state combo box (280 points): "{code} - {name}"; its drop-down is state_picker.
void state_combo(Ui& ui, std::string_view id, std::string& state_code, std::string& state_name);
// The GST-rate combo box (80 points): the rate with no decimals and "%"; its drop-down is
// gst_rate_picker. True when the rate changed.
bool gst_rate_combo(Ui& ui, std::string_view id, double& rate);
// "{:.0f}%" of a rate: 18 gives "18%", 12.4 gives "12%".
[[nodiscard]] std::string rate_text(double rate);

}  // namespace qv
