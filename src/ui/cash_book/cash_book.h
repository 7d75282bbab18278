#pragma once
// The Cash / Bank book screen: the money that moved in a period (receipts in, supplier payments
// and expenses out) with its running balance, filtered by payment mode. It only reads; the book
// itself is cash_bank_book. The period and the mode are filters that take effect on "Refresh".
#include <array>
#include <string>

#include "db/cash_book.h"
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

struct CashBookScreen {
  // The first of this month to today, all modes, then the book read.
  explicit CashBookScreen(Db& db);
  CashBookScreen() = default;

  // The period's days are real calendar dates: the fields take only a whole YYYY-MM-DD text.
  Date from{};
  Date to{};
  std::string mode;  // empty = all modes
  CashBook book;
  std::string error;
};

// Reads the book for the period and mode. Success replaces the book and empties the error;
// failure (or a From after To) keeps the previous book and shows the message.
void reload_cash_book(CashBookScreen& s, Db& db);
void show_cash_book(CashBookScreen& s, Ui& ui, Db& db);
// The body of the "cb_mode" combo box.
void cash_book_mode_filter(Ui& ui, std::string& mode);

}  // namespace qv
