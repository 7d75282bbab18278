#include "ui/dashboard/dashboard.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "db/search_index_build.h"
#include "platform/dates.h"
#include "ui/dashboard/turnover_chart.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/kit.h"
#include "ui/kit/list_page.h"

namespace qv {
namespace {

constexpr Color32 kWarningDark = rgb(180, 80, 40);
constexpr Color32 kWarningLight = rgb(142, 82, 8);
constexpr Color32 kMessageDark = rgb(255, 0, 0);
constexpr Color32 kMessageLight = rgb(176, 45, 54);
constexpr Color32 kCardFillDark = rgb(17, 27, 46);
constexpr Color32 kCardStrokeDark = rgb(48, 63, 86);
constexpr Color32 kCardStrokeLight = rgb(215, 225, 237);
constexpr float kCardMinWidth = 142.0f;
constexpr float kColumnMin = 80.0f;
// Every invoice row holds the 32-point edit button; all rows are this high, as the clipper needs.
constexpr float kInvoiceRowHeight = kMinInteractHeight;
constexpr float kInvoiceAreaMax = 460.0f;

Color32 warning_color(const Ui& ui) { return ui.dark ? kWarningDark : kWarningLight; }

std::string two_decimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Keeps `field` when the query failed and remembers the failure.
template <class T>
void take(Result<T> r, T& field, std::string& failure) {
  if (r) {
    field = std::move(*r);
  } else {
    failure = std::move(r.error());
  }
}

BoxStyle card_frame(const Ui& ui) {
  BoxStyle b;
  b.fill = ui.dark ? kCardFillDark : kWhite;
  b.stroke = ui.dark ? kCardStrokeDark : kCardStrokeLight;
  b.stroke_width = 1.0f;
  b.rounding = 14.0f;
  b.margin_left = b.margin_right = b.margin_top = b.margin_bottom = 10.0f;
  if (!ui.dark) b.shadow = BoxShadow{ImVec2(0, 2), 8.0f, premul(0, 0, 0, 12)};
  return b;
}

void stat_cards(const DashboardScreen& s, Ui& ui) {
  const DashboardStats& st = s.stats;
  begin_hscroll(ui, "dashboard_stat_cards", 4.0f);
  // Rows that wrap: on a narrow window a row's last cards go to a line of their own rather than
  // past the edge.
  begin_row(ui, {.wrap = true});
  stat_card(ui, "Customers", std::to_string(st.customers));
  stat_card(ui, "Products", std::to_string(st.products));
  stat_card(ui, "Invoices", std::to_string(st.invoices));
  stat_card(ui, "Drafts", std::to_string(st.draft_invoices));
  stat_card(ui, "Month Sales", rupee_text(st.month_sales));
  end_row(ui);
  space(ui, 6);
  begin_row(ui, {.wrap = true});
  stat_card(ui, "Month GST", rupee_text(st.month_tax));
  stat_card(ui, "Suppliers", std::to_string(st.suppliers));
  stat_card(ui, "Purchases", std::to_string(st.purchase_bills));
  stat_card(ui, "Month Purchases", rupee_text(st.month_purchases));
  low_stock_card(ui, st.low_stock);
  end_row(ui);
  end_hscroll(ui);
}

void quick_actions(Ui& ui, std::optional<DashboardAction>& action) {
  begin_row(ui);
  ButtonOptions primary;
  primary.min_size = ImVec2(140, 32);
  primary.strong = true;
  primary.fill = kAccent;
  if (!ui.dark) primary.text_color = kWhite;
  if (button(ui, "+ New Invoice", primary)) action = DashboardAction{DashboardAction::Kind::NewInvoice};
  if (button(ui, "Manage Customers")) action = DashboardAction{DashboardAction::Kind::Customers};
  if (button(ui, "Manage Products")) action = DashboardAction{DashboardAction::Kind::Products};
  end_row(ui);
}

void low_stock_section(const DashboardScreen& s, Ui& ui, std::optional<DashboardAction>& action) {
  space(ui, 16);
  begin_row(ui);
  section_heading(ui, "Low stock alerts");
  if (button(ui, "Open products")) action = DashboardAction{DashboardAction::Kind::Products};
  end_row(ui);
  small_weak_text(ui, "Stock is at or below the reorder level set on each product.");
  if (begin_grid("dash_low_stock", 4, {.striped = true, .spacing = ImVec2(20, 10)})) {
    next_row();
    for (const char* head : {"Product", "On hand", "Reorder", "Unit"}) head_cell(ui, head, kColumnMin);
    for (const Product& p : s.low_stock) {
      next_row();
      text_cell(ui, styled(p.name).colored(warning_color(ui)), kColumnMin);
      text_cell(ui, styled(two_decimals(p.stock_qty)).colored(warning_color(ui)), kColumnMin);
      text_cell(ui, two_decimals(p.reorder_level), kColumnMin);
      text_cell(ui, p.unit, kColumnMin);
    }
    end_grid();
  }
  const auto listed = static_cast<std::int64_t>(s.low_stock.size());
  if (s.stats.low_stock > listed) {
    small_weak_text(ui, "…and " + std::to_string(s.stats.low_stock - listed) + " more — open Products to see all.");
  }
}

void draw_invoice_row(Ui& ui, const InvoiceListRow& inv, std::size_t i, RowRequest& req) {
  text_cell(ui, inv.invoice_no, kColumnMin);
  text_cell(ui, ymd(inv.invoice_date), kColumnMin);
  text_cell(ui, inv.customer_name, kColumnMin);
  const std::string_view status = to_text(inv.status);
  pill_cell(ui, status, doc_status_colors(status), kInvoiceRowHeight, kColumnMin);
  text_cell(ui, rupee_text(inv.grand_total), kColumnMin);
  next_cell(kColumnMin);
  if (edit_icon_button(ui, "Edit invoice")) req.ask(RowAction::Edit, i, inv.id);
}

void invoice_section(DashboardScreen& s, Ui& ui, Db& db, std::optional<DashboardAction>& action) {
  space(ui, 16);
  section_heading(ui, "All invoices");
  if (s.awaiting_date_order) {
    text(ui, "Total invoices: " + std::to_string(s.stats.invoices));
    space(ui, 6);
    weak_text(ui, "Putting the invoices in date order\u2026");
    return;
  }
  text(ui, "Total invoices: " + std::to_string(s.invoices.size()));
  space(ui, 6);
  static const ListPage page{
      .grid_id = "recent_invoices",
      .heads = {"Invoice #", "Date", "Customer", "Status", "Amount", "Action"},
      .column_min = kColumnMin,
      .row_height = kInvoiceRowHeight,
  };
  // Its own area, as tall as its rows up to a screenful, scrolling both ways: the clipper
  // draws only the rows in it, and the page below it stays in reach.
  begin_fitted_vscroll(ui, "dashboard_all_invoices_horizontal", kInvoiceAreaMax, true);
  PagedView<InvoiceList, Db> view{s.invoices, db, s.message};
  if (const RowRequest req = list_grid(ui, page, paged_source(view, &draw_invoice_row)); req.is(RowAction::Edit)) {
    action = DashboardAction{DashboardAction::Kind::OpenInvoice, req.id};
  }
  end_vscroll(ui);
  if (s.invoices.size() == 0) text(ui, "No invoices yet. Create your first invoice to get started.");
}

// The book's change count as the reader counts it; without one the caller reloads on change.
std::int64_t book_changes_of(const ReportReader* reader) { return reader != nullptr ? reader->book_changes() : 0; }

// The list of every invoice, or its wait for the date order; a failed read keeps the list that
// was shown and puts its text in `failure`. `counted`: the invoices as the figures counted them.
void read_invoice_list(DashboardScreen& s, Db& db, std::string& failure,
                       std::optional<std::size_t> counted = std::nullopt) {
  const auto missing = s.wait_for_date_order ? date_index_missing(db) : Result<bool>(false);
  s.awaiting_date_order = missing && *missing;
  if (s.awaiting_date_order) {
    s.invoices = dated_invoice_list();
  } else if (InvoiceList fresh = dated_invoice_list(); auto opened = fresh.open(db, counted)) {
    s.invoices = std::move(fresh);
  } else {
    failure = std::move(opened.error());
  }
}

}  // namespace

DashboardFigures read_dashboard_figures(Db& db, Date now) {
  return {dashboard_stats(db, now), low_stock_products(db, kDashboardLowStockLimit),
          dashboard_chart(db, kDashboardChartMonths, now)};
}

void reload_dashboard(DashboardScreen& s, Db& db) {
  s.list_follows_figures = true;
  s.figures_read.ask(s.reader, db, "dashboard figures",
                     [now = today()](Db& d) { return read_dashboard_figures(d, now); });
  take_dashboard_figures(s, db);
}

void take_dashboard_figures(DashboardScreen& s, Db& db) {
  auto figures = s.figures_read.take(s.reader, db);
  if (!figures) return;
  // The take found the book unchanged since the figures were asked (or read them again), so
  // their count is the list's as it opens now.
  s.figures_invoices.reset();
  if (figures->stats)
    s.figures_invoices = static_cast<std::size_t>(std::max<std::int64_t>(0, figures->stats->invoices));
  s.figures_at = book_changes_of(s.reader);
  // In the reads' order (stats, list, low stock, chart), the last failure winning.
  std::string failure;
  take(std::move(figures->stats), s.stats, failure);
  if (std::exchange(s.list_follows_figures, false)) read_invoice_list(s, db, failure, s.figures_invoices);
  take(std::move(figures->low_stock), s.low_stock, failure);
  take(std::move(figures->months), s.months, failure);
  // A clean reload also clears an older failure: the figures on screen are all current again.
  s.message = std::move(failure);
  s.has_figures = true;
}

void reload_dashboard_list(DashboardScreen& s, Db& db) {
  if (s.list_follows_figures) return;
  if (!s.figures_invoices || s.figures_at != book_changes_of(s.reader)) {
    reload_dashboard(s, db);
    return;
  }
  std::string failure;
  read_invoice_list(s, db, failure, s.figures_invoices);
  if (!failure.empty()) s.message = std::move(failure);
}

void dashboard_header_actions(Ui& ui, bool& refresh) {
  if (button(ui, "Refresh")) refresh = true;
}

void stat_card(Ui& ui, std::string_view title, std::string_view value) {
  begin_box(ui, card_frame(ui));
  reserve_width(ui, kCardMinWidth);
  weak_text(ui, title, 12.0f);
  space(ui, 2);
  strong_text(ui, value, 21.0f);
  end_box(ui);
}

void low_stock_card(Ui& ui, std::int64_t count) {
  if (count <= 0) {
    stat_card(ui, "Low stock", "0");
    return;
  }
  begin_box(ui, card_frame(ui));
  reserve_width(ui, kCardMinWidth);
  label(ui, styled("Low stock").small().colored(warning_color(ui)));
  label(ui, styled(std::to_string(count)).sized(20.0f).make_strong().colored(warning_color(ui)));
  end_box(ui);
}

std::optional<DashboardAction> show_dashboard(DashboardScreen& s, Ui& ui, Db& db) {
  std::optional<DashboardAction> action;
  bool refresh = false;
  take_dashboard_figures(s, db);
  // A re-read on its way beside the figures it replaces is said beside the title.
  const char* wait = s.has_figures && s.figures_read.reading() ? kReadingFigures : "";
  page_header(ui, "Dashboard", [&](Ui& area) { dashboard_header_actions(area, refresh); }, wait);
  if (refresh) reload_dashboard(s, db);

  if (!s.message.empty()) colored_text(ui, s.message, ui.dark ? kMessageDark : kMessageLight);
  space(ui, 8);

  // Until the first figures come, the cards and the chart (which would read "no data") wait.
  const bool first_read = !s.has_figures && s.figures_read.reading();
  if (first_read)
    weak_text(ui, kReadingFigures);
  else
    stat_cards(s, ui);
  space(ui, 16);
  quick_actions(ui, action);

  if (!first_read) {
    space(ui, 16);
    section_heading(ui, "Sales vs purchases — last 6 months");
    chart_legend(ui);
    space(ui, 6);
    begin_hscroll(ui, "dashboard_turnover_chart_scroll");
    turnover_chart(ui, s.months);
    end_hscroll(ui);
  }

  if (!s.low_stock.empty()) low_stock_section(s, ui, action);
  // The list opens with the figures' count of invoices; until then it would read "No invoices yet".
  if (!first_read) invoice_section(s, ui, db, action);
  return action;
}

}  // namespace qv
