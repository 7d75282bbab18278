#include "ui/kit/grid.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "ui/kit/layout.h"
#include "ui/kit/probe.h"
#include "ui/kit/shared_widgets.h"

namespace qv {
namespace {

// A fitted column is as wide as the widest content it has seen: widen what this cell holds.
void widen_cell(float start_x, float min_width) {
  if (min_width <= 0) return;
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, start_x + min_width);
}

}  // namespace

bool begin_grid(const char* id, int columns, const GridLook& look) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(look.spacing.x * 0.5f, look.spacing.y * 0.5f));
  ImGuiTableFlags flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoHostExtendX;
  if (look.striped) flags |= ImGuiTableFlags_RowBg;
  const bool drawn = ImGui::BeginTable(id, columns, flags);
  ImGui::PopStyleVar();
  return drawn;
}

void end_grid() { ImGui::EndTable(); }

void next_row(float min_height) {
  const float pad = ImGui::GetCurrentTable() ? ImGui::GetCurrentTable()->CellPaddingY * 2 : 0;
  ImGui::TableNextRow(ImGuiTableRowFlags_None, min_height > 0 ? min_height + pad : 0);
}

void next_cell(float min_width) {
  ImGui::TableNextColumn();
  widen_cell(ImGui::GetCursorScreenPos().x, min_width);
}

void head_cell(Ui& ui, std::string_view text, float min_width) {
  next_cell(min_width);
  grid_header_cell(ui, text);
}

void text_cell(Ui& ui, std::string_view text_view, float min_width) {
  next_cell(min_width);
  ImGui::AlignTextToFramePadding();
  text(ui, text_view);
}

void text_cell(Ui& ui, const StyledText& t, float min_width) {
  next_cell(min_width);
  ImGui::AlignTextToFramePadding();
  label(ui, t);
}

void pill_cell(Ui& ui, std::string_view text_view, const PillColors& colors, float row_height, float min_width) {
  next_cell(min_width);
  const ImFont* font = ui.font(11.0f, true);
  const float pill_height = (font ? font->FontSize : ImGui::GetFontSize()) + 6.0f;
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (row_height - pill_height) * 0.5f));
  pill(ui, text_view, colors);
}

bool number_field(Ui& ui, std::string_view id, double& value, const NumberSpec& drag) {
  place_next(ui, ImVec2(drag.width, ImGui::GetFrameHeight()));
  ImGui::SetNextItemWidth(drag.width);
  // A plain click turns the drag into a text field, so a figure can also be typed.
  ImGuiIO& io = ImGui::GetIO();
  const bool click_to_type = io.ConfigDragClickToInputText;
  io.ConfigDragClickToInputText = true;
  const std::string hidden = "##" + std::string(id);
  const bool changed = ImGui::DragScalar(hidden.c_str(), ImGuiDataType_Double, &value, drag.speed, &drag.min,
                                         &drag.max, drag.format, ImGuiSliderFlags_AlwaysClamp);
  io.ConfigDragClickToInputText = click_to_type;
  const std::string shown = format_value(drag.format, value);
  ProbeRecord r;
  r.kind = "number_field";
  r.id = id;
  r.value = shown;
  r.hand_cursor = false;
  record_item(ui, r);
  after_item(ui);
  return changed;
}

std::string format_value(const char* fmt, double value) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

}  // namespace qv
