/*
 * Stores purchase bills. Header rows live in purchase_bills; the lines come from
 * get_purchase_items, and the paid amount is summed from payment allocations on every read and
 * never stored. BillKind gives the shared detail::save_or_restore and detail::delete_paid_document
 * templates this table's SQL, messages, numbering and stock direction. Before a save,
 * check_references names a supplier or godown that has been deleted. Listing fetches the
 * allocations for the whole kind in one query and merges them by bill id. duplicate_purchase_bill
 * reloads a bill, resets it to a fresh draft and saves it as a new row.
 */
#include "db/purchase_bills.h"

#include <string>

#include "db/business_store.h"
#include "db/numbering.h"
#include "db/payments.h"
#include "db/stock_document.h"
#include "platform/dates.h"

namespace qv {
namespace {

// The allocation kind text: reads here and BillKind::paid_kind use the same value, so both see the
// same allocations.
constexpr const char* kDocKind = kPurchaseDocKind;

// The column order must match the read order in read_purchase_bill_row. A bill with no godown
// reads warehouse_id as 0.
constexpr const char* kSelect =
    "SELECT id, bill_no, bill_date, supplier_id, supplier_name, supplier_gstin, supplier_address, "
    "supplier_state_code, supplier_state_name, place_of_supply, inter_state, status, notes, taxable_total, "
    "cgst_total, sgst_total, igst_total, grand_total, COALESCE(warehouse_id,0) FROM purchase_bills ";

// This order must match bind_header and the ?1..?18 placeholders in BillKind::update.
constexpr const char* kColumns =
    "bill_no, bill_date, supplier_id, supplier_name, supplier_gstin, supplier_address, supplier_state_code, "
    "supplier_state_name, place_of_supply, inter_state, status, notes, taxable_total, cgst_total, sgst_total, "
    "igst_total, grand_total, warehouse_id";

// Binds the 18 written columns to ?1..?18 in the order of kColumns.
Result<void> bind_header(Stmt& st, const PurchaseBill& v) {
  // The date is written as ymd text and the status as its text form. The UPDATE adds the id as ?19
  // after this.
  return st.bind_all(v.bill_no, ymd(v.bill_date), v.supplier_id, v.supplier_name, v.supplier_gstin,
                     v.supplier_address, v.supplier_state_code, v.supplier_state_name, v.place_of_supply,
                     v.inter_state, to_text(v.status), v.notes, v.taxable_total, v.cgst_total, v.sgst_total,
                     v.igst_total, v.grand_total, v.warehouse_id);
}

// Header and lines without the paid amount: what a save or delete needs of the stored copy.
Result<PurchaseBill> load_bill(Db& db, Id id) {
  // A missing id fails here with kNoRows, through query_purchase_bill_row.
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE id = ?1", id));
  QV_TRY(bill, query_purchase_bill_row(st));
  QV_TRY(items, get_purchase_items(db, id));
  bill.items = std::move(items);
  return bill;
}

// A traits type for the shared save and delete templates. paid_kind, paid_by, paid_noun and
// paid_party_word line up with the parameters of refuse_if_paid_above and
// refuse_if_paid_by_other_party.
struct BillKind {
  using Doc = PurchaseBill;
  static constexpr LineTable lines = LineTable::Purchase;
  static constexpr const char* gone = "Purchase bill no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM purchase_bills WHERE id = ?1";
  static constexpr const char* paid_kind = kPurchaseDocKind;
  static constexpr const char* paid_by = "Payments";
  static constexpr const char* paid_noun = "bill";
  static constexpr const char* paid_party_word = "to";
  // Member pointer to the bill's party field, the supplier.
  static constexpr auto party = &PurchaseBill::supplier_id;

  static Result<PurchaseBill> load(Db& db, Id id) { return load_bill(db, id); }

  static Result<int> update(Db& db, const PurchaseBill& v) {
    // The number check runs before the row is touched.
    QV_CHECK(refuse_used_number(db, v.bill_no, DocumentSeries::Purchase, v.id));
    QV_TRY(st, db.prepare("UPDATE purchase_bills SET bill_no=?1, bill_date=?2, supplier_id=?3, supplier_name=?4, "
                          "supplier_gstin=?5, supplier_address=?6, supplier_state_code=?7, supplier_state_name=?8, "
                          "place_of_supply=?9, inter_state=?10, status=?11, notes=?12, taxable_total=?13, "
                          "cgst_total=?14, sgst_total=?15, igst_total=?16, grand_total=?17, warehouse_id=?18 "
                          "WHERE id=?19"));
    QV_CHECK(bind_header(st, v));
    QV_CHECK(st.bind(19, v.id));
    return st.run();
  }

  static Result<void> insert(Db& db, PurchaseBill& v, NumberEntry entry, DocumentNumber& taken) {
    // The number is settled before the INSERT, so the new row carries its final bill_no. taken
    // goes back to the caller.
    QV_TRY(number, settle_new_document_number(db, v.bill_no, entry, DocumentSeries::Purchase));
    v.bill_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare(std::string("INSERT INTO purchase_bills (") + kColumns +
                          ") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)"));
    QV_CHECK(bind_header(st, v));
    QV_CHECK(st.run());
    // The caller needs the new id to write lines against it.
    v.id = db.last_insert_rowid();
    return {};
  }

  // A Finalized bill's goods enter stock.
  static double factor(const PurchaseBill&) { return +1; }
};

// A supplier or godown deleted while the bill was on screen would otherwise surface as a bare
// foreign-key failure halfway through the save; say which one is gone before writing.
Result<void> check_references(Db& db, const PurchaseBill& bill) {
  // Only a set supplier_id is checked; a bill without one keeps just its copied supplier text.
  if (bill.supplier_id) {
    QV_TRY(n, db.query_int("SELECT COUNT(*) FROM suppliers WHERE id = ?1", *bill.supplier_id));
    if (n == 0) return fail(kBillSupplierGone);
  }
  // The godown is checked only for a Finalized bill with a positive id. A draft, or a bill with no
  // godown, skips the check.
  if (bill.status == DocStatus::Finalized && bill.warehouse_id > 0) {
    QV_TRY(n, db.query_int("SELECT COUNT(*) FROM warehouses WHERE id = ?1", bill.warehouse_id));
    if (n == 0) return fail(kBillGodownGone);
  }
  return {};
}

}  // namespace

Result<PurchaseBill> read_purchase_bill_row(const Stmt& st) {
  RowReader r(st);
  PurchaseBill v;
  v.id = r.i64();
  v.bill_no = r.text();
  // The date is kept as text and parsed after the error check; one that does not parse reads as
  // today.
  const std::string date = r.text();
  v.supplier_id = r.opt_i64();
  v.supplier_name = r.text();
  v.supplier_gstin = r.text();
  v.supplier_address = r.text();
  v.supplier_state_code = r.text();
  v.supplier_state_name = r.text();
  v.place_of_supply = r.text();
  v.inter_state = r.flag();
  v.status = parse_document_status(r.text());
  v.notes = r.text();
  v.taxable_total = r.real();
  v.cgst_total = r.real();
  v.sgst_total = r.real();
  v.igst_total = r.real();
  v.grand_total = r.real();
  v.warehouse_id = r.i64_or(0);
  if (r.error()) return fail(*r.error());
  v.bill_date = parse_ymd_or(date, today());
  return v;
}

Result<PurchaseBill> query_purchase_bill_row(Stmt& st) {
  QV_TRY(row, st.step());
  // Gives the same kNoRows error that query_row gives for an id with no row.
  if (!row) return fail(kNoRows);
  return read_purchase_bill_row(st);
}

Result<PurchaseBill> get_purchase_bill(Db& db, Id id) {
  QV_TRY(bill, load_bill(db, id));
  // The paid figure is summed from allocations on each read rather than stored.
  QV_TRY(paid, allocated_amount(db, kDocKind, id));
  bill.paid = paid;
  return bill;
}

Result<std::vector<PurchaseBill>> list_purchase_bills(Db& db, std::string_view search) {
  const std::string pattern = "%" + std::string(search) + "%";
  // Bills sort by the number after the first '-': "PB-100" casts to 100 and sorts above "PB-99",
  // which plain text order would reverse. A number without '-' is cast whole, so "ABC" counts as
  // 0, and ties fall to the higher id.
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE bill_no LIKE ?1 OR supplier_name LIKE ?1 OR supplier_gstin LIKE ?1 "
                            "ORDER BY CAST(SUBSTR(bill_no, INSTR(bill_no, '-') + 1) AS INTEGER) DESC, id DESC",
                        pattern));
  std::vector<PurchaseBill> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(bill, read_purchase_bill_row(row));
    out.push_back(std::move(bill));
    return {};
  }));
  // One query for all bills instead of one per bill; a bill missing from the map was paid 0.
  QV_TRY(paid, allocated_amounts_by_doc(db, kDocKind));
  for (auto& bill : out) {
    auto it = paid.find(bill.id);
    bill.paid = it == paid.end() ? 0.0 : it->second;
  }
  return out;
}

Result<FormSave> save_purchase_bill(Db& db, PurchaseBill& bill, NumberEntry entry) {
  // Runs before save_or_restore writes anything, so a missing supplier or godown is named instead
  // of failing on a foreign key.
  QV_CHECK(check_references(db, bill));
  return detail::save_or_restore<BillKind>(db, bill, entry);
}

Result<Id> save_purchase_bill(Db& db, PurchaseBill& bill) {
  // Saves with NumberEntry::Typed and keeps only the id from the FormSave.
  QV_TRY(saved, save_purchase_bill(db, bill, NumberEntry::Typed));
  return saved.id;
}

Result<void> delete_purchase_bill(Db& db, Id id) { return detail::delete_paid_document<BillKind>(db, id); }

Result<Id> duplicate_purchase_bill(Db& db, Id id) {
  QV_TRY(txn, Txn::begin(db));
  // An id with no bill fails here with kNoRows, before anything is written.
  QV_TRY(copy, get_purchase_bill(db, id));
  copy.id = 0;
  // Clearing the number lets the insert settle a fresh one. The copy starts as a draft dated today
  // with nothing paid.
  copy.bill_no.clear();
  copy.bill_date = today();
  copy.status = DocStatus::Draft;
  copy.paid = 0;
  // Zeroed line ids make the lines insert as new rows for the new bill.
  for (auto& l : copy.items) l.id = l.doc_id = 0;
  // A copy of a bill without lines gets one default line.
  if (copy.items.empty()) copy.items.emplace_back();
  QV_TRY(new_id, save_purchase_bill(db, copy));
  QV_CHECK(txn.commit());
  return new_id;
}

}  // namespace qv
