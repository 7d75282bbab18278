/*
 * Stores quotations and their lines through the shared header-and-lines helpers. QuotationKind
 * recalculates the lines under the inter-state flag, clamps the discount, and writes a header that
 * includes a grand total computed from the lines. Every read maps the same column list, and the
 * single read, the list and the scan for missing totals all attach lines. A save checks the
 * customer first and then hands over to the shared save.
 */
#include "db/quotations.h"

#include <string>

#include "db/business_store.h"
#include "db/document_lines.h"
#include "db/document_references.h"
#include "db/header_and_lines.h"
#include "db/numbering.h"
#include "models/money.h"
#include "platform/dates.h"

namespace qv {
namespace {

// grand_total is written but not selected here, so a quotation that is read back never carries a
// stored total. The 15 columns follow read_quotation_row's order.
constexpr const char* kSelect =
    "SELECT id, quote_no, quote_date, valid_until, customer_id, customer_name, customer_gstin, customer_address, "
    "customer_state_code, customer_state_name, place_of_supply, inter_state, status, notes, "
    "COALESCE(discount_percent,0) FROM quotations ";

// The last value is computed from the lines when it is bound, so the stored total follows whatever
// amounts the lines hold at that moment.
Result<void> bind_header(Stmt& st, const Quotation& q) {
  return st.bind_all(q.quote_no, ymd(q.quote_date), ymd(q.valid_until), q.customer_id, q.customer_name,
                     q.customer_gstin, q.customer_address, q.customer_state_code, q.customer_state_name,
                     q.place_of_supply, q.inter_state, to_text(q.status), q.notes, q.discount_percent,
                     q.grand_total());
}

struct QuotationKind {
  static constexpr LineTable lines = LineTable::Quotation;
  static constexpr const char* gone = "Quotation no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM quotations WHERE id = ?1";

  static void prepare(Quotation& q) {
    // The lines follow the quotation's own inter_state flag, unlike purchase orders, whose lines
    // are always split into CGST and SGST.
    for (auto& l : q.items) l.recalculate(q.inter_state);
    q.discount_percent = clamp_percent(q.discount_percent);
  }

  static Result<int> update(Db& db, const Quotation& q) {
    QV_CHECK(refuse_used_number(db, q.quote_no, DocumentSeries::Quotation, q.id));
    QV_TRY(st, db.prepare("UPDATE quotations SET quote_no=?1, quote_date=?2, valid_until=?3, customer_id=?4, "
                          "customer_name=?5, customer_gstin=?6, customer_address=?7, customer_state_code=?8, "
                          "customer_state_name=?9, place_of_supply=?10, inter_state=?11, status=?12, notes=?13, "
                          "discount_percent=?14, grand_total=?15 WHERE id=?16"));
    QV_CHECK(bind_header(st, q));
    // The fifteen header values take ?1 to ?15, and the id takes ?16.
    QV_CHECK(st.bind(16, q.id));
    return st.run();
  }

  static Result<void> insert(Db& db, Quotation& q, NumberEntry entry, DocumentNumber& taken) {
    // A number settled differently from the one in the record replaces it before the header is
    // bound, so the stored row and the record agree.
    QV_TRY(number, settle_new_document_number(db, q.quote_no, entry, DocumentSeries::Quotation));
    q.quote_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare("INSERT INTO quotations (quote_no, quote_date, valid_until, customer_id, customer_name, "
                          "customer_gstin, customer_address, customer_state_code, customer_state_name, "
                          "place_of_supply, inter_state, status, notes, discount_percent, grand_total) "
                          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)"));
    QV_CHECK(bind_header(st, q));
    QV_CHECK(st.run());
    q.id = db.last_insert_rowid();
    return {};
  }
};

}  // namespace

Result<Quotation> read_quotation_row(const Stmt& st) {
  RowReader r(st);
  Quotation q;
  q.id = r.i64();
  q.quote_no = r.text();
  const std::string date = r.text();
  const std::string valid = r.text();
  q.customer_id = r.opt_i64();
  q.customer_name = r.text();
  q.customer_gstin = r.text();
  q.customer_address = r.text();
  q.customer_state_code = r.text();
  q.customer_state_name = r.text();
  q.place_of_supply = r.text();
  q.inter_state = r.flag();
  q.status = parse_quotation_status(r.text());
  q.notes = r.text();
  q.discount_percent = r.real();
  if (r.error()) return fail(*r.error());
  // valid_until falls back to the quotation's date, so it must be parsed after that date. A good
  // date with an empty valid-until gives both the same date; two unparsable dates give today
  // twice.
  q.quote_date = parse_ymd_or(date, today());
  q.valid_until = parse_ymd_or(valid, q.quote_date);
  return q;
}

Result<std::vector<LineItem>> get_quotation_items(Db& db, Id quotation_id) {
  return read_lines(db, LineTable::Quotation, quotation_id);
}

Result<void> each_quotation_without_total(Db& db, const std::function<Result<void>(const Quotation&)>& each) {
  // Only rows whose stored total is 0 are selected, in id order; each_with_lines pairs every
  // header with its lines before calling each.
  QV_TRY(headers, db.prepare(std::string(kSelect) + "WHERE grand_total = 0 ORDER BY id"));
  return detail::each_with_lines<Quotation>(db, headers, LineTable::Quotation, read_quotation_row, each);
}

Result<Quotation> get_quotation(Db& db, Id id) {
  return detail::get_header_and_lines<Quotation>(db, std::string(kSelect) + "WHERE id = ?1",
                                                 LineTable::Quotation, id, read_quotation_row);
}

Result<std::vector<Quotation>> list_quotations(Db& db, std::string_view search) {
  const std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE quote_no LIKE ?1 OR customer_name LIKE ?1 OR customer_gstin LIKE ?1 "
                            "ORDER BY id DESC",
                        pattern));
  QV_TRY(list, detail::read_all<Quotation>(st, read_quotation_row));
  // Unlike the order and template lists, this one gives every quotation its lines, filled for the
  // whole list after all headers are read.
  QV_CHECK(detail::fill_lines(db, LineTable::Quotation, list));
  return list;
}

Result<FormSave> save_quotation(Db& db, Quotation& quotation, NumberEntry entry) {
  // The customer check runs before the shared save and before the lines are recalculated, so a
  // deleted customer stops the save with nothing written and the record untouched.
  QV_CHECK(check_party_exists(db, PartyKind::Customer, quotation.customer_id, quotation.customer_name));
  return detail::save_header_and_lines<QuotationKind>(db, quotation, entry);
}

Result<Id> save_quotation(Db& db, Quotation& quotation) {
  QV_TRY(saved, save_quotation(db, quotation, NumberEntry::Typed));
  return saved.id;
}

Result<void> delete_quotation(Db& db, Id id) { return detail::delete_header_and_lines<QuotationKind>(db, id); }

}  // namespace qv
