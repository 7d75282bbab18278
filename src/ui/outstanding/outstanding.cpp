#include "ui/outstanding/outstanding.h"


#include <algorithm>
#include <cstdio>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr float kRowHeight = 20.0f;
constexpr float kSelectRowHeight = 22.0f;
constexpr float kLedgerMinWidth = 420.0f;
constexpr Color32 kAmberDark = rgb(180, 100, 40);
constexpr Color32 kAmberLight = rgb(142, 82, 8);
constexpr Color32 kOverdueAmberDark = rgb(200, 120, 40);
constexpr Color32 kRedDark = rgb(200, 60, 40);
constexpr Color32 kRedLight = rgb(176, 45, 54);
constexpr const char* kAllClear = "No open balances — all finalized documents are fully allocated.";
constexpr const char* kReportFailed = "This report could not be read; see the error above.";
// Notes are not allocated to documents: they move the balances and ledgers, not the ageing.
constexpr const char* kBalancesNote =
    "Receivables = sales + sales debit notes − sales credit notes − receipts. Payables = purchases − purchase "
    "debit and credit notes − payments. Aging holds open invoices and bills after payment allocation and each "
    "finalized note by its date. Money received or paid but not yet set against a document counts in the "
    "balances only.";

// Reads one report into `into`; a failure empties it, marks it failed and keeps the first
// failure's message for the error line.
template <class T, class Read>
void read_report(T& into, bool& failed, std::string& first_error, Read&& read) {
  auto got = read();
  failed = !got.has_value();
  if (got) {
    into = std::move(*got);
    return;
  }
  into = T{};
  if (first_error.empty()) first_error = got.error();
}

// A vertical area at most `max_height` high that shrinks to a short list.
float area_height(std::size_t rows, float row_height, float max_height) {
  return std::min(max_height, static_cast<float>(rows + 1) * (row_height + 10.0f) + 40.0f);
}

void party_balances(OutstandingScreen& s, Ui& ui, Db& db, const std::vector<PartyBalance>& list, bool failed) {
  label(ui, ink_text(ui, "Outstanding").make_strong());
  GridLook look;
  look.striped = true;
  // A click selects a party; the ledger is read after the grid, so the list is not changed
  // under the clipper.
  const PartyBalance* clicked = nullptr;
  if (begin_grid("out_grid", 4, look)) {
    next_row();
    for (const char* head : {"Party", "Billed", "Settled", "Balance"}) head_cell(ui, head);
    visible_rows(list.size(), kSelectRowHeight, [&](std::size_t i) {
      const PartyBalance& b = list[i];
      const bool is_customer = b.kind == "Customer";
      next_cell();
      if (selectable(ui, b.name, s.selected_party_id == b.party_id && s.selected_is_customer == is_customer))
        clicked = &b;
      text_cell(ui, ink_text(ui, rupee_text(b.billed)));
      text_cell(ui, ink_text(ui, rupee_text(b.settled)));
      StyledText balance = ink_text(ui, rupee_text(b.balance));
      if (b.balance > 0.01) balance.colored(ui.dark ? kAmberDark : kAmberLight);
      text_cell(ui, balance);
    });
    end_grid();
  }
  if (clicked) {
    s.selected_party_id = clicked->party_id;
    s.selected_is_customer = clicked->kind == "Customer";
    s.ledger_party_name = clicked->name;
    load_party_ledger(s, db);
  }
  if (list.empty() && !failed) text(ui, "No outstanding parties yet.");
  if (failed) weak_text(ui, kReportFailed);
}

std::string amount_or_dash(double amount) { return amount > 0 ? rupee_text(amount) : "—"; }

void ledger_column(OutstandingScreen& s, Ui& ui) {
  if (s.selected_party_id == 0) {
    text(ui, "Select a party to view ledger.");
    return;
  }
  label(ui, ink_text(ui, "Ledger · " + s.ledger_party_name).sized(15).make_strong());
  // Rows of the party chosen before are not this one's: until its own come, the wait is said.
  if (s.ledger_read.reading() && (s.ledger_of != s.selected_party_id || s.ledger_of_customer != s.selected_is_customer)) {
    weak_text(ui, kReadingLedger);
    return;
  }
  const double closing = s.ledger.empty() ? 0.0 : s.ledger.back().balance;
  label(ui, ink_text(ui, std::string(s.selected_is_customer ? "Closing receivable" : "Closing payable") + ": " +
                             rupee_text(closing)));
  // Sideways too: in a narrow window the six columns are wider than the room.
  // No taller than the room left on the page, so its last rows and its sideways bar stay in reach.
  const float room = std::max(1.0f, ImGui::GetContentRegionAvail().y);
  begin_vscroll(ui, "ledger_lines", std::min(area_height(s.ledger.size(), kRowHeight, 400), room), false, true);
  GridLook look;
  look.striped = true;
  if (begin_grid("led_grid", 6, look)) {
    next_row();
    for (const char* head : {"Date", "Type", "No.", "Debit", "Credit", "Balance"}) head_cell(ui, head);
    visible_rows(s.ledger.size(), kRowHeight, [&](std::size_t i) {
      const LedgerRow& r = s.ledger[i];
      text_cell(ui, ymd(r.date));
      text_cell(ui, r.type);
      text_cell(ui, r.number.empty() ? std::string("—") : r.number);
      text_cell(ui, amount_or_dash(r.debit));
      text_cell(ui, amount_or_dash(r.credit));
      text_cell(ui, ink_text(ui, rupee_text(r.balance)));
    });
    end_grid();
  }
  if (auto fit = fitted_grid_width("led_grid")) s.ledger_fit_width = *fit + ImGui::GetStyle().ScrollbarSize;
  if (s.ledger.empty()) text(ui, "No documents for this party.");
  end_vscroll(ui);
}

// The balances beside the chosen party's ledger, as two columns of one borderless grid. The
// ledger takes the room the balances leave (at least 420 points), so its six columns, a
// note's kind the widest text among them, are not cut off where the window has the room.
void party_view(OutstandingScreen& s, Ui& ui, Db& db) {
  const bool customers = s.tab == OutstandingTab::Customers;
  GridLook look;
  look.spacing = ImVec2(24, 0);
  const float room = ImGui::GetContentRegionAvail().x;
  float balances_width = 340;
  if (auto fitted = fitted_column_width("out_columns", 2, 0)) balances_width = std::max(balances_width, *fitted);
  // Too narrow for both side by side, its columns whole: the ledger gives way below the balances.
  const float ledger_width = std::max(kLedgerMinWidth, s.selected_party_id != 0 ? s.ledger_fit_width : 0.0f);
  if (room < balances_width + ledger_width + 2 * look.spacing.x) {
    party_balances(s, ui, db, customers ? s.customers : s.suppliers, customers ? s.customers_failed : s.suppliers_failed);
    space(ui, 12);
    ledger_column(s, ui);
    return;
  }
  if (!begin_grid("out_columns", 2, look)) return;
  next_row();
  next_cell(340);
  party_balances(s, ui, db, customers ? s.customers : s.suppliers,
                 customers ? s.customers_failed : s.suppliers_failed);
  next_cell(std::max(kLedgerMinWidth, room - balances_width - 2 * look.spacing.x));
  ledger_column(s, ui);
  end_grid();
}

}  // namespace

OutstandingScreen::OutstandingScreen(Db& db, ReportReader* reader) : reader(reader) { reload_outstanding(*this, db); }

OutstandingFigures read_outstanding(Db& db, Date now, Id party_id, bool is_customer) {
  OutstandingFigures f;
  read_report(f.customers, f.customers_failed, f.error, [&] { return customer_balances(db); });
  read_report(f.suppliers, f.suppliers_failed, f.error, [&] { return supplier_balances(db); });
  read_report(f.receivables, f.receivables_failed, f.error, [&] { return receivables_aging(db, now); });
  read_report(f.payables, f.payables_failed, f.error, [&] { return payables_aging(db, now); });
  if (party_id != 0) f.ledger = PartyLedgerRead{party_id, is_customer, party_ledger(db, party_id, is_customer, now)};
  return f;
}

namespace {

// The rows a take replaces are freed on the reader's thread (let_go): a large book's ageing
// and ledger take longer to free than a frame may last.
void take_ledger(OutstandingScreen& s, PartyLedgerRead read) {
  // A ledger read for a party no longer chosen is of no use.
  if (read.party_id != s.selected_party_id || read.is_customer != s.selected_is_customer) {
    let_go(s.reader, std::move(read));
    return;
  }
  if (!read.rows) {
    s.error = read.rows.error();
    return;
  }
  std::swap(s.ledger, *read.rows);
  s.ledger_of = read.party_id;
  s.ledger_of_customer = read.is_customer;
  let_go(s.reader, std::move(read));
  // A report that failed in the reload keeps its message; the ledger clears only its own.
  if (!s.customers_failed && !s.suppliers_failed && !s.receivables_failed && !s.payables_failed) s.error.clear();
}

void take_figures(OutstandingScreen& s, OutstandingFigures f) {
  std::optional<PartyLedgerRead> ledger = std::move(f.ledger);
  std::swap(s.customers, f.customers);
  std::swap(s.suppliers, f.suppliers);
  std::swap(s.receivables, f.receivables);
  std::swap(s.payables, f.payables);
  s.customers_failed = f.customers_failed;
  s.suppliers_failed = f.suppliers_failed;
  s.receivables_failed = f.receivables_failed;
  s.payables_failed = f.payables_failed;
  s.error = std::move(f.error);
  s.has_figures = true;
  let_go(s.reader, std::move(f));
  if (ledger) take_ledger(s, std::move(*ledger));
}

}  // namespace

void reload_outstanding(OutstandingScreen& s, Db& db) {
  const Date now = today();
  const Id party = s.selected_party_id;
  const bool is_customer = s.selected_is_customer;
  s.figures_read.ask(s.reader, db, "party balances and ageing",
                     [now, party, is_customer](Db& d) { return read_outstanding(d, now, party, is_customer); });
  take_outstanding_reads(s, db);
}

void load_party_ledger(OutstandingScreen& s, Db& db) {
  const Date now = today();
  const Id party = s.selected_party_id;
  const bool is_customer = s.selected_is_customer;
  s.ledger_read.ask(s.reader, db, "party ledger", [now, party, is_customer](Db& d) {
    return PartyLedgerRead{party, is_customer, party_ledger(d, party, is_customer, now)};
  });
  take_outstanding_reads(s, db);
}

void take_outstanding_reads(OutstandingScreen& s, Db& db) {
  if (auto figures = s.figures_read.take(s.reader, db)) take_figures(s, std::move(*figures));
  if (auto ledger = s.ledger_read.take(s.reader, db)) take_ledger(s, std::move(*ledger));
}

void outstanding_tabs(OutstandingScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  constexpr std::pair<const char*, OutstandingTab> kTabs[] = {{"Customers", OutstandingTab::Customers},
                                                              {"Suppliers", OutstandingTab::Suppliers},
                                                              {"Aging (receivable)", OutstandingTab::Receivables},
                                                              {"Aging (payable)", OutstandingTab::Payables}};
  for (const auto& [caption, tab] : kTabs) {
    const float width = ImGui::CalcTextSize(caption).x + 16.0f;
    if (selectable(ui, caption, s.tab == tab, width) && s.tab != tab) s.tab = tab;
  }
  if (button(ui, "Refresh")) reload_outstanding(s, db);
  end_row(ui);
}

void aging_header_row(Ui& ui, const AgingReport& r) {
  const CardStyle card{.min_width = 110, .outlined = true};
  // A row that wraps: on a narrow window the last cards go to a second line, never past the edge.
  begin_row(ui, {.wrap = true});
  value_card(ui, "Current (not due)", rupee_text(r.bucket_current), card);
  value_card(ui, "1–30 days", rupee_text(r.bucket_1_30), card);
  value_card(ui, "31–60 days", rupee_text(r.bucket_31_60), card);
  value_card(ui, "61–90 days", rupee_text(r.bucket_61_90), card);
  value_card(ui, "90+ days", rupee_text(r.bucket_90_plus), card);
  const double total = r.bucket_current + r.bucket_1_30 + r.bucket_31_60 + r.bucket_61_90 + r.bucket_90_plus;
  value_card(ui, "Total open", rupee_text(total), card);
  end_row(ui);
}

void aging_table(Ui& ui, const char* title, const AgingReport& report, bool failed) {
  section_heading(ui, title);
  aging_header_row(ui, report);
  space(ui, 10);
  const std::string grid_id = std::string("aging_") + title;
  begin_vscroll(ui, grid_id + "_area", area_height(report.rows.size(), kRowHeight, 420));
  GridLook look;
  look.striped = true;
  if (begin_grid(grid_id.c_str(), 7, look)) {
    next_row();
    for (const char* head : {"Party", "Doc #", "Due date", "Days", "Bucket", "Total", "Due amt"}) head_cell(ui, head);
    visible_rows(report.rows.size(), kRowHeight, [&](std::size_t i) {
      const AgingRow& r = report.rows[i];
      text_cell(ui, r.party_name);
      text_cell(ui, r.doc_no);
      text_cell(ui, ymd(r.due_date));
      text_cell(ui, std::to_string(r.days));
      text_cell(ui, r.bucket);
      text_cell(ui, rupee_text(r.total));
      StyledText due = ink_text(ui, rupee_text(r.outstanding));
      if (r.days > 90)
        due.colored(ui.dark ? kRedDark : kRedLight);
      else if (r.days > 60)
        due.colored(ui.dark ? kOverdueAmberDark : kAmberLight);
      text_cell(ui, due);
    });
    end_grid();
  }
  if (failed)
    weak_text(ui, kReportFailed);
  else if (report.rows.empty())
    text(ui, kAllClear);
  end_vscroll(ui);
}

namespace {

// While a re-read is on its way beside the figures it replaces, what is read; else nothing.
std::string_view outstanding_wait(const OutstandingScreen& s) {
  if (s.has_figures && s.figures_read.reading()) return kReadingBalances;
  const bool own_rows = s.ledger_of == s.selected_party_id && s.ledger_of_customer == s.selected_is_customer;
  if (s.ledger_read.reading() && own_rows) return kReadingLedger;
  return {};
}

}  // namespace

void show_outstanding(OutstandingScreen& s, Ui& ui, Db& db) {
  take_outstanding_reads(s, db);
  page_header(ui, "Party ledger, outstanding & aging", {}, outstanding_wait(s));
  label(ui, styled(kBalancesNote).make_weak().wrapped());
  space(ui, 6);
  show_error_line(ui, s.error);
  outstanding_tabs(s, ui, db);
  space(ui, 8);
  if (!s.has_figures && s.figures_read.reading()) {
    weak_text(ui, kReadingBalances);
    return;
  }
  switch (s.tab) {
    case OutstandingTab::Customers:
    case OutstandingTab::Suppliers: party_view(s, ui, db); break;
    case OutstandingTab::Receivables: aging_table(ui, "Receivables aging", s.receivables, s.receivables_failed); break;
    case OutstandingTab::Payables: aging_table(ui, "Payables aging", s.payables, s.payables_failed); break;
  }
}

}  // namespace qv
