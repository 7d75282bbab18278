#pragma once
// Barcode entry in a document editor: a scanner types the code into the field and presses
// Enter, and the product lands on the document: on a line of its own the first time, one more
// of it on every further scan. Each kind says in its BarcodeLook how its row looks, when it
// takes a scan, which line a new product fills and what the status lines then say.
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

// Which line a scanned product fills when no line holds it yet (else a new line is appended).
enum class ScanTarget {
  // The first line, anywhere, with no product and a blank description; its quantity becomes 1.
  FirstEmptyLine,
  // The last line when its description is blank, whatever its product; the quantity typed on
  // it stays. A blank line higher up stays blank.
  BlankLastLine,
};

// When the row takes a scan besides a click on "Add".
enum class ScanEnter {
  // Enter in the field; "Add" is not drawn in that frame, and the field keeps the keyboard so
  // that the scanner's next code lands in it.
  InField,
  // Enter anywhere in the window while the field holds more than blanks; "Add" always drawn.
  AnywhereInWindow,
};

struct BarcodeLook {
  const char* area_id;   // the horizontal scroll area, e.g. "invoice_barcode"
  const char* field_id;  // e.g. "invoice_barcode_code"
  bool strong_label = true;  // "Scan barcode" strong in ink, else a plain label
  const char* hint = "Scan or type + Enter";
  float width = 220;
  const char* note = "Focus field and scan — product is added automatically";  // weak, after "Add"; null: none
  ScanEnter enter = ScanEnter::InField;
  ScanTarget target = ScanTarget::FirstEmptyLine;
  // The error line for a code no product carries: open + code + close.
  const char* not_found_open = "No product with barcode “";
  const char* not_found_close = "”.";
  // The success line's start before the product's name: a product put on a line, and one more
  // of a product a line already holds.
  const char* added = "Added: ";
  const char* one_more = "+1 × ";
  bool success_clears_error = true;  // false: the error line stays as it was
  float space_after = 0;             // added below the row, before the kind's next section
};

// The section: "Scan barcode", the field, "Add" and the kind's note in one row, then the kind's
// space.
// True on the frame a code was submitted.
[[nodiscard]] bool barcode_section(Ui& ui, const BarcodeLook& look, std::string& code);

// The product with the trimmed code, or the text for the error line (the kind's "no product"
// text or the store's failure). The code is emptied whatever the outcome; a blank code gives
// none and no error.
[[nodiscard]] Result<std::optional<Product>> take_barcode(Db& db, const BarcodeLook& look, std::string& code);

// Adds a scanned product to any document kind: one more on the first line that already holds
// it (nothing else of that line changes), else onto the line the kind's rule chooses or a new
// line, at the party's stored price when `party_price()` gives one (asked only then). The kinds
// that keep line amounts recalculate them through `recalculate` (null: none). Returns the
// success text.
template <class Doc, class PartyPrice>
std::string add_scanned_product(Doc& doc, const BarcodeLook& look, const Product& product, PartyPrice&& party_price,
                                std::type_identity_t<double (Doc::*)()> recalculate) {
  auto held = std::find_if(doc.items.begin(), doc.items.end(),
                           [&](const LineItem& l) { return l.product_id && *l.product_id == product.id; });
  if (held != doc.items.end()) {
    held->quantity += 1;
    if (recalculate) (void)(doc.*recalculate)();
    return look.one_more + product.name;
  }
  std::size_t target = doc.items.size();
  if (look.target == ScanTarget::FirstEmptyLine) {
    auto empty = std::find_if(doc.items.begin(), doc.items.end(),
                              [](const LineItem& l) { return !l.product_id && is_blank(l.description); });
    target = static_cast<std::size_t>(empty - doc.items.begin());
  } else if (!doc.items.empty() && is_blank(doc.items.back().description)) {
    target = doc.items.size() - 1;
  }
  if (target == doc.items.size()) doc.items.emplace_back();
  apply_product_pick(doc, target, product, party_price());
  if (look.target == ScanTarget::FirstEmptyLine) doc.items[target].quantity = 1;
  if (recalculate) (void)(doc.*recalculate)();
  return look.added + product.name;
}

}  // namespace qv
