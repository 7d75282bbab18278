#pragma once
// The ledger of one customer or supplier: its Finalized documents and its receipts or payments
// in date order, with a running balance from zero.
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/ids.h"
#include "platform/clock.h"

namespace qv {

struct LedgerRow {
  Date date{};
  std::string type;    // "Sales", "Receipt", "Purchase" or "Payment"
  std::string number;  // document number; a receipt's or payment's reference
  std::string notes;
  double debit = 0;
  double credit = 0;
  double balance = 0;  // the exact running sum, rounded to paise
};

// A customer's ledger (debit: invoices, credit: receipts; the balance is what the customer
// owes) or a supplier's (credit: bills, debit: payments; the balance is what is owed to the
// supplier). Same-day rows: receipts before sales, payments before purchases. An unknown
// party gives an empty ledger.
[[nodiscard]] Result<std::vector<LedgerRow>> party_ledger(Db& db, Id party_id, bool is_customer);

}  // namespace qv
