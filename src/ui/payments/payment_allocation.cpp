// The allocation side of the Receipts & payments form: the party's open documents as rows, the
// panel that edits their amounts, the save that turns them into allocations, and the two ways
// in from the invoice and purchase bill lists.
#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "db/invoices.h"
#include "db/payments.h"
#include "db/purchase_bills.h"
#include "models/money.h"
#include "models/payment_state.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"
#include "ui/payments/payments.h"

namespace qv {
namespace {

constexpr float kAllocRowHeight = kMinInteractHeight;
constexpr float kAllocAreaHeight = 220.0f;
// A row amount at or below this is no allocation (half a paisa).
constexpr double kNoAllocation = 0.005;

const char* doc_kind_of(PaymentKind kind) { return kind == PaymentKind::Payment ? kPurchaseDocKind : kInvoiceDocKind; }

// The most a row can set against its document: what is left of it, never below 0 (a row for a
// document that others paid in full, or that no longer exists, can only be emptied).
double row_limit(const OpenDocument& d) { return std::max(0.0, d.outstanding); }

bool has_row(const PaymentsScreen& s, const PaymentAllocation& a) {
  if (a.doc_kind != doc_kind_of(s.form.kind)) return false;
  return std::any_of(s.open_documents.begin(), s.open_documents.end(),
                     [&](const OpenDocument& d) { return d.doc_id == a.doc_id; });
}

// The rows' amounts as the allocations the store keeps, in row order, rounded to the paisa,
// then every stored allocation of the form that no row shows (its rows could not be read): a
// save never drops an allocation the user did not see.
std::vector<PaymentAllocation> allocations_of_rows(const PaymentsScreen& s) {
  std::vector<PaymentAllocation> out;
  for (const OpenDocument& d : s.open_documents) {
    if (d.allocate <= kNoAllocation) continue;
    PaymentAllocation a;
    a.payment_id = s.form.id;
    a.doc_kind = doc_kind_of(s.form.kind);
    a.doc_id = d.doc_id;
    a.doc_no = d.doc_no;
    a.amount = round2(d.allocate);
    out.push_back(std::move(a));
  }
  for (const PaymentAllocation& a : s.form.allocations)
    if (!has_row(s, a)) out.push_back(a);
  return out;
}

void allocation_grid(PaymentsScreen& s, Ui& ui) {
  if (!begin_grid("alloc_grid", 6, {.striped = true, .spacing = ImVec2(20, 10)})) return;
  next_row();
  for (const char* head : {"Doc #", "Date", "Total", "Remaining", "Allocate"}) head_cell(ui, head);
  next_cell();  // the "Full" column has no head
  visible_rows(s.open_documents.size(), kAllocRowHeight, [&](std::size_t i) {
    OpenDocument& d = s.open_documents[i];
    text_cell(ui, d.doc_no);
    text_cell(ui, ymd(d.doc_date));
    text_cell(ui, rupee_text(d.grand_total));
    text_cell(ui, rupee_text(d.outstanding));
    next_cell();
    if (money_field(ui, "alloc_" + d.doc_no, d.allocate, kPaymentDragSpeed, 140, row_limit(d)))
      d.allocate = std::clamp(d.allocate, 0.0, row_limit(d));
    next_cell();
    if (button(ui, "Full")) d.allocate = row_limit(d);
  });
  end_grid();
}

// What the form needs of the document a request names.
struct RequestedDocument {
  PaymentKind kind;
  Id doc_id;
  std::string doc_no;
  OptionalId party_id;
  std::string party_name;
  double due;
};

struct RequestTexts {
  const char* no_party;
  const char* fully_paid;
  const char* not_listed;
  const char* notes;  // followed by the document's number
};

void fill_for_document(PaymentsScreen& s, Db& db, Result<RequestedDocument> doc, const RequestTexts& texts) {
  s.form = Payment::make();
  s.open_documents.clear();
  s.flash.clear();
  s.flash_until.reset();
  s.error.clear();
  s.editing = true;
  if (!doc) {
    s.error = doc.error();
    return;
  }
  if (!doc->party_id) {
    s.error = texts.no_party;
    return;
  }
  if (doc->due <= 0.01) {
    s.error = texts.fully_paid;
    return;
  }
  s.form.kind = doc->kind;
  s.form.party_id = doc->party_id;
  s.form.party_name = doc->party_name;
  s.form.amount = doc->due;
  s.form.notes = std::string(texts.notes) + doc->doc_no;
  reload_open_documents(s, db);
  auto row = std::find_if(s.open_documents.begin(), s.open_documents.end(),
                          [&](const OpenDocument& d) { return d.doc_id == doc->doc_id; });
  if (row == s.open_documents.end()) {
    s.error = texts.not_listed;
    return;
  }
  row->allocate = row->outstanding;
}

// The prefilled entry is what the form opens with: nobody typed it yet.
void open_for_document(PaymentsScreen& s, Db& db, Result<RequestedDocument> doc, const RequestTexts& texts) {
  fill_for_document(s, db, std::move(doc), texts);
  s.as_opened = s.typed();
}

}  // namespace

void reload_open_documents(PaymentsScreen& s, Db& db) {
  s.open_documents.clear();
  if (!s.form.party_id) return;
  const bool payment = s.form.kind == PaymentKind::Payment;
  auto rows = payment ? open_bills_for_supplier(db, *s.form.party_id, s.form.id)
                      : open_invoices_for_customer(db, *s.form.party_id, s.form.id);
  if (!rows) {
    s.error = rows.error();
    return;
  }
  const std::string_view kind = doc_kind_of(s.form.kind);
  auto stored_of = [&](Id doc_id) {
    return std::find_if(s.form.allocations.begin(), s.form.allocations.end(),
                        [&](const PaymentAllocation& a) { return a.doc_kind == kind && a.doc_id == doc_id; });
  };
  // The form's own allocations to documents that are no longer open (a reopened Draft, one
  // paid by others, another party's) are rows too, so they can be lowered or removed.
  if (s.form.id != 0 && !s.form.allocations.empty()) {
    auto own = payment ? bills_allocated_by(db, s.form.id) : invoices_allocated_by(db, s.form.id);
    if (!own) {
      s.error = own.error();
      return;
    }
    for (OpenDocument& d : *own) {
      const bool listed =
          std::any_of(rows->begin(), rows->end(), [&](const OpenDocument& r) { return r.doc_id == d.doc_id; });
      if (!listed && stored_of(d.doc_id) != s.form.allocations.end()) rows->push_back(std::move(d));
    }
  }
  for (OpenDocument& d : *rows) {
    auto stored = stored_of(d.doc_id);
    if (stored != s.form.allocations.end()) d.allocate = std::min(stored->amount, row_limit(d));
  }
  s.open_documents = std::move(*rows);
}

void rebuild_open_documents(PaymentsScreen& s, Db& db) {
  if (!s.editing || !s.form.party_id) return;
  // Rows read again under a form nobody touched are what it now opens with.
  const bool untouched = !has_unsaved_payment(s);
  const std::vector<OpenDocument> typed = std::move(s.open_documents);
  const std::string before_error = s.error;
  s.error.clear();
  reload_open_documents(s, db);
  if (!s.error.empty()) return;  // the rows could not be read: the reason stands alone
  std::string notes;
  auto note = [&](const std::string& line) { notes += (notes.empty() ? "" : " ") + line; };
  for (const OpenDocument& old : typed) {
    auto row = std::find_if(s.open_documents.begin(), s.open_documents.end(),
                            [&](const OpenDocument& d) { return d.doc_id == old.doc_id; });
    if (row == s.open_documents.end()) {
      note(old.doc_no + " is no longer open; its row was taken away.");
      continue;
    }
    row->allocate = old.allocate;
    if (old.allocate > row_limit(*row) + kNoAllocation) {
      row->allocate = row_limit(*row);
      note(row->doc_no + " can take " + rupee_text(row_limit(*row)) + " more; its row was lowered.");
    }
  }
  s.error = notes.empty() ? before_error : notes;
  if (untouched) s.as_opened = s.typed();
}

void payment_allocation_panel(PaymentsScreen& s, Ui& ui, Db& db) {
  space(ui, 12);
  section_heading(ui, "Allocate to documents (optional)");
  weak_text(ui, "Assign this payment to open invoices/bills. Leave blank to keep as unallocated.");
  if (button(ui, "Reload open docs")) reload_open_documents(s, db);
  begin_vscroll(ui, "payment_allocation_rows", kAllocAreaHeight);
  begin_hscroll(ui, "payment_allocations");
  allocation_grid(s, ui);
  end_hscroll(ui);
  if (s.open_documents.empty()) text(ui, "No open documents for this party.");
  end_vscroll(ui);
  // Summed over every row, drawn or not, after this frame's changes.
  double allocated = 0;
  for (const OpenDocument& d : s.open_documents) allocated += d.allocate;
  text(ui, "Allocated " + rupee_text(allocated) + " of payment " + rupee_text(s.form.amount));
  if (button(ui, "Auto-fill amount from allocations")) s.form.amount = round2(allocated);
}

bool save_payment_form(PaymentsScreen& s, Db& db) {
  // The rows become the allocations of a copy: a refused save leaves the form with its stored
  // allocations, so "Reload open docs" still brings back what is stored.
  Payment entry = s.form;
  entry.allocations = allocations_of_rows(s);
  auto saved = save_payment(db, entry);
  if (!saved) {
    s.error = saved.error();
    return false;
  }
  entry.id = *saved;
  s.form = std::move(entry);
  s.set_flash("Receipt/payment saved.");
  s.error.clear();
  s.editing = false;
  reload_payments(s, db);
  return true;
}

void payment_form_buttons(Ui& ui, PaymentsScreen& s, Db& db) {
  begin_row(ui);
  const bool save_clicked = primary_button(ui, "Save", ImVec2(100, 30));
  const bool cancel_clicked = button(ui, "Cancel");
  end_row(ui);
  if (save_clicked) {
    save_payment_form(s, db);
  } else if (cancel_clicked) {
    s.editing = false;
    reload_payments(s, db);
  }
}

void receive_for_invoice(PaymentsScreen& s, Db& db, Id invoice_id) {
  const RequestTexts texts{"This invoice has no linked customer.", "This invoice is already fully paid.",
                           "The selected invoice is not available for payment allocation.", "Receipt against "};
  auto inv = get_invoice(db, invoice_id);
  if (!inv) return open_for_document(s, db, fail(inv.error()), texts);
  open_for_document(s, db,
                    RequestedDocument{PaymentKind::Receipt, inv->id, inv->invoice_no, inv->customer_id,
                                      inv->customer_name, amount_due(*inv)},
                    texts);
}

void pay_for_bill(PaymentsScreen& s, Db& db, Id bill_id) {
  const RequestTexts texts{"This purchase bill has no linked supplier.", "This purchase bill is already fully paid.",
                           "The selected purchase bill is not available for payment allocation.", "Payment against "};
  auto bill = get_purchase_bill(db, bill_id);
  if (!bill) return open_for_document(s, db, fail(bill.error()), texts);
  open_for_document(s, db,
                    RequestedDocument{PaymentKind::Payment, bill->id, bill->bill_no, bill->supplier_id,
                                      bill->supplier_name, amount_due(*bill)},
                    texts);
}

}  // namespace qv
