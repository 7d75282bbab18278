#pragma once
// The kit's own bookkeeping for one frame (open rows, boxes, scroll areas, restyled areas).
// It lives in the Ui, which the frame loop makes afresh every frame, so nothing leaks from one
// frame into the next. Screens never touch it.
#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/kit/colors.h"

namespace qv {

enum class Flow { TopDown, LeftToRight, RightToLeft };

struct KitRow {
  Flow flow = Flow::LeftToRight;
  ImVec2 origin;       // top-left of the row (screen coordinates)
  float width = 0;     // the row's full width
  float height = 0;    // at least this high; grows with taller items
  float spacing = 0;   // between items
  float next_x = 0;    // LeftToRight: left edge of the next item; RightToLeft: its right edge
  int count = 0;
  bool wrap = false;       // a LeftToRight row that breaks into further lines
  float line_top = 0;      // wrapping rows: top of the current line
  float line_height = 0;   // wrapping rows: the height items are centred in
  float widest_line = 0;   // wrapping rows: the widest finished line
};

// A soft shadow under a box: its shape moved by `offset` and spread over `blur` points.
struct BoxShadow {
  ImVec2 offset{0, 0};
  float blur = 0;
  Color32 color = kTransparent;
};

struct KitBox {
  ImVec2 start;
  float min_width = 0;
  float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
  Color32 fill, stroke;
  float stroke_width = 0;
  float rounding = 0;
  std::optional<BoxShadow> shadow;
  std::unique_ptr<ImDrawListSplitter> splitter;
  ImDrawList* draw_list = nullptr;
  ImGuiID size_key = 0;  // in a wrapping row: where its size is kept for the next frame
};

struct KitScroll {
  ImGuiStorage* parent_storage = nullptr;
  ImGuiID key = 0;
  bool horizontal = false;
  bool fitted = false;  // a vertical area that records its content height under `key`
  bool probe_scope = false;
};

// The inactive button look of a restyled area (the page header's action area).
struct KitButtonLook {
  std::optional<Color32> rest_fill;
  std::optional<Color32> rest_text;
};

// The lines a page posted to its status strip this frame (show_status_lines and its kin); the
// strip draws them when the page ends.
struct KitStrip {
  std::string error, success;
};

struct KitState {
  std::vector<KitRow> rows;
  std::vector<KitBox> boxes;
  std::vector<KitScroll> scrolls;
  std::vector<KitButtonLook> looks;
  std::vector<KitStrip> strips;  // open status pages, innermost last
  std::unordered_map<ImGuiID, int> button_ids;  // how often each button id was used this frame
  // What was open when the screens began to draw (begin_kit_frame); -1 = not marked.
  int window_depth = -1;
};

}  // namespace qv
