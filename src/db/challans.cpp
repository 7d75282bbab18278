/*
 * Stores delivery challans and their lines. kSelect and read_challan_row map a header row, and the
 * detail helpers attach lines from the challan line table. ChallanKind supplies the
 * challan-specific steps that the generic save and delete templates call: prepare, a number check
 * or settlement, and the same sixteen header values bound for insert or update. Every read shares
 * the one column list, so read_challan_row must keep its order.
 */
#include "db/challans.h"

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

// Sixteen columns in the order read_challan_row reads them, with a NULL discount returned as 0;
// the trailing space lets callers append a WHERE clause.
constexpr const char* kSelect =
    "SELECT id, challan_no, challan_date, customer_id, customer_name, customer_gstin, customer_address, "
    "customer_state_code, customer_state_name, place_of_supply, inter_state, status, notes, vehicle_no, "
    "transporter_name, COALESCE(discount_percent,0) FROM delivery_challans ";

// Fills ?1..?16 in the column order that both the INSERT and the UPDATE use; the total bound is
// whatever grand_total() gives at bind time.
Result<void> bind_header(Stmt& st, const DeliveryChallan& c) {
  return st.bind_all(c.challan_no, ymd(c.challan_date), c.customer_id, c.customer_name, c.customer_gstin,
                     c.customer_address, c.customer_state_code, c.customer_state_name, c.place_of_supply,
                     c.inter_state, to_text(c.status), c.notes, c.vehicle_no, c.transporter_name,
                     c.discount_percent, c.grand_total());
}

// Policy read by the detail save and delete templates: the line table, the text for a vanished
// row, the delete statement and the prepare, update and insert steps.
struct ChallanKind {
  static constexpr LineTable lines = LineTable::Challan;
  static constexpr const char* gone = "Delivery challan no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM delivery_challans WHERE id = ?1";

  static void prepare(DeliveryChallan& c) {
    for (auto& l : c.items) l.recalculate(c.inter_state);
    c.discount_percent = clamp_percent(c.discount_percent);
  }

  static Result<int> update(Db& db, const DeliveryChallan& c) {
    // The number is checked against the Challan series, with this challan's id passed along,
    // before the header is written.
    QV_CHECK(refuse_used_number(db, c.challan_no, DocumentSeries::Challan, c.id));
    QV_TRY(st, db.prepare("UPDATE delivery_challans SET challan_no=?1, challan_date=?2, customer_id=?3, "
                          "customer_name=?4, customer_gstin=?5, customer_address=?6, customer_state_code=?7, "
                          "customer_state_name=?8, place_of_supply=?9, inter_state=?10, status=?11, notes=?12, "
                          "vehicle_no=?13, transporter_name=?14, discount_percent=?15, grand_total=?16 WHERE id=?17"));
    QV_CHECK(bind_header(st, c));
    // The id goes to ?17, after the sixteen values bind_header fills.
    QV_CHECK(st.bind(17, c.id));
    return st.run();
  }

  static Result<void> insert(Db& db, DeliveryChallan& c, NumberEntry entry, DocumentNumber& taken) {
    // The number is settled before the insert so the row stores the final number; `taken` reports
    // a proposal that had to be replaced.
    QV_TRY(number, settle_new_document_number(db, c.challan_no, entry, DocumentSeries::Challan));
    c.challan_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare("INSERT INTO delivery_challans (challan_no, challan_date, customer_id, customer_name, "
                          "customer_gstin, customer_address, customer_state_code, customer_state_name, "
                          "place_of_supply, inter_state, status, notes, vehicle_no, transporter_name, "
                          "discount_percent, grand_total) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)"));
    QV_CHECK(bind_header(st, c));
    QV_CHECK(st.run());
    c.id = db.last_insert_rowid();
    return {};
  }
};

}  // namespace

// Reads in kSelect order and checks for an error once, after every column. The date text is parsed
// only then, and a date that does not parse becomes today. Lines are left empty.
Result<DeliveryChallan> read_challan_row(const Stmt& st) {
  RowReader r(st);
  DeliveryChallan c;
  c.id = r.i64();
  c.challan_no = r.text();
  const std::string date = r.text();
  c.customer_id = r.opt_i64();
  c.customer_name = r.text();
  c.customer_gstin = r.text();
  c.customer_address = r.text();
  c.customer_state_code = r.text();
  c.customer_state_name = r.text();
  c.place_of_supply = r.text();
  c.inter_state = r.flag();
  c.status = parse_challan_status(r.text());
  c.notes = r.text();
  c.vehicle_no = r.text();
  c.transporter_name = r.text();
  c.discount_percent = r.real();
  if (r.error()) return fail(*r.error());
  c.challan_date = parse_ymd_or(date, today());
  return c;
}

Result<std::vector<LineItem>> get_challan_items(Db& db, Id challan_id) {
  return read_lines(db, LineTable::Challan, challan_id);
}

Result<void> each_challan_without_total(Db& db, const std::function<Result<void>(const DeliveryChallan&)>& each) {
  // Only headers whose stored total is 0, taken in id order and paired with their lines.
  QV_TRY(headers, db.prepare(std::string(kSelect) + "WHERE grand_total = 0 ORDER BY id"));
  return detail::each_with_lines<DeliveryChallan>(db, headers, LineTable::Challan, read_challan_row, each);
}

Result<DeliveryChallan> get_challan(Db& db, Id id) {
  return detail::get_header_and_lines<DeliveryChallan>(db, std::string(kSelect) + "WHERE id = ?1",
                                                       LineTable::Challan, id, read_challan_row);
}

Result<std::vector<DeliveryChallan>> list_challans(Db& db, std::string_view search) {
  // With "DC" the pattern is "%DC%"; a % or _ in the search keeps its LIKE meaning. ?1 serves both
  // columns.
  const std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE challan_no LIKE ?1 OR customer_name LIKE ?1 ORDER BY id DESC",
                        pattern));
  QV_TRY(list, detail::read_all<DeliveryChallan>(st, read_challan_row));
  // Lines are filled for the whole list after all headers are read.
  QV_CHECK(detail::fill_lines(db, LineTable::Challan, list));
  return list;
}

Result<FormSave> save_challan(Db& db, DeliveryChallan& challan, NumberEntry entry) {
  // A missing customer stops the save before any number is settled or any row is written.
  QV_CHECK(check_party_exists(db, PartyKind::Customer, challan.customer_id, challan.customer_name));
  return detail::save_header_and_lines<ChallanKind>(db, challan, entry);
}

Result<Id> save_challan(Db& db, DeliveryChallan& challan) {
  // This overload treats the number as typed and returns only the id.
  QV_TRY(saved, save_challan(db, challan, NumberEntry::Typed));
  return saved.id;
}

Result<void> delete_challan(Db& db, Id id) { return detail::delete_header_and_lines<ChallanKind>(db, id); }

}  // namespace qv
