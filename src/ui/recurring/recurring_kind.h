#pragma once
// The recurring invoice template as a kind of the shared document editor: its line grid (the
// delete button in the grid itself, no line amounts) and its customer at the catalogue price.
// A template is not numbered, keeps no amounts (every invoice made from it recomputes them)
// and has no PDF, barcode row or attachments.
#include <string>

#include "db/recurring.h"
#include "models/documents.h"
#include "platform/text.h"
#include "models/money.h"
#include "ui/documents/document_kind.h"
#include "ui/recurring/recurring_screen.h"

namespace qv {

inline const DocumentKind<RecurringInvoice> kRecurringKind{
    .lines = {.area_id = "recurring_line_items",
              .grid_id = "rec_items",
              .product_prefix = "rec_p_",
              .gst_prefix = "rec_g_",
              .field_prefix = "rec_",
              .hsn_head = "HSN",
              .delete_tooltip = "Remove line",
              .quantity = {.min = 0, .max = 1'000'000'000, .speed = 0.1f, .format = "%.2f", .width = 80},
              .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110}},
    .add_line = "+ Line",
    .party_id = &RecurringInvoice::customer_id,
    .party_name = &RecurringInvoice::customer_name,
    // The box names only a customer of the list; else it asks for one.
    .party_box = {.placeholder = "— Select —", .gone = GoneParty::Placeholder},
    .inter_state = &RecurringInvoice::inter_state,
    .check_first = [](const RecurringInvoice& f, StatusLines& status) {
      if (!is_blank(f.title)) return true;
      status.error = "Title is required.";
      return false;
    },
    .no_party = "Select a customer.",
    .no_lines = "Add at least one line item.",
    .store_unnumbered = save_recurring,
    .saved = [](const RecurringInvoice&) { return std::string("Recurring invoice saved."); },
};

// The pieces' view of the screen's state.
[[nodiscard]] inline DocumentDesk<RecurringInvoice> recurring_desk(RecurringScreen& s) {
  return {s.form, s, s.products, s.customers, s.business, s.barcode_text, s.last_pdf_path, s.attachments};
}

}  // namespace qv
