/*
 * Turns a purchase order into a purchase bill in one transaction. It checks the supplier and the
 * order's stored status, saves the bill built from the order, saves the order as Closed, and
 * commits only after all of these succeed. The public entry keeps a copy of the caller's record
 * and puts it back on failure, because the steps change the record's status, number and ids along
 * the way.
 */
#include "db/purchase_order_conversion.h"

#include <utility>

#include "db/business_store.h"
#include "db/document_references.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "models/conversions.h"

namespace qv {
namespace {

bool is_closed(PurchaseOrderStatus s) {
  return s == PurchaseOrderStatus::Closed || s == PurchaseOrderStatus::Cancelled;
}

Result<ConvertedBill> convert_in_txn(Db& db, PurchaseOrder& order) {
  // This check runs before the transaction begins, so an empty supplier name is refused without
  // touching the database.
  if (order.supplier_name.empty()) return fail(kSupplierRequired);
  QV_TRY(txn, Txn::begin(db));
  QV_CHECK(check_party_named(db, PartyKind::Supplier, order.supplier_id, order.supplier_name));
  if (order.id != 0) {
    // The stored status decides, not the form's: a form left open after its order was
    // converted still says Confirmed.
    QV_TRY(stored, get_purchase_order(db, order.id));
    if (is_closed(stored.status)) return fail(kOrderAlreadyClosed);
  }
  QV_TRY(business, get_business(db));
  PurchaseBill bill = bill_from_po(order, business.state_code);
  QV_TRY(bill_id, save_purchase_bill(db, bill));
  order.status = PurchaseOrderStatus::Closed;
  QV_CHECK(save_purchase_order(db, order));
  QV_CHECK(txn.commit());
  return ConvertedBill{bill_id, bill.bill_no};
}

}  // namespace

Result<ConvertedBill> convert_purchase_order_to_bill(Db& db, PurchaseOrder& order) {
  PurchaseOrder before = order;
  auto converted = convert_in_txn(db, order);
  if (!converted) order = std::move(before);
  return converted;
}

}  // namespace qv
