/*
 * Keeps the probe's per-frame lists and the recording path kit widgets end with: record_item reads
 * ImGui's last item, and record_rect builds a ProbeItem with its id path, clipped rectangle and
 * grid-cell edges, then appends it to the running frame.
 */
#include "ui/kit/probe.h"

#include <imgui_internal.h>

#include "ui/kit/ui.h"

namespace qv {

void Probe::begin_frame() {
  current_.clear();
  scopes_.clear();
  faults_current_.clear();
}

void Probe::end_frame() {
  // The swap hands the finished frame to last_; the clear then empties the older items swapped
  // into current_.
  last_.swap(current_);
  current_.clear();
  faults_last_.swap(faults_current_);
  faults_current_.clear();
}

void Probe::record(ProbeItem item) { current_.push_back(std::move(item)); }

std::string Probe::scope_path() const {
  std::string out;
  for (const auto& s : scopes_) {
    if (!out.empty()) out += '/';
    out += s;
  }
  return out;
}

std::string_view visible_label(std::string_view label) {
  // Only the first "##" splits: "a##b##c" gives visible "a" and id "b##c".
  auto p = label.find("##");
  return p == std::string_view::npos ? label : label.substr(0, p);
}

std::string_view label_id(std::string_view label) {
  auto p = label.find("##");
  return p == std::string_view::npos ? label : label.substr(p + 2);
}

void record_rect(Ui& ui, const ProbeRecord& r, ImGuiID item_id, ImVec2 min, ImVec2 max, bool enabled, bool hovered) {
  // The hand cursor is set before the null check, so it works without a probe.
  if (r.interactive && r.hand_cursor && enabled && hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (!ui.probe) return;
  ImGuiWindow* window = GImGui->CurrentWindow;

  // A scroll request is served once, by the first recorded item with that id, then cleared; id 0
  // never matches.
  if (auto target = ui.probe->scroll_target(); target && item_id != 0 && *target == item_id && window) {
    // The areas around it scroll too: a field in a sideways area inside a scrolling page.
    ImGui::ScrollToRect(window, ImRect(min, max), ImGuiScrollFlags_KeepVisibleCenterX | ImGuiScrollFlags_KeepVisibleCenterY);
    ui.probe->clear_scroll_target();
  }

  ProbeItem item;
  item.kind = r.kind;
  item.label = std::string(r.label);
  item.tooltip = std::string(r.tooltip);
  // A button "Save" with no id and no open scopes gets the id path "<window>/Save".
  item.id = std::string(r.id.empty() ? r.label : r.id);
  item.value = std::string(r.value);
  if (r.typed) item.typed = std::string(*r.typed);
  item.window = window ? window->Name : "";
  std::string scopes = ui.probe->scope_path();
  item.id_path = item.window;
  if (!scopes.empty()) item.id_path += "/" + scopes;
  item.id_path += "/" + item.id;
  item.imgui_id = item_id;
  item.min = min;
  item.max = max;
  ImRect rect(min, max);
  // Clipping to the window's visible area makes visible() false for widgets scrolled out.
  if (window) rect.ClipWithFull(window->ClipRect);
  item.clip_min = rect.Min;
  item.clip_max = rect.Max;
  // Cell edges come only from a table drawing into this same window with a valid current column.
  if (const ImGuiTable* table = GImGui->CurrentTable;
      table && table->InnerWindow == window && table->CurrentColumn >= 0 && table->CurrentColumn < table->ColumnsCount) {
    const ImGuiTableColumn& column = table->Columns[table->CurrentColumn];
    item.cell_x = ImVec2(column.MinX, column.MaxX);
  }
  item.enabled = enabled;
  item.selected = r.selected;
  item.interactive = r.interactive;
  item.hovered = hovered;
  item.text_color = r.text_color;
  item.fill = r.fill;
  item.stroke = r.stroke;
  item.drag_speed = r.drag_speed;
  ui.probe->record(std::move(item));
}

void record_item(Ui& ui, const ProbeRecord& r) {
  ImGuiContext& g = *GImGui;
  // The item's own flag or an enclosing disabled block both count.
  const bool enabled = (g.LastItemData.InFlags & ImGuiItemFlags_Disabled) == 0 &&
                       (g.CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  record_rect(ui, r, g.LastItemData.ID, g.LastItemData.Rect.Min, g.LastItemData.Rect.Max, enabled, hovered);
}

void set_last_tooltip(Ui& ui, std::string_view tooltip) {
  if (ui.probe) ui.probe->set_last_tooltip(std::string(tooltip));
}

}  // namespace qv
