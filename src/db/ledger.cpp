/*
 * Assembles one party's ledger. Fixed-side queries collect invoices and receipts for a customer,
 * or bills and payments for a supplier. collect_notes then adds the party's Finalized notes,
 * choosing each note's side from its kind. All rows are stably sorted by date and type text, then
 * given a running balance. Every query reads the same four leading columns, so a single collect
 * template maps them all; a side_of callback supplies the Side, reading any extra column after the
 * four.
 */
#include "db/ledger.h"

#include <algorithm>
#include <string_view>

#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// A row's type text and the side its amount goes to.
struct Side {
  // Copied into LedgerRow::type as a std::string when the row is built.
  std::string_view type;
  bool is_debit = true;
};

// Reads date, number, amount, notes rows (and what `side_of` reads after them) into entries.
template <class SideOf>
Result<void> collect(Stmt& st, const Date& now, std::vector<LedgerRow>& rows, SideOf&& side_of) {
  // side_of runs before the error check, so a failed read of the kind column also fails the row.
  return st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    const std::string date = r.text();
    LedgerRow l;
    l.number = r.text();
    const double amount = r.real();
    l.notes = r.text();
    const Side side = side_of(r);
    if (r.error()) return fail(*r.error());
    l.date = parse_ymd_or(date, now);
    l.type = side.type;
    (side.is_debit ? l.debit : l.credit) = amount;
    rows.push_back(std::move(l));
    return {};
  });
}

Result<void> collect(Db& db, const char* sql, Id party_id, Side side, const Date& now, std::vector<LedgerRow>& rows) {
  QV_TRY(st, db.prepare(sql, party_id));
  // Every row of this query gets the same Side.
  return collect(st, now, rows, [side](RowReader&) { return side; });
}

// The party's Finalized notes of its own two kinds; a note that raises the balance goes to
// the side that raises it (debit for a customer, credit for a supplier).
Result<void> collect_notes(Db& db, Id party_id, bool is_customer, const Date& now, std::vector<LedgerRow>& rows) {
  // The two kinds are bound as ?2 and ?3, so a customer sees only sales notes and a supplier only
  // purchase notes.
  const auto kinds = party_note_kinds(is_customer);
  QV_TRY(st, db.prepare("SELECT note_date, note_no, grand_total, notes, kind FROM credit_debit_notes "
                        "WHERE party_id = ?1 AND status = 'Finalized' AND kind IN (?2, ?3) ORDER BY note_date, id",
                        party_id, to_text(kinds[0]), to_text(kinds[1])));
  return collect(st, now, rows, [is_customer](RowReader& r) {
    const NoteKind kind = parse_note_kind(r.text());
    // For a customer, a SalesDebit (+1) goes to debit and a SalesCredit (-1) to credit. For a
    // supplier, both purchase kinds give -1, and false == false puts them on debit.
    return Side{note_kind_title(kind), (note_balance_sign(kind) > 0) == is_customer};
  });
}

}  // namespace

std::array<NoteKind, 2> party_note_kinds(bool is_customer) {
  if (is_customer) return {NoteKind::SalesCredit, NoteKind::SalesDebit};
  return {NoteKind::PurchaseDebit, NoteKind::PurchaseCredit};
}

// SalesDebit is the only kind that raises a balance.
double note_balance_sign(NoteKind kind) { return kind == NoteKind::SalesDebit ? +1.0 : -1.0; }

Result<std::vector<LedgerRow>> party_ledger(Db& db, Id party_id, bool is_customer, Date now) {
  std::vector<LedgerRow> rows;
  if (is_customer) {
    QV_CHECK(collect(db,
                     "SELECT invoice_date, invoice_no, grand_total, notes FROM invoices "
                     "WHERE customer_id = ?1 AND status = 'Finalized' ORDER BY invoice_date, id",
                     party_id, {"Sales", true}, now, rows));
    QV_CHECK(collect(db,
                     "SELECT entry_date, COALESCE(reference,''), amount, notes FROM payments "
                     "WHERE party_id = ?1 AND kind = 'Receipt' ORDER BY entry_date, id",
                     party_id, {"Receipt", false}, now, rows));
  } else {
    QV_CHECK(collect(db,
                     "SELECT bill_date, bill_no, grand_total, notes FROM purchase_bills "
                     "WHERE supplier_id = ?1 AND status = 'Finalized' ORDER BY bill_date, id",
                     party_id, {"Purchase", false}, now, rows));
    QV_CHECK(collect(db,
                     "SELECT entry_date, COALESCE(reference,''), amount, notes FROM payments "
                     "WHERE party_id = ?1 AND kind = 'Payment' ORDER BY entry_date, id",
                     party_id, {"Payment", true}, now, rows));
  }
  QV_CHECK(collect_notes(db, party_id, is_customer, now, rows));

  // Each query returned its rows ordered by date and id, and the stable sort keeps that order
  // within the same date and type.
  std::stable_sort(rows.begin(), rows.end(), [](const LedgerRow& a, const LedgerRow& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.type < b.type;
  });

  // Each balance rounds the exact running sum, never the previous rounded balance.
  double running = 0;
  for (auto& l : rows) {
    // A customer's balance grows with debits and a supplier's with credits. For example, a 1000
    // invoice and a 400 receipt on one date sort receipt first, giving balances of -400.00 and
    // then 600.00.
    running += is_customer ? (l.debit - l.credit) : (l.credit - l.debit);
    l.balance = round2(running);
  }
  return rows;
}

}  // namespace qv
