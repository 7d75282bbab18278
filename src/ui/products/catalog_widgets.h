#pragma once
// The grid and form pieces the product and category views share: grids whose columns fit
// their contents, list rows drawn only where they are visible, labelled form rows, drag
// values and the strong "Save" button.
#include <imgui.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "models/ids.h"

#include "ui/kit/ui.h"
#include "ui/kit/widgets.h"

namespace qv::catalog {

struct GridLook {
  bool striped = false;
  ImVec2 cell_spacing{20, 10};  // the gap between cells; half of it pads each side
};

// A grid as wide as its columns, so the horizontal scroll area around it scrolls instead of
// squeezing them. True when it is drawn: then fill it and call end_grid.
[[nodiscard]] bool begin_grid(const char* id, int columns, const GridLook& look);
void end_grid();

// The head row: one grid_header_cell per text, each column at least `min_width` wide.
void head_row(Ui& ui, std::initializer_list<std::string_view> heads, float min_width);
// Moves to the next cell and draws a label there.
void cell(Ui& ui, std::string_view text);
void cell(Ui& ui, const StyledText& text);

// Calls draw(i) for the rows [0, count) that fall inside the visible area, each in a grid row
// of its own and an id scope of its index, so a frame costs the same at a hundred rows as at a
// hundred thousand. Every row must be as high as the others.
template <class DrawRow>
void visible_rows(std::size_t count, DrawRow&& draw) {
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(count));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::TableNextRow();
      ImGui::PushID(i);
      draw(static_cast<std::size_t>(i));
      ImGui::PopID();
    }
  }
}

// A list of records: a horizontal scroll area `area_id` holding a striped grid `grid_id` with
// cells 20 x 10 apart, whose rows `draw_rows` adds.
void list_grid(Ui& ui, const char* area_id, const char* grid_id, int columns, const std::function<void()>& draw_rows);

// What the icon buttons of a list's rows asked for in this frame, carried out after the list.
struct RowRequests {
  std::optional<Id> edit;
  std::optional<Id> remove;
};

// A form row: the caption in the first column; the editor follows in the second.
void form_row(Ui& ui, std::string_view caption);

struct DragSpec {
  double min = 0, max = 0;
  float speed = 1;
  const char* format = "%.2f";  // may carry a prefix: "₹ %.2f"
  float width = 160;
};
// A number dragged within [min, max] or typed after a plain click; kept in range whichever way
// it is entered. True when the value changed.
bool drag_value(Ui& ui, std::string_view id, double& value, const DragSpec& drag);

// A form's primary button: strong text, at least 100 x 28; filled with the accent and
// captioned in white in the light theme, the theme's idle look in the dark one.
bool primary_button(Ui& ui, std::string_view caption);

}  // namespace qv::catalog
