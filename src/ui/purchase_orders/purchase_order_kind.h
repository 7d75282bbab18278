#pragma once
// The purchase order as a kind of the shared document editor: its widget ids and texts, its
// supplier and its PDF. An order asks list prices: no line discount, no supplier's purchase
// cost on a pick, no stored amounts or totals (the editor shows an estimate instead), no
// barcode row, attachments or share panel.
#include <string>

#include "db/purchase_orders.h"
#include "models/documents.h"
#include "pdf_invoice/document_builders.h"
#include "ui/documents/document_kind.h"
#include "ui/purchase_orders/purchase_order_actions.h"
#include "ui/purchase_orders/purchase_orders_screen.h"

namespace qv {

inline const DocumentKind<PurchaseOrder> kPurchaseOrderKind{
    .header = {.date_width = 110, .small_godown_note = true},
    .lines = {.area_id = "purchase_order_line_items",
              .grid_id = "po_items",
              .product_prefix = "po_p_",
              .gst_prefix = "po_g_",
              .field_prefix = "po_",
              .columns = kLineNumberColumn | kLineNoDiscountColumn,
              .hsn_head = "HSN",
              .hsn_width = 60,
              .delete_tooltip = "Remove line"},
    .add_line = "+ Line",
    .pdf = {.opened = "PDF: "},
    .number = &PurchaseOrder::po_no,
    .party_id = &PurchaseOrder::supplier_id,
    .party_name = &PurchaseOrder::supplier_name,
    // The box names only a supplier of the list: a deleted one leaves it empty.
    .party_box = {.placeholder = "— Select —", .gone = GoneParty::Nothing},
    .write_pdf = write_purchase_order_pdf,
    .no_party = kSelectASupplier,
    .no_lines = kAddPoLineItems,
    .store = save_purchase_order,
    .saved = [](const PurchaseOrder& f) { return "PO " + f.po_no + " saved (" + std::string(to_text(f.status)) + ")"; },
};

// The pieces' view of the screen's state.
[[nodiscard]] inline DocumentDesk<PurchaseOrder> purchase_order_desk(PurchaseOrdersScreen& s) {
  return {s.form, s, s.products, s.suppliers, s.business, s.barcode_text, s.last_pdf_path, s.attachments};
}

}  // namespace qv
