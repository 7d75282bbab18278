#pragma once
// Documents made from other documents, in memory only: each starts from the target's make(),
// copies the party and the non-blank lines (one default line when none), marks the origin in
// the notes and recalculates. Saving and moving the source's status belong to the callers.
#include <string_view>

#include "models/documents.h"

namespace qv {

[[nodiscard]] PurchaseBill bill_from_po(const PurchaseOrder& order, std::string_view business_state_code);
[[nodiscard]] Invoice invoice_from_challan(const DeliveryChallan& challan, std::string_view business_state_code);
[[nodiscard]] Invoice invoice_from_quotation(const Quotation& quotation, std::string_view business_state_code);
// The invoice of a recurring run dated `invoice_date`, due after the template's due days.
[[nodiscard]] Invoice invoice_from_template(const RecurringInvoice& tpl, std::string_view business_state_code,
                                            Date invoice_date);

}  // namespace qv
