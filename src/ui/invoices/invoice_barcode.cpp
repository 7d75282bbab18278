#include "ui/invoices/invoice_barcode.h"

#include <algorithm>
#include <string>

#include "db/parties.h"
#include "models/line_price.h"
#include "db/products.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// The line a newly scanned product goes on: the first one without a product or a description,
// else a default line added at the end.
std::size_t free_line(Invoice& inv) {
  auto it = std::find_if(inv.items.begin(), inv.items.end(),
                         [](const LineItem& l) { return !l.product_id && is_blank(l.description); });
  if (it != inv.items.end()) return static_cast<std::size_t>(it - inv.items.begin());
  inv.items.emplace_back();
  return inv.items.size() - 1;
}

void add_scanned(InvoicesScreen& s, Db& db, const Product& product) {
  Invoice& inv = s.form;
  auto held = std::find_if(inv.items.begin(), inv.items.end(),
                           [&](const LineItem& l) { return l.product_id && *l.product_id == product.id; });
  if (held != inv.items.end()) {
    held->quantity += 1;
    inv.recalculate();
    s.set_flash("+1 × " + product.name);
  } else {
    const std::size_t target = free_line(inv);
    apply_product_pick(inv, target, product, inv.customer_id ? customer_price(db, *inv.customer_id, product.id) : std::nullopt);
    inv.items[target].quantity = 1;
    inv.recalculate();
    s.set_flash("Added: " + product.name);
  }
  s.error.clear();
}

}  // namespace

void submit_invoice_barcode(InvoicesScreen& s, Db& db) {
  const std::string code = trim(s.barcode_text);
  s.barcode_text.clear();
  if (code.empty()) return;
  auto found = find_product_by_barcode(db, code);
  if (!found) {
    s.error = found.error();
    return;
  }
  if (!*found) {
    s.error = "No product with barcode “" + code + "”.";
    return;
  }
  add_scanned(s, db, **found);
}

void invoice_barcode_row(Ui& ui, InvoicesScreen& s, Db& db) {
  label(ui, ink_text(ui, "Scan barcode").make_strong());
  FieldOptions field;
  field.width = 220;
  field.hint = "Scan or type + Enter";
  // Enter submits and leaves the field, as a scanner's closing Enter should: the next scan
  // needs the field focused again.
  field.enter_returns = true;
  const bool entered = text_field(ui, "invoice_barcode_code", s.barcode_text, field);
  if (entered) {
    submit_invoice_barcode(s, db);
  } else if (button(ui, "Add")) {
    submit_invoice_barcode(s, db);
  }
  weak_text(ui, "Focus field and scan — product is added automatically");
}

void invoice_barcode_section(InvoiceEditorFrame& f) {
  begin_hscroll(f.ui, "invoice_barcode");
  begin_row(f.ui);
  invoice_barcode_row(f.ui, f.s, f.db);
  end_row(f.ui);
  end_hscroll(f.ui);
  space(f.ui, 6);
}

}  // namespace qv
