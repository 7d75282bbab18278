/*
 * Drives the Sales invoices screen. Each frame, show_invoices draws either the shared document
 * list, described by kInvoiceList, or the editor of the invoice held in s.form, chosen by
 * s.editing. new_invoice and open_invoice first re-read the masters (profile, customers, products,
 * warehouses) and then fill the form, because the default godown, the payment terms and the
 * due-date check all read those masters. refresh_invoices reads the masters, then the list, then
 * the attachments, and it juggles s.error so that a master failure is not wiped out by a later
 * list read that succeeds.
 */
#include "ui/invoices/invoices_screen.h"

#include <utility>

#include "db/attachments.h"
#include "db/business_store.h"
#include "db/invoices.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "models/money.h"
#include "models/payment_terms.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/documents/document_list.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoice_kind.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {


// A Finalized invoice is stored for good: it is not deleted, its money is received instead.
bool invoice_deletable(const InvoiceListRow& inv) { return inv.status != DocStatus::Finalized; }
// Controls whether the row link "Receive payment" is shown: only for a Finalized invoice that
// still has an amount due, so drafts and fully paid invoices get no link.
bool invoice_receivable(const InvoiceListRow& inv) { return inv.status == DocStatus::Finalized && has_amount_due(inv); }

const DocumentList<InvoiceListRow> kInvoiceList{
    .name = "inv",
    .title = "Invoices",
    .new_button = "+ New Invoice",
    .search_area = "invoice_search",
    .search_hint = "Invoice #, customer, GSTIN…",
    .total_label = "Total invoices: ",
    .waiting_text = "Putting the invoices in order\u2026",
    .list_area = "invoice_list",
    .grid_id = "invoices_grid",
    .columns =
        {
            {"Invoice #", text_of<InvoiceListRow, &InvoiceListRow::invoice_no>},
            {"Date", date_of<InvoiceListRow, &InvoiceListRow::invoice_date>},
            {"Customer", text_of<InvoiceListRow, &InvoiceListRow::customer_name>},
            {"Type",
             [](const ListCellContext&, const InvoiceListRow& r) {
               // The tax type comes from the stored inter_state flag alone, not from the row's
               // GSTIN or amounts.
               return plain_cell(r.inter_state ? "IGST" : "CGST+SGST");
             }},
            {"Status",
             [](const ListCellContext&, const InvoiceListRow& r) {
               const std::string_view status = to_text(r.status);
               return pill_cell_of(status, doc_status_colors(status));
             }},
            {"Amount", amount_of<InvoiceListRow, &InvoiceListRow::grand_total>},
            {"Payment",
             [](const ListCellContext&, const InvoiceListRow& r) {
               // A draft has no payment state, so it shows "—", and its pill colours are looked up
               // for that same text.
               const std::string_view payment = r.status == DocStatus::Finalized ? to_text(payment_state(r)) : "—";
               return pill_cell_of(payment, status_pill_colors(payment));
             }},
            {"Due",
             [](const ListCellContext&, const InvoiceListRow& r) {
               return plain_cell(r.status == DocStatus::Finalized ? rupee_text(amount_due(r)) : "—");
             }},
        },
    .empty_text = "No invoices yet.",
    .edit_tip = "Edit invoice",
    .duplicate = duplicate_invoice,
    .delete_tip = "Delete this invoice",
    .deletable = invoice_deletable,
    .remove = delete_invoice,
    .deleted = "Invoice deleted.",
    .link = {.caption = "Receive payment",
             .tooltip = "Open Payments with this invoice selected",
             .shown = invoice_receivable,
             .to = Navigation::To::ReceivePayment},
};

// The actions route the list's New, reload and row-open back into this file's functions, each with
// this screen's state and database.
Navigation invoice_list_view(InvoicesScreen& s, Ui& ui, Db& db) {
  return document_list(s, ui, db, kInvoiceList,
                       {.on_new = [&] { new_invoice(s, db); },
                        .reload = [&] { reload_invoices(s, db); },
                        .open = [&](Id id) { open_invoice(s, db, id); }});
}

// s.form.paid is the value read with the invoice, so payments allocated since it was opened show
// only after it is reopened.
void invoice_payment_note(const InvoicesScreen& s, Ui& ui) {
  begin_row(ui);
  text(ui, "Paid " + rupee_text(s.form.paid) + " · Due " + rupee_text(amount_due(s.form)));
  weak_text(ui, "(from Payments → allocate to this invoice)");
  end_row(ui);
}

void invoice_editor_view(InvoicesScreen& s, Ui& ui, Db& db) {
  invoice_editor_page_header(s, ui);
  show_status_lines(ui, s);
  // The paid/due line appears only for Finalized invoices, the only ones that take payments.
  if (s.form.status == DocStatus::Finalized) {
    invoice_payment_note(s, ui);
    space(ui, 4);
  }
  begin_vscroll(ui, "invoice_editor_scroll");
  // The editor is read-only for every status except Draft, so a Finalized invoice can be viewed
  // but not changed here.
  invoice_editor(s, ui, db, s.form.status != DocStatus::Draft);
  end_vscroll(ui);
}

}  // namespace

InvoicesScreen InvoicesScreen::make(Db& db) {
  InvoicesScreen s;
  refresh_invoices(s, db);
  return s;
}

void refresh_invoices(InvoicesScreen& s, Db& db) {
  // Example: the error line holds "old" and the masters fail with "E". The exchange puts "old"
  // back and keeps "E". A good list read then clears the line, and "E" is restored. If the list
  // read fails, its own error shows instead. If the masters succeed, masters_error is empty and
  // nothing is added.
  const std::string before = s.error;
  s.error.clear();
  load_invoice_masters(s, db);
  // A master read that failed now must stay visible even when the list then reads well; that
  // good read takes away only the error line that stood before.
  const std::string masters_error = std::exchange(s.error, before);
  reload_invoices(s, db);
  if (s.error.empty()) s.error = masters_error;
  reload_invoice_attachments(s, db);
}

void reload_invoices(InvoicesScreen& s, Db& db) {
  // The new list is opened before it replaces s.list, so a failed read leaves the old rows on
  // screen.
  InvoiceList fresh = invoice_list(s.search);
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

void load_invoice_masters(InvoicesScreen& s, Db& db) {
  // Each read is independent, and a later failure overwrites an earlier one's text, so only the
  // last failing master's error stays on the line.
  if (auto b = get_business(db)) s.business = std::move(*b);
  else s.error = b.error();
  if (auto c = list_customers(db, "")) s.customers = std::move(*c);
  else s.error = c.error();
  if (auto p = list_products(db, "")) s.products = std::move(*p);
  else s.error = p.error();
  auto w = list_warehouses(db);
  s.warehouses = w ? std::move(*w) : std::vector<Warehouse>{};
  // This must run after the warehouses are read, so that the default is taken from the current
  // list.
  give_default_godown(s.form.warehouse_id, s.warehouses);
}

void reload_invoice_attachments(InvoicesScreen& s, Db& db) {
  // An id below 1 marks an unsaved invoice, which cannot have stored attachments.
  if (s.form.id < 1) {
    s.attachments.clear();
    return;
  }
  s.attachments = read_attachments(db, kInvoiceKind.attachments, s.form.id);
}

void open_invoice(InvoicesScreen& s, Db& db, Id id) {
  // The masters are reloaded even when the invoice read then fails; in that case the form is left
  // untouched.
  load_invoice_masters(s, db);
  auto inv = get_invoice(db, id);
  if (!inv) {
    s.error = inv.error();
    return;
  }
  take_into_editor(s, std::move(*inv), s.picked_customer_id, &Invoice::customer_id);
  give_default_godown(s.form.warehouse_id, s.warehouses);
  // A stored due date that the terms do not give was the user's own.
  s.due_date_typed = s.form.due_date != due_date_for_terms(s.business, s.form.payment_terms, s.form.invoice_date);
  reload_invoice_attachments(s, db);
  s.clear_status();
}

void new_invoice(InvoicesScreen& s, Db& db) {
  load_invoice_masters(s, db);
  // start_form comes before the number, godown and terms steps because each of them writes into
  // the fresh form.
  start_form(s, Invoice::make());
  propose_number(s, &Invoice::invoice_no, next_invoice_no(db));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  // This needs s.business, which the masters reload above has just refreshed.
  apply_default_payment_terms(s.business, s.form);
  s.due_date_typed = false;
  // Resets the editor's customer box to none, so the previous invoice's customer is not carried
  // over.
  s.picked_customer_id = 0;
  s.attachments.clear();
  s.clear_status();
  s.editing = true;
}

const DocumentList<InvoiceListRow>& invoice_listing() { return kInvoiceList; }

Navigation show_invoices(InvoicesScreen& s, Ui& ui, Db& db) {
  // In list mode the list's Navigation is passed on, for example the request made by "Receive
  // payment". The editor always stays on this screen.
  if (!s.editing) return invoice_list_view(s, ui, db);
  invoice_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
