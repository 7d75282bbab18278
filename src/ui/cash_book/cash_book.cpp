/*
 * Draws the Cash / Bank book screen and keeps its book current. reload_cash_book checks the
 * period, asks book_read for a read with copied filter values, and then tries a take at once.
 * take_cash_book runs first in every frame and swaps in a book once one has come. The page is
 * drawn in this order: the header, the error line, the filters, the summary cards and the
 * scrolling grid.
 */
#include "ui/cash_book/cash_book.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kNegativeDark = rgb(200, 60, 40);
constexpr Color32 kNegativeLight = rgb(176, 45, 54);
constexpr float kRowHeight = 20.0f;

// Zero or a negative amount shows as a dash. For example, a row with no inflow shows a dash in the
// In column.
std::string amount_or_dash(double amount) { return amount > 0 ? rupee_text(amount) : "—"; }

// An empty mode gives "All modes", and a stored text that is not in the list is shown unchanged.
std::string shown_mode(const std::string& mode) {
  for (const CashBookMode& m : kCashBookModes)
    if (mode == m.stored) return m.shown;
  return mode;
}

void filter_row(CashBookScreen& s, Ui& ui, Db& db) {
  begin_row(ui);
  text(ui, "From");
  date_field(ui, "cb_from", s.from, 110);
  text(ui, "To");
  date_field(ui, "cb_to", s.to, 110);
  text(ui, "Mode");
  if (begin_combo(ui, "cb_mode", shown_mode(s.mode), 120)) {
    cash_book_mode_filter(ui, s.mode);
    end_combo(ui);
  }
  // Editing the dates or the mode reads nothing on its own; only Refresh reloads with them.
  if (button(ui, "Refresh")) reload_cash_book(s, db);
  end_row(ui);
}

void summary_cards(const CashBookScreen& s, Ui& ui) {
  begin_row(ui);
  value_card(ui, "Opening", rupee_text(s.book.opening));
  value_card(ui, "Inflows", rupee_text(s.book.inflows));
  value_card(ui, "Outflows", rupee_text(s.book.outflows));
  value_card(ui, "Closing", rupee_text(s.book.closing));
  value_card(ui, "Total entries", std::to_string(s.book.rows.size()));
  end_row(ui);
}

void book_grid(const CashBookScreen& s, Ui& ui) {
  GridLook look;
  look.striped = true;
  if (!begin_grid("cash_book_grid", 9, look)) return;
  next_row();
  for (const char* head : {"S.No.", "Date", "Type", "No.", "Party", "Mode", "In", "Out", "Balance"})
    head_cell(ui, head);
  // The callback's i indexes the whole book, so S.No. counts from the book's first row however far
  // the grid is scrolled.
  visible_rows(s.book.rows.size(), kRowHeight, [&](std::size_t i) {
    const CashBookRow& r = s.book.rows[i];
    text_cell(ui, std::to_string(i + 1));
    text_cell(ui, ymd(r.date));
    text_cell(ui, r.type);
    text_cell(ui, r.number);
    text_cell(ui, r.party);
    text_cell(ui, r.mode);
    text_cell(ui, amount_or_dash(r.inflow));
    text_cell(ui, amount_or_dash(r.outflow));
    StyledText balance = styled(rupee_text(r.balance));
    // Only a balance below zero is coloured, in the theme's negative colour; zero stays plain.
    if (r.balance < 0) balance.colored(ui.dark ? kNegativeDark : kNegativeLight);
    text_cell(ui, balance);
  });
  end_grid();
}

}  // namespace

CashBookScreen::CashBookScreen(Db& db, ReportReader* reader) : reader(reader) {
  const Date now = today();
  // The period starts on day 1 of today's month and ends today.
  from = Date{now.year(), now.month(), std::chrono::day{1}};
  to = now;
  reload_cash_book(*this, db);
}

void reload_cash_book(CashBookScreen& s, Db& db) {
  // A reversed range sets the error and asks nothing, so the book already shown stays.
  if (s.from > s.to) {
    s.error = kCashBookRangeReversed;
    return;
  }
  // Every capture is a value (the dates as text, the mode, today), so the read holds no reference
  // to the screen while it runs.
  s.book_read.ask(s.reader, db, "cash and bank book",
                  [from = ymd(s.from), to = ymd(s.to), mode = s.mode, now = today()](Db& d) {
                    return cash_bank_book(d, from, to, mode, now);
                  });
  // If no result has come yet, the book shown stays until a later frame's take.
  take_cash_book(s, db);
}

void take_cash_book(CashBookScreen& s, Db& db) {
  auto book = s.book_read.take(s.reader, db);
  // No result yet, so nothing changes.
  if (!book) return;
  // A failed read keeps the old book and only sets its message.
  if (!*book) {
    s.error = book->error();
    return;
  }
  // The rows replaced are freed on the reader's thread: a long book's take longer than a frame.
  std::swap(s.book, **book);
  // After the swap, *book holds the old rows, which are handed back for freeing.
  let_go(s.reader, std::move(*book));
  s.error.clear();
  s.has_figures = true;
}

void cash_book_mode_filter(Ui& ui, std::string& mode) {
  for (const CashBookMode& m : kCashBookModes)
    if (selectable(ui, m.shown, mode == m.stored)) mode = m.stored;
}

void show_cash_book(CashBookScreen& s, Ui& ui, Db& db) {
  take_cash_book(s, db);
  // A re-read on its way beside the book it replaces is said beside the title.
  page_header(ui, "Cash / Bank book", {}, s.has_figures && s.book_read.reading() ? kReadingCashBook : "");
  weak_text(ui, "Inflows = customer receipts. Outflows = supplier payments + expenses. Filter by payment mode.");
  space(ui, 8);
  show_error_line(ui, s.error);
  filter_row(s, ui, db);
  space(ui, 10);
  // The page stops here only before the first book has come. Later reads keep drawing the old
  // book, with the note beside the title.
  if (!s.has_figures && s.book_read.reading()) {
    weak_text(ui, kReadingCashBook);
    return;
  }
  summary_cards(s, ui);
  weak_text(ui, "Opening = Settings bases (from as-of date) + movements from as-of until From. Set under Settings.");
  space(ui, 12);
  // As high as the book, at most 520 points and the room left on the page, scrolling both ways
  // with its sideways bar at its visible foot: on a low window every row and column stays in reach.
  const float room = std::max(1.0f, ImGui::GetContentRegionAvail().y);
  begin_fitted_vscroll(ui, "cash_bank_book_vertical", std::min(520.0f, room), true);
  book_grid(s, ui);
  end_vscroll(ui);
  if (s.book.rows.empty()) text(ui, "No cash/bank movements in this period.");
}

}  // namespace qv
