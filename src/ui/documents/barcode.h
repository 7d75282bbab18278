#pragma once
// Barcode entry in a document editor: a scanner types the code into the field and presses
// Enter, and the product lands on the document: on its own line the first time, one more of it
// on every further scan. The field keeps the keyboard after Enter, so the next scan lands in it.
#include <algorithm>
#include <optional>
#include <type_traits>
#include <string>

#include "db/sqlite.h"
#include "models/line_item.h"
#include "models/line_price.h"
#include "models/product.h"
#include "platform/result.h"
#include "platform/text.h"
#include "ui/kit/ui.h"

namespace qv {

struct BarcodeLook {
  const char* area_id;   // the horizontal scroll area, e.g. "invoice_barcode"
  const char* field_id;  // e.g. "invoice_barcode_code"
};

// The section: "Scan barcode", the field, "Add" and a note in one row, then 6 points. True on
// the frame a code was submitted (Enter in the field, or "Add").
[[nodiscard]] bool barcode_section(Ui& ui, const BarcodeLook& look, std::string& code);

// The product with the trimmed code, or the text for the error line ("No product with barcode
// “{code}”." or the store's failure). The code is emptied whatever the outcome; a blank code
// gives none and no error.
[[nodiscard]] Result<std::optional<Product>> take_barcode(Db& db, std::string& code);

// Adds a scanned product to any document kind: one more on the first line that already holds
// it, else onto the last line when that is blank (no product, no description), or onto a new
// line, at the party's price when one is given; a blank line higher up stays blank. The line
// keeps the quantity typed on it; the kinds that keep line amounts recalculate them through
// `recalculate` (null: none). Returns the success text ("+1 × {name}" or "Added: {name}").
template <class Doc>
std::string add_scanned_product(Doc& doc, const Product& product, std::optional<double> party_price,
                                std::type_identity_t<double (Doc::*)()> recalculate) {
  auto held = std::find_if(doc.items.begin(), doc.items.end(),
                           [&](const LineItem& l) { return l.product_id && *l.product_id == product.id; });
  if (held != doc.items.end()) {
    held->quantity += 1;
    if (recalculate) (void)(doc.*recalculate)();
    return "+1 × " + product.name;
  }
  const bool last_blank =
      !doc.items.empty() && !doc.items.back().product_id && is_blank(doc.items.back().description);
  if (!last_blank) doc.items.emplace_back();
  const std::size_t target = doc.items.size() - 1;
  apply_product_pick(doc, target, product, party_price);
  if (recalculate) (void)(doc.*recalculate)();
  return "Added: " + product.name;
}

}  // namespace qv
