#pragma once
// Receivables and payables ageing of the open Finalized documents, and the balance of every
// customer and supplier with activity (its documents, notes and payments).
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/aging.h"
#include "platform/clock.h"

namespace qv {

struct PartyBalance {
  int64_t party_id = 0;
  std::string name;
  std::string kind;    // "Customer" or "Supplier"
  // Finalized invoices or bills, with the party's Finalized notes counted by their sign: a
  // sales debit note adds, a sales credit note and both purchase notes take away
  double billed = 0;
  double settled = 0;  // every receipt or payment of the party, allocated or not
  double balance = 0;  // billed - settled, rounded to paise
};

// Every Finalized invoice still open by more than 0.01 after its allocations, aged from its
// due date (the invoice date when it has none) to `now`, and every Finalized sales note above
// 0.01, aged from its date, its amount signed as in the balances (a debit note +, a credit
// note -); by date text, invoices before notes, then id. Bucket totals may be negative. `now`
// is the caller's today, asked on its own thread (a read off the drawing thread is handed it).
[[nodiscard]] Result<AgingReport> receivables_aging(Db& db, Date now = today());
// The same for Finalized purchase bills, aged from the bill date, and the purchase notes
// (both negative: they lower what is owed).
[[nodiscard]] Result<AgingReport> payables_aging(Db& db, Date now = today());
// Parties with documents, notes or payments, largest balance first; equal balances by name
// ignoring case. A party's balance equals the closing balance of its ledger, and the ageing's
// buckets add up to the balances plus what receipts or payments leave unallocated.
[[nodiscard]] Result<std::vector<PartyBalance>> customer_balances(Db& db);
[[nodiscard]] Result<std::vector<PartyBalance>> supplier_balances(Db& db);

}  // namespace qv
