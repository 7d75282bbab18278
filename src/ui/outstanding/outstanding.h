#pragma once
// The Party ledger screen: what each customer owes and what is owed to each supplier (credit
// and debit notes counted), the dated ledger of one chosen party with its notes, and the ageing
// of open Finalized invoices and bills. It only reads; every figure comes from the report
// queries.
#include <optional>
#include <string>
#include <vector>

#include "db/aging.h"
#include "db/ledger.h"
#include "db/report_reader.h"
#include "db/sqlite.h"
#include "models/aging.h"
#include "models/ids.h"
#include "ui/kit/ui.h"

namespace qv {

enum class OutstandingTab { Customers, Suppliers, Receivables, Payables };

// One party's ledger as read, with the party it belongs to.
struct PartyLedgerRead {
  Id party_id = 0;
  bool is_customer = true;
  Result<std::vector<LedgerRow>> rows;
};

// What one reload reads: the four reports (a failed one empty and marked), the first failure's
// text, and the chosen party's ledger when one was chosen.
struct OutstandingFigures {
  std::vector<PartyBalance> customers;
  std::vector<PartyBalance> suppliers;
  AgingReport receivables;
  AgingReport payables;
  bool customers_failed = false, suppliers_failed = false;
  bool receivables_failed = false, payables_failed = false;
  std::string error;
  std::optional<PartyLedgerRead> ledger;
};
// The reload's reads on `db`, ageing to `now`; on whichever connection runs them.
[[nodiscard]] OutstandingFigures read_outstanding(Db& db, Date now, Id party_id, bool is_customer);

inline constexpr const char* kReadingBalances = "Reading balances and ageing\u2026";
inline constexpr const char* kReadingLedger = "Reading the ledger\u2026";

struct OutstandingScreen {
  // Empty lists, no party chosen, the Customers tab; then everything read (on `reader` when
  // given: the figures come in a later frame).
  explicit OutstandingScreen(Db& db, ReportReader* reader = nullptr);
  OutstandingScreen() = default;

  // The application's reader of reports; none: every read runs at once on the Db.
  ReportReader* reader = nullptr;
  ReportRead<OutstandingFigures> figures_read;
  ReportRead<PartyLedgerRead> ledger_read;
  bool has_figures = false;  // a reload's figures have been taken once
  // Whose ledger `ledger` holds.
  Id ledger_of = 0;
  bool ledger_of_customer = true;
  // The width the ledger's columns took when last drawn, scroll bar included: beside the
  // balances only where that much room is left.
  float ledger_fit_width = 0;

  std::vector<PartyBalance> customers;
  std::vector<PartyBalance> suppliers;
  std::string ledger_party_name;
  std::vector<LedgerRow> ledger;
  AgingReport receivables;
  AgingReport payables;
  std::string error;
  Id selected_party_id = 0;
  bool selected_is_customer = true;
  OutstandingTab tab = OutstandingTab::Customers;
  // Which of the four reads failed at the last reload: a failed report is shown as failed,
  // never as the all-clear.
  bool customers_failed = false, suppliers_failed = false;
  bool receivables_failed = false, payables_failed = false;
};

// Reads the balances and both ageing reports (a failed read empties its list and puts its
// message on the error line), then the chosen party's ledger. On the reader the figures shown
// stay until the new ones come (take_outstanding_reads).
void reload_outstanding(OutstandingScreen& s, Db& db);
// The chosen party's ledger; a failure keeps the rows shown and puts the message on the error
// line.
void load_party_ledger(OutstandingScreen& s, Db& db);
// Takes what has come of the reads asked; the screen's drawing does so first in every frame.
void take_outstanding_reads(OutstandingScreen& s, Db& db);
void show_outstanding(OutstandingScreen& s, Ui& ui, Db& db);
// The tab row and the "Refresh" button.
void outstanding_tabs(OutstandingScreen& s, Ui& ui, Db& db);
// One ageing tab: heading, bucket cards and the rows. `failed`: the report could not be read.
void aging_table(Ui& ui, const char* title, const AgingReport& report, bool failed);
// The six bucket cards.
void aging_header_row(Ui& ui, const AgingReport& report);

}  // namespace qv
