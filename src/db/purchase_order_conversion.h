#pragma once
// A purchase order becomes a new Draft purchase bill: the bill is saved with the next purchase
// number and the order is saved as Closed, in one transaction, so a failure of either leaves
// neither and an order converts into exactly one bill.
#include <string>

#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

inline constexpr const char* kSupplierRequired = "Supplier required.";
inline constexpr const char* kOrderAlreadyClosed = "Purchase order already closed or cancelled.";

// The bill made from an order: its id and the number it was saved under.
struct ConvertedBill {
  Id id = 0;
  std::string bill_no;
};

// Converts the order as the caller holds it (unsaved edits included: its supplier, godown
// and lines), then saves the order itself as Closed without further checks. The stored copy
// of the order must not be Closed or Cancelled already (kOrderAlreadyClosed), so a retry
// after a success cannot make a second bill. kSupplierRequired when the supplier name is
// empty. On success the record holds its Closed status, number, id and line ids; on failure
// nothing is stored and the record is as it came in.
[[nodiscard]] Result<ConvertedBill> convert_purchase_order_to_bill(Db& db, PurchaseOrder& order);

}  // namespace qv
