#include "db/documents_in_range.h"

#include <string>
#include <unordered_map>

#include "db/document_lines.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "db/report_columns.h"

namespace qv {
namespace {

// The line columns in the order read_line_item_row maps them. The lines of the whole period
// come in one statement, in document order and by position within each document, and are
// handed to their documents by owner id: a statement per document would cost a prepare and a
// lookup for each of tens of thousands of documents in a year. Every statement text here is
// fixed; nothing is built from input.
#define QV_LINE_COLUMNS(owner)                                                                            \
  "SELECT l.id, l." owner ", l.product_id, l.description, l.hsn_sac, l.quantity, l.unit, l.unit_price, " \
  "l.gst_rate, COALESCE(l.discount_percent,0), l.taxable_amount, l.cgst, l.sgst, l.igst, l.line_total "

const std::string kInvoiceHeaders =
    std::string("SELECT ") + kInvoiceHeaderColumns +
    ", (SELECT COUNT(*) FROM invoice_items c WHERE c.invoice_id = invoices.id) FROM invoices ";
const std::string kBillHeaders =
    std::string("SELECT ") + kPurchaseBillHeaderColumns +
    ", (SELECT COUNT(*) FROM purchase_items c WHERE c.purchase_id = purchase_bills.id) FROM purchase_bills ";

// Reads the headers first, to their end, then every line of the same documents. The header
// statement ends with each document's line count (after the mapper's columns), so each list
// of lines is allocated once.
template <class Doc, class ReadRow>
Result<std::vector<Doc>> documents_in_range(Db& db, const std::string& headers, const char* filter,
                                            const char* lines_sql, std::string_view from, std::string_view to,
                                            int count_column, const char* count_sql, ReadRow read_row) {
  // Room for the period's documents at once (the count ignores the status, so it may be a
  // few more): a long list grown by doubling would copy itself many times over.
  std::vector<Doc> docs;
  if (auto n = db.query_int(count_sql, from, to)) docs.reserve(static_cast<size_t>(*n));
  QV_TRY(st, db.prepare(headers + filter, from, to));
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(doc, read_row(row));
    QV_TRY(lines, row.col_int(count_column));
    doc.items.reserve(static_cast<size_t>(lines));
    docs.push_back(std::move(doc));
    return {};
  }));
  if (docs.empty()) return docs;

  std::unordered_map<Id, size_t> index;
  index.reserve(docs.size());
  for (size_t i = 0; i < docs.size(); ++i) index.emplace(docs[i].id, i);
  QV_TRY(lines, db.prepare(lines_sql, from, to));
  QV_CHECK(lines.each([&](Stmt& row) -> Result<void> {
    QV_TRY(line, read_line_item_row(row));
    auto at = index.find(line.doc_id);
    if (at != index.end()) docs[at->second].items.push_back(std::move(line));
    return {};
  }));
  return docs;
}

}  // namespace

Result<std::vector<Invoice>> invoices_in_range(Db& db, std::string_view from, std::string_view to,
                                               bool finalized_only) {
  static constexpr const char* kAll = "WHERE invoice_date >= ?1 AND invoice_date <= ?2 ORDER BY invoice_date, id";
  static constexpr const char* kFinalized =
      "WHERE invoice_date >= ?1 AND invoice_date <= ?2 AND status = 'Finalized' ORDER BY invoice_date, id";
  static constexpr const char* kLinesAll =
      QV_LINE_COLUMNS("invoice_id") "FROM invoices d JOIN invoice_items l ON l.invoice_id = d.id "
      "WHERE d.invoice_date >= ?1 AND d.invoice_date <= ?2 ORDER BY d.invoice_date, d.id, l.sort_order, l.id";
  static constexpr const char* kLinesFinalized =
      QV_LINE_COLUMNS("invoice_id") "FROM invoices d JOIN invoice_items l ON l.invoice_id = d.id "
      "WHERE d.invoice_date >= ?1 AND d.invoice_date <= ?2 AND d.status = 'Finalized' "
      "ORDER BY d.invoice_date, d.id, l.sort_order, l.id";
  return documents_in_range<Invoice>(db, kInvoiceHeaders, finalized_only ? kFinalized : kAll,
                                     finalized_only ? kLinesFinalized : kLinesAll, from, to, 34,
                                     "SELECT COUNT(*) FROM invoices WHERE invoice_date >= ?1 AND invoice_date <= ?2",
                                     read_invoice_row);
}

Result<std::vector<PurchaseBill>> purchase_bills_in_range(Db& db, std::string_view from, std::string_view to,
                                                          bool finalized_only) {
  static constexpr const char* kAll = "WHERE bill_date >= ?1 AND bill_date <= ?2 ORDER BY bill_date, id";
  static constexpr const char* kFinalized =
      "WHERE bill_date >= ?1 AND bill_date <= ?2 AND status = 'Finalized' ORDER BY bill_date, id";
  static constexpr const char* kLinesAll =
      QV_LINE_COLUMNS("purchase_id") "FROM purchase_bills d JOIN purchase_items l ON l.purchase_id = d.id "
      "WHERE d.bill_date >= ?1 AND d.bill_date <= ?2 ORDER BY d.bill_date, d.id, l.sort_order, l.id";
  static constexpr const char* kLinesFinalized =
      QV_LINE_COLUMNS("purchase_id") "FROM purchase_bills d JOIN purchase_items l ON l.purchase_id = d.id "
      "WHERE d.bill_date >= ?1 AND d.bill_date <= ?2 AND d.status = 'Finalized' "
      "ORDER BY d.bill_date, d.id, l.sort_order, l.id";
  return documents_in_range<PurchaseBill>(db, kBillHeaders, finalized_only ? kFinalized : kAll,
                                          finalized_only ? kLinesFinalized : kLinesAll, from, to, 19,
                                          "SELECT COUNT(*) FROM purchase_bills WHERE bill_date >= ?1 AND bill_date <= ?2",
                                          read_purchase_bill_row);
}

#undef QV_LINE_COLUMNS

}  // namespace qv
