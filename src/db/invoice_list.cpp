/*
 * Builds the paged Sales invoice list in two orders: by the number's order key, which can be
 * searched, and by date, which is not filtered. Each order is a PagedListSpec naming the table,
 * key, direction, searched columns, row SQL and indexes. make_list_queries turns each spec once
 * into cached queries. Both lists share read_row, so the spec's row columns and read_row's reads
 * must stay in the same order.
 */
#include "db/invoice_list.h"

#include "platform/dates.h"

namespace qv {
namespace {

const PagedListQueries& queries() {
  // A function-local static is built on the first call and then reused, so the spec's SQL is
  // assembled once per process.
  static const PagedListQueries q = make_list_queries(invoice_list_spec());
  return q;
}

const PagedListQueries& dated_queries() {
  static const PagedListQueries q = make_list_queries(dated_invoice_list_spec());
  return q;
}

// Reads by position in the order of the spec's row: id, number, date, name, inter_state, status,
// total, then the summed allocations as paid.
Result<InvoiceListRow> read_row(const Stmt& st) {
  RowReader r(st);
  InvoiceListRow v;
  v.id = r.i64();
  v.invoice_no = r.text();
  const std::string date = r.text();
  v.customer_name = r.text();
  v.inter_state = r.flag();
  v.status = parse_document_status(r.text());
  v.grand_total = r.real();
  v.paid = r.real();
  if (r.error()) return fail(*r.error());
  // The date is parsed only after the reader reports no error; text that cannot be read becomes
  // today.
  v.invoice_date = parse_ymd_or(date, today());
  return v;
}

}  // namespace

// Only a capacity above 15 counts, plus one byte for the terminator: capacity 20 gives 21, and
// capacity 15 gives 0.
std::size_t heap_bytes(const InvoiceListRow& row) {
  // Short texts live inside the string itself.
  auto text = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
  return text(row.invoice_no) + text(row.customer_name);
}

const PagedListSpec& invoice_list_spec() {
  // The paid sums come from idx_alloc_doc.
  static const PagedListSpec layout{
      .table = "invoices",
      .key = QV_INVOICE_ORDER_KEY,
      .direction = ListDirection::Descending,
      .searched = {"invoice_no", "customer_name", "customer_gstin"},
      .row = "id, invoice_no, invoice_date, customer_name, inter_state, status, grand_total, "
             "(SELECT COALESCE(SUM(amount), 0) FROM payment_allocations "
             "WHERE doc_kind = 'invoice' AND doc_id = invoices.id)",
      .order_index = "idx_invoices_list_order",
      .search_index = "invoice_search",
  };
  return layout;
}

InvoiceList invoice_list(std::string search) { return InvoiceList(queries(), &read_row, std::move(search)); }

const PagedListSpec& dated_invoice_list_spec() {
  // "2026-02-07" read as 20260207: an integer in date order that an index can hold.
  static const PagedListSpec layout = [] {
    // Starts from a copy of the base spec, so the row, the searched columns and the search index
    // stay the same and read_row still fits.
    PagedListSpec s = invoice_list_spec();
    s.key = "CAST(REPLACE(invoice_date, '-', '') AS INTEGER)";
    s.order_index = "idx_invoices_by_date";
    return s;
  }();
  return layout;
}

// The empty search text leaves this list unfiltered.
InvoiceList dated_invoice_list() { return InvoiceList(dated_queries(), &read_row, ""); }

}  // namespace qv
