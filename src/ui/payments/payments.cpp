/*
 * Draws the receipts-and-payments screen as either a paged, searchable list or an entry form,
 * choosing between them by the screen's editing flag. While the list draws, a "+ New entry" click
 * or a row's edit or delete button is only recorded; it is acted on after the grid, so the form
 * shows from the next frame. Opening the form fills the form and its allocation rows and then
 * copies typed() into as_opened, which has_unsaved_payment compares against. Changing the kind or
 * the party in the form empties the allocations and reads the open documents again.
 */
#include "ui/payments/payments.h"

#include <imgui.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "db/parties.h"
#include "db/payments.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Every list row holds the 32-point icon buttons; all rows are this high, as the clipper needs.
constexpr float kRowHeight = kMinInteractHeight;

// One option of the kind switch; the options are drawn left to right in kKindChoices order.
struct KindChoice {
  const char* text;
  PaymentKind kind;
};
constexpr std::array<KindChoice, 2> kKindChoices{{{"Receipt (customer)", PaymentKind::Receipt},
                                                  {"Payment (supplier)", PaymentKind::Payment}}};

// The serial number is the index plus one, so row 0 shows "1". The last cell's buttons only record
// into req; nothing is edited or deleted while the grid draws.
void payment_row(Ui& ui, const PaymentListRow& p, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1));
  text_cell(ui, ymd(p.entry_date));
  text_cell(ui, to_text(p.kind));
  text_cell(ui, p.party_name);
  text_cell(ui, p.mode);
  text_cell(ui, p.reference.empty() ? std::string("—") : p.reference);
  text_cell(ui, rupee_text(p.amount));
  next_cell();
  edit_delete_actions(ui, "Edit payment", "Delete payment", i, p.id, req);
}

// The entries alone, their count and first page (a search or a delete never re-reads the
// parties); a failure keeps the rows and shows the message, success clears the error line.
void reload_payment_list(PaymentsScreen& s, Db& db) {
  // The new list is opened on its own first, so a failed open leaves the rows already shown in
  // s.list untouched.
  PaymentList fresh = payment_list(s.search);
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

// Carried out after the whole grid.
void apply_row_request(PaymentsScreen& s, Db& db, const RowRequest& r) {
  if (r.is(RowAction::Edit)) {
    auto stored = get_payment(db, r.id);
    if (!stored) {
      s.error = stored.error();
      return;
    }
    s.form = std::move(*stored);
    // The rows are read before the snapshot, so their prefilled amounts belong to as_opened and do
    // not count as unsaved work.
    reload_open_documents(s, db);
    s.editing = true;
    s.as_opened = s.typed();
  } else if (r.is(RowAction::Remove)) {
    auto done = delete_payment(db, r.id);
    if (!done) {
      s.error = done.error();
      return;
    }
    s.set_flash("Receipt/payment deleted.");
    // Only the list is read again; the customer and supplier lists stay as they are.
    reload_payment_list(s, db);
  }
}

// A new entry has no party, so it has no allocation rows. reload_payments also reads the party
// lists again, so parties added since then appear in the picker. The snapshot is taken last, from
// the blank form.
void start_new_entry(PaymentsScreen& s, Db& db) {
  s.form = Payment::make();
  s.open_documents.clear();
  s.flash.clear();
  s.flash_until.reset();
  reload_payments(s, db);
  s.editing = true;
  s.as_opened = s.typed();
}

void list_view(PaymentsScreen& s, Ui& ui, Db& db) {
  bool new_requested = false;
  const ListPage page{
      .title = "Receipts & payments",
      .more_actions = [&](Ui& area) { payments_header_actions(area, new_requested); },
      .search_area = "payment_search",
      .search_id = "pay_search",
      .search_look = {.width = 260, .clear = false},
      .total_label = "Total receipts & payments: ",
      .list_area = "payment_list",
      .grid_id = "pay_grid",
      .heads = {"S.No.", "Date", "Type", "Party", "Mode", "Ref", "Amount", "Action"},
      .row_height = kRowHeight,
      .waiting_text = "Putting the receipts & payments in order\u2026",
  };
  // Rows are read from the paged list as they come into view.
  PagedView<PaymentList, Db> view{s.list, db, s.error};
  const RowRequest req = list_page(ui, page, s.search, s, paged_source(view, payment_row),
                                   {.on_search = [&] { reload_payment_list(s, db); }});
  advance_paged(ui, view, ListPager::kWalkBudget);
  // The list has drawn this frame; the form shows from the next one.
  if (new_requested)
    start_new_entry(s, db);
  else
    apply_row_request(s, db, req);
}

// A receipt's allocations name invoices and a payment's purchase bills, so a party of one kind
// must never be saved under the other: the switch empties the party with the rows.
void kind_row(PaymentsScreen& s, Ui& ui, bool& party_changed) {
  begin_row(ui);
  for (const KindChoice& c : kKindChoices) {
    const float width = ImGui::CalcTextSize(c.text).x;
    // Clicking the option that is already selected changes nothing, so the chosen party stays.
    if (selectable(ui, c.text, s.form.kind == c.kind, width) && s.form.kind != c.kind) {
      s.form.kind = c.kind;
      s.form.party_id.reset();
      s.form.party_name.clear();
      party_changed = true;
    }
  }
  end_row(ui);
}

// The box shows the placeholder when the stored party id is not in the current list, for example
// when reading that list failed and left it empty.
void party_row(PaymentsScreen& s, Ui& ui, bool& party_changed) {
  const bool receipt = s.form.kind == PaymentKind::Receipt;
  const std::vector<Party>& parties = receipt ? s.customers : s.suppliers;
  std::string shown = receipt ? "— Select customer —" : "— Select supplier —";
  if (s.form.party_id) {
    auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == *s.form.party_id; });
    if (it != parties.end()) shown = it->name;
  }
  Party picked;  // stored parties have ids from 1, so an id here means a click
  picker_row(
      ui, "Party *", receipt ? "pay_cust" : "pay_sup", shown,
      [&](Ui& u) { party_picker(u, parties, s.form.party_id.value_or(0), picked); }, 280);
  // picked.id stays 0 unless the picker set it, so a frame with no click leaves the form alone.
  if (picked.id != 0) {
    s.form.party_id = picked.id;
    s.form.party_name = picked.name;
    party_changed = true;
  }
}

// The form's fields; true when the kind or the party changed in this frame.
bool form_fields(PaymentsScreen& s, Ui& ui) {
  Payment& f = s.form;
  bool party_changed = false;
  begin_hscroll(ui, "payment_form_fields");
  if (begin_form("pay_form", ImVec2(12, 8))) {
    form_row(ui, "Type");
    kind_row(s, ui, party_changed);
    form_row(ui, "Date");
    date_field(ui, "pay_date", f.entry_date, 120);
    party_row(s, ui, party_changed);
    form_row(ui, "Amount *");
    money_field(ui, "pay_amount", f.amount, kPaymentDragSpeed, 160);
    picker_row(ui, "Mode", "pay_mode", f.mode, [&](Ui& u) { payment_mode_picker(u, f.mode); });
    FieldOptions reference;
    reference.width = 220;
    reference.hint = "Cheque no / UTR…";
    text_row(ui, "Reference", "pay_ref", f.reference, reference);
    FieldOptions notes;
    notes.width = 320;
    text_row(ui, "Notes", "pay_notes", f.notes, notes);
    end_form();
  }
  end_hscroll(ui);
  return party_changed;
}

void form_view(PaymentsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, s.form.id == 0 ? "New receipt / payment" : "Edit entry");
  show_status_lines(ui, s);
  begin_page_scroll(ui, "payment_form_page");
  if (form_fields(s, ui)) {
    // The allocations are cleared before the rows are read again, so allocations meant for the
    // previous party or kind cannot prefill the new rows.
    s.form.allocations.clear();
    reload_open_documents(s, db);
  }
  if (s.form.party_id) payment_allocation_panel(s, ui, db);
  space(ui, 12);
  payment_form_buttons(ui, s, db);
  end_page_scroll(ui);
}

}  // namespace

PaymentsScreen::PaymentsScreen(Db& db) { reload_payments(*this, db); }

// Each row is reduced to its document id and typed amount, in row order. Two Typed values are
// equal only when the form and every pair in it match.
PaymentsScreen::Typed PaymentsScreen::typed() const {
  Typed now{form, {}};
  now.rows.reserve(open_documents.size());
  for (const OpenDocument& d : open_documents) now.rows.emplace_back(d.doc_id, d.allocate);
  return now;
}

// This is false while the list is shown, whatever the form still holds.
bool has_unsaved_payment(const PaymentsScreen& s) { return s.editing && s.typed() != s.as_opened; }

std::string unsaved_payment_name(const PaymentsScreen& s) {
  const bool receipt = s.form.kind == PaymentKind::Receipt;
  if (s.form.id == 0) return receipt ? "new receipt" : "new payment";
  const Payment& stored = s.as_opened.form;
  // A stored entry is named from as_opened, not from the live form, so it keeps the name it was
  // opened with. It falls back to the date when that has no party name.
  if (stored.party_name.empty()) return (receipt ? "receipt of " : "payment of ") + ymd(stored.entry_date);
  return (receipt ? "receipt from " : "payment to ") + stored.party_name;
}

void reload_payments(PaymentsScreen& s, Db& db) {
  reload_payment_list(s, db);
  auto customers = list_customers(db, "");
  // A failed read leaves an empty list with no message; only a list failure reaches s.error.
  s.customers = customers ? std::move(*customers) : std::vector<Party>{};
  auto suppliers = list_suppliers(db, "");
  s.suppliers = suppliers ? std::move(*suppliers) : std::vector<Party>{};
}

void payments_header_actions(Ui& ui, bool& new_requested) {
  ButtonOptions strong;
  strong.strong = true;
  if (button(ui, "+ New entry", strong)) new_requested = true;
}

void payment_mode_picker(Ui& ui, std::string& mode) {
  for (const char* m : kPaymentModes)
    if (selectable(ui, m, mode == m)) mode = m;
}

void show_payments(PaymentsScreen& s, Ui& ui, Db& db) {
  if (s.editing)
    form_view(s, ui, db);
  else
    list_view(s, ui, db);
}

}  // namespace qv
