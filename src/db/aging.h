#pragma once
// Receivables and payables ageing of the open Finalized documents, and the balance of every
// customer and supplier with activity.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/aging.h"

namespace qv {

struct PartyBalance {
  int64_t party_id = 0;
  std::string name;
  std::string kind;    // "Customer" or "Supplier"
  double billed = 0;   // Finalized invoices or bills
  double settled = 0;  // every receipt or payment of the party, allocated or not
  double balance = 0;  // billed - settled, rounded to paise
};

// Every Finalized invoice still open by more than 0.01 after its allocations, aged from its
// due date (the invoice date when it has none) to today; by due date, then id.
[[nodiscard]] Result<AgingReport> receivables_aging(Db& db);
// The same for Finalized purchase bills, aged from the bill date.
[[nodiscard]] Result<AgingReport> payables_aging(Db& db);
// Parties with documents or payments, largest balance first; equal balances by name ignoring
// case.
[[nodiscard]] Result<std::vector<PartyBalance>> customer_balances(Db& db);
[[nodiscard]] Result<std::vector<PartyBalance>> supplier_balances(Db& db);

}  // namespace qv
