// Saving documents into a large book: a new Finalized invoice of 5 lines (number, header,
// lines and stock in one transaction), and a re-save of a stored Finalized one (its stock
// undone and applied again), into a book of 100,000 invoices of 5 lines each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/database.h"
#include "db/invoices.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "platform/dates.h"

namespace qv {
namespace {

constexpr int kBookInvoices = 100'000;
constexpr int kLinesPerInvoice = 5;
constexpr int kProducts = 500;

// A book in a temporary folder, written directly in one transaction (the stores would take
// minutes for 100,000 invoices), then used through the stores like the program's own file.
class Book {
 public:
  Book() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_bench_docs_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    auto opened = Db::open((folder_ / "quorvanest.db").string());
    if (!opened) die(opened.error());
    db = std::move(*opened);
    check(prepare_connection(db));
    fill();
  }
  ~Book() {
    db.close();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  Id product(int i) const { return first_product_ + (i % kProducts); }

  Db db;

 private:
  [[noreturn]] static void die(const std::string& text) {
    std::fprintf(stderr, "book generation failed: %s\n", text.c_str());
    std::abort();
  }
  template <class R>
  static void check(const R& r) {
    if (!r) die(r.error());
  }

  void fill() {
    auto txn = Txn::begin(db);
    check(txn);
    auto wh = default_warehouse_id(db);
    check(wh);
    for (int p = 0; p < kProducts; ++p) {
      check(db.execute("INSERT INTO products (name, hsn_sac, unit_price, gst_rate) VALUES (?1, '7318', ?2, 18)",
                       "Product " + std::to_string(p), 10.0 + p));
      if (p == 0) first_product_ = db.last_insert_rowid();
      check(db.execute("INSERT INTO warehouse_stock (warehouse_id, product_id, qty) VALUES (?1, ?2, 1000000)", *wh,
                       db.last_insert_rowid()));
    }
    check(db.execute("UPDATE products SET stock_qty = 1000000"));
    auto header = db.prepare(
        "INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_name, status, taxable_total, cgst_total, "
        "sgst_total, grand_total, warehouse_id) VALUES (?1, ?2, ?2, ?3, 'Finalized', 500, 45, 45, 590, ?4)");
    check(header);
    auto item = db.prepare(
        "INSERT INTO invoice_items (invoice_id, product_id, description, hsn_sac, quantity, unit_price, gst_rate, "
        "taxable_amount, cgst, sgst, line_total, sort_order) VALUES (?1, ?2, 'Product', '7318', 1, 100, 18, 100, 9, 9, "
        "118, ?3)");
    check(item);
    const Date start = ymd_date_of(2020, 4, 1);
    for (int i = 1; i <= kBookInvoices; ++i) {
      sqlite3_reset(header->raw());
      check(header->bind_all(document_no(i), ymd(add_days(start, i / 50)), "Customer " + std::to_string(i % 1000),
                             *wh));
      check(header->run());
      const Id id = db.last_insert_rowid();
      for (int l = 0; l < kLinesPerInvoice; ++l) {
        sqlite3_reset(item->raw());
        check(item->bind_all(id, product(i * kLinesPerInvoice + l), l));
        check(item->run());
      }
    }
    check(db.execute("UPDATE business SET next_invoice_no = ?1 WHERE id = 1", kBookInvoices + 1));
    check(txn->commit());
  }

  static Date ymd_date_of(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  }
  static std::string document_no(int i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return "INV-" + digits;
  }

  std::filesystem::path folder_;
  Id first_product_ = 0;
};

Book& book() {
  static Book b;
  return b;
}

Invoice five_line_invoice(const Book& b, int seed) {
  Invoice inv = Invoice::make();
  inv.customer_name = "Bench Customer";
  inv.status = DocStatus::Finalized;
  inv.items.clear();
  for (int l = 0; l < kLinesPerInvoice; ++l) {
    LineItem line;
    line.product_id = b.product(seed * kLinesPerInvoice + l);
    line.description = "Product";
    line.hsn_sac = "7318";
    line.quantity = 1 + l;
    line.unit_price = 100 + l;
    inv.items.push_back(line);
  }
  return inv;
}

// A new invoice each time: number, header, 5 lines and 5 stock movements, one transaction.
void BM_SaveNewFinalizedInvoice(benchmark::State& state) {
  Book& b = book();
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Invoice inv = five_line_invoice(b, ++seed);
    state.ResumeTiming();
    auto id = save_invoice(b.db, inv);
    if (!id) {
      state.SkipWithError(id.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(*id);
  }
  state.counters["book_invoices"] = static_cast<double>(kBookInvoices);
}
BENCHMARK(BM_SaveNewFinalizedInvoice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a save: one row inserted and committed durably by SQLite alone, in the same
// book, so the save's figure above shows what its statements cost beyond the commit.
void BM_BareDurableOneRowCommit(benchmark::State& state) {
  Book& b = book();
  if (auto made = b.db.exec_batch("CREATE TABLE IF NOT EXISTS bench_floor (v INTEGER)"); !made) {
    state.SkipWithError(made.error().c_str());
    return;
  }
  int64_t v = 0;
  for (auto _ : state) {
    auto done = b.db.execute("INSERT INTO bench_floor (v) VALUES (?1)", ++v);
    if (!done) {
      state.SkipWithError(done.error().c_str());
      break;
    }
  }
}
BENCHMARK(BM_BareDurableOneRowCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same Finalized invoice saved again with a changed quantity: the stored copy is read,
// its 5 movements undone, the header and lines rewritten and the 5 movements applied again.
void BM_ResaveFinalizedInvoice(benchmark::State& state) {
  Book& b = book();
  Invoice inv = five_line_invoice(b, 7);
  if (auto id = save_invoice(b.db, inv); !id) {
    state.SkipWithError(id.error().c_str());
    return;
  }
  for (auto _ : state) {
    inv.items[0].quantity += 1;
    auto id = save_invoice(b.db, inv);
    if (!id) {
      state.SkipWithError(id.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(*id);
  }
}
BENCHMARK(BM_ResaveFinalizedInvoice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv
