#pragma once
// The tax invoice as a kind of the shared document editor: its widget ids and texts, its
// customer with the customer's special prices, and its PDF and print calls.
#include <string>

#include "db/document_references.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "models/documents.h"
#include "pdf_invoice/document_builders.h"
#include "ui/documents/document_kind.h"
#include "ui/invoices/invoice_actions.h"
#include "ui/invoices/invoices_screen.h"

namespace qv {

inline const DocumentKind<Invoice> kInvoiceKind{
    .header = {.date_hint = "YYYY-MM-DD"},
    .lines = {.area_id = "invoice_line_items",
              .grid_id = "inv_items",
              .product_prefix = "prod_pick_",
              .gst_prefix = "item_gst_",
              .field_prefix = "inv_",
              .columns = kLineNumberColumn | kLineUnitColumn | kLineAmountColumns,
              .summary_id = "inv_item_summary",
              .quantity = {.min = 0.001, .max = 1'000'000, .speed = 0.5f, .format = "%.2f", .width = 80},
              .rate = {.min = 0, .max = 1'000'000'000, .speed = 1.0f, .format = "₹%.2f", .width = 110},
              .read_only_discount = "%.1f"},
    .only_line_error = "Invoice must have at least one line item.",
    .totals = {.grid_id = "inv_totals", .discount_id = "inv_discount"},
    .barcode = {.area_id = "invoice_barcode", .field_id = "invoice_barcode_code", .space_after = 6},
    .pdf = {.note = "Professional A4 tax invoice PDF with seller, buyer, GST breakup & totals.",
            .print_caption = "  Print invoice  ",
            .print_tooltip = "Send PDF to the system printer, or open the viewer for Ctrl+P",
            .opened = "PDF exported and opened:\n",
            .blank_number = "DRAFT"},
    .attachments = {.doc_kind = "invoice",
                    .unsaved_hint = "Save the invoice first, then attach files (PO scan, contracts…)."},
    .number = &Invoice::invoice_no,
    .party_id = &Invoice::customer_id,
    .party_name = &Invoice::customer_name,
    // A customer deleted while the invoice is open: the box names the customer it was written to.
    .party_box = {.placeholder = "— Select customer —", .gone = GoneParty::StoredName},
    .inter_state = &Invoice::inter_state,
    .discount = &Invoice::discount_percent,
    .discount_amount = &Invoice::discount_amount,
    .recalculate = &Invoice::recalculate,
    .party_price = customer_price,
    .write_pdf = write_invoice_pdf,
    .print_pdf = print_invoice_pdf,
    .no_party = kSelectCustomerFirst,
    // A stored invoice whose customer was deleted keeps the name but no id: it can wait as a
    // Draft, but no debt is finalized against nobody.
    .check_party = [](const Invoice& f, StatusLines& status) {
      if (f.status != DocStatus::Finalized || f.customer_id) return true;
      status.error = party_gone_text(PartyKind::Customer, f.customer_name);
      return false;
    },
    .save_lines = SaveLines::Described,
    .no_lines = kDescribeOneLine,
    .store = save_invoice,
    .saved = [](const Invoice& f) { return "Invoice " + f.invoice_no + " saved (" + std::string(to_text(f.status)) + ")"; },
};

// The pieces' view of the screen's state.
[[nodiscard]] inline DocumentDesk<Invoice> invoice_desk(InvoicesScreen& s) {
  return {s.form, s, s.products, s.customers, s.business, s.barcode_text, s.last_pdf_path, s.attachments};
}

}  // namespace qv
