#pragma once
// The widgets every screen draws with. Each places itself in the innermost kit row, draws in
// the theme of Ui::dark, shows the pointing hand while hovered when it can be clicked, and
// records itself into the test probe. Labels follow ImGui's rule: "Save##cust" shows "Save" and
// is identified by "cust".
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "ui/kit/colors.h"
#include "ui/kit/fonts.h"
#include "ui/kit/ui.h"

namespace qv {

// ---- Text -------------------------------------------------------------------------------

// A text with its style, not yet drawn (ink_text and the like return one).
struct StyledText {
  std::string text;
  float size = kBodySize;
  bool strong = false;  // bold, in the strong-text colour unless it names a colour
  bool weak = false;    // the theme's weak text colour
  bool mono = false;
  bool wrap = false;    // wraps at the right edge of the area
  std::optional<Color32> color;

  StyledText& sized(float s) { size = s; return *this; }
  StyledText& small() { size = kSmallSize; return *this; }
  StyledText& make_strong() { strong = true; return *this; }
  StyledText& make_weak() { weak = true; return *this; }
  StyledText& monospace() { mono = true; return *this; }
  StyledText& wrapped() { wrap = true; return *this; }
  StyledText& colored(Color32 c) { color = c; return *this; }
};

[[nodiscard]] inline StyledText styled(std::string text) {
  StyledText t;
  t.text = std::move(text);
  return t;
}

// The colour a styled text is drawn in: its own colour; else strong text in the strong-text
// colour (white) in the dark theme and in the ink colour in the light theme, where the pressed
// widgets' white would vanish on the white panels; else weak or normal text of the theme.
[[nodiscard]] Color32 text_color(const Ui& ui, const StyledText& t);
[[nodiscard]] ImFont* text_font(const Ui& ui, const StyledText& t);
[[nodiscard]] ImVec2 text_size(const Ui& ui, const StyledText& t);

// Draws a styled text as a label; returns its rectangle. `kind` names it for the test probe.
ImRect label(Ui& ui, const StyledText& t, const char* kind = "label");
void text(Ui& ui, std::string_view s);
void strong_text(Ui& ui, std::string_view s, float size = kBodySize);
void weak_text(Ui& ui, std::string_view s, float size = kBodySize);
void small_text(Ui& ui, std::string_view s);
void small_weak_text(Ui& ui, std::string_view s);
void colored_text(Ui& ui, std::string_view s, Color32 c, float size = kBodySize);

// An item of a list: "  • " and the text wrapped to the width left, its further lines under
// the text's first. Recorded as it reads ("  • text"). bullet_item_height is the height it takes
// in `width`.
ImRect bullet_item(Ui& ui, const StyledText& t);
[[nodiscard]] float bullet_item_height(const Ui& ui, const StyledText& t, float width);

// Attaches a hover text to the widget just drawn.
void hover_text(Ui& ui, std::string_view tooltip);
// A label no wider than `max_width`: a longer text ends in "…" where the width runs out (cut
// between whole characters) and shows whole as its hover text; one that fits has none. A
// wrapping text wraps instead.
ImRect fitted_label(Ui& ui, const StyledText& t, float max_width);

// ---- Buttons ----------------------------------------------------------------------------

struct ButtonOptions {
  ImVec2 min_size{0, 0};  // the height is at least the theme's 32 points unless `small`
  bool strong = false;    // bold caption
  std::optional<Color32> fill;        // own fill at rest (else the theme's or the area's)
  std::optional<Color32> text_color;  // own caption colour at rest
  std::string tooltip;
  bool enabled = true;
  bool small = false;     // small text, small padding, no minimum height
  bool selected = false;  // drawn in the selection fill
  bool frameless = false; // no fill or outline at rest (toolbar and navigation buttons)
  float text_size = kBodySize;
};

// A button; true on the frame it was clicked (never while disabled).
bool button(Ui& ui, std::string_view label, const ButtonOptions& options = {});
bool small_button(Ui& ui, std::string_view label, std::string_view tooltip = {});
// A form's primary button ("Save"): strong text, at least `min_size`; filled with the accent and
// captioned in white in the light theme, the theme's idle look in the dark one.
bool primary_button(Ui& ui, std::string_view label, ImVec2 min_size = {100, 28});
// The ImGui id of a kit button: the label's id, made unique per window and frame when the same
// label repeats (rows of "Edit" buttons without an id scope of their own).
[[nodiscard]] ImGuiID unique_button_id(Ui& ui, std::string_view label);
// The size button() will take for this label.
[[nodiscard]] ImVec2 button_size(const Ui& ui, std::string_view label, const ButtonOptions& options = {});

bool checkbox(Ui& ui, std::string_view label, bool& value, std::string_view tooltip = {});
bool radio(Ui& ui, std::string_view label, bool active);
// A selectable row; true when clicked. Given a `height` too, it is exactly `width` x `height`,
// its caption centred on its height.
bool selectable(Ui& ui, std::string_view label, bool selected, float width = 0, float height = 0);

// A link: text in the link colour, underlined while hovered; true when clicked.
bool link(Ui& ui, std::string_view label, std::string_view tooltip = {}, float size = kBodySize);
// A link that opens `target` with the system's default application when clicked.
bool hyperlink(Ui& ui, std::string_view label, const std::string& target, std::string_view tooltip = {},
               float size = kBodySize);

// An image from the texture store; draws nothing when the store has no such texture.
void image(Ui& ui, const std::string& texture_name, ImVec2 size);

bool collapsing_header(Ui& ui, std::string_view label, bool default_open = false);
// A tab of an ImGui tab bar; true while it is the chosen tab (then call ImGui::EndTabItem()).
bool tab_item(Ui& ui, std::string_view label);

// ---- Fields -----------------------------------------------------------------------------

inline constexpr float kDefaultFieldWidth = 240.0f;
inline constexpr float kDefaultComboWidth = 220.0f;

struct FieldOptions {
  float width = kDefaultFieldWidth;  // < 0 = the space left in the row
  std::string hint;                  // shown weak while the field is empty
  bool enabled = true;
  bool read_only = false;
  bool password = false;
  bool enter_returns = false;  // true only when Enter is pressed (barcode entry and the like)
  bool numbers_only = false;
};

// A one-line text field identified by `id`; true when the text changed (or, with
// enter_returns, when Enter was pressed).
bool text_field(Ui& ui, std::string_view id, std::string& value, const FieldOptions& options = {});
// A multi-line field; the hint shows while it is empty and not being edited.
bool multiline_field(Ui& ui, std::string_view id, std::string& value, ImVec2 size,
                     const FieldOptions& options = {});
// Number fields: the value changes as the user types a number.
bool double_field(Ui& ui, std::string_view id, double& value, const char* format = "%.2f", float width = 110,
                  bool enabled = true);
bool int_field(Ui& ui, std::string_view id, std::int64_t& value, float width = 90, bool enabled = true);

// A date field showing the stored date as "%Y-%m-%d", made afresh from `date` every frame. An
// edit takes effect only when the whole text is a real date; any other text leaves `date` as it
// is and the stored date shows again once the field is left. A `hint` (null: none) shows while
// the field is emptied in typing. True when `date` changed.
bool date_field(Ui& ui, std::string_view id, Date& date, float width = 120, bool enabled = true,
                const char* hint = nullptr);

// ---- Combo boxes ------------------------------------------------------------------------

// A combo box identified by `id` showing `shown`; true while its drop-down is open, then draw
// the rows and call end_combo.
bool begin_combo(Ui& ui, std::string_view id, std::string_view shown, float width = kDefaultComboWidth,
                 bool enabled = true);
void end_combo(Ui& ui);
// A combo box over fixed entries; true when the choice changed.
bool combo(Ui& ui, std::string_view id, int& index, const std::vector<std::string>& entries,
           float width = kDefaultComboWidth, bool enabled = true);

}  // namespace qv
