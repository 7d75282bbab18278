#include "ui/payments/payments.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "db/parties.h"
#include "db/payments.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Every list row holds the 32-point icon buttons; all rows are this high, as the clipper needs.
constexpr float kRowHeight = kMinInteractHeight;
constexpr double kMaxAmount = 1'000'000'000'000.0;

struct KindChoice {
  const char* text;
  PaymentKind kind;
};
constexpr std::array<KindChoice, 2> kKindChoices{{{"Receipt (customer)", PaymentKind::Receipt},
                                                  {"Payment (supplier)", PaymentKind::Payment}}};

struct RowRequests {
  std::optional<Id> edit;
  std::optional<Id> remove;
};

void payment_grid(const PaymentsScreen& s, Ui& ui, RowRequests& requests) {
  if (!begin_grid("pay_grid", 8, {.striped = true, .spacing = ImVec2(20, 10)})) return;
  next_row();
  for (const char* head : {"S.No.", "Date", "Type", "Party", "Mode", "Ref", "Amount", "Action"}) head_cell(ui, head);
  visible_rows(s.list.size(), kRowHeight, [&](std::size_t i) {
    const Payment& p = s.list[i];
    text_cell(ui, std::to_string(i + 1));
    text_cell(ui, ymd(p.entry_date));
    text_cell(ui, to_text(p.kind));
    text_cell(ui, p.party_name);
    text_cell(ui, p.mode);
    text_cell(ui, p.reference.empty() ? std::string("—") : p.reference);
    text_cell(ui, rupee_text(p.amount));
    next_cell();
    begin_row(ui);
    if (edit_icon_button(ui, "Edit payment")) requests.edit = p.id;
    if (delete_icon_button(ui, "Delete payment")) requests.remove = p.id;
    end_row(ui);
  });
  end_grid();
}

// Carried out after the whole grid, edit first.
void apply_row_requests(PaymentsScreen& s, Db& db, const RowRequests& r) {
  if (r.edit) {
    auto stored = get_payment(db, *r.edit);
    if (stored) {
      s.form = std::move(*stored);
      reload_open_documents(s, db);
      s.editing = true;
    } else {
      s.error = stored.error();
    }
  }
  if (r.remove) {
    auto done = delete_payment(db, *r.remove);
    if (!done) {
      s.error = done.error();
      return;
    }
    s.set_flash("Receipt/payment deleted.");
    reload_payments(s, db);
  }
}

void start_new_entry(PaymentsScreen& s, Db& db) {
  s.form = Payment::make();
  s.open_documents.clear();
  s.flash.clear();
  s.flash_until.reset();
  reload_payments(s, db);
  s.editing = true;
}

void list_view(PaymentsScreen& s, Ui& ui, Db& db) {
  bool new_requested = false;
  page_header(ui, "Receipts & payments", [&](Ui& area) {
    primary_action_style(area);
    payments_header_actions(area, new_requested);
  });
  // The list below still draws this frame; the form shows from the next one.
  if (new_requested) start_new_entry(s, db);

  begin_hscroll(ui, "payment_search");
  begin_row(ui);
  text(ui, "Search:");
  FieldOptions search;
  search.width = 260;
  if (text_field(ui, "pay_search", s.search, search)) reload_payments(s, db);
  end_row(ui);
  end_hscroll(ui);

  const std::string count = std::to_string(s.list.size());
  strong_text(ui, is_blank(s.search) ? "Total receipts & payments: " + count : "Search results: " + count);
  show_status_lines(ui, s);

  RowRequests requests;
  begin_vscroll(ui, "payment_rows");
  begin_hscroll(ui, "payment_list");
  payment_grid(s, ui, requests);
  end_hscroll(ui);
  end_vscroll(ui);
  apply_row_requests(s, db, requests);
}

void form_label(Ui& ui, const char* caption) {
  next_row();
  next_cell();
  ImGui::AlignTextToFramePadding();
  text(ui, caption);
  next_cell();
}

// A receipt's allocations name invoices and a payment's purchase bills, so a party of one kind
// must never be saved under the other: the switch empties the party with the rows.
void kind_row(PaymentsScreen& s, Ui& ui, bool& party_changed) {
  begin_row(ui);
  for (const KindChoice& c : kKindChoices) {
    const float width = ImGui::CalcTextSize(c.text).x;
    if (selectable(ui, c.text, s.form.kind == c.kind, width) && s.form.kind != c.kind) {
      s.form.kind = c.kind;
      s.form.party_id.reset();
      s.form.party_name.clear();
      party_changed = true;
    }
  }
  end_row(ui);
}

void party_row(PaymentsScreen& s, Ui& ui, bool& party_changed) {
  const bool receipt = s.form.kind == PaymentKind::Receipt;
  const std::vector<Party>& parties = receipt ? s.customers : s.suppliers;
  std::string shown = receipt ? "— Select customer —" : "— Select supplier —";
  if (s.form.party_id) {
    auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == *s.form.party_id; });
    if (it != parties.end()) shown = it->name;
  }
  if (begin_combo(ui, receipt ? "pay_cust" : "pay_sup", shown, 280)) {
    Party picked;  // stored parties have ids from 1, so an id here means a click
    party_picker(ui, parties, s.form.party_id.value_or(0), picked);
    end_combo(ui);
    if (picked.id != 0) {
      s.form.party_id = picked.id;
      s.form.party_name = picked.name;
      party_changed = true;
    }
  }
}

// The form's fields; true when the kind or the party changed in this frame.
bool form_fields(PaymentsScreen& s, Ui& ui) {
  Payment& f = s.form;
  bool party_changed = false;
  begin_hscroll(ui, "payment_form_fields");
  if (begin_grid("pay_form", 2, {.striped = false, .spacing = ImVec2(12, 8)})) {
    form_label(ui, "Type");
    kind_row(s, ui, party_changed);
    form_label(ui, "Date");
    date_field(ui, "pay_date", f.entry_date, 120);
    form_label(ui, "Party *");
    party_row(s, ui, party_changed);
    form_label(ui, "Amount *");
    number_field(ui, "pay_amount", f.amount, {0, kMaxAmount, 10.0f, "₹ %.2f", 160});
    form_label(ui, "Mode");
    if (begin_combo(ui, "pay_mode", f.mode, kDefaultComboWidth)) {
      payment_mode_picker(ui, f.mode);
      end_combo(ui);
    }
    form_label(ui, "Reference");
    FieldOptions reference;
    reference.width = 220;
    reference.hint = "Cheque no / UTR…";
    text_field(ui, "pay_ref", f.reference, reference);
    form_label(ui, "Notes");
    FieldOptions notes;
    notes.width = 320;
    text_field(ui, "pay_notes", f.notes, notes);
    end_grid();
  }
  end_hscroll(ui);
  return party_changed;
}

void form_view(PaymentsScreen& s, Ui& ui, Db& db) {
  section_heading(ui, s.form.id == 0 ? "New receipt / payment" : "Edit entry");
  show_status_lines(ui, s);
  if (form_fields(s, ui)) {
    s.form.allocations.clear();
    reload_open_documents(s, db);
  }
  if (s.form.party_id) payment_allocation_panel(s, ui, db);
  space(ui, 12);
  payment_form_buttons(ui, s, db);
}

}  // namespace

PaymentsScreen::PaymentsScreen(Db& db) { reload_payments(*this, db); }

void reload_payments(PaymentsScreen& s, Db& db) {
  if (auto rows = list_payments(db, s.search)) {
    s.list = std::move(*rows);
    s.error.clear();
  } else {
    s.error = rows.error();
  }
  auto customers = list_customers(db, "");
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
