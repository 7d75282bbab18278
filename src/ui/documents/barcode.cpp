/*
 * Draws the scan row and returns whether a code was submitted. take_barcode then turns the code
 * into a product or an error text and empties the field.
 */
#include "ui/documents/barcode.h"

#include <imgui.h>

#include "db/products.h"
#include "ui/kit/kit.h"

namespace qv {

bool barcode_section(Ui& ui, const BarcodeLook& look, std::string& code) {
  begin_hscroll(ui, look.area_id);
  begin_row(ui);
  if (look.strong_label) label(ui, ink_text(ui, "Scan barcode").make_strong());
  else text(ui, "Scan barcode");
  FieldOptions field;
  field.width = look.width;
  field.hint = look.hint;
  const bool in_field = look.enter == ScanEnter::InField;
  field.enter_returns = in_field;
  bool entered = text_field(ui, look.field_id, code, field);
  if (in_field) {
    // Enter leaves the field; a scanner's next code must land in it all the same.
    if (entered) ImGui::SetKeyboardFocusHere(-1);
  } else {
    // Enter is counted once per press (no repeat), anywhere in the window, and only while the
    // field holds more than blanks.
    entered = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) && !is_blank(code);
  }
  // In InField mode, short-circuiting skips "Add" on the frame Enter submitted.
  const bool added = !(in_field && entered) && button(ui, "Add");
  if (look.note) weak_text(ui, look.note);
  end_row(ui);
  end_hscroll(ui);
  space(ui, look.space_after);
  return entered || added;
}

Result<std::optional<Product>> take_barcode(Db& db, const BarcodeLook& look, std::string& code) {
  const std::string trimmed = trim(code);
  // The field is emptied before the lookup, so it is empty whatever the result.
  code.clear();
  if (trimmed.empty()) return std::optional<Product>{};
  auto found = find_product_by_barcode(db, trimmed);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(look.not_found_open + trimmed + look.not_found_close);
  return std::optional<Product>(std::move(**found));
}

}  // namespace qv
