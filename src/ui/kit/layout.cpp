#include "ui/kit/layout.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "ui/kit/probe.h"

namespace qv {

namespace {
// A barrier in the row stack: what is drawn inside a child window or a box flows top-down and
// does not take part in the surrounding row.
KitRow scope_row() {
  KitRow r;
  r.flow = Flow::TopDown;
  r.count = -1;
  return r;
}
}  // namespace

void begin_row(Ui& ui, const RowOptions& o) {
  KitRow row;
  row.flow = o.flow;
  const float width = o.width > 0 ? o.width : row_space_left(ui);
  place_next(ui, ImVec2(width, o.min_height));
  row.origin = ImGui::GetCursorScreenPos();
  row.width = width;
  row.height = o.min_height;
  row.spacing = o.spacing >= 0 ? o.spacing : ImGui::GetStyle().ItemSpacing.x;
  row.next_x = row.flow == Flow::RightToLeft ? row.origin.x + row.width : row.origin.x;
  row.wrap = o.wrap && row.flow == Flow::LeftToRight;
  row.line_top = row.origin.y;
  row.line_height = o.min_height;
  ui.kit.rows.push_back(row);
}

void end_row(Ui& ui) {
  if (ui.kit.rows.empty()) return;
  KitRow row = ui.kit.rows.back();
  ui.kit.rows.pop_back();
  float used = row.flow == Flow::RightToLeft ? row.width : std::max(0.0f, row.next_x - row.origin.x - row.spacing);
  used = std::max(used, row.widest_line);
  ImGui::SetCursorScreenPos(row.origin);
  ImGui::Dummy(ImVec2(std::max(used, 0.0f), row.height));
  after_item(ui);
}

void place_next(Ui& ui, ImVec2 size) {
  if (ui.kit.rows.empty() || ui.kit.rows.back().flow == Flow::TopDown) return;
  KitRow& row = ui.kit.rows.back();
  if (row.wrap) {
    // The first item of a line always stays on it, however narrow the row.
    if (row.next_x > row.origin.x && row.next_x + size.x > row.origin.x + row.width) {
      row.widest_line = std::max(row.widest_line, row.next_x - row.origin.x - row.spacing);
      row.line_top = row.origin.y + row.height + ImGui::GetStyle().ItemSpacing.y;
      row.next_x = row.origin.x;
    }
    ImGui::SetCursorScreenPos(ImVec2(row.next_x, row.line_top + std::max(0.0f, (row.line_height - size.y) * 0.5f)));
    return;
  }
  float y = row.origin.y + std::max(0.0f, (row.height - size.y) * 0.5f);
  float x = row.flow == Flow::RightToLeft ? row.next_x - size.x : row.next_x;
  ImGui::SetCursorScreenPos(ImVec2(x, y));
}

void after_item(Ui& ui) {
  if (ui.kit.rows.empty() || ui.kit.rows.back().flow == Flow::TopDown) return;
  KitRow& row = ui.kit.rows.back();
  ImVec2 mn = ImGui::GetItemRectMin();
  ImVec2 mx = ImGui::GetItemRectMax();
  if (row.flow == Flow::RightToLeft) row.next_x = mn.x - row.spacing;
  else row.next_x = mx.x + row.spacing;
  row.height = std::max(row.height, mx.y - row.origin.y);
  ++row.count;
}

float row_space_left(const Ui& ui) {
  if (ui.kit.rows.empty() || ui.kit.rows.back().flow == Flow::TopDown) return ImGui::GetContentRegionAvail().x;
  const KitRow& row = ui.kit.rows.back();
  if (row.flow == Flow::RightToLeft) return std::max(0.0f, row.next_x - row.origin.x);
  return std::max(0.0f, row.origin.x + row.width - row.next_x);
}

void space(Ui& ui, float points) {
  (void)ui;
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points);
}

void separator(Ui& ui) {
  (void)ui;
  // ImGui's rule spans the whole window, its side padding too (the page's reaches into the
  // panel's margin): it is drawn over the content alone.
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  ImGui::PushClipRect(ImVec2(w->WorkRect.Min.x, w->ClipRect.Min.y), ImVec2(w->WorkRect.Max.x, w->ClipRect.Max.y), true);
  ImGui::Separator();
  ImGui::PopClipRect();
}

void vertical_separator(Ui& ui) {
  (void)ui;
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

ClaimedItem claim_item(ImVec2 size, std::string_view id) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 at = window->DC.CursorPos;
  ClaimedItem item;
  item.rect = ImRect(at, ImVec2(at.x + size.x, at.y + size.y));
  item.id = window->GetID(id.data(), id.data() + id.size());
  ImGui::ItemSize(size);
  item.visible = ImGui::ItemAdd(item.rect, item.id);
  return item;
}

std::optional<float> laid_out_height() {
  const ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return std::nullopt;
  return w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y;
}

std::optional<float> fitted_column_width(const char* grid_id, int columns, int column) {
  const ImGuiTable* last = ImGui::TableFindByID(ImGui::GetID(grid_id));
  if (!last || last->ColumnsCount != columns || column < 0 || column >= columns) return std::nullopt;
  return last->Columns[column].WidthAuto;
}

std::optional<float> fitted_grid_width(const char* grid_id) {
  const ImGuiTable* last = ImGui::TableFindByID(ImGui::GetID(grid_id));
  if (!last) return std::nullopt;
  return last->ColumnsAutoFitWidth;
}

void push_id_scope(Ui& ui, std::string_view name) {
  ImGui::PushID(name.data(), name.data() + name.size());
  if (ui.probe) ui.probe->push_scope(std::string(name));
}

void pop_id_scope(Ui& ui) {
  ImGui::PopID();
  if (ui.probe) ui.probe->pop_scope();
}

bool begin_child_area(std::string_view id, ImVec2 size, ImGuiWindowFlags flags) {
  const std::string name(id);
  return ImGui::BeginChild(name.c_str(), size, false, flags | ImGuiWindowFlags_NavFlattened);
}

void begin_hscroll(Ui& ui, std::string_view id, float margin) {
  std::string name(id);
  KitScroll s;
  s.parent_storage = ImGui::GetStateStorage();
  s.key = ImGui::GetID((name + "#height").c_str());
  s.horizontal = true;
  float h = s.parent_storage->GetFloat(s.key, ImGui::GetFrameHeightWithSpacing());
  place_next(ui, ImVec2(row_space_left(ui), h));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  begin_child_area(name, ImVec2(0, h), ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
  if (ui.probe) {
    ui.probe->push_scope(name);
    s.probe_scope = true;
  }
  ui.kit.scrolls.push_back(s);
  // Rows of the surrounding area do not reach into the child window.
  ui.kit.rows.push_back(scope_row());
}

void end_hscroll(Ui& ui) {
  if (ui.kit.scrolls.empty()) return;
  if (!ui.kit.rows.empty() && ui.kit.rows.back().count == -1) ui.kit.rows.pop_back();
  KitScroll s = ui.kit.scrolls.back();
  ui.kit.scrolls.pop_back();
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  // A child scrolled out of sight lays nothing out this frame: its height stays what it was,
  // or the page above would shrink under a user scrolled further down.
  if (!w->SkipItems) {
    float content = w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y + 2 * w->WindowPadding.y;
    float bar = w->ScrollbarX ? ImGui::GetStyle().ScrollbarSize : 0.0f;
    s.parent_storage->SetFloat(s.key, std::max(1.0f, content + bar));
  }
  if (s.probe_scope && ui.probe) ui.probe->pop_scope();
  ImGui::EndChild();
  after_item(ui);
}

void begin_vscroll(Ui& ui, std::string_view id, float height, bool always_show_bar, bool horizontal) {
  std::string name(id);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoBackground;
  if (always_show_bar) flags |= ImGuiWindowFlags_AlwaysVerticalScrollbar;
  if (horizontal) flags |= ImGuiWindowFlags_HorizontalScrollbar;
  // An area that was not drawn on the last frame is newly opened (a form after its list, a list
  // after a form or another screen): it starts at its top and left edge, not where the last one
  // shown under this id was left scrolled.
  ImGuiStorage* store = ImGui::GetStateStorage();
  const ImGuiID drawn_key = ImGui::GetID((name + "#drawn").c_str());
  const int frame = ImGui::GetFrameCount();
  if (store->GetInt(drawn_key, -1) != frame - 1 && store->GetInt(drawn_key, -1) != frame) {
    ImGui::SetNextWindowScroll(ImVec2(0, 0));
  }
  store->SetInt(drawn_key, frame);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  begin_child_area(name, ImVec2(0, height), flags);
  ImGui::PopStyleVar();
  KitScroll s;
  if (ui.probe) {
    ui.probe->push_scope(name);
    s.probe_scope = true;
  }
  ui.kit.scrolls.push_back(s);
  ui.kit.rows.push_back(scope_row());
}

void begin_page_scroll(Ui& ui, std::string_view id) { begin_vscroll(ui, id); }
void end_page_scroll(Ui& ui) { end_vscroll(ui); }

void begin_fitted_vscroll(Ui& ui, std::string_view id, float max_height, bool horizontal) {
  KitScroll s;
  s.parent_storage = ImGui::GetStateStorage();
  s.key = ImGui::GetID((std::string(id) + "#height").c_str());
  const float content = s.parent_storage->GetFloat(s.key, max_height);
  begin_vscroll(ui, id, std::clamp(content, 1.0f, std::max(1.0f, max_height)), false, horizontal);
  ui.kit.scrolls.back().parent_storage = s.parent_storage;
  ui.kit.scrolls.back().key = s.key;
  ui.kit.scrolls.back().fitted = true;
}

void end_vscroll(Ui& ui) {
  if (ui.kit.scrolls.empty()) return;
  if (!ui.kit.rows.empty() && ui.kit.rows.back().count == -1) ui.kit.rows.pop_back();
  KitScroll s = ui.kit.scrolls.back();
  ui.kit.scrolls.pop_back();
  if (const ImGuiWindow* w = ImGui::GetCurrentWindow(); s.fitted && s.parent_storage && !w->SkipItems) {
    s.parent_storage->SetFloat(s.key, std::max(1.0f, w->DC.CursorMaxPos.y - w->DC.CursorStartPos.y));
  }
  if (s.probe_scope && ui.probe) ui.probe->pop_scope();
  ImGui::EndChild();
  after_item(ui);
}

void reserve_width(Ui& ui, float width) {
  (void)ui;
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  w->DC.CursorMaxPos.x = std::max(w->DC.CursorMaxPos.x, w->DC.CursorPos.x + width);
}

void begin_box(Ui& ui, const BoxStyle& st) {
  // In a left-to-right row the box starts at the row's next place, level with its top. In a
  // wrapping row it goes where an item of its size would: the size it had on the last frame,
  // as a box's own size is known only once it is drawn.
  ImGuiID size_key = 0;
  if (!ui.kit.rows.empty() && ui.kit.rows.back().flow == Flow::LeftToRight) {
    const KitRow& row = ui.kit.rows.back();
    if (row.wrap) {
      size_key = ImGui::GetID(("##kit_box_" + std::to_string(row.count)).c_str());
      ImGuiStorage* store = ImGui::GetStateStorage();
      const ImVec2 last(store->GetFloat(size_key, 0.0f), store->GetFloat(size_key + 1, 0.0f));
      place_next(ui, last);
      ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, ui.kit.rows.back().line_top));
    } else {
      ImGui::SetCursorScreenPos(ImVec2(row.next_x, row.origin.y));
    }
  }
  KitBox box;
  box.size_key = size_key;
  box.start = ImGui::GetCursorScreenPos();
  box.min_width = st.full_width ? row_space_left(ui) : 0;
  box.margin_left = st.margin_left;
  box.margin_right = st.margin_right;
  box.margin_top = st.margin_top;
  box.margin_bottom = st.margin_bottom;
  box.fill = st.fill;
  box.stroke = st.stroke;
  box.stroke_width = st.stroke_width;
  box.rounding = st.rounding;
  box.shadow = st.shadow;
  box.draw_list = ImGui::GetWindowDrawList();
  box.splitter = std::make_unique<ImDrawListSplitter>();
  box.splitter->Split(box.draw_list, 2);
  box.splitter->SetCurrentChannel(box.draw_list, 1);
  ui.kit.boxes.push_back(std::move(box));
  const KitBox& b = ui.kit.boxes.back();
  ImGui::SetCursorScreenPos(ImVec2(b.start.x + b.margin_left, b.start.y + b.margin_top));
  ImGui::BeginGroup();
  // The box's own content flows top-down, whatever row surrounds it.
  ui.kit.rows.push_back(scope_row());
}

ImRect end_box(Ui& ui) {
  if (ui.kit.boxes.empty()) return {};
  if (!ui.kit.rows.empty() && ui.kit.rows.back().count == -1) ui.kit.rows.pop_back();
  ImGui::EndGroup();
  KitBox box = std::move(ui.kit.boxes.back());
  ui.kit.boxes.pop_back();
  ImVec2 content_max = ImGui::GetItemRectMax();
  ImRect rect(box.start, ImVec2(content_max.x + box.margin_right, content_max.y + box.margin_bottom));
  rect.Max.x = std::max(rect.Max.x, box.start.x + box.min_width);
  box.splitter->SetCurrentChannel(box.draw_list, 0);
  if (box.shadow && box.shadow->color.a) {
    // ImGui has no blurred shape: layers grown one point at a time, each adding its share of
    // the colour, fade the shadow out over `blur` points.
    const BoxShadow& sh = *box.shadow;
    const int layers = std::max(1, static_cast<int>(sh.blur));
    const Color32 layer = fade(sh.color, 1.0f / static_cast<float>(layers));
    for (int i = layers; i >= 1; --i) {
      const float grow = sh.blur * (static_cast<float>(i) - 0.5f) / static_cast<float>(layers) * 0.5f;
      box.draw_list->AddRectFilled(ImVec2(rect.Min.x + sh.offset.x - grow, rect.Min.y + sh.offset.y - grow),
                                   ImVec2(rect.Max.x + sh.offset.x + grow, rect.Max.y + sh.offset.y + grow),
                                   to_imgui(layer), box.rounding + grow);
    }
  }
  if (box.fill.a) box.draw_list->AddRectFilled(rect.Min, rect.Max, to_imgui(box.fill), box.rounding);
  if (box.stroke.a && box.stroke_width > 0) {
    float h = box.stroke_width * 0.5f;
    box.draw_list->AddRect(ImVec2(rect.Min.x + h, rect.Min.y + h), ImVec2(rect.Max.x - h, rect.Max.y - h),
                           to_imgui(box.stroke), box.rounding, 0, box.stroke_width);
  }
  box.splitter->Merge(box.draw_list);
  if (box.size_key) {
    ImGuiStorage* store = ImGui::GetStateStorage();
    store->SetFloat(box.size_key, rect.GetWidth());
    store->SetFloat(box.size_key + 1, rect.GetHeight());
  }
  ImGui::SetCursorScreenPos(box.start);
  ImGui::Dummy(rect.GetSize());
  after_item(ui);
  return rect;
}

}  // namespace qv
