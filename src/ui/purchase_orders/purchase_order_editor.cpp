/*
 * Builds the purchase order editor by filling a DocumentEditor with order-specific parts and
 * handing it to document_editor. The parts are the header rows, the estimate line, the action bar
 * and a table of sections. Supplier, number, date and godown cells are read-only when the caller
 * asks. A picked supplier is copied into the form through set_party.
 */
#include "ui/purchase_orders/purchase_order_editor.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "models/enums.h"
#include "models/money.h"
#include "models/order_estimate.h"
#include "platform/dates.h"
#include "ui/documents/party_box.h"
#include "ui/documents/document_editor.h"
#include "ui/kit/kit.h"
#include "ui/documents/header_cells.h"
#include "ui/purchase_orders/purchase_order_actions.h"
#include "ui/purchase_orders/purchase_order_kind.h"

namespace qv {
namespace {

// In read-only mode the supplier is shown as text; otherwise party_box offers the suppliers, and a
// pick records the id and copies the party into the form.
void supplier_row(Ui& ui, PurchaseOrder& form, const std::vector<Party>& suppliers, Id& picked, bool read_only) {
  next_row();
  text_cell(ui, "Supplier *");
  if (read_only) {
    text_cell(ui, form.supplier_name);
  } else {
    next_cell();
    if (auto chosen = party_box(ui, "po_sup", kPurchaseOrderKind.party_box, suppliers, picked, form.supplier_name, 240)) {
      picked = chosen->id;
      form.set_party(*chosen);
    }
  }
  // The status pill uses the minimum interactive height so its row lines up with the supplier box.
  pill_cell(ui, to_text(form.status), po_status_colors(form.status), kMinInteractHeight);
  next_cell();
}

using Frame = EditorFrame<PurchaseOrdersScreen>;

// The number-and-date, supplier and godown rows in order. The godown note says the godown is
// carried to the bill on conversion.
void header_rows(Frame& f) {
  PurchaseOrdersScreen& s = f.s;
  const HeaderLook& look = f.editor.kind->header;
  (void)header_number_date_row(f.ui, look, "PO No", s.form.po_no, "po_date", s.form.po_date, f.read_only);
  supplier_row(f.ui, s.form, s.suppliers, s.picked_supplier_id, f.read_only);
  header_godown_row(f.ui, look, {.id = "po_wh", .width = 180}, "Carried to bill on convert", s.warehouses,
                    s.form.warehouse_id, f.read_only);
  next_cell();
}

// Editing a quantity, rate or rate of tax recalculates nothing: an order keeps no amounts
// until the save, the PDF or the conversion works them out.
std::string estimate_line(const PurchaseOrder& form, const BusinessProfile&) { return po_estimate_text(form.items); }

// The editor body, top to bottom.
constexpr EditorSection<Frame> kPurchaseOrderSections[] = {
    {0, false, editor_header<PurchaseOrdersScreen>},     {8, false, editor_lines<PurchaseOrdersScreen>},
    {0, true, editor_add_line<PurchaseOrdersScreen>},    {0, false, editor_total_line<PurchaseOrdersScreen>},
    {10, false, editor_actions<PurchaseOrdersScreen>},
};

// Ties the shared editor to this screen's state: purchase_order_desk supplies the fields, and
// reload_purchase_order_list runs after list-changing actions.
const DocumentEditor<PurchaseOrdersScreen> kPurchaseOrderEditor{
    .scope = "purchase_order",
    .kind = &kPurchaseOrderKind,
    .desk = purchase_order_desk,
    .reload_list = reload_purchase_order_list,
    .details_area = "purchase_order_details",
    .header_grid = "po_hdr",
    .header_spacing = ImVec2(12, 8),
    .header_rows = header_rows,
    .total_line = estimate_line,
    .actions = po_actions,
    .sections = kPurchaseOrderSections,
};

}  // namespace

Navigation purchase_order_editor(Ui& ui, PurchaseOrdersScreen& s, bool read_only, Db& db) {
  // read_only comes from the caller, which sets it for Closed and Cancelled orders.
  return document_editor(kPurchaseOrderEditor, s, ui, db, read_only);
}

std::string po_estimate_text(const std::vector<LineItem>& lines) {
  // Adds the estimate of all lines with tax, for example "Est. total incl. tax ≈ ₹236.00".
  return "Est. total incl. tax ≈ " + rupee_text(estimated_total_incl_tax(lines));
}

}  // namespace qv
