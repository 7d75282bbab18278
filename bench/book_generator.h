#pragma once
// A large, realistic book for the benchmarks: three years of trade (2023 to 2025) of a
// business with 2,000 customers, 500 suppliers and 1,000 products; 100,000 Finalized invoices
// of 1 to 8 lines (and a few Draft and Cancelled ones), 20,000 Finalized purchase bills (and a few Drafts), 60,000 receipts
// and supplier payments mostly allocated to the older documents, 5,000 expenses, 20,400
// credit and debit notes of all four kinds (20,000 Finalized, a few Draft and Cancelled) each
// written against one of the party's documents, and as many quotations, challans, recurring
// templates and purchase orders, with lines, as bills. It is written once, in one transaction
// with direct SQL, and kept under /tmp for later runs.
#include <string>

#include "db/sqlite.h"
#include "platform/clock.h"

namespace qv::bench {

struct BookSize {
  int customers = 2'000;
  int suppliers = 500;
  int products = 1'000;
  int finalized_invoices = 100'000;
  int draft_invoices = 1'500;
  int cancelled_invoices = 500;
  int bills = 20'000;  // Finalized
  int draft_bills = 400;
  int receipts = 45'000;
  int supplier_payments = 15'000;
  int expenses = 5'000;
  int notes = 20'000;  // Finalized
  int draft_notes = 300;
  int cancelled_notes = 100;
  // The other kinds, each with lines as bills have; none unless asked (with_every_kind).
  int quotations = 0;
  int challans = 0;
  int recurring = 0;
  int purchase_orders = 0;
};

// The size with quotations, challans, recurring templates, notes and purchase orders as many
// as its bills (Finalized and Draft).
[[nodiscard]] BookSize with_every_kind(BookSize size);

// A small book of the same trade for tests that compare report figures over a generated book.
[[nodiscard]] BookSize small_test_book_size();

// The day the benchmarks take as today: the last day of the book.
[[nodiscard]] Date book_today();
// The book's first day.
[[nodiscard]] Date book_first_day();

// Writes the book into an open database with its schema (one transaction).
[[nodiscard]] Result<void> generate_book(Db& db, const BookSize& size = {});

// The same trade ten times over: 1,020,000 invoices, 204,000 bills (and of each other kind),
// 600,000 payments, 50,000 expenses and 204,000 notes among the same parties and products.
[[nodiscard]] BookSize million_book_size();

// The path of the cached book, generating it first when it is missing. The file name carries
// the generator's version, so a changed generator writes a new file.
[[nodiscard]] Result<std::string> large_book_path();
[[nodiscard]] Result<std::string> million_book_path();

// The cached book opened like the program opens its own file (pragmas and schema), once per
// process; the benchmarks only read it. The clock is frozen at book_today().
[[nodiscard]] Result<Db*> large_book();
// The environment variable that asks for the million-invoice benchmarks ("1").
inline constexpr const char* kMillionVariable = "QV_BENCH_MILLION";
// The million-invoice book, opened the same way; refused unless kMillionVariable is "1".
[[nodiscard]] Result<Db*> million_book();

}  // namespace qv::bench
