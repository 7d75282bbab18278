#pragma once
// The invoice list as the Sales invoices page shows it, read a page at a time: only the shown
// columns, each row with its paid amount, in the list's order (the integer after the number's
// first "-", highest first, then the newest id), filtered by the same search as
// list_invoices: the text anywhere in the number, the customer name or the GSTIN, with LIKE's
// own "%" and "_".
#include <string>

#include "db/paged_list.h"
#include "platform/clock.h"
#include "models/documents.h"

namespace qv {

// The list's order key of an invoice number, as SQL over the column `invoice_no`.
#define QV_INVOICE_ORDER_KEY "CAST(SUBSTR(invoice_no, INSTR(invoice_no, '-') + 1) AS INTEGER)"

struct InvoiceListRow {
  Id id = 0;
  std::string invoice_no;
  Date invoice_date{};
  std::string customer_name;
  bool inter_state = false;
  DocStatus status = DocStatus::Draft;
  double grand_total = 0;
  double paid = 0;  // the allocations of the invoice, summed
};

// Heap bytes a row holds beyond itself (its texts).
[[nodiscard]] std::size_t heap_bytes(const InvoiceListRow& row);

using InvoiceList = PagedList<InvoiceListRow>;

// What the list is: its table, order, searched columns and row.
[[nodiscard]] const PagedListSpec& invoice_list_spec();

// The list for a search, not read yet: open() it.
[[nodiscard]] InvoiceList invoice_list(std::string search);

// Every invoice, the latest date first (then the newest id), as the dashboard lists them.
[[nodiscard]] const PagedListSpec& dated_invoice_list_spec();
[[nodiscard]] InvoiceList dated_invoice_list();

}  // namespace qv
