#pragma once
// The end-of-frame check that every begin had its end: kit rows, boxes, scroll areas, restyled
// areas and id scopes, and the ImGui tables (grids), child windows, groups and id pushes under
// them. A frame that leaves one open is closed soundly, and the fault is reported: to the test
// probe when there is one (the harness then fails the test), else by IM_ASSERT.
#include <string>
#include <vector>

#include "ui/kit/ui.h"

namespace qv {

// Marks what is open before the screens draw. Call right after ImGui::NewFrame (and the
// harness's own window), once per frame.
void begin_kit_frame(Ui& ui);
// Checks and closes what the frame's drawing left open since begin_kit_frame; returns one line
// per fault ("kit row not ended", "Recovered from missing EndTable() in 'Central'", ...).
std::vector<std::string> end_kit_frame(Ui& ui);

}  // namespace qv
