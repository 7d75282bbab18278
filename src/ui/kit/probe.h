#pragma once
// The test probe: every kit widget records what it drew this frame (kind, caption, id, place,
// enabled), so a headless test can find a button by its caption, type into a field by its id
// and read the texts on screen. Screens never look at it; the frame loop leaves Ui::probe null.
#include <imgui.h>

#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "ui/kit/colors.h"

namespace qv {

struct Ui;

struct ProbeItem {
  std::string kind;     // "button", "small_button", "selectable", "checkbox", "radio", "text_field",
                        // "multiline", "date_field", "combo", "link", "icon_button", "label",
                        // "heading", "banner", "pill", "collapsing", "tab", "image", "card", "custom"
  std::string label;    // the visible caption (the part before "##"), or the text of a label
  std::string tooltip;  // the hover text, when the widget has one
  std::string id;       // the widget's own id text ("cust_name"); the caption when it has none
  std::string id_path;  // the window path and the kit's id scopes, then the id: "Central/inv_header/cust_name"
  std::string value;    // a field's text, a combo's shown choice, a banner's mark, a card's caption
  // A date field being typed in: the text it shows meanwhile (only a whole date reaches the
  // stored `value`). Its hint (`label`) shows while this is empty.
  std::optional<std::string> typed;
  std::string window;   // the ImGui window that holds it
  ImGuiID imgui_id = 0;
  ImVec2 min, max;          // the widget's rectangle (screen coordinates)
  ImVec2 clip_min, clip_max;  // the part of it inside the window's visible area
  // The left and right edges of the grid cell it was drawn in (its column's), when it stands
  // in a grid: a text or caption past them runs into the neighbour or is cut by the column.
  std::optional<ImVec2> cell_x;
  bool enabled = true;
  bool selected = false;  // a checked box, a selected row, an open combo
  bool interactive = false;
  bool hovered = false;
  // The colours a framed or coloured widget was drawn in (banners, pills, headings, labels).
  std::optional<Color32> text_color, fill, stroke;
  // A number field's change per point dragged.
  std::optional<float> drag_speed;

  [[nodiscard]] bool visible() const { return clip_max.x > clip_min.x && clip_max.y > clip_min.y; }
  [[nodiscard]] ImVec2 centre() const {
    return {(clip_min.x + clip_max.x) * 0.5f, (clip_min.y + clip_max.y) * 0.5f};
  }
};

class Probe {
 public:
  // Starts a frame: the items of the frame just ended become the ones tests read.
  void begin_frame();
  void end_frame();

  void record(ProbeItem item);
  void set_last_tooltip(std::string tooltip) {
    if (!current_.empty()) current_.back().tooltip = std::move(tooltip);
  }

  // The items of the last complete frame, in drawing order.
  [[nodiscard]] const std::vector<ProbeItem>& items() const { return last_; }
  // The items recorded so far in the running frame.
  [[nodiscard]] const std::vector<ProbeItem>& current() const { return current_; }

  // Asks the widget with this ImGui id to scroll itself into view on the next frame.
  void request_scroll_to(ImGuiID id) { scroll_target_ = id; }
  [[nodiscard]] std::optional<ImGuiID> scroll_target() const { return scroll_target_; }
  void clear_scroll_target() { scroll_target_.reset(); }

  // The kit's named id scopes (begin_hscroll, id_scope), for id paths.
  void push_scope(std::string name) { scopes_.push_back(std::move(name)); }
  void pop_scope() {
    if (!scopes_.empty()) scopes_.pop_back();
  }
  [[nodiscard]] std::string scope_path() const;
  [[nodiscard]] std::size_t scope_depth() const { return scopes_.size(); }

  // What end_kit_frame found left open in the running frame; faults() has those of the last one.
  void report_fault(std::string text) { faults_current_.push_back(std::move(text)); }
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_last_; }

 private:
  std::vector<ProbeItem> current_;
  std::vector<ProbeItem> last_;
  std::vector<std::string> scopes_;
  std::vector<std::string> faults_current_, faults_last_;
  std::optional<ImGuiID> scroll_target_;
};

// What a widget tells the probe about itself.
struct ProbeRecord {
  const char* kind = "custom";
  std::string_view label;
  std::string_view id;  // empty = the label
  std::string_view tooltip;
  std::string_view value;
  std::optional<std::string_view> typed;
  bool interactive = true;  // can be clicked: gets the pointing hand while hovered
  bool hand_cursor = true;  // false for text fields, which keep ImGui's text cursor
  bool selected = false;
  std::optional<Color32> text_color, fill, stroke;
  std::optional<float> drag_speed;  // number fields
};

// Records the last ImGui item (the widget just drawn) into the probe, when there is one; also
// gives interactive widgets the pointing-hand cursor while hovered and carries out a scroll
// request. Every kit widget ends with this; a screen that draws a raw ImGui widget can call it
// too, so tests still find the widget.
void record_item(Ui& ui, const ProbeRecord& r);
inline void record_item(Ui& ui, const char* kind, std::string_view label) {
  ProbeRecord r;
  r.kind = kind;
  r.label = label;
  record_item(ui, r);
}
// The same for a widget whose rectangle and id are known before it is drawn (combo boxes,
// whose drop-down replaces the last item).
void record_rect(Ui& ui, const ProbeRecord& r, ImGuiID imgui_id, ImVec2 min, ImVec2 max, bool enabled, bool hovered);
// Sets the hover text of the item recorded last.
void set_last_tooltip(Ui& ui, std::string_view tooltip);

// The visible part of an ImGui label ("Save##cust" gives "Save"; "##id" gives "").
[[nodiscard]] std::string_view visible_label(std::string_view label);
// The id part of an ImGui label ("Save##cust" gives "cust"; "Save" gives "Save").
[[nodiscard]] std::string_view label_id(std::string_view label);

}  // namespace qv
