#include "ui/kit/probe.h"

#include <imgui_internal.h>

#include "ui/kit/ui.h"

namespace qv {

void Probe::begin_frame() {
  current_.clear();
  scopes_.clear();
}

void Probe::end_frame() {
  last_.swap(current_);
  current_.clear();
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
  auto p = label.find("##");
  return p == std::string_view::npos ? label : label.substr(0, p);
}

std::string_view label_id(std::string_view label) {
  auto p = label.find("##");
  return p == std::string_view::npos ? label : label.substr(p + 2);
}

void record_item(Ui& ui, const char* kind, std::string_view label, std::string_view id, std::string_view tooltip,
                 std::string_view value, bool interactive, bool selected) {
  ImGuiContext& g = *GImGui;
  const bool enabled = (g.CurrentItemFlags & ImGuiItemFlags_Disabled) == 0;
  const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  if (interactive && enabled && hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (!ui.probe) return;

  const ImGuiID item_id = ImGui::GetItemID();
  if (auto target = ui.probe->scroll_target(); target && item_id != 0 && *target == item_id) {
    ImGui::SetScrollHereY(0.5f);
    ImGui::SetScrollHereX(0.5f);
    ui.probe->clear_scroll_target();
  }

  ImGuiWindow* window = g.CurrentWindow;
  ProbeItem item;
  item.kind = kind;
  item.label = std::string(label);
  item.tooltip = std::string(tooltip);
  item.id = std::string(id.empty() ? label : id);
  item.value = std::string(value);
  item.window = window ? window->Name : "";
  std::string scopes = ui.probe->scope_path();
  item.id_path = item.window;
  if (!scopes.empty()) item.id_path += "/" + scopes;
  item.id_path += "/" + item.id;
  item.imgui_id = item_id;
  item.min = g.LastItemData.Rect.Min;
  item.max = g.LastItemData.Rect.Max;
  ImRect clip = window ? window->ClipRect : ImRect(item.min, item.max);
  ImRect r(item.min, item.max);
  r.ClipWithFull(clip);
  item.clip_min = r.Min;
  item.clip_max = r.Max;
  item.enabled = enabled;
  item.selected = selected;
  item.interactive = interactive;
  item.hovered = hovered;
  ui.probe->record(std::move(item));
}

}  // namespace qv
