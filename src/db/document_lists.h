#pragma once
// The paged list of every document kind beside invoices (src/db/invoice_list.h), each read a
// page at a time in the order and with the search of its whole-table read (list_quotations,
// list_payments, ...): the same rows, the same LIKE over the same columns, the same order.
// A row holds only what the list shows; the paid or allocated sums come with the row, one
// indexed sum each, so a page costs sixty short reads and never one per line.
#include <string>
#include <vector>

#include "db/paged_list.h"
#include "models/documents.h"
#include "models/enums.h"
#include "models/payment.h"
#include "platform/clock.h"

namespace qv {

struct PurchaseBillListRow {
  Id id = 0;
  std::string bill_no;
  Date bill_date{};
  std::string supplier_name;
  DocStatus status = DocStatus::Draft;
  double grand_total = 0;
  double paid = 0;  // the allocations of the bill, summed
  friend bool operator==(const PurchaseBillListRow&, const PurchaseBillListRow&) = default;
};

struct QuotationListRow {
  Id id = 0;
  std::string quote_no;
  Date quote_date{};
  Date valid_until{};
  std::string customer_name;
  QuotationStatus status = QuotationStatus::Draft;
  double grand_total = 0;  // as stored at the last save
  friend bool operator==(const QuotationListRow&, const QuotationListRow&) = default;
};

struct ChallanListRow {
  Id id = 0;
  std::string challan_no;
  Date challan_date{};
  std::string customer_name;
  std::string vehicle_no;
  ChallanStatus status = ChallanStatus::Draft;
  double grand_total = 0;  // as stored at the last save
  friend bool operator==(const ChallanListRow&, const ChallanListRow&) = default;
};

struct RecurringListRow {
  Id id = 0;
  std::string title;
  std::string customer_name;
  RecurrenceFrequency frequency{};
  Date next_run{};
  bool active = true;
  int64_t due_days = 0;
  friend bool operator==(const RecurringListRow&, const RecurringListRow&) = default;
};

struct NoteListRow {
  Id id = 0;
  std::string note_no;
  Date note_date{};
  NoteKind kind = NoteKind::SalesCredit;
  std::string party_name;
  DocStatus status = DocStatus::Draft;
  double grand_total = 0;
  friend bool operator==(const NoteListRow&, const NoteListRow&) = default;
};

struct PurchaseOrderListRow {
  Id id = 0;
  std::string po_no;
  Date po_date{};
  std::string supplier_name;
  PurchaseOrderStatus status = PurchaseOrderStatus::Draft;
  friend bool operator==(const PurchaseOrderListRow&, const PurchaseOrderListRow&) = default;
};

struct PaymentListRow {
  Id id = 0;
  PaymentKind kind = PaymentKind::Receipt;
  Date entry_date{};
  std::string party_name;
  double amount = 0;
  std::string mode;
  std::string reference;
  double allocated = 0;  // the payment's allocations, summed
  friend bool operator==(const PaymentListRow&, const PaymentListRow&) = default;
};

struct ExpenseListRow {
  Id id = 0;
  Date expense_date{};
  std::string category;
  std::string vendor_name;
  std::string mode;
  double taxable = 0;
  double gst = 0;  // CGST + SGST + IGST
  double total = 0;
  friend bool operator==(const ExpenseListRow&, const ExpenseListRow&) = default;
};

// Heap bytes a row holds beyond itself (its texts).
[[nodiscard]] std::size_t heap_bytes(const PurchaseBillListRow& row);
[[nodiscard]] std::size_t heap_bytes(const QuotationListRow& row);
[[nodiscard]] std::size_t heap_bytes(const ChallanListRow& row);
[[nodiscard]] std::size_t heap_bytes(const RecurringListRow& row);
[[nodiscard]] std::size_t heap_bytes(const NoteListRow& row);
[[nodiscard]] std::size_t heap_bytes(const PurchaseOrderListRow& row);
[[nodiscard]] std::size_t heap_bytes(const PaymentListRow& row);
[[nodiscard]] std::size_t heap_bytes(const ExpenseListRow& row);

using PurchaseBillList = PagedList<PurchaseBillListRow>;
using QuotationList = PagedList<QuotationListRow>;
using ChallanList = PagedList<ChallanListRow>;
using RecurringList = PagedList<RecurringListRow>;
using NoteList = PagedList<NoteListRow>;
using PurchaseOrderList = PagedList<PurchaseOrderListRow>;
using PaymentList = PagedList<PaymentListRow>;
// Its sum() is the listed expenses' totals, added up as the walk finds them (every expense's
// for an empty search): the count line gives it beside the count.
using ExpenseList = PagedList<ExpenseListRow>;

// Each list for a search, not read yet: open() it.
[[nodiscard]] PurchaseBillList purchase_bill_list(std::string search);
[[nodiscard]] QuotationList quotation_list(std::string search);
[[nodiscard]] ChallanList challan_list(std::string search);
[[nodiscard]] RecurringList recurring_list(std::string search);
[[nodiscard]] NoteList note_list(std::string search);
[[nodiscard]] PurchaseOrderList purchase_order_list(std::string search);
[[nodiscard]] PaymentList payment_list(std::string search);
[[nodiscard]] ExpenseList expense_list(std::string search);

// Every list's layout, invoices first: what the schema makes indexes for.
[[nodiscard]] const std::vector<const PagedListSpec*>& all_list_specs();

}  // namespace qv
