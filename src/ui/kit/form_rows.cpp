/*
 * Builds form rows on a two-column grid: each row helper calls form_row, which starts a grid row,
 * puts the uncut caption in the first cell and moves to the second, so the editor drawn next lands
 * there; rows go between begin_form and end_form.
 */
#include "ui/kit/form_rows.h"

#include "ui/kit/layout.h"

namespace qv {

// An unstriped two-column grid; call end_form only when this returns true.
bool begin_form(const char* id, ImVec2 spacing) { return begin_grid(id, 2, {.striped = false, .spacing = spacing}); }

void end_form() { end_grid(); }

void form_row(Ui& ui, std::string_view caption) {
  next_row();
  text_cell(ui, caption, 0, 0);
  next_cell();
}

bool text_row(Ui& ui, std::string_view caption, std::string_view id, std::string& value,
              const FieldOptions& options) {
  form_row(ui, caption);
  return text_field(ui, id, value, options);
}

bool two_line_row(Ui& ui, std::string_view caption, std::string_view id, std::string& value, float width) {
  form_row(ui, caption);
  // Two text lines plus the frame padding above and below: a line height of 14 and a padding of 3
  // give 34.
  const float height = ImGui::GetTextLineHeight() * 2 + ImGui::GetStyle().FramePadding.y * 2;
  return multiline_field(ui, id, value, ImVec2(width, height));
}

void picker_row(Ui& ui, std::string_view caption, std::string_view id, std::string_view shown,
                const std::function<void(Ui&)>& pick, float width, bool enabled) {
  form_row(ui, caption);
  // `pick` and end_combo run only while the drop-down is open.
  if (begin_combo(ui, id, shown, width, enabled)) {
    pick(ui);
    end_combo(ui);
  }
}

bool field_or_label(Ui& ui, std::string_view id, std::string& value, const FieldOptions& options, bool read_only) {
  if (!read_only) return text_field(ui, id, value, options);
  ImGui::AlignTextToFramePadding();
  // An empty value shows as a dash; a label never reports a change.
  text(ui, value.empty() ? "—" : value);
  return false;
}

bool number_or_label(Ui& ui, std::string_view id, double& value, const NumberSpec& look, bool read_only) {
  if (!read_only) return number_field(ui, id, value, look);
  ImGui::AlignTextToFramePadding();
  // Shown through the spec's format: "%.2f" turns 3.5 into "3.50".
  text(ui, format_value(look.format, value));
  return false;
}

}  // namespace qv
