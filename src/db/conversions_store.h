#pragma once
// A stored quotation or delivery challan becomes a new Draft invoice: the invoice is saved
// with the next invoice number and the source is saved again as Converted, in one
// transaction, so a failure leaves neither and a retry cannot make a second invoice.
#include "db/sqlite.h"
#include "models/ids.h"

namespace qv {

// The new invoice's id. "Quotation already converted or cancelled." for a Converted or
// Cancelled quotation, "Customer is required." when its customer name is blank.
[[nodiscard]] Result<Id> convert_quotation_to_invoice(Db& db, Id quotation_id);
// The new invoice's id. "Challan already converted or cancelled." for a Converted or
// Cancelled challan, "Customer is required." when its customer name is blank.
[[nodiscard]] Result<Id> convert_challan_to_invoice(Db& db, Id challan_id);

}  // namespace qv
