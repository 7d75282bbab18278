#include "ui/kit/frame_check.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdarg>
#include <cstdio>

#include "ui/kit/probe.h"

namespace qv {
namespace {

void collect(void* user_data, const char* fmt, ...) {
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  static_cast<std::vector<std::string>*>(user_data)->push_back(buf);
}

void count_fault(std::vector<std::string>& faults, std::size_t open, const char* what) {
  if (open > 0) faults.push_back(std::to_string(open) + " " + what + " not ended");
}

}  // namespace

void begin_kit_frame(Ui& ui) { ui.kit.window_depth = GImGui ? GImGui->CurrentWindowStack.Size : -1; }

std::vector<std::string> end_kit_frame(Ui& ui) {
  std::vector<std::string> faults;
  KitState& k = ui.kit;
  // The kit's own stacks first: what they hold refers to the windows closed below.
  count_fault(faults, k.rows.size(), "kit row(s) (begin_row)");
  count_fault(faults, k.boxes.size(), "box(es) (begin_box)");
  count_fault(faults, k.scrolls.size(), "scroll area(s) (begin_hscroll / begin_vscroll)");
  for (KitBox& b : k.boxes) {
    if (b.splitter && b.draw_list) b.splitter->Merge(b.draw_list);
  }
  k.rows.clear();
  k.boxes.clear();
  k.scrolls.clear();
  k.looks.clear();
  if (ui.probe) {
    count_fault(faults, ui.probe->scope_depth(), "probe id scope(s) (push_id_scope)");
    while (ui.probe->scope_depth() > 0) ui.probe->pop_scope();
  }

  ImGuiContext* g = GImGui;
  if (g && k.window_depth > 0) {
    // ImGui's own recovery closes the tables, groups, id pushes and style pushes of each window
    // and names them; the windows opened since the mark are ended after them.
    while (g->CurrentWindowStack.Size > k.window_depth) {
      ImGui::ErrorCheckEndWindowRecover(collect, &faults);
      ImGuiWindow* w = g->CurrentWindow;
      faults.push_back(std::string("child window '") + w->Name + "' not ended");
      if (w->Flags & ImGuiWindowFlags_ChildWindow) ImGui::EndChild();
      else ImGui::End();
    }
    if (g->CurrentWindowStack.Size == k.window_depth) ImGui::ErrorCheckEndWindowRecover(collect, &faults);
  }
  k.window_depth = -1;

  if (ui.probe) {
    for (const std::string& f : faults) ui.probe->report_fault(f);
  } else {
    IM_ASSERT(faults.empty() && "a begin without its end in this frame");
  }
  return faults;
}

}  // namespace qv
