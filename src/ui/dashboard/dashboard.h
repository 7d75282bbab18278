#pragma once
// The Dashboard, the screen the program opens on: ten figure cards, the quick actions, the
// sales and purchases chart of the last six months, the products at their reorder level and
// every invoice, the latest first, with a button that opens each in the editor. It writes nothing; what the
// user chose comes back as a DashboardAction, which the shell carries out.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/dashboard.h"
#include "db/invoice_list.h"
#include "db/report_reader.h"
#include "db/sqlite.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/product.h"
#include "ui/kit/ui.h"

namespace qv {

// How many low-stock products the dashboard lists; the card counts all of them.
inline constexpr std::int64_t kDashboardLowStockLimit = 12;
inline constexpr std::uint32_t kDashboardChartMonths = 6;
inline constexpr const char* kReadingFigures = "Reading the figures\u2026";

// The dashboard's figures as one read brings them: the cards, the low-stock list and the chart,
// each a result of its own.
struct DashboardFigures {
  Result<DashboardStats> stats;
  Result<std::vector<Product>> low_stock;
  Result<std::vector<MonthTurnover>> months;
};
// The three reads on `db`, the month being that of `now`; on whichever connection runs them.
[[nodiscard]] DashboardFigures read_dashboard_figures(Db& db, Date now);

struct DashboardScreen {
  // Every invoice, latest date first, read a page at a time as its rows come into view, so a
  // book of a million costs a frame what one of fifty does.
  InvoiceList invoices = dated_invoice_list();
  std::vector<Product> low_stock;      // at most kDashboardLowStockLimit, lowest stock first
  std::vector<MonthTurnover> months;   // the chart's six months, oldest first
  std::string message;                 // the last failed query's text; empty after a clean reload
  DashboardStats stats;
  // While the book has no date order index yet (an older or restored book builds it off the
  // frame), the list waits for it instead of sorting every invoice inside a frame; the shell
  // clears this once that build has ended, whatever its outcome.
  bool wait_for_date_order = true;
  bool awaiting_date_order = false;    // the list is waiting for it now
  // The application's reader of reports, which reads the figures; none: they are read at once
  // on the Db. The invoice list is always read on the Db.
  ReportReader* reader = nullptr;
  ReportRead<DashboardFigures> figures_read;
  bool has_figures = false;   // a reload's figures have been taken once
  // Every reload opens the list when its figures come, with their count of invoices: counting a
  // million of them on the program's connection would hold a frame, or App::make.
  bool list_follows_figures = false;
  // The figures' count of invoices (none when their read failed) and the book's change count,
  // as the reader counts it, when they were read: a list opened later, once its date order has
  // come, takes that count only while the book is still as they read it.
  std::optional<std::size_t> figures_invoices;
  std::int64_t figures_at = 0;
};

// What the user chose on the dashboard in one frame. When several buttons are clicked in one
// frame, the last one drawn wins.
struct DashboardAction {
  enum class Kind { NewInvoice, OpenInvoice, Customers, Products };
  Kind kind = Kind::NewInvoice;
  Id invoice_id = 0;  // OpenInvoice only
  friend bool operator==(const DashboardAction&, const DashboardAction&) = default;
};

// Runs the four queries in order (stats, invoices, low stock, chart), each on its own: a
// success replaces its field, a failure keeps the field as it was and puts its text in
// `message` (the last failure of the reload wins). A reload in which all four succeed empties
// `message`. On the reader the figures shown stay until the new ones come, and `message` is
// set then. The invoice list shown (none on a first read, which says it reads the figures
// meanwhile) stays until then too, and opens with the figures' count of invoices, so neither
// the frame that asks nor the one that takes them counts a table; only when that count failed
// to read does the list count its table itself.
void reload_dashboard(DashboardScreen& s, Db& db);
// Takes the figures once they have come; the screen's drawing does so first in every frame.
void take_dashboard_figures(DashboardScreen& s, Db& db);
// Only the invoice list read again (the date order it waited for has come), with the figures'
// count of invoices: the figures, whose queries take a large book's frame, stay as they are.
// Figures still on their way open the list when they come; figures the book has changed since
// (or whose count failed) are read again, the list with them. A failure goes to `message`.
void reload_dashboard_list(DashboardScreen& s, Db& db);

// The per-frame body; the header's "Refresh" reloads before anything below it is drawn.
[[nodiscard]] std::optional<DashboardAction> show_dashboard(DashboardScreen& s, Ui& ui, Db& db);

// The page header's action: the button "Refresh", which sets `refresh`.
void dashboard_header_actions(Ui& ui, bool& refresh);
// A figure card: the title in weak text over the value in large strong text.
void stat_card(Ui& ui, std::string_view title, std::string_view value);
// The "Low stock" card: in the warning colour while `count` is above zero, else an ordinary
// card reading "0".
void low_stock_card(Ui& ui, std::int64_t count);

}  // namespace qv
