#pragma once
// Every number an export writes must be one: a record whose amounts are not all finite (a
// book restored from an older, unchecked file may hold infinities) is refused before it is
// written, rather than printed as "inf" or "nan" for an accountant's program to read.
#include "db/gst_summary.h"
#include "models/documents.h"
#include "models/expense.h"
#include "platform/result.h"

namespace qv {

// "Export failed: invoice INV-0001 holds an amount that is not a number." unless every amount,
// quantity, price and rate of the document and of its lines is finite.
[[nodiscard]] Result<void> check_finite(const Invoice& invoice);
[[nodiscard]] Result<void> check_finite(const PurchaseBill& bill);
[[nodiscard]] Result<void> check_finite(const Expense& expense);
[[nodiscard]] Result<void> check_finite(const HsnSummaryRow& row);

}  // namespace qv
