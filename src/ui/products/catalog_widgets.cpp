/*
 * These are shared Dear ImGui table and widget helpers. begin_grid and end_grid bracket a table,
 * head_row and cell fill it, list_grid wraps a striped grid in a horizontal scroll area, and
 * form_row places caption and editor pairs in two columns. drag_value and primary_button each wrap
 * a single widget. drag_value also records the shown figure with record_item.
 */
#include "ui/products/catalog_widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/kit/colors.h"
#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/shared_widgets.h"

namespace qv::catalog {

bool begin_grid(const char* id, int columns, const GridLook& look) {
  // Each side gets half the spacing: the default 20 x 10 gives 10 x 5 padding. The padding is
  // popped right after BeginTable, which takes its cell padding when the table begins.
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.cell_spacing.x * 0.5f, look.cell_spacing.y * 0.5f));
  // Fixed-fit columns without host extension keep the table as wide as its columns, not as wide as
  // the window.
  ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
  if (look.striped) flags |= ImGuiTableFlags_RowBg;
  const bool drawn = ImGui::BeginTable(id, columns, flags);
  ImGui::PopStyleVar();
  return drawn;
}

void end_grid() { ImGui::EndTable(); }

void head_row(Ui& ui, std::initializer_list<std::string_view> heads, float min_width) {
  ImGui::TableNextRow();
  for (std::string_view head : heads) {
    ImGui::TableNextColumn();
    const float start = ImGui::GetCursorScreenPos().x;
    grid_header_cell(ui, head);
    // A fitted column is as wide as the widest content it has seen: widen what this cell holds.
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // The column is fitted to CursorMaxPos, so raising it makes the column at least min_width
    // wide. A 40-pixel heading with min_width 80 still gives an 80-pixel column.
    w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, start + min_width);
  }
}

void cell(Ui& ui, std::string_view text_view) {
  ImGui::TableNextColumn();
  text(ui, text_view);
}

void cell(Ui& ui, const StyledText& t) {
  ImGui::TableNextColumn();
  label(ui, t);
}

void list_grid(Ui& ui, const char* area_id, const char* grid_id, int columns, const std::function<void()>& draw_rows) {
  begin_hscroll(ui, area_id);
  GridLook look;
  look.striped = true;
  if (begin_grid(grid_id, columns, look)) {
    draw_rows();
    end_grid();
  }
  end_hscroll(ui);
}

void form_row(Ui& ui, std::string_view caption) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  text(ui, caption);
  ImGui::TableNextColumn();
}

bool drag_value(Ui& ui, std::string_view id, double& value, const DragSpec& drag) {
  place_next(ui, ImVec2(drag.width, ImGui::GetFrameHeight()));
  ImGui::SetNextItemWidth(drag.width);
  // A plain click turns the drag into a text field, so a figure can also be typed.
  ImGuiIO& io = ImGui::GetIO();
  const bool click_to_type = io.ConfigDragClickToInputText;
  // The user's setting is saved and restored around this one call, so other drag widgets keep
  // their own behaviour.
  io.ConfigDragClickToInputText = true;
  const std::string hidden = "##" + std::string(id);
  const bool changed = ImGui::DragScalar(hidden.c_str(), ImGuiDataType_Double, &value, drag.speed, &drag.min,
                                         &drag.max, drag.format, ImGuiSliderFlags_AlwaysClamp);
  io.ConfigDragClickToInputText = click_to_type;
  char shown[96];
  // The value is formatted with the widget's own format for the probe record. Text longer than the
  // 95 characters the buffer holds is cut off.
  std::snprintf(shown, sizeof shown, drag.format, value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

bool primary_button(Ui& ui, std::string_view caption) {
  ButtonOptions o;
  o.strong = true;
  o.min_size = ImVec2(100, 28);
  // Only the light theme overrides the fill and text colour.
  if (!ui.dark) {
    o.fill = kAccent;
    o.text_color = kWhite;
  }
  return button(ui, caption, o);
}

}  // namespace qv::catalog
