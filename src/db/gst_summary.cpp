#include "db/gst_summary.h"

#include <algorithm>
#include <unordered_map>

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

// One row per line of the period's Finalized documents: the trimmed code, the rate, the unit
// and the amounts. Invoice lines are stored before the document discount and the invoice
// totals after it, so each sales line is scaled by its invoice's (1 - discount / 100), the
// discount held to 0..100.
constexpr const char* kSalesLines =
    "SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, ii.unit, ii.quantity, "
    "(1 - MIN(MAX(COALESCE(i.discount_percent, 0), 0), 100) / 100.0), ii.taxable_amount, ii.cgst, ii.sgst, ii.igst "
    "FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
    "WHERE i.status = 'Finalized' AND i.invoice_date >= ?1 AND i.invoice_date <= ?2";

constexpr const char* kPurchaseLines =
    "SELECT COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate, pi.unit, pi.quantity, 1, "
    "pi.taxable_amount, pi.cgst, pi.sgst, pi.igst "
    "FROM purchase_items pi JOIN purchase_bills b ON b.id = pi.purchase_id "
    "WHERE b.status = 'Finalized' AND b.bill_date >= ?1 AND b.bill_date <= ?2";

// The text of a column without copying it (valid until the statement steps again); any other
// type fails with the database layer's text.
Result<std::string_view> text_view(const Stmt& st, int col) {
  if (st.type(col) != SQLITE_TEXT) return fail(st.col_text(col).error());
  return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st.raw(), col)),
                          static_cast<size_t>(sqlite3_column_bytes(st.raw(), col)));
}

// The group of a code and a rate, written into `key` (reused from line to line); 0 and -0
// are one rate.
void group_key(std::string& key, std::string_view code, double rate) {
  if (rate == 0) rate = 0;
  key.assign(code);
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&rate), sizeof rate);
}

}  // namespace

// The lines are grouped here rather than by the database: a year's lines are some 150,000,
// and sorting them for a GROUP BY costs several times what reading them does.
Result<std::vector<HsnSummaryRow>> hsn_summary(Db& db, std::string_view from, std::string_view to, bool sales) {
  QV_TRY(st, db.prepare(sales ? kSalesLines : kPurchaseLines, from, to));
  std::vector<HsnSummaryRow> out;
  std::unordered_map<std::string, size_t> groups;
  std::string key;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(code, text_view(row, 0));
    QV_TRY(unit, text_view(row, 2));
    RowReader r(row, 3);
    const double quantity = r.real();
    const double share = r.real();
    const double taxable = r.real();
    const double cgst = r.real();
    const double sgst = r.real();
    const double igst = r.real();
    if (r.error()) return fail(*r.error());
    QV_TRY(rate, row.col_real(1));
    group_key(key, code, rate);
    auto [at, added] = groups.try_emplace(key, out.size());
    if (added) {
      HsnSummaryRow g;
      g.hsn_sac = code;
      g.gst_rate = rate;
      out.push_back(std::move(g));
    }
    HsnSummaryRow& g = out[at->second];
    if (unit > g.unit) g.unit = unit;
    g.quantity += quantity;
    g.taxable += taxable * share;
    g.cgst += cgst * share;
    g.sgst += sgst * share;
    g.igst += igst * share;
    ++g.line_count;
    return {};
  }));
  // By the code's bytes, then the rate.
  std::sort(out.begin(), out.end(), [](const HsnSummaryRow& a, const HsnSummaryRow& b) {
    if (a.hsn_sac != b.hsn_sac) return a.hsn_sac < b.hsn_sac;
    return a.gst_rate < b.gst_rate;
  });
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
