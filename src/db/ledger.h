#pragma once
// The ledger of one customer or supplier: its Finalized documents and notes and its receipts
// or payments in date order, with a running balance from zero.
#include <array>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/enums.h"
#include "models/ids.h"
#include "platform/clock.h"

namespace qv {

struct LedgerRow {
  Date date{};
  // "Sales", "Receipt", "Purchase", "Payment", or a note's kind title ("Sales Credit Note")
  std::string type;
  std::string number;  // document or note number; a receipt's or payment's reference
  std::string notes;
  double debit = 0;
  double credit = 0;
  double balance = 0;  // the exact running sum, rounded to paise
};

// The note kinds written to a customer (the sales kinds) or to a supplier: a note's party id
// names a customer or a supplier by its kind.
[[nodiscard]] std::array<NoteKind, 2> party_note_kinds(bool is_customer);
// What a Finalized note does to its party's balance: +1 when it raises what the customer owes
// (a sales debit note), -1 when it lowers what the customer owes or what is owed to the
// supplier (a sales credit note and both purchase notes). The ledger and the party balances
// both count notes by this sign.
[[nodiscard]] double note_balance_sign(NoteKind kind);

// A customer's ledger (debit: invoices and sales debit notes, credit: receipts and sales
// credit notes; the balance is what the customer owes) or a supplier's (credit: bills, debit:
// payments and purchase notes; the balance is what is owed to the supplier). Draft and
// Cancelled documents and notes stay out. Rows by date; on one date by type text, so receipts
// come before sales and sales before the day's notes (payments before purchases before
// notes). An unknown party gives an empty ledger. `now` stands in for a date that cannot be read.
[[nodiscard]] Result<std::vector<LedgerRow>> party_ledger(Db& db, Id party_id, bool is_customer, Date now = today());

}  // namespace qv
