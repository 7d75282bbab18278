#pragma once
// The documents a receipt or payment can still be set against: a party's Finalized invoices or
// purchase bills with more than 0.01 not covered by other payments.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/ids.h"
#include "platform/clock.h"

namespace qv {

// One open document; the receipts and payments screen keeps these as its allocation rows.
struct OpenDocument {
  Id doc_id = 0;
  std::string doc_no;
  Date doc_date{};  // today when the stored text does not parse
  double grand_total = 0;
  double allocated_elsewhere = 0;  // by payments other than the one being edited, unrounded
  double outstanding = 0;          // round2(grand_total - allocated_elsewhere), above 0.01
  double allocate = 0;             // set by the screen; 0 as returned
};

// The customer's open Finalized invoices by date, then id. The allocations of `payment_id`
// (0 for a new receipt) do not count, so its own earlier allocations show as open.
[[nodiscard]] Result<std::vector<OpenDocument>> open_invoices_for_customer(Db& db, int64_t customer_id,
                                                                          int64_t payment_id);
// The same for a supplier's Finalized purchase bills.
[[nodiscard]] Result<std::vector<OpenDocument>> open_bills_for_supplier(Db& db, int64_t supplier_id,
                                                                       int64_t payment_id);

// Every invoice the payment sets money against, whatever its status, party or open amount, by
// date, then id: a form shows these too, so an allocation to a reopened Draft or to a document
// paid by others can still be lowered or removed. An invoice that no longer exists comes under
// the allocation's number with a total of 0. `outstanding` may then be 0 or below.
[[nodiscard]] Result<std::vector<OpenDocument>> invoices_allocated_by(Db& db, int64_t payment_id);
// The same for the purchase bills a payment sets money against.
[[nodiscard]] Result<std::vector<OpenDocument>> bills_allocated_by(Db& db, int64_t payment_id);

}  // namespace qv
