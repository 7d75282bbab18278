#pragma once
// The Cash / Bank book screen: the money that moved in a period (receipts in, supplier payments
// and expenses out) with its running balance, filtered by payment mode. It only reads; the book
// itself is cash_bank_book. The period and the mode are filters that take effect on "Refresh".
#include <array>
#include <string>

#include "db/cash_book.h"
#include "db/report_reader.h"
#include "db/sqlite.h"
#include "platform/clock.h"
#include "ui/kit/ui.h"

namespace qv {

// The mode filter's entries: (shown text, stored text).
struct CashBookMode {
  const char* shown;
  const char* stored;
};
inline constexpr std::array<CashBookMode, 7> kCashBookModes{{{"All modes", ""},
                                                             {"Cash", "Cash"},
                                                             {"Bank", "Bank"},
                                                             {"UPI", "UPI"},
                                                             {"Cheque", "Cheque"},
                                                             {"Card", "Card"},
                                                             {"Other", "Other"}}};

inline constexpr const char* kCashBookRangeReversed = "The From date is after the To date.";
inline constexpr const char* kReadingCashBook = "Reading the cash and bank book\u2026";

struct CashBookScreen {
  // The first of this month to today, all modes, then the book read (on `reader` when given:
  // it comes in a later frame).
  explicit CashBookScreen(Db& db, ReportReader* reader = nullptr);
  CashBookScreen() = default;

  // The application's reader of reports; none: the book is read at once on the Db.
  ReportReader* reader = nullptr;
  ReportRead<Result<CashBook>> book_read;
  bool has_figures = false;  // a read's book has been taken once

  // The period's days are real calendar dates: the fields take only a whole YYYY-MM-DD text.
  Date from{};
  Date to{};
  std::string mode;  // empty = all modes
  CashBook book;
  std::string error;
};

// Reads the book for the period and mode. Success replaces the book and empties the error;
// failure (or a From after To) keeps the previous book and shows the message. On the reader
// the book shown stays until the new one comes (take_cash_book).
void reload_cash_book(CashBookScreen& s, Db& db);
// Takes the book once it has come; the screen's drawing does so first in every frame.
void take_cash_book(CashBookScreen& s, Db& db);
void show_cash_book(CashBookScreen& s, Ui& ui, Db& db);
// The body of the "cb_mode" combo box.
void cash_book_mode_filter(Ui& ui, std::string& mode);

}  // namespace qv
