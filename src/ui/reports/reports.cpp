/*
 * Draws the Reports screen from a PeriodSummary that reload_reports requests through summary_read
 * and take_reports swaps into the screen, either at once on the Db or in a later frame from the
 * reader. show_reports takes any summary that has come first in every frame, then draws the title,
 * the error line and the date filter. Once figures exist, it goes on to the wrapping summary
 * cards, the tax grid, the two HSN/SAC tables and the stock grid. The long grids draw only the
 * rows in view through visible_rows. The From and To text goes to period_summary exactly as typed.
 */
#include "ui/reports/reports.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "models/financial_year.h"
#include "models/money.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kCardStrokeDark = rgb(48, 63, 86);
constexpr Color32 kCardStrokeLight = rgb(205, 216, 230);
// card_width and summary_card both use the minimum width and the margin, so the measured width
// matches the drawn card.
constexpr float kCardMinWidth = 130.0f;
constexpr float kCardMargin = 10.0f;
constexpr float kCardValueSize = 18.0f;
constexpr float kHsnMaxHeight = 200.0f;

constexpr Color32 kNegativeDark = rgb(200, 60, 60);
constexpr Color32 kNegativeLight = rgb(176, 45, 54);
constexpr Color32 kOutDark = rgb(200, 120, 30);
constexpr Color32 kInStock = rgb(40, 170, 105);

// Quantities always show three decimals, so 2.5 reads "2.500".
std::string quantity_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

StyledText card_title(std::string_view title) { return styled(std::string(title)).small().make_weak(); }
StyledText card_value(std::string_view value) {
  return styled(std::string(value)).sized(kCardValueSize).make_strong();
}

// How wide summary_card draws this card, so the row can wrap before it.
float card_width(const Ui& ui, std::string_view title, std::string_view value) {
  // A card is as wide as the widest of the minimum, its title and its value, plus a margin on each
  // side: a 90-point title and a 150-point value give 150 + 2 × 10 = 170.
  const float content = std::max({kCardMinWidth, text_size(ui, card_title(title)).x, text_size(ui, card_value(value)).x});
  return content + 2 * kCardMargin;
}

struct Card {
  const char* title;
  std::string value;
};

// The cards in one row that goes on in the next line when the width runs out.
void summary_cards(const ReportsScreen& s, Ui& ui) {
  const DocumentTotals& sales = s.summary.sales;
  const DocumentTotals& purchases = s.summary.purchases;
  const Card cards[] = {
      {"Sales invoices", std::to_string(sales.count)},
      {"Sales total", rupee_text(sales.grand)},
      // The sum of the three taxes the tax summary shows for sales, each as it shows it.
      {"Sales tax", rupee_text(written_sum({sales.cgst, sales.sgst, sales.igst}))},
      {"Purchase bills", std::to_string(purchases.count)},
      {"Purchase total", rupee_text(purchases.grand)},
      {"Gross (sales − purchase)", rupee_text(sales.grand - purchases.grand)},
  };
  begin_row(ui);
  bool first = true;
  for (const Card& c : cards) {
    // A card starts a new line only when it would not fit in the space left, and the first card
    // never does, so a card wider than the row sits on the first line instead of leaving an empty
    // line above it.
    if (!first && card_width(ui, c.title, c.value) > row_space_left(ui)) {
      end_row(ui);
      begin_row(ui);
    }
    first = false;
    summary_card(ui, c.title, c.value);
  }
  end_row(ui);
}

void tax_summary(const ReportsScreen& s, Ui& ui) {
  // When the grid cannot begin, nothing is drawn and end_grid is not called.
  if (!begin_grid("tax_sum", 5, {.striped = true, .spacing = ImVec2(20, 10)})) return;
  next_row();
  for (const char* head : {"", "Taxable", "CGST", "SGST", "IGST"}) head_cell(ui, head);
  tax_summary_row(ui, "Sales", s.summary.sales);
  tax_summary_row(ui, "Purchases", s.summary.purchases);
  end_grid();
}

struct StockStatus {
  const char* text;
  Color32 dark, light;
};

StockStatus stock_status(double qty) {
  // Only an exact zero counts as out of stock; any positive quantity is in stock.
  if (qty < 0) return {"Negative stock", kNegativeDark, kNegativeLight};
  // Out of stock uses its own colour in the dark theme but the negative colour in the light one.
  if (qty == 0) return {"Out of stock", kOutDark, kNegativeLight};
  return {"In stock", kInStock, kInStock};
}

void stock_grid(const ReportsScreen& s, Ui& ui) {
  const std::vector<StockRow>& stock = s.summary.stock;
  begin_hscroll(ui, "stock_on_hand_columns");
  if (begin_grid("stock_grid", 6, {.striped = true, .spacing = ImVec2(22, 10)})) {
    next_row();
    for (const char* head : {"S.No.", "Product", "Category", "Stock on hand", "Unit", "Status"}) head_cell(ui, head);
    // Only the rows in view call the lambda; i is the row's index in the whole list, so the serial
    // number stays right while scrolling.
    visible_rows(stock.size(), ImGui::GetFrameHeight(), [&](std::size_t i) {
      const StockRow& row = stock[i];
      const StockStatus status = stock_status(row.qty);
      const Color32 status_color = ui.dark ? status.dark : status.light;
      text_cell(ui, std::to_string(i + 1));
      text_cell(ui, row.product_name);
      // A product without a category shows a dash instead of an empty cell.
      text_cell(ui, row.category_name.empty() ? "—" : row.category_name);
      StyledText qty = styled(quantity_text(row.qty));
      if (row.qty < 0) qty.colored(ui.dark ? kNegativeDark : kNegativeLight);
      text_cell(ui, qty);
      text_cell(ui, row.unit);
      text_cell(ui, styled(status.text).colored(status_color));
    });
    end_grid();
  }
  end_hscroll(ui);
  // The empty message is drawn below the headed but rowless grid.
  if (stock.empty()) text(ui, "No stocked products yet.");
}

void filter_bar(ReportsScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  text(ui, "From");
  FieldOptions date;
  date.width = 120;
  text_field(ui, "reports_from", s.from, date);
  text(ui, "To");
  text_field(ui, "reports_to", s.to, date);
  const bool refresh = button(ui, "Refresh");
  end_row(ui);
  // The reload runs after the row is closed, within the same frame; on the reader the new figures
  // arrive in a later frame.
  if (refresh) reload_reports(s, db);
}

}  // namespace

ReportsScreen ReportsScreen::make(Db& db, ReportReader* reader) {
  ReportsScreen s;
  s.reader = reader;
  const Date now = today();
  // The period runs from the start of today's financial year to today, both as "YYYY-MM-DD" text.
  s.from = ymd(financial_year_start(now));
  s.to = ymd(now);
  reload_reports(s, db);
  return s;
}

void reload_reports(ReportsScreen& s, Db& db) {
  s.summary_read.ask(s.reader, db, "period summary",
                     [from = s.from, to = s.to](Db& d) { return period_summary(d, from, to); });
  take_reports(s, db);
}

void take_reports(ReportsScreen& s, Db& db) {
  auto summary = s.summary_read.take(s.reader, db);
  // Nothing has come yet, so the figures shown and the error line stay as they are.
  if (!summary) return;
  if (!*summary) {
    // A failed read keeps the old figures and leaves has_figures unchanged.
    s.error = summary->error();
    return;
  }
  // The figures replaced are freed on the reader's thread, off the frame.
  std::swap(s.summary, **summary);
  // After the swap, *summary holds the old figures, which go to the reader to be freed.
  let_go(s.reader, std::move(*summary));
  s.error.clear();
  s.has_figures = true;
}

std::string hsn_rate_text(double rate) {
  char buf[64];
  // The rate is rounded to a whole number with no decimals, so 12.4 gives "12".
  std::snprintf(buf, sizeof buf, "%.0f", rate);
  return buf;
}

void summary_card(Ui& ui, std::string_view title, std::string_view value) {
  BoxStyle frame;
  frame.stroke = ui.dark ? kCardStrokeDark : kCardStrokeLight;
  frame.stroke_width = 1.0f;
  frame.rounding = 8.0f;
  // The same margin on all four sides is what card_width adds twice.
  frame.margin_left = frame.margin_right = frame.margin_top = frame.margin_bottom = kCardMargin;
  begin_box(ui, frame);
  // Short cards are held to the minimum width, matching card_width's lower bound.
  reserve_width(ui, kCardMinWidth);
  label(ui, card_title(title));
  label(ui, card_value(value));
  end_box(ui);
}

void tax_summary_row(Ui& ui, std::string_view name, const DocumentTotals& t) {
  next_row();
  text_cell(ui, name);
  // The values come in the same order as the grid's headings.
  for (double v : {t.taxable, t.cgst, t.sgst, t.igst}) text_cell(ui, rupee_text(v));
}

void hsn_summary_table(Ui& ui, const char* id, std::span<const HsnSummaryRow> rows) {
  // The scroll area and the grid share the id, and the area is at most kHsnMaxHeight high;
  // end_vscroll runs even when the grid does not begin.
  begin_fitted_vscroll(ui, id, kHsnMaxHeight);
  if (begin_grid(id, 8, {.striped = true, .spacing = ImVec2(20, 10)})) {
    next_row();
    for (const char* head : {"HSN/SAC", "Rate %", "UQC", "Qty", "Taxable", "CGST", "SGST", "IGST"}) head_cell(ui, head);
    visible_rows(rows.size(), ImGui::GetFrameHeight(), [&](std::size_t i) {
      const HsnSummaryRow& r = rows[i];
      text_cell(ui, r.hsn_sac);
      text_cell(ui, hsn_rate_text(r.gst_rate));
      text_cell(ui, r.unit);
      text_cell(ui, quantity_text(r.quantity));
      for (double v : {r.taxable, r.cgst, r.sgst, r.igst}) text_cell(ui, rupee_text(v));
    });
    end_grid();
  }
  // The empty message is drawn inside the scroll area, below the headings.
  if (rows.empty()) text(ui, "No HSN lines in this period.");
  end_vscroll(ui);
}

void show_reports(ReportsScreen& s, Ui& ui, Db& db) {
  take_reports(s, db);
  // A re-read on its way beside the figures it replaces is said beside the title.
  page_header(ui, "Reports", {}, s.has_figures && s.summary_read.reading() ? kReadingSummary : "");
  weak_text(ui, "Sales, purchases, tax summary and stock on hand.");
  space(ui, 8);
  if (!s.error.empty()) show_error_line(ui, s.error);

  filter_bar(s, ui, db);

  space(ui, 12);
  // This returns early only while the first read is in progress. A first load that failed falls
  // through and draws the empty summary beneath its error line.
  if (!s.has_figures && s.summary_read.reading()) {
    weak_text(ui, kReadingSummary);
    return;
  }
  summary_cards(s, ui);

  space(ui, 16);
  section_heading(ui, "Tax summary (finalized)");
  tax_summary(s, ui);

  space(ui, 16);
  section_heading(ui, "HSN / SAC summary (sales, finalized)");
  small_weak_text(ui, "Grouped by HSN/SAC and GST rate — useful for GSTR-1 table 12.");
  hsn_summary_table(ui, "hsn_sales_grid", s.summary.hsn_sales);

  space(ui, 12);
  section_heading(ui, "HSN / SAC summary (purchases, finalized)");
  hsn_summary_table(ui, "hsn_purch_grid", s.summary.hsn_purchases);

  space(ui, 16);
  section_heading(ui, "Stock on hand");
  small_weak_text(ui, "Updated when sales/purchase bills are finalized (services excluded).");
  text(ui, "Total stocked products: " + std::to_string(s.summary.stock.size()));
  space(ui, 6);
  stock_grid(s, ui);
}

}  // namespace qv
