#include "ui/documents/barcode.h"

#include <imgui.h>

#include "db/products.h"
#include "ui/kit/kit.h"

namespace qv {

bool barcode_section(Ui& ui, const BarcodeLook& look, std::string& code) {
  begin_hscroll(ui, look.area_id);
  begin_row(ui);
  label(ui, ink_text(ui, "Scan barcode").make_strong());
  FieldOptions field;
  field.width = 220;
  field.hint = "Scan or type + Enter";
  field.enter_returns = true;
  const bool entered = text_field(ui, look.field_id, code, field);
  // Enter leaves the field; a scanner's next code must land in it all the same.
  if (entered) ImGui::SetKeyboardFocusHere(-1);
  const bool added = !entered && button(ui, "Add");
  weak_text(ui, "Focus field and scan — product is added automatically");
  end_row(ui);
  end_hscroll(ui);
  space(ui, 6);
  return entered || added;
}

Result<std::optional<Product>> take_barcode(Db& db, std::string& code) {
  const std::string trimmed = trim(code);
  code.clear();
  if (trimmed.empty()) return std::optional<Product>{};
  auto found = find_product_by_barcode(db, trimmed);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected("No product with barcode “" + trimmed + "”.");
  return std::optional<Product>(std::move(**found));
}

}  // namespace qv
