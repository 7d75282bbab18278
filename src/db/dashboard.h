#pragma once
// The dashboard's figures: record counts and this month's money, a month-by-month chart of
// sales against purchases, the products at their reorder level, and the invoices newest first.
// Each query only reads and arrives or fails by itself.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "models/documents.h"
#include "models/product.h"
#include "platform/clock.h"

namespace qv {

struct DashboardStats {
  int64_t customers = 0;
  int64_t products = 0;
  int64_t invoices = 0;  // every status
  int64_t draft_invoices = 0;
  int64_t suppliers = 0;
  int64_t purchase_bills = 0;  // every status
  double month_sales = 0;      // grand totals of this month's Finalized invoices
  double month_tax = 0;        // their CGST + SGST + IGST
  double month_purchases = 0;  // grand totals of this month's Finalized bills
  int64_t low_stock = 0;       // goods at or below a reorder level above 0
};

struct MonthTurnover {
  std::string label;  // "Mar 26"
  double sales = 0;
  double purchases = 0;
};

// Counts and this month's sums. Fails on the customer, product and invoice counts and on the
// month's sales; the supplier and bill counts, purchases and low-stock count read 0 on failure.
// The month is that of `now`, the caller's today (a read off the drawing thread is handed it).
[[nodiscard]] Result<DashboardStats> dashboard_stats(Db& db, Date now = today());
// `months` months (0 counts as 1, at most 24) ending with the month of `now`, oldest first; a
// month without documents is present with zeros. All months or an error.
[[nodiscard]] Result<std::vector<MonthTurnover>> dashboard_chart(Db& db, uint32_t months, Date now = today());
// Goods at or below their reorder level, lowest stock first, then by name ignoring case.
[[nodiscard]] Result<std::vector<Product>> low_stock_products(Db& db, int64_t limit);
// Invoice headers of every status, latest date first, then higher id; no lines, paid 0.
// A negative limit lists them all (every record of a large book: the dashboard asks for
// kDashboardInvoiceRows and shows count_invoices beside them).
[[nodiscard]] Result<std::vector<Invoice>> recent_invoices(Db& db, int64_t limit);

// The rows of the dashboard's invoice list, newest first.
inline constexpr int64_t kDashboardInvoiceRows = 10;
// How many invoices the book holds, every status.
[[nodiscard]] Result<int64_t> count_invoices(Db& db);

}  // namespace qv
