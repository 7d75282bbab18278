#include "db/invoice_list.h"

#include "db/invoice_search.h"
#include "platform/dates.h"

namespace qv {
namespace {

#define QV_KEY QV_INVOICE_ORDER_KEY
#define QV_AFTER " WHERE " QV_KEY " <= ?1 AND (" QV_KEY " < ?1 OR id < ?2) ORDER BY " QV_KEY " DESC, id DESC LIMIT ?3"
#define QV_LIKE(p) "(invoice_no LIKE " p " OR customer_name LIKE " p " OR customer_gstin LIKE " p ")"

// Every statement reads the order from idx_invoices_list_order (invoice_search.cpp), whose
// expression these texts repeat exactly; the paid sums come from idx_alloc_doc.
constexpr PagedListQueries kQueries{
    .count = "SELECT COUNT(*) FROM invoices",
    .after = "SELECT " QV_KEY ", id FROM invoices" QV_AFTER,
    .at = "SELECT " QV_KEY ", id FROM invoices ORDER BY " QV_KEY " DESC, id DESC LIMIT 1 OFFSET ?1",
    .walk = "SELECT " QV_KEY ", id, COALESCE(" QV_LIKE("?4") ", 0) FROM invoices" QV_AFTER,
    .candidates = "SELECT COUNT(*) FROM (SELECT rowid FROM invoice_search WHERE invoice_search MATCH ?1 LIMIT ?2)",
    .matches = "SELECT id, " QV_KEY ", COALESCE(" QV_LIKE("?2") ", 0) FROM "
               "(SELECT rowid AS hit FROM invoice_search WHERE invoice_search MATCH ?1 LIMIT ?3) "
               "JOIN invoices ON invoices.id = hit",
    .newest = "SELECT COALESCE(MAX(id), 0) FROM invoices",
    .since = "SELECT COUNT(*) FROM invoices WHERE id > ?1",
    .holding = "SELECT COUNT(*) FROM invoice_search WHERE invoice_search MATCH ?1 AND rowid > ?2",
    .row = "SELECT id, invoice_no, invoice_date, customer_name, inter_state, status, grand_total, "
           "(SELECT COALESCE(SUM(amount), 0) FROM payment_allocations "
           "WHERE doc_kind = 'invoice' AND doc_id = invoices.id) FROM invoices WHERE id = ?1",
};

#undef QV_LIKE
#undef QV_AFTER
#undef QV_KEY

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
  v.invoice_date = parse_ymd_or(date, today());
  return v;
}

}  // namespace

std::size_t heap_bytes(const InvoiceListRow& row) {
  // Short texts live inside the string itself.
  auto text = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
  return text(row.invoice_no) + text(row.customer_name);
}

InvoiceList invoice_list(std::string search) { return InvoiceList(kQueries, &read_row, std::move(search)); }

}  // namespace qv
