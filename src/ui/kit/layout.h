#pragma once
// The layout that screens assume and ImGui 1.86 lacks: rows that run left to right or right to
// left with their items vertically centred, horizontally scrolling areas with ids of their own,
// framed boxes (banners, pills, cards) and plain vertical gaps. Every kit widget places itself
// through place_next / after_item, so it lands where the innermost row wants it.
#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string_view>

#include "ui/kit/colors.h"
#include "ui/kit/ui.h"

namespace qv {

// The theme's minimum height of interactive widgets, and of a row.
inline constexpr float kMinInteractHeight = 32.0f;

struct RowOptions {
  Flow flow = Flow::LeftToRight;
  float min_height = kMinInteractHeight;  // items are centred in this height
  float width = 0;                        // 0 = the available width
  float spacing = -1;                     // < 0 = the style's horizontal item spacing
  // LeftToRight only: an item that no longer fits starts a new line below (each line
  // min_height high, the style's vertical spacing between lines).
  bool wrap = false;
};

// Opens a row at the cursor. In a RightToLeft row the first item stands at the right edge and
// each further one to the left of the previous. Rows nest.
void begin_row(Ui& ui, const RowOptions& options = {});
void end_row(Ui& ui);

// Positions the cursor for an item of `size` according to the innermost open row (nothing in
// plain top-down flow); after_item moves the row on past the item just drawn.
void place_next(Ui& ui, ImVec2 size);
void after_item(Ui& ui);
// The width still free in the innermost row (or the window's content region).
[[nodiscard]] float row_space_left(const Ui& ui);

// Vertical space of `points` in addition to the usual item spacing.
void space(Ui& ui, float points);
// The standard horizontal rule.
void separator(Ui& ui);
// A rule standing between two items of one line, as high as the line.
void vertical_separator(Ui& ui);

// A screen's own drawing: `size` at the cursor claimed as one item with this id (the window's
// layout moves past it). Drawn into the window's draw list while `visible`.
struct ClaimedItem {
  ImRect rect;
  ImGuiID id = 0;
  bool visible = false;
};
[[nodiscard]] ClaimedItem claim_item(ImVec2 size, std::string_view id);
// How high the current window's content was laid out so far; none when the window lays
// nothing out this frame (out of sight, collapsed).
[[nodiscard]] std::optional<float> laid_out_height();
// The width column `column` of the grid with this id took to fit its content when it was last
// drawn with `columns` columns; none before that.
[[nodiscard]] std::optional<float> fitted_column_width(const char* grid_id, int columns, int column);
// The width all columns of the grid with this id (in the current window) took to fit their
// content when it was last drawn; none before that.
[[nodiscard]] std::optional<float> fitted_grid_width(const char* grid_id);

// Every child window the kit opens (its scrolling areas, a page, a grid's area of a fixed
// size) opens here, and closes with ImGui::EndChild. ImGui's Tab goes only from field to field
// of the window that holds the keyboard and of the children flattened into it, and wraps round
// at the last: each kit child is flattened into the window around it, so Tab goes through a
// page field by field in the order it is drawn, into an area and on out of it, and wraps round
// only at the panel's last field. Rows a list clipper leaves out come in as Tab reaches them.
bool begin_child_area(std::string_view id, ImVec2 size, ImGuiWindowFlags flags);

// A horizontally scrolling area with its own id that keeps its full width; its height follows
// its content (measured on the previous frame). `margin` keeps that much space on every side
// between its edge and its content. Always pair with end_hscroll.
void begin_hscroll(Ui& ui, std::string_view id, float margin = 0);
void end_hscroll(Ui& ui);
// A vertically scrolling area filling the space left (or `height` points) below the cursor;
// `horizontal` lets it scroll sideways too, with its bar at the visible bottom (wide lists).
void begin_vscroll(Ui& ui, std::string_view id, float height = 0, bool always_show_bar = false,
                   bool horizontal = false);
void end_vscroll(Ui& ui);
// The rest of a page below its fixed top (header, tabs): fills the room left and scrolls
// vertically, by wheel and scroll bar, whenever its content is taller than that room, so a
// form's last buttons are never out of reach on a low window. Pair with end_page_scroll.
void begin_page_scroll(Ui& ui, std::string_view id);
void end_page_scroll(Ui& ui);
// A vertically scrolling area as high as its content (measured on the previous frame) but at
// most `max_height` points, scrolling beyond that (`horizontal`: sideways too). Pair with end_vscroll.
void begin_fitted_vscroll(Ui& ui, std::string_view id, float max_height, bool horizontal = false);

// Widens the area being drawn (a group, a box, a grid cell) to at least `width` points from
// the cursor's left edge, so a card or a column keeps its minimum width with short content.
void reserve_width(Ui& ui, float width);

// A framed box: fill and stroke painted behind whatever is drawn between begin_box and end_box.
struct BoxStyle {
  Color32 fill = kTransparent;
  Color32 stroke = kTransparent;
  float stroke_width = 0;
  float rounding = 0;
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  bool full_width = false;  // at least as wide as the available width
  std::optional<BoxShadow> shadow;  // painted under the fill
};
void begin_box(Ui& ui, const BoxStyle& style);
// The box's rectangle.
ImRect end_box(Ui& ui);

// An ImGui id scope that also names the scope in the test probe's id paths.
void push_id_scope(Ui& ui, std::string_view name);
void pop_id_scope(Ui& ui);
class IdScope {
 public:
  IdScope(Ui& ui, std::string_view name) : ui_(ui) { push_id_scope(ui, name); }
  ~IdScope() { pop_id_scope(ui_); }
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;

 private:
  Ui& ui_;
};

}  // namespace qv
