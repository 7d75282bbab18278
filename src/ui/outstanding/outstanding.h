#pragma once
// The Party ledger screen: what each customer owes and what is owed to each supplier (credit
// and debit notes counted), the dated ledger of one chosen party with its notes, and the ageing
// of open Finalized invoices and bills. It only reads; every figure comes from the report
// queries.
#include <string>
#include <vector>

#include "db/aging.h"
#include "db/ledger.h"
#include "db/sqlite.h"
#include "models/aging.h"
#include "models/ids.h"
#include "ui/kit/ui.h"

namespace qv {

enum class OutstandingTab { Customers, Suppliers, Receivables, Payables };

struct OutstandingScreen {
  // Empty lists, no party chosen, the Customers tab; then everything read.
  explicit OutstandingScreen(Db& db);
  OutstandingScreen() = default;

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
// message on the error line), then the chosen party's ledger.
void reload_outstanding(OutstandingScreen& s, Db& db);
// The chosen party's ledger; a failure keeps the rows shown and puts the message on the error
// line.
void load_party_ledger(OutstandingScreen& s, Db& db);
void show_outstanding(OutstandingScreen& s, Ui& ui, Db& db);
// The tab row and the "Refresh" button.
void outstanding_tabs(OutstandingScreen& s, Ui& ui, Db& db);
// One ageing tab: heading, bucket cards and the rows. `failed`: the report could not be read.
void aging_table(Ui& ui, const char* title, const AgingReport& report, bool failed);
// The six bucket cards.
void aging_header_row(Ui& ui, const AgingReport& report);

}  // namespace qv
