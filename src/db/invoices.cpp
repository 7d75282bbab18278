/*
 * Reads, lists, saves, deletes and duplicates invoices with their lines. kSelect and
 * read_invoice_row share one 34-column positional layout for reads, and kColumns and bind_header
 * share one 33-column layout for writes. InvoiceKind supplies the invoice-specific table,
 * messages, number series, stock direction, and load/update/insert steps to the generic save and
 * delete templates. The paid amount is not part of the row: get_invoice and list_invoices add it
 * from payment allocations, while load_invoice leaves it out. save_invoice runs check_references
 * before handing over to the generic save.
 */
#include "db/invoices.h"

#include <string>

#include "db/business_store.h"
#include "db/document_references.h"
#include "db/numbering.h"
#include "db/payments.h"
#include "db/stock_document.h"
#include "models/payment_terms.h"
#include "platform/dates.h"

namespace qv {
namespace {

constexpr const char* kDocKind = kInvoiceDocKind;

// COALESCE turns NULLs into '' or 0, and an empty or NULL due date into the invoice date, so the
// reader sees a value in every column. The trailing space lets callers append a WHERE clause
// directly.
constexpr const char* kSelect =
    "SELECT id, invoice_no, invoice_date, COALESCE(NULLIF(due_date,''), invoice_date), customer_id, "
    "customer_name, customer_gstin, customer_address, customer_state_code, customer_state_name, place_of_supply, "
    "inter_state, status, notes, COALESCE(discount_percent,0), COALESCE(discount_amount,0), taxable_total, "
    "cgst_total, sgst_total, igst_total, grand_total, COALESCE(transporter_name,''), COALESCE(transporter_id,''), "
    "COALESCE(vehicle_no,''), COALESCE(transport_mode,''), COALESCE(distance_km,0), COALESCE(eway_bill_no,''), "
    "COALESCE(eway_bill_date,''), COALESCE(warehouse_id,0), COALESCE(payment_terms,''), COALESCE(po_no,''), "
    "COALESCE(po_date,''), COALESCE(challan_no,''), COALESCE(challan_date,'') FROM invoices ";

// The id is left out; the same order binds ?1..?33 for both the INSERT and the UPDATE, whose WHERE
// takes ?34.
constexpr const char* kColumns =
    "invoice_no, invoice_date, due_date, customer_id, customer_name, customer_gstin, customer_address, "
    "customer_state_code, customer_state_name, place_of_supply, inter_state, status, notes, discount_percent, "
    "discount_amount, taxable_total, cgst_total, sgst_total, igst_total, grand_total, transporter_name, "
    "transporter_id, vehicle_no, transport_mode, distance_km, eway_bill_no, eway_bill_date, warehouse_id, "
    "payment_terms, po_no, po_date, challan_no, challan_date";

// Binds the 33 written columns to ?1..?33 in the order of kColumns.
Result<void> bind_header(Stmt& st, const Invoice& v) {
  // Dates are written as ymd text and the status as its text, which are the forms read_invoice_row
  // parses back.
  return st.bind_all(v.invoice_no, ymd(v.invoice_date), ymd(v.due_date), v.customer_id, v.customer_name,
                     v.customer_gstin, v.customer_address, v.customer_state_code, v.customer_state_name,
                     v.place_of_supply, v.inter_state, to_text(v.status), v.notes, v.discount_percent,
                     v.discount_amount, v.taxable_total, v.cgst_total, v.sgst_total, v.igst_total, v.grand_total,
                     v.transporter_name, v.transporter_id, v.vehicle_no, v.transport_mode, v.distance_km,
                     v.eway_bill_no, v.eway_bill_date, v.warehouse_id, v.payment_terms, v.po_no, v.po_date,
                     v.challan_no, v.challan_date);
}

// Header and lines without the paid amount: what a save or delete needs of the stored copy.
Result<Invoice> load_invoice(Db& db, Id id) {
  // A missing id fails here with kNoRows from query_invoice_row before any lines are read.
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE id = ?1", id));
  QV_TRY(inv, query_invoice_row(st));
  QV_TRY(items, get_invoice_items(db, id));
  inv.items = std::move(items);
  return inv;
}

// Passed as the template argument to detail::save_or_restore and detail::delete_paid_document; its
// members give those templates the invoice table's SQL, messages, allocation kind and party field.
struct InvoiceKind {
  using Doc = Invoice;
  static constexpr LineTable lines = LineTable::Invoice;
  static constexpr const char* gone = "Invoice no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM invoices WHERE id = ?1";
  static constexpr const char* paid_kind = kInvoiceDocKind;
  static constexpr const char* paid_by = "Receipts";
  static constexpr const char* paid_noun = "invoice";
  static constexpr const char* paid_party_word = "from";
  static constexpr auto party = &Invoice::customer_id;

  static Result<Invoice> load(Db& db, Id id) { return load_invoice(db, id); }

  // The used-number check runs before the UPDATE is prepared, so a clash stops the save before any
  // write. The int returned is whatever st.run() gives.
  static Result<int> update(Db& db, const Invoice& v) {
    QV_CHECK(refuse_used_number(db, v.invoice_no, DocumentSeries::Invoice, v.id));
    QV_TRY(st, db.prepare(std::string("UPDATE invoices SET invoice_no=?1, invoice_date=?2, due_date=?3, "
                                      "customer_id=?4, customer_name=?5, customer_gstin=?6, customer_address=?7, "
                                      "customer_state_code=?8, customer_state_name=?9, place_of_supply=?10, "
                                      "inter_state=?11, status=?12, notes=?13, discount_percent=?14, "
                                      "discount_amount=?15, taxable_total=?16, cgst_total=?17, sgst_total=?18, "
                                      "igst_total=?19, grand_total=?20, transporter_name=?21, transporter_id=?22, "
                                      "vehicle_no=?23, transport_mode=?24, distance_km=?25, eway_bill_no=?26, "
                                      "eway_bill_date=?27, warehouse_id=?28, payment_terms=?29, po_no=?30, "
                                      "po_date=?31, challan_no=?32, challan_date=?33 WHERE id=?34")));
    QV_CHECK(bind_header(st, v));
    // bind_header stops at ?33, so the row id is bound on its own to ?34.
    QV_CHECK(st.bind(34, v.id));
    return st.run();
  }

  static Result<void> insert(Db& db, Invoice& v, NumberEntry entry, DocumentNumber& taken) {
    // The number is settled before the INSERT. It may differ from the one entered, in which case
    // `taken` records the replacement.
    QV_TRY(number, settle_new_document_number(db, v.invoice_no, entry, DocumentSeries::Invoice));
    v.invoice_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare(std::string("INSERT INTO invoices (") + kColumns +
                          ") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,"
                          "?22,?23,?24,?25,?26,?27,?28,?29,?30,?31,?32,?33)"));
    QV_CHECK(bind_header(st, v));
    QV_CHECK(st.run());
    // The new rowid is written back into the record, so the caller sees the stored id.
    v.id = db.last_insert_rowid();
    return {};
  }

  // A Finalized invoice's goods leave stock.
  static double factor(const Invoice&) { return -1; }
};

// The customer is checked whatever the status, but the godown only for a Finalized invoice, which
// is the status whose goods leave stock.
Result<void> check_references(Db& db, const Invoice& v) {
  QV_CHECK(check_party_exists(db, PartyKind::Customer, v.customer_id, v.customer_name));
  if (v.status == DocStatus::Finalized) QV_CHECK(check_godown_exists(db, v.warehouse_id));
  return {};
}

}  // namespace

// Reads strictly by column position in kSelect's order. The last five columns use text_or, and
// warehouse_id uses i64_or(0).
Result<Invoice> read_invoice_row(const Stmt& st) {
  RowReader r(st);
  Invoice v;
  v.id = r.i64();
  v.invoice_no = r.text();
  const std::string date = r.text();
  const std::string due = r.text();
  v.customer_id = r.opt_i64();
  v.customer_name = r.text();
  v.customer_gstin = r.text();
  v.customer_address = r.text();
  v.customer_state_code = r.text();
  v.customer_state_name = r.text();
  v.place_of_supply = r.text();
  v.inter_state = r.flag();
  v.status = parse_document_status(r.text());
  v.notes = r.text();
  v.discount_percent = r.real();
  v.discount_amount = r.real();
  v.taxable_total = r.real();
  v.cgst_total = r.real();
  v.sgst_total = r.real();
  v.igst_total = r.real();
  v.grand_total = r.real();
  v.transporter_name = r.text();
  v.transporter_id = r.text();
  v.vehicle_no = r.text();
  v.transport_mode = r.text();
  v.distance_km = r.real();
  v.eway_bill_no = r.text();
  v.eway_bill_date = r.text();
  v.warehouse_id = r.i64_or(0);
  v.payment_terms = r.text_or("");
  v.po_no = r.text_or("");
  v.po_date = r.text_or("");
  v.challan_no = r.text_or("");
  v.challan_date = r.text_or("");
  if (r.error()) return fail(*r.error());
  // The invoice date is parsed first so the due date can fall back to it. A due date that cannot
  // be read becomes the invoice date, and an unreadable invoice date becomes today.
  v.invoice_date = parse_ymd_or(date, today());
  v.due_date = parse_ymd_or(due, v.invoice_date);
  return v;
}

Result<Invoice> query_invoice_row(Stmt& st) {
  QV_TRY(row, st.step());
  if (!row) return fail(kNoRows);
  return read_invoice_row(st);
}

Result<Invoice> get_invoice(Db& db, Id id) {
  QV_TRY(inv, load_invoice(db, id));
  // The paid amount is the invoice's summed allocations, the one field load_invoice leaves out.
  QV_TRY(paid, allocated_amount(db, kDocKind, id));
  inv.paid = paid;
  return inv;
}

Result<std::vector<Invoice>> list_invoices(Db& db, std::string_view search) {
  // An empty search gives "%%", which matches every non-NULL text. The order key turns "INV-0012"
  // into 12. A number without "-" has INSTR 0, so the whole text is cast, and "A12" becomes 0.
  const std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE invoice_no LIKE ?1 OR customer_name LIKE ?1 OR customer_gstin LIKE ?1 "
                            "ORDER BY CAST(SUBSTR(invoice_no, INSTR(invoice_no, '-') + 1) AS INTEGER) DESC, id DESC",
                        pattern));
  std::vector<Invoice> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(inv, read_invoice_row(row));
    out.push_back(std::move(inv));
    return {};
  }));
  // One query fetches every invoice's paid sum, instead of one query per row. An invoice with no
  // allocations gets 0.
  QV_TRY(paid, allocated_amounts_by_doc(db, kDocKind));
  for (auto& inv : out) {
    auto it = paid.find(inv.id);
    inv.paid = it == paid.end() ? 0.0 : it->second;
  }
  return out;
}

Result<FormSave> save_invoice(Db& db, Invoice& invoice, NumberEntry entry) {
  QV_CHECK(check_references(db, invoice));
  return detail::save_or_restore<InvoiceKind>(db, invoice, entry);
}

// Treats the number as typed and returns only the id from the FormSave.
Result<Id> save_invoice(Db& db, Invoice& invoice) {
  QV_TRY(saved, save_invoice(db, invoice, NumberEntry::Typed));
  return saved.id;
}

Result<void> delete_invoice(Db& db, Id id) { return detail::delete_paid_document<InvoiceKind>(db, id); }

// The read and the save share one transaction, so the copy is made from the stored invoice as it
// stands.
Result<Id> duplicate_invoice(Db& db, Id id) {
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(copy, get_invoice(db, id));
  copy.id = 0;
  copy.invoice_no.clear();
  // The due date is recomputed from the copied payment terms against today, not carried over from
  // the original.
  copy.invoice_date = today();
  QV_TRY(business, get_business(db));
  copy.due_date = due_date_for_terms(business, copy.payment_terms, copy.invoice_date);
  copy.status = DocStatus::Draft;
  copy.paid = 0;
  // Line ids and their document ids are cleared along with the header id and number, so no stored
  // identity carries over to the copy.
  for (auto& l : copy.items) l.id = l.doc_id = 0;
  // Guarantees the copy has at least one line, even if the original had none.
  if (copy.items.empty()) copy.items.emplace_back();
  QV_TRY(new_id, save_invoice(db, copy));
  QV_CHECK(txn.commit());
  return new_id;
}

}  // namespace qv
