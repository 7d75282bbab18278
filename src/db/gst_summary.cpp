#include "db/gst_summary.h"

namespace qv {
namespace {

Result<DocumentTotals> totals(Db& db, const char* sql, std::string_view from, std::string_view to) {
  QV_TRY(st, db.query_row(sql, from, to));
  RowReader r(st);
  DocumentTotals t;
  t.count = r.i64();
  t.taxable = r.real();
  t.cgst = r.real();
  t.sgst = r.real();
  t.igst = r.real();
  t.grand = r.real();
  if (r.error()) return fail(*r.error());
  return t;
}

Result<std::vector<StockRow>> stock_on_hand(Db& db) {
  QV_TRY(st, db.prepare("SELECT p.id, p.name, COALESCE(p.item_type,'goods'), p.unit, COALESCE(p.stock_qty,0), "
                        "COALESCE(c.name,'') FROM products p LEFT JOIN categories c ON c.id = p.category_id "
                        "WHERE COALESCE(p.item_type,'goods') != 'service' ORDER BY p.name COLLATE NOCASE"));
  std::vector<StockRow> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    StockRow s;
    s.product_id = r.i64();
    s.product_name = r.text();
    s.item_type = r.text();
    s.unit = r.text();
    s.qty = r.real();
    s.category_name = r.text();
    if (r.error()) return fail(*r.error());
    s.warehouse_id = 0;
    s.warehouse_name = "All";
    out.push_back(std::move(s));
    return {};
  }));
  return out;
}

// Invoice lines are stored before the document discount and the invoice totals after it, so
// each sales line is scaled by the invoice's (1 - discount / 100), the discount held to 0..100.
constexpr const char* kSalesHsn =
    "SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, COALESCE(MAX(ii.unit), ''), "
    "COALESCE(SUM(ii.quantity), 0), "
    "COALESCE(SUM(ii.taxable_amount * (1 - MIN(MAX(COALESCE(i.discount_percent, 0), 0), 100) / 100.0)), 0), "
    "COALESCE(SUM(ii.cgst * (1 - MIN(MAX(COALESCE(i.discount_percent, 0), 0), 100) / 100.0)), 0), "
    "COALESCE(SUM(ii.sgst * (1 - MIN(MAX(COALESCE(i.discount_percent, 0), 0), 100) / 100.0)), 0), "
    "COALESCE(SUM(ii.igst * (1 - MIN(MAX(COALESCE(i.discount_percent, 0), 0), 100) / 100.0)), 0), COUNT(*) "
    "FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
    "WHERE i.status = 'Finalized' AND i.invoice_date >= ?1 AND i.invoice_date <= ?2 "
    "GROUP BY COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate ORDER BY 1, 2";

constexpr const char* kPurchaseHsn =
    "SELECT COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate, COALESCE(MAX(pi.unit), ''), "
    "COALESCE(SUM(pi.quantity), 0), COALESCE(SUM(pi.taxable_amount), 0), COALESCE(SUM(pi.cgst), 0), "
    "COALESCE(SUM(pi.sgst), 0), COALESCE(SUM(pi.igst), 0), COUNT(*) "
    "FROM purchase_items pi JOIN purchase_bills b ON b.id = pi.purchase_id "
    "WHERE b.status = 'Finalized' AND b.bill_date >= ?1 AND b.bill_date <= ?2 "
    "GROUP BY COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate ORDER BY 1, 2";

}  // namespace

Result<std::vector<HsnSummaryRow>> hsn_summary(Db& db, std::string_view from, std::string_view to, bool sales) {
  QV_TRY(st, db.prepare(sales ? kSalesHsn : kPurchaseHsn, from, to));
  std::vector<HsnSummaryRow> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    HsnSummaryRow h;
    h.hsn_sac = r.text();
    h.gst_rate = r.real();
    h.unit = r.text();
    h.quantity = r.real();
    h.taxable = r.real();
    h.cgst = r.real();
    h.sgst = r.real();
    h.igst = r.real();
    h.line_count = r.i64();
    if (r.error()) return fail(*r.error());
    out.push_back(std::move(h));
    return {};
  }));
  return out;
}

Result<PeriodSummary> period_summary(Db& db, std::string_view from, std::string_view to) {
  auto sales = totals(db,
                      "SELECT COUNT(*), COALESCE(SUM(taxable_total),0), COALESCE(SUM(cgst_total),0), "
                      "COALESCE(SUM(sgst_total),0), COALESCE(SUM(igst_total),0), COALESCE(SUM(grand_total),0) "
                      "FROM invoices WHERE status='Finalized' AND invoice_date >= ?1 AND invoice_date <= ?2",
                      from, to);
  auto purchases = totals(db,
                          "SELECT COUNT(*), COALESCE(SUM(taxable_total),0), COALESCE(SUM(cgst_total),0), "
                          "COALESCE(SUM(sgst_total),0), COALESCE(SUM(igst_total),0), COALESCE(SUM(grand_total),0) "
                          "FROM purchase_bills WHERE status='Finalized' AND bill_date >= ?1 AND bill_date <= ?2",
                          from, to);
  QV_TRY(stock, stock_on_hand(db));
  if (!sales) return fail(sales.error());
  if (!purchases) return fail(purchases.error());
  QV_TRY(hsn_sales, hsn_summary(db, from, to, true));
  QV_TRY(hsn_purchases, hsn_summary(db, from, to, false));
  return PeriodSummary{*sales, *purchases, std::move(stock), std::move(hsn_sales), std::move(hsn_purchases)};
}

}  // namespace qv
