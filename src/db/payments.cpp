/*
 * Records receipts from customers and payments to suppliers, each with allocations that set parts
 * of its amount against finalized invoices or purchase bills. save_payment checks the amount and
 * the allocation total first, then in one transaction reads the stored payment so its unchanged
 * allocations to the same party skip re-checking, runs check_allocation on each document's summed
 * amount, and rewrites the payment row and all its allocations. The read helpers depend on the
 * column order of kPaymentSelect and kAllocationSelect. The refuse_if_ functions and
 * allocated_amount queries let document code refuse edits that would leave money set against too
 * little or against the wrong party.
 */
#include "db/payments.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "db/document_references.h"
#include "db/number_checks.h"
#include "models/enums.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// Allocations may exceed the payment by up to five paise (rounding on the documents).
constexpr double kAllocationSlack = 0.05;
// A document's total may fall below what is set against it by no more than half a paisa.
constexpr double kHalfPaisa = 0.005;

// read_payment_row reads these columns in this order; the trailing space lets callers append a
// WHERE clause.
constexpr const char* kPaymentSelect =
    "SELECT id, kind, entry_date, party_id, party_name, amount, mode, reference, notes FROM payments ";
constexpr const char* kAllocationSelect =
    "SELECT id, payment_id, doc_kind, doc_id, doc_no, amount FROM payment_allocations ";

// Formats to two decimals, e.g. 1000.046 becomes "1000.05", for the over-allocation message.
std::string two_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// What a stored payment held, for the exemption of its own unchanged allocations.
struct StoredPayment {
  PaymentKind kind = PaymentKind::Receipt;
  OptionalId party_id;
  // Several stored rows for one document add up here, so the exemption compares sums, as
  // sums_per_document does for the new rows.
  std::map<std::pair<std::string, Id>, double> held;  // (doc_kind, doc_id) -> sum
};

// The rows above 0 summed per document, in the order each document first appears: 600 + 600
// against one invoice must be looked at as 1200.
std::vector<std::pair<std::pair<std::string, Id>, double>> sums_per_document(const Payment& p) {
  std::vector<std::pair<std::pair<std::string, Id>, double>> out;
  for (const auto& a : p.allocations) {
    // Zero and negative rows are skipped because save_payment stores only rows above 0.
    if (!(a.amount > 0)) continue;
    std::pair<std::string, Id> key{a.doc_kind, a.doc_id};
    // A linear search keeps first-appearance order, which decides which document's refusal is
    // reported first.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == key; });
    if (it == out.end()) out.push_back({std::move(key), a.amount});
    else it->second += a.amount;
  }
  return out;
}

// The document an allocation names, as the rules need it.
struct AllocatedDocument {
  std::string no;
  std::string status;
  OptionalId party_id;
  std::string party_name;
  double grand_total = 0;
};

Result<std::optional<AllocatedDocument>> read_allocated_document(Db& db, std::string_view doc_kind, Id doc_id) {
  // Any kind other than the invoice kind reads purchase_bills; check_allocation only calls this
  // for the two known kinds.
  const bool invoice = doc_kind == kInvoiceDocKind;
  QV_TRY(st, db.prepare(invoice ? "SELECT invoice_no, status, customer_id, customer_name, grand_total FROM invoices "
                                  "WHERE id = ?1"
                                : "SELECT bill_no, status, supplier_id, supplier_name, grand_total FROM purchase_bills "
                                  "WHERE id = ?1",
                        doc_id));
  QV_TRY(row, st.step());
  // No row gives an empty optional, which the caller turns into a message naming the document
  // number.
  if (!row) return std::optional<AllocatedDocument>();
  RowReader r(st);
  AllocatedDocument d;
  d.no = r.text();
  d.status = r.text();
  d.party_id = r.opt_i64();
  d.party_name = r.text();
  d.grand_total = r.real();
  if (r.error()) return fail(*r.error());
  return std::optional<AllocatedDocument>(std::move(d));
}

// The rules one document's sum must pass; `doc_no` is the number the payment's row shows.
Result<void> check_allocation(Db& db, const Payment& p, Id payment_id, std::string_view doc_kind, Id doc_id,
                              std::string_view doc_no, double sum) {
  // Receipts belong against invoices, payments against purchase bills.
  const std::string_view own_kind = p.kind == PaymentKind::Payment ? kPurchaseDocKind : kInvoiceDocKind;
  const bool known = doc_kind == kInvoiceDocKind || doc_kind == kPurchaseDocKind;
  std::optional<AllocatedDocument> doc;
  if (known) {
    QV_TRY(found, read_allocated_document(db, doc_kind, doc_id));
    if (!found) return fail(std::string(doc_no) + " no longer exists; take its row away.");
    doc = std::move(found);
  }
  // An unknown kind never matches own_kind, so it is refused here before doc, left empty, would be
  // read.
  if (doc_kind != own_kind) {
    return fail(p.kind == PaymentKind::Payment ? "A payment to a supplier is set against purchase bills only."
                                               : "A receipt is set against invoices only.");
  }
  if (doc->status != to_text(DocStatus::Finalized))
    return fail(doc->no + " is not finalized; money is set only against finalized documents.");
  // The party test runs only when both sides carry an id; either one missing lets it pass.
  if (p.party_id && doc->party_id && *p.party_id != *doc->party_id)
    return fail(doc->no + " belongs to " + trim(doc->party_name) + ", not " + trim(p.party_name) + ".");
  // Rows of this payment are left out because save_payment replaces them; they must not use up the
  // room the new sum needs.
  QV_TRY(others, db.query_real("SELECT COALESCE(SUM(amount), 0) FROM payment_allocations "
                               "WHERE doc_kind = ?1 AND doc_id = ?2 AND payment_id != ?3",
                               doc_kind, doc_id, payment_id));
  // Example: grand_total 1000 with 400 from other payments leaves room 600; a sum of 600.004
  // passes within half a paisa, 600.01 is refused with 600 as what it can take.
  const double room = doc->grand_total - others;
  if (sum > room + kHalfPaisa)
    return fail(doc->no + " can take " + rupee_text(std::max(0.0, room)) + " more; " + rupee_text(sum) +
                " cannot be set against it.");
  return {};
}

}  // namespace

Result<Payment> read_payment_row(const Stmt& st) {
  RowReader r(st);
  Payment p;
  p.id = r.i64();
  std::string kind = r.text();
  std::string date = r.text();
  p.party_id = r.opt_i64();
  p.party_name = r.text();
  p.amount = r.real();
  p.mode = r.text();
  p.reference = r.text();
  p.notes = r.text();
  if (r.error()) return fail(*r.error());
  // Kind and date are parsed only after the read error check; a date that does not parse becomes
  // today.
  p.kind = parse_payment_kind(kind);
  p.entry_date = parse_ymd_or(date, today());
  return p;
}

Result<PaymentAllocation> read_allocation_row(const Stmt& st) {
  RowReader r(st);
  PaymentAllocation a;
  a.id = r.i64();
  a.payment_id = r.i64();
  a.doc_kind = r.text();
  a.doc_id = r.i64();
  a.doc_no = r.text();
  a.amount = r.real();
  if (r.error()) return fail(*r.error());
  return a;
}

Result<std::vector<PaymentAllocation>> payment_allocations_of(Db& db, int64_t payment_id) {
  // Ordered by id, so allocations come back in the order they were inserted.
  QV_TRY(st, db.prepare(std::string(kAllocationSelect) + "WHERE payment_id = ?1 ORDER BY id", payment_id));
  std::vector<PaymentAllocation> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(a, read_allocation_row(row));
    out.push_back(std::move(a));
    return {};
  }));
  return out;
}

Result<Payment> get_payment(Db& db, int64_t id) {
  Payment p;
  {
    QV_TRY(st, db.query_row(std::string(kPaymentSelect) + "WHERE id = ?1", id));
    QV_TRY(row, read_payment_row(st));
    p = std::move(row);
  }
  QV_TRY(allocations, payment_allocations_of(db, id));
  p.allocations = std::move(allocations);
  return p;
}

Result<std::vector<Payment>> list_payments(Db& db, std::string_view search) {
  const std::string pattern = "%" + std::string(search) + "%";
  std::vector<Payment> out;
  std::unordered_map<int64_t, size_t> index;
  {
    QV_TRY(st, db.prepare(std::string(kPaymentSelect) +
                              "WHERE party_name LIKE ?1 OR reference LIKE ?1 OR mode LIKE ?1 OR kind LIKE ?1 "
                              "ORDER BY entry_date DESC, id DESC",
                          pattern));
    QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
      QV_TRY(p, read_payment_row(row));
      // Maps payment id to its position in out, so each allocation row below finds its payment
      // without a search.
      index.emplace(p.id, out.size());
      out.push_back(std::move(p));
      return {};
    }));
  }
  // No payment matched, so the allocation query is skipped.
  if (out.empty()) return out;
  // The allocations of the listed payments in one statement, not one per payment.
  QV_TRY(st, db.prepare("SELECT a.id, a.payment_id, a.doc_kind, a.doc_id, a.doc_no, a.amount "
                        "FROM payment_allocations a JOIN payments p ON p.id = a.payment_id "
                        "WHERE p.party_name LIKE ?1 OR p.reference LIKE ?1 OR p.mode LIKE ?1 OR p.kind LIKE ?1 "
                        "ORDER BY a.id",
                        pattern));
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(a, read_allocation_row(row));
    auto it = index.find(a.payment_id);
    // An allocation whose payment is not in the index is dropped; with the same filter on both
    // queries each should be found.
    if (it != index.end()) out[it->second].allocations.push_back(std::move(a));
    return {};
  }));
  return out;
}

Result<int64_t> save_payment(Db& db, const Payment& p) {
  if (is_blank(p.party_name)) return fail("Select a party.");
  if (!(p.amount > 0)) return fail("Amount must be greater than zero.");
  QV_CHECK(check_number("Amount", p.amount));
  // Allocation numbers are 1-based, matching the rows the user sees.
  for (std::size_t i = 0; i < p.allocations.size(); ++i)
    QV_CHECK(check_number("Allocation " + std::to_string(i + 1), p.allocations[i].amount));
  // Only the allocations that will be stored count: a negative one must not make room for more.
  double allocated = 0;
  for (const auto& a : p.allocations) {
    if (a.amount > 0) allocated += a.amount;
  }
  // Example: amount 1000 takes allocations summing to 1000.04, but 1000.06 is refused.
  if (allocated > p.amount + kAllocationSlack) {
    return fail("Allocations (" + two_decimals(allocated) + ") exceed payment amount (" + two_decimals(p.amount) +
                ").");
  }

  const std::string_view kind = to_text(p.kind);
  const std::string date = ymd(p.entry_date);
  // Everything from here to commit runs in one transaction; an early refusal returns before
  // commit.
  QV_TRY(txn, Txn::begin(db));
  std::optional<StoredPayment> stored;
  if (p.id != 0) {
    QV_TRY(st, db.prepare("SELECT kind, party_id FROM payments WHERE id = ?1", p.id));
    QV_TRY(row, st.step());
    // A form still open on a deleted payment must not report a save that stored nothing.
    if (!row) return fail("Payment no longer exists.");
    RowReader r(st);
    StoredPayment s;
    s.kind = parse_payment_kind(r.text());
    s.party_id = r.opt_i64();
    if (r.error()) return fail(*r.error());
    QV_TRY(held, payment_allocations_of(db, p.id));
    // A document with two stored rows, 600 and 600, is held as 1200.
    for (const auto& a : held) s.held[{a.doc_kind, a.doc_id}] += a.amount;
    stored = std::move(s);
  }
  const PartyKind party_kind = p.kind == PaymentKind::Payment ? PartyKind::Supplier : PartyKind::Customer;
  // Only the same kind and party keeps the stored allocations exempt; a changed party or kind
  // checks every document again.
  const bool same_party = stored && stored->kind == p.kind && stored->party_id == p.party_id;
  // Money for a party that is gone would count in no balance; an older entry keeps its id.
  if (!same_party) QV_CHECK(check_party_exists(db, party_kind, p.party_id, p.party_name));
  for (const auto& [key, sum] : sums_per_document(p)) {
    const auto& [doc_kind, doc_id] = key;
    if (same_party) {
      auto held = stored->held.find(key);
      // Example: 1000 held and 1000.004 now passes unchecked, so a document later changed still
      // saves; 1200 against it goes through check_allocation.
      if (held != stored->held.end() && sum <= held->second + kHalfPaisa) continue;
    }
    // The first row naming the document supplies the number shown in messages; one always exists
    // because the key came from these rows.
    auto row = std::find_if(p.allocations.begin(), p.allocations.end(),
                            [&](const PaymentAllocation& a) { return a.doc_kind == doc_kind && a.doc_id == doc_id; });
    QV_CHECK(check_allocation(db, p, p.id, doc_kind, doc_id, row->doc_no, sum));
  }
  int64_t id = p.id;
  if (id != 0) {
    QV_TRY(changed, db.execute("UPDATE payments SET kind=?1, entry_date=?2, party_id=?3, party_name=?4, "
                               "amount=?5, mode=?6, reference=?7, notes=?8 WHERE id=?9",
                               kind, date, p.party_id, p.party_name, p.amount, p.mode, p.reference, p.notes, id));
    // The payment was deleted between the read above and this update.
    if (changed == 0) return fail("Payment no longer exists.");
    // All old allocations go and the current rows are inserted below, so removed rows disappear
    // without a diff.
    QV_CHECK(db.execute("DELETE FROM payment_allocations WHERE payment_id = ?1", id));
  } else {
    QV_CHECK(db.execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount, mode, reference, notes) "
                        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
                        kind, date, p.party_id, p.party_name, p.amount, p.mode, p.reference, p.notes));
    id = db.last_insert_rowid();
  }
  for (const auto& a : p.allocations) {
    // Rows of 0 or less are not stored, matching what the allocated total counted.
    if (!(a.amount > 0)) continue;
    QV_CHECK(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                        "VALUES (?1,?2,?3,?4,?5)",
                        id, a.doc_kind, a.doc_id, a.doc_no, a.amount));
  }
  QV_CHECK(txn.commit());
  return id;
}

Result<void> delete_payment(Db& db, int64_t id) {
  QV_TRY(txn, Txn::begin(db));
  // Allocations go first and both deletes share one transaction, so no allocation is left naming a
  // removed payment.
  QV_CHECK(db.execute("DELETE FROM payment_allocations WHERE payment_id = ?1", id));
  QV_CHECK(db.execute("DELETE FROM payments WHERE id = ?1", id));
  return txn.commit();
}

Result<double> allocated_amount(Db& db, std::string_view doc_kind, int64_t doc_id) {
  // COALESCE makes a document with no allocations read 0, not NULL.
  return db.query_real("SELECT COALESCE(SUM(amount), 0) FROM payment_allocations WHERE doc_kind = ?1 AND doc_id = ?2",
                       doc_kind, doc_id);
}

Result<void> refuse_if_allocated(Db& db, std::string_view doc_kind, int64_t doc_id) {
  // EXISTS returns 1 or 0, so named is nonzero as soon as one allocation names the document.
  QV_TRY(named, db.query_int("SELECT EXISTS (SELECT 1 FROM payment_allocations WHERE doc_kind = ?1 AND doc_id = ?2)",
                             doc_kind, doc_id));
  if (named != 0) return fail("Remove its payment allocations first.");
  return {};
}

Result<void> refuse_if_paid_above(Db& db, std::string_view doc_kind, int64_t doc_id, double total,
                                  std::string_view paid_by, std::string_view noun) {
  QV_TRY(paid, allocated_amount(db, doc_kind, doc_id));
  // Nothing set against it: an older book's negative total (a return typed as a line) still saves.
  if (paid <= kHalfPaisa) return {};
  // Example: paid 500 against a new total of 499.999 passes; a total of 400 is refused with 500 in
  // the message.
  if (paid <= total + kHalfPaisa) return {};
  return fail(std::string(paid_by) + " of " + rupee_text(paid) + " are set against this " + std::string(noun) +
              "; lower them in Receipts & payments first.");
}

Result<void> refuse_if_paid_by_other_party(Db& db, std::string_view doc_kind, int64_t doc_id, const OptionalId& party,
                                           std::string_view paid_by, std::string_view party_word,
                                           std::string_view noun) {
  // The first other party that paid, by its earliest payment, with all it set against the document.
  QV_TRY(st, db.prepare("SELECT p.party_id, MIN(p.party_name), SUM(a.amount) FROM payment_allocations a "
                        "JOIN payments p ON p.id = a.payment_id "
                        "WHERE a.doc_kind = ?1 AND a.doc_id = ?2 AND p.party_id IS NOT NULL "
                        "AND (?3 IS NULL OR p.party_id != ?3) "
                        "GROUP BY p.party_id ORDER BY MIN(p.id) LIMIT 1",
                        doc_kind, doc_id, party));
  QV_TRY(row, st.step());
  if (!row) return {};
  RowReader r(st);
  // The party id column is read only to move the reader on to the name.
  r.i64();
  const std::string name = r.text();
  const double paid = r.real();
  if (r.error()) return fail(*r.error());
  return fail(std::string(paid_by) + " of " + rupee_text(paid) + " " + std::string(party_word) + " " + trim(name) +
              " are set against this " + std::string(noun) + "; remove them in Receipts & payments first.");
}

// One grouped query for the whole kind; a document with nothing set against it is absent from the
// map rather than 0.
Result<std::unordered_map<int64_t, double>> allocated_amounts_by_doc(Db& db, std::string_view doc_kind) {
  QV_TRY(st, db.prepare("SELECT doc_id, COALESCE(SUM(amount), 0) FROM payment_allocations "
                        "WHERE doc_kind = ?1 GROUP BY doc_id",
                        doc_kind));
  std::unordered_map<int64_t, double> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(doc_id, row.col_int(0));
    QV_TRY(sum, row.col_real(1));
    out[doc_id] = sum;
    return {};
  }));
  return out;
}

}  // namespace qv
