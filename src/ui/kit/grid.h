#pragma once
// The grid pieces lists and document editors draw with: grids whose columns fit their
// contents, cells with a minimum width, rows drawn only where they are visible, and the
// number drags of the line grid and the totals.
#include <imgui.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/kit/shared_widgets.h"
#include "ui/kit/ui.h"
#include "ui/kit/widgets.h"

namespace qv {

struct GridLook {
  bool striped = false;
  ImVec2 spacing{20, 10};  // the gap between cells; half of it pads each side; < 0 = the theme's
};
inline const ImVec2 kThemeCellSpacing{-1, -1};

// A grid as wide as its columns, so the horizontal scroll area around it scrolls instead of
// squeezing them. True when it is drawn: then fill it and call end_grid.
[[nodiscard]] bool begin_grid(const char* id, int columns, const GridLook& look);
void end_grid();

// Starts a grid row at least `min_height` high (cell padding excluded), so rows of grids
// drawn side by side line up.
void next_row(float min_height = 0);
// Moves to the next cell; the cell's column is at least `min_width` wide.
void next_cell(float min_width = 0);
// A column head (grid_header_cell) in the next cell.
void head_cell(Ui& ui, std::string_view text, float min_width = 0);
// The head row: a grid row of one head_cell per text, each column at least `min_width` wide.
void head_row(Ui& ui, std::initializer_list<std::string_view> heads, float min_width = 0);

// The widest a text cell grows: a longer text is cut with "…" and shows whole as its hover text,
// so one long name does not widen its column for every row.
inline constexpr float kCellTextMaxWidth = 320.0f;

// The narrowest a text cell of a fitted grid is cut to.
inline constexpr float kCellTextMinWidth = 60.0f;

// A text cell no wider than this (a date, a number, an amount, a status) is never cut to fit.
inline constexpr float kCellTextUncutWidth = 150.0f;

// Around a grid (begin_grid .. end_grid with the same id and `cell_spacing`, its look's
// spacing.x): when its columns would be wider than the room, its long text cells (wider than
// kCellTextUncutWidth: names, descriptions) are cut to the widest common width (not below
// kCellTextMinWidth) that lets the whole grid fit, so the columns after them — a list's row
// actions — stay in view instead of falling off the right edge. Short texts are never cut:
// when the grid cannot fit even so, it keeps its width and the area around it scrolls
// sideways. The cut follows the whole texts of the last frame, so it holds still as long as
// the rows and the room do.
void begin_fitted_texts(const char* grid_id, int columns, float cell_spacing);
void end_fitted_texts();

// A label in the next cell, level with the framed widgets of the row; cut to `max_width`
// (0 = never cut).
void text_cell(Ui& ui, std::string_view text, float min_width = 0, float max_width = kCellTextMaxWidth);
void text_cell(Ui& ui, const StyledText& text, float min_width = 0, float max_width = kCellTextMaxWidth);
// The longest start of `text` that, followed by "…", fits in `max_width` in the text's font; the
// text itself when it fits whole. Cuts only between whole UTF-8 characters.
[[nodiscard]] std::string fitted_text(const Ui& ui, const StyledText& text, float max_width);
// A status pill in the next cell, centred in a row `row_height` high.
void pill_cell(Ui& ui, std::string_view text, const PillColors& colors, float row_height, float min_width = 0);

// Calls draw(i) for the rows [0, count) that fall inside the visible area, each in a grid row
// of `row_height` and an id scope of its index, so a frame costs the same at a hundred rows as
// at a hundred thousand.
template <class DrawRow>
void visible_rows(std::size_t count, float row_height, DrawRow&& draw) {
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(count));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      next_row(row_height);
      ImGui::PushID(i);
      draw(static_cast<std::size_t>(i));
      ImGui::PopID();
    }
  }
}

struct NumberSpec {
  double min = 0, max = 0;
  float speed = 1;
  const char* format = "%.2f";  // may carry a prefix or suffix: "₹%.2f", "%.1f%%"
  float width = 80;
};
// A number dragged within [min, max] or typed after a plain click; kept in range whichever way
// it is entered. True when the value changed.
bool number_field(Ui& ui, std::string_view id, double& value, const NumberSpec& drag);
// The same, also setting `typed` in a frame in which the user types into the field, even when
// the figure typed equals the one shown (the result reports a change only when it differs).
bool number_field(Ui& ui, std::string_view id, double& value, const NumberSpec& drag, bool& typed);

// The largest amount a money field takes.
inline constexpr double kMaxMoney = 1'000'000'000'000.0;
// An amount in rupees shown as "₹ 1234.50": dragged by `speed` rupees per point or typed, kept
// within 0 .. `max`. Each screen gives its own speed: a price moves by the rupee, a payment by
// tens. True when the value changed.
bool money_field(Ui& ui, std::string_view id, double& value, float speed, float width = 150, double max = kMaxMoney);

// printf-style formatting into a std::string.
[[nodiscard]] std::string format_value(const char* fmt, double value);

}  // namespace qv
