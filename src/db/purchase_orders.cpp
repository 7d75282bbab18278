/*
 * Stores purchase orders. Writes go through the shared header-and-lines save and delete, and
 * OrderKind gives them the line table, the messages, the delete SQL, the recalculation and the
 * numbered insert and update. A single read maps one header row and then fetches its lines in a
 * separate query, while the list reads headers only. Both save overloads end in the same path; the
 * id-only one treats the number as typed.
 */
#include "db/purchase_orders.h"

#include <string>

#include "db/business_store.h"
#include "db/document_lines.h"
#include "db/header_and_lines.h"
#include "db/numbering.h"
#include "platform/dates.h"

namespace qv {
namespace {

// The columns are in the order read_purchase_order_row reads them, and a NULL warehouse comes back
// as 0.
constexpr const char* kSelect =
    "SELECT id, po_no, po_date, supplier_id, supplier_name, supplier_gstin, supplier_address, supplier_state_code, "
    "supplier_state_name, status, notes, COALESCE(warehouse_id,0) FROM purchase_orders ";

// These eleven values fill ?1 to ?11 in both the UPDATE and the INSERT below, so both statements
// must keep this column order.
Result<void> bind_header(Stmt& st, const PurchaseOrder& o) {
  return st.bind_all(o.po_no, ymd(o.po_date), o.supplier_id, o.supplier_name, o.supplier_gstin, o.supplier_address,
                     o.supplier_state_code, o.supplier_state_name, to_text(o.status), o.notes, o.warehouse_id);
}

struct OrderKind {
  static constexpr LineTable lines = LineTable::PurchaseOrder;
  static constexpr const char* gone = "Purchase order no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM purchase_orders WHERE id = ?1";

  // An order has no inter-state flag: every line is split into CGST and SGST.
  static void prepare(PurchaseOrder& o) {
    for (auto& l : o.items) l.recalculate(false);
  }

  static Result<int> update(Db& db, const PurchaseOrder& o) {
    // The order's own id goes to the number check, so keeping its present number is not refused;
    // only another order holding po_no is.
    QV_CHECK(refuse_used_number(db, o.po_no, DocumentSeries::PurchaseOrder, o.id));
    QV_TRY(st, db.prepare("UPDATE purchase_orders SET po_no=?1, po_date=?2, supplier_id=?3, supplier_name=?4, "
                          "supplier_gstin=?5, supplier_address=?6, supplier_state_code=?7, supplier_state_name=?8, "
                          "status=?9, notes=?10, warehouse_id=?11 WHERE id=?12"));
    QV_CHECK(bind_header(st, o));
    QV_CHECK(st.bind(12, o.id));
    return st.run();
  }

  static Result<void> insert(Db& db, PurchaseOrder& o, NumberEntry entry, DocumentNumber& taken) {
    QV_TRY(number, settle_new_document_number(db, o.po_no, entry, DocumentSeries::PurchaseOrder));
    // The settled number can differ from the one in the record, so it is written back before the
    // header is bound, and `taken` goes back to the caller.
    o.po_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare("INSERT INTO purchase_orders (po_no, po_date, supplier_id, supplier_name, supplier_gstin, "
                          "supplier_address, supplier_state_code, supplier_state_name, status, notes, warehouse_id) "
                          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"));
    QV_CHECK(bind_header(st, o));
    QV_CHECK(st.run());
    o.id = db.last_insert_rowid();
    return {};
  }
};

}  // namespace

Result<PurchaseOrder> read_purchase_order_row(const Stmt& st) {
  RowReader r(st);
  PurchaseOrder o;
  o.id = r.i64();
  o.po_no = r.text();
  const std::string date = r.text();
  o.supplier_id = r.opt_i64();
  o.supplier_name = r.text();
  o.supplier_gstin = r.text();
  o.supplier_address = r.text();
  o.supplier_state_code = r.text();
  o.supplier_state_name = r.text();
  o.status = parse_po_status(r.text());
  o.notes = r.text();
  o.warehouse_id = r.i64_or(0);
  // The date is parsed only once the reader reports no error, so a broken row fails as a whole
  // instead of yielding an order dated today.
  if (r.error()) return fail(*r.error());
  o.po_date = parse_ymd_or(date, today());
  return o;
}

Result<PurchaseOrder> query_purchase_order_row(Stmt& st) {
  QV_TRY(row, st.step());
  if (!row) return fail(kNoRows);
  return read_purchase_order_row(st);
}

Result<PurchaseOrder> get_purchase_order(Db& db, Id id) {
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE id = ?1", id));
  QV_TRY(order, query_purchase_order_row(st));
  // The lines are read only after the header query has found a row for this id.
  QV_TRY(items, read_lines(db, LineTable::PurchaseOrder, id));
  order.items = std::move(items);
  return order;
}

Result<std::vector<PurchaseOrder>> list_purchase_orders(Db& db, std::string_view search) {
  // The search text is wrapped unescaped, so a typed % or _ acts as a wildcard; an empty search
  // matches every order.
  const std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE po_no LIKE ?1 OR supplier_name LIKE ?1 ORDER BY po_date DESC, id DESC",
                        pattern));
  return detail::read_all<PurchaseOrder>(st, read_purchase_order_row);
}

Result<FormSave> save_purchase_order(Db& db, PurchaseOrder& order, NumberEntry entry) {
  return detail::save_header_and_lines<OrderKind>(db, order, entry);
}

Result<Id> save_purchase_order(Db& db, PurchaseOrder& order) {
  QV_TRY(saved, save_purchase_order(db, order, NumberEntry::Typed));
  return saved.id;
}

Result<void> delete_purchase_order(Db& db, Id id) { return detail::delete_header_and_lines<OrderKind>(db, id); }

}  // namespace qv
