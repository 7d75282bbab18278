#include "db/dashboard.h"

#include <algorithm>
#include <string>

#include "db/invoices.h"
#include "db/products.h"
#include "db/report_columns.h"
#include "platform/dates.h"

namespace qv {
namespace {

constexpr const char* kLowStockFilter =
    "WHERE COALESCE(p.item_type,'goods') != 'service' AND COALESCE(p.reorder_level,0) > 0 "
    "AND COALESCE(p.stock_qty,0) <= COALESCE(p.reorder_level,0) ";

// The dates of one month, "%Y-%m" followed by anything: the texts from the month itself up to,
// not including, the month text with its last character raised by one. This selects exactly
// the texts a LIKE on the month followed by "%" selects (the month holds no letters), but as
// a range it is read from the date index instead of testing every document.
struct MonthRange {
  std::string from;
  std::string before;
};
MonthRange month_range(Date first_day) {
  MonthRange r{format_date(first_day, "%Y-%m"), {}};
  r.before = r.from;
  ++r.before.back();
  return r;
}

// The figures the dashboard shows as 0 rather than refuse to draw.
int64_t count_or_zero(Db& db, const char* sql) {
  auto v = db.query_int(sql);
  return v ? *v : 0;
}

}  // namespace

Result<DashboardStats> dashboard_stats(Db& db, Date now) {
  DashboardStats s;
  QV_TRY(customers, db.query_int("SELECT COUNT(*) FROM customers"));
  QV_TRY(products, db.query_int("SELECT COUNT(*) FROM products"));
  QV_TRY(invoices, db.query_int("SELECT COUNT(*) FROM invoices"));
  QV_TRY(drafts, db.query_int("SELECT COUNT(*) FROM invoices WHERE status = 'Draft'"));
  s.customers = customers;
  s.products = products;
  s.invoices = invoices;
  s.draft_invoices = drafts;
  s.suppliers = count_or_zero(db, "SELECT COUNT(*) FROM suppliers");
  s.purchase_bills = count_or_zero(db, "SELECT COUNT(*) FROM purchase_bills");

  const MonthRange month = month_range(now);
  QV_TRY(sales, db.query_row("SELECT COALESCE(SUM(grand_total),0), "
                             "COALESCE(SUM(cgst_total + sgst_total + igst_total),0) FROM invoices "
                             "WHERE status = 'Finalized' AND invoice_date >= ?1 AND invoice_date < ?2",
                             month.from, month.before));
  QV_TRY(month_sales, sales.col_real(0));
  QV_TRY(month_tax, sales.col_real(1));
  s.month_sales = month_sales;
  s.month_tax = month_tax;

  auto purchases = db.query_real(
      "SELECT COALESCE(SUM(grand_total),0) FROM purchase_bills "
      "WHERE status = 'Finalized' AND bill_date >= ?1 AND bill_date < ?2",
      month.from, month.before);
  s.month_purchases = purchases ? *purchases : 0;
  s.low_stock = count_or_zero(db, (std::string("SELECT COUNT(*) FROM products p ") + kLowStockFilter).c_str());
  return s;
}

Result<std::vector<MonthTurnover>> dashboard_chart(Db& db, uint32_t months, Date now) {
  const int64_t n = months == 0 ? 1 : (months > 24 ? 24 : months);
  const int64_t base = static_cast<int64_t>(static_cast<int>(now.year())) * 12 +
                       static_cast<int64_t>(static_cast<unsigned>(now.month()));
  std::vector<MonthTurnover> out;
  out.reserve(static_cast<size_t>(n));
  for (int64_t k = n; k >= 1; --k) {
    const int64_t g = base - k;
    // Floor division, so a month index below zero still lands on a real month.
    int64_t year = g / 12;
    int64_t rem = g % 12;
    if (rem < 0) {
      rem += 12;
      --year;
    }
    if (year < static_cast<int>(std::chrono::year::min()) || year > static_cast<int>(std::chrono::year::max())) {
      return fail("Unable to calculate dashboard chart month.");
    }
    const Date first{std::chrono::year{static_cast<int>(year)}, std::chrono::month{static_cast<unsigned>(rem + 1)},
                     std::chrono::day{1}};
    if (!first.ok()) return fail("Unable to calculate dashboard chart month.");
    const MonthRange month = month_range(first);
    QV_TRY(row, db.query_row("SELECT COALESCE((SELECT SUM(grand_total) FROM invoices "
                             "WHERE status='Finalized' AND invoice_date >= ?1 AND invoice_date < ?2), 0), "
                             "COALESCE((SELECT SUM(grand_total) FROM purchase_bills "
                             "WHERE status='Finalized' AND bill_date >= ?1 AND bill_date < ?2), 0)",
                             month.from, month.before));
    QV_TRY(sales, row.col_real(0));
    QV_TRY(purchases, row.col_real(1));
    out.push_back(MonthTurnover{format_date(first, "%b %y"), sales, purchases});
  }
  return out;
}

Result<std::vector<Product>> low_stock_products(Db& db, int64_t limit) {
  QV_TRY(st, db.prepare(std::string(kProductSelect) + kLowStockFilter +
                            "ORDER BY p.stock_qty ASC, p.name COLLATE NOCASE LIMIT ?1",
                        limit));
  std::vector<Product> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(p, read_product_row(row));
    out.push_back(std::move(p));
    return {};
  }));
  return out;
}

Result<std::vector<Invoice>> recent_invoices(Db& db, int64_t limit) {
  QV_TRY(st, db.prepare(std::string("SELECT ") + kInvoiceHeaderColumns +
                            " FROM invoices ORDER BY invoice_date DESC, id DESC LIMIT ?1",
                        limit));
  // Room for every row at once: a list of 100,000 invoices grown by doubling would copy
  // itself many times over.
  std::vector<Invoice> out;
  if (limit >= 0 && limit <= 1'000) {
    out.reserve(static_cast<size_t>(limit));
  } else if (auto n = count_invoices(db)) {
    out.reserve(static_cast<size_t>(limit < 0 ? *n : std::min(*n, limit)));
  }
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(inv, read_invoice_row(row));
    out.push_back(std::move(inv));
    return {};
  }));
  return out;
}

Result<int64_t> count_invoices(Db& db) { return db.query_int("SELECT COUNT(*) FROM invoices"); }

}  // namespace qv
