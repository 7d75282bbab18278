#pragma once
// The purchase bill as a kind of the shared document editor: its widget ids and texts, its
// supplier with the supplier's purchase costs, and its PDF.
#include <string>

#include "db/parties.h"
#include "db/purchase_bills.h"
#include "models/documents.h"
#include "pdf_invoice/document_builders.h"
#include "ui/documents/document_kind.h"
#include "ui/purchases/purchase_actions.h"
#include "ui/purchases/purchases_screen.h"

namespace qv {

inline const DocumentKind<PurchaseBill> kPurchaseBillKind{
    .lines = {.area_id = "purchase_line_items",
              .grid_id = "pur_items",
              .product_prefix = "pur_prod_",
              .gst_prefix = "pur_gst_",
              .field_prefix = "pur_",
              .columns = kLineNumberColumn | kLineTaxableColumn | kLineTotalColumn,
              .hsn_head = "HSN",
              .hsn_width = 60,
              .delete_tooltip = "Remove line"},
    .barcode = {.area_id = "purchase_barcode",
                .field_id = "pur_barcode",
                .strong_label = false,
                .hint = "Scan + Enter",
                .width = 180,
                .note = nullptr,
                .enter = ScanEnter::AnywhereInWindow,
                .target = ScanTarget::BlankLastLine,
                .not_found_open = "No product for barcode ",
                .not_found_close = "",
                .added = "Added ",
                .one_more = "Added ",
                .success_clears_error = false,
                .space_after = 0},
    .pdf = {.opened = "PDF: "},
    .attachments = {.doc_kind = "purchase",
                    .unsaved_hint = "Save the bill first, then attach supplier invoice scans, etc.",
                    .remove_tooltip = "Remove attachment"},
    .number = &PurchaseBill::bill_no,
    .party_id = &PurchaseBill::supplier_id,
    .party_name = &PurchaseBill::supplier_name,
    // The box names only a supplier of the list: a deleted one leaves it empty.
    .party_box = {.placeholder = "— Select —", .gone = GoneParty::Nothing},
    .inter_state = &PurchaseBill::inter_state,
    .recalculate = &PurchaseBill::recalculate,
    .party_price = supplier_price,
    .write_pdf = write_purchase_bill_pdf,
    .no_party = kSelectSupplierFirst,
    // A stored bill whose supplier was deleted keeps the name but no longer names a supplier:
    // it can wait as a Draft, but goods are not taken in from nobody.
    .check_party = [](const PurchaseBill& f, StatusLines& status) {
      if (f.status != DocStatus::Finalized || f.supplier_id) return true;
      status.error = kBillSupplierGone;
      return false;
    },
    .save_lines = SaveLines::DropUntouched,
    .no_lines = kAddOneLine,
    .store = save_purchase_bill,
    .saved = [](const PurchaseBill& f) { return "Purchase " + f.bill_no + " saved (" + std::string(to_text(f.status)) + ")"; },
};

// The pieces' view of the screen's state.
[[nodiscard]] inline DocumentDesk<PurchaseBill> purchase_desk(PurchasesScreen& s) {
  return {s.form, s, s.products, s.suppliers, s.business, s.barcode_text, s.last_pdf_path, s.attachments};
}

}  // namespace qv
