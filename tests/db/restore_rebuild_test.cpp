// A restore installs only a book the program built itself: a good backup changed by SQL in
// the ways a hostile or damaged file can differ is either refused, with the live book byte
// for byte as it was, or restored whole and usable, with nothing of the file's own schema.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "db/backup.h"
#include "db/database.h"
#include "db/invoice_list.h"
#include "db/invoices.h"
#include "db/search_index_build.h"
#include "db/payments.h"
#include "db_fixture.h"
#include "restore_fixture.h"
#include "platform/dates.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::business_name;
using test::read_file;
using test::write_file;

std::string integrity(Db& db) {
  auto st = db.query_row("PRAGMA integrity_check");
  if (!st) return st.error();
  auto verdict = st->col_text(0);
  return verdict ? *verdict : verdict.error();
}

LineItem line(const std::string& description, double qty, double price) {
  LineItem l;
  l.description = description;
  l.quantity = qty;
  l.unit_price = price;
  return l;
}

Payment receipt(double amount) {
  Payment p;
  p.entry_date = *parse_ymd("2026-04-01");
  p.party_name = "Asha Traders";
  p.amount = amount;
  return p;
}

// A good backup named "Good Book": invoice INV-0001 with four lines and one receipt of 500.
void make_good_book(const fs::path& path) {
  fs::create_directories(path.parent_path());
  auto db = Db::open(path.string());
  ASSERT_TRUE(db) << db.error();
  ASSERT_TRUE(prepare_connection(*db));
  ASSERT_TRUE(db->execute("UPDATE business SET name = 'Good Book' WHERE id = 1"));
  Invoice inv = Invoice::make();
  inv.customer_name = "Asha Traders";
  inv.items = {line("Bolts", 10, 12.5), line("Nuts", 20, 3), line("Washers", 5, 1), line("Rods", 2, 250)};
  inv.recalculate();
  auto saved = save_invoice(*db, inv);
  ASSERT_TRUE(saved) << saved.error();
  auto paid = save_payment(*db, receipt(500));
  ASSERT_TRUE(paid) << paid.error();
}

// Rebuilds `payments` with `tail` added to its definition, the rows kept: the way a file gets
// a constraint or a column that SQLite's ALTER TABLE cannot add.
void rebuild_payments(Db& db, const std::string& tail, const std::string& extra_values) {
  auto st = db.query_row("SELECT sql FROM sqlite_master WHERE name = 'payments'");
  ASSERT_TRUE(st) << st.error();
  std::string sql = *st->col_text(0);
  st = fail("");
  const auto name = sql.find("payments");
  sql.replace(name, 8, "payments_rebuilt");
  sql.insert(sql.rfind(')'), ",\n  " + tail + "\n");
  auto r = db.exec_batch("PRAGMA legacy_alter_table = ON; " + sql +
                         "; INSERT INTO payments_rebuilt SELECT *" + extra_values +
                         " FROM payments; DROP TABLE payments; ALTER TABLE payments_rebuilt RENAME TO payments;");
  ASSERT_TRUE(r) << r.error();
}

class RestoreRebuildTest : public test::RestoreFixture {
 protected:
  // The restored book holds the good backup whole and takes the saves of every day.
  void expect_restored_and_usable() {
    EXPECT_EQ(integrity(db), "ok");
    EXPECT_EQ(business_name(db), "Good Book");
    auto inv = get_invoice(db, 1);
    ASSERT_TRUE(inv) << inv.error();
    EXPECT_EQ(inv->invoice_no, "INV-0001");
    EXPECT_EQ(inv->items.size(), 4u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payments"), 1);

    Invoice second = Invoice::make();
    second.customer_name = "Second Customer";
    second.items = {line("Pins", 1, 10)};
    second.recalculate();
    auto saved = save_invoice(db, second);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_TRUE(delete_invoice(db, *saved));
    auto paid = save_payment(db, receipt(75));
    ASSERT_TRUE(paid) << paid.error();
    EXPECT_TRUE(delete_payment(db, *paid));
    EXPECT_EQ(integrity(db), "ok");
  }
};

TEST_F(RestoreRebuildTest, EachChangedBackupIsRefusedWithTheBookIntactOrRestoredWhole) {
  struct Case {
    const char* name;
    std::string sql;           // run on the good backup with foreign keys off
    std::string payments_tail;  // when set, payments is rebuilt with it
    std::string payments_values;
    std::string error;  // empty: restored and usable
  };
  const Case cases[] = {
      {"the index of the lines on another index's pages",
       "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
       "WHERE name = 'idx_payments_date') WHERE name = 'idx_invoice_items_invoice'; PRAGMA writable_schema = OFF;",
       "", "", "Not a Quorvanest backup."},
      {"a foreign unique index on a constant", "CREATE UNIQUE INDEX one_invoice_only ON invoices(abs(0));", "", "",
       ""},
      {"a CHECK constraint on payments", "", "CHECK (id < 2)", "", ""},
      {"an extra NOT NULL column without a default", "", "extra TEXT NOT NULL", ", 'x'", ""},
      {"the invoice sequence at the largest rowid",
       "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'invoices';", "", "", ""},
      {"the invoice counter at the largest integer", "UPDATE business SET next_invoice_no = 9223372036854775807;", "",
       "",
       "Not a Quorvanest backup: the business profile holds the next invoice number 9223372036854775807, which is "
       "not within 1 to 999,999,999."},
      {"an infinite invoice total", "UPDATE invoices SET grand_total = 9e999;", "", "",
       "Not a Quorvanest backup: invoice INV-0001 holds an amount that is not a number."},
      {"a payment of minus infinity", "UPDATE payments SET amount = -9e999;", "", "",
       "Not a Quorvanest backup: the payment of 2026-04-01 (Asha Traders) holds an amount that is not a number."},
      {"a line total of 1e308", "UPDATE invoice_items SET line_total = 1e308 WHERE description = 'Nuts';", "", "",
       "Not a Quorvanest backup: invoice INV-0001 holds an amount beyond 1,000,000,000,000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path chosen = picked() / (std::string(c.name) + ".db");
    make_good_book(chosen);
    {
      auto edit = Db::open(chosen.string());
      ASSERT_TRUE(edit);
      ASSERT_TRUE(edit->exec_batch("PRAGMA foreign_keys = OFF;"));
      if (!c.sql.empty()) {
        auto r = edit->exec_batch(c.sql);
        ASSERT_TRUE(r) << r.error();
      }
      if (!c.payments_tail.empty()) rebuild_payments(*edit, c.payments_tail, c.payments_values);
    }
    const std::string before = live_bytes();
    auto r = restore_backup(db, chosen);
    if (!c.error.empty()) {
      if (r) {
        ADD_FAILURE() << "restored";
        continue;
      }
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(read_file(live()) + "|" + read_file(live().string() + "-wal"), before);
      EXPECT_EQ(business_name(db), "Live Book");
      EXPECT_FALSE(fs::exists(backups())) << "no safety copy is made for a refused file";
      continue;
    }
    if (!r) {
      ADD_FAILURE() << r.error();
      continue;
    }
    expect_restored_and_usable();
    // Nothing of the file's own schema came along.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'one_invoice_only'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_table_info('payments') WHERE name = 'extra'"), 0);
    // Back to the live book for the next case.
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Live Book' WHERE id = 1"));
    std::error_code ec;
    fs::remove_all(backups(), ec);
  }
}

// Whatever happens to the chosen file while it is restored, the book built is the one the
// private copy held, or the file is refused.
TEST_F(RestoreRebuildTest, AChosenFileThatChangesDuringTheRestoreNeverInstallsABrokenBook) {
  const fs::path chosen = picked() / "syncing.db";
  make_good_book(chosen);
  const std::string good = read_file(chosen);
  struct Case {
    const char* name;
    std::string rewritten;  // the chosen file's bytes after the copy
  };
  const Case cases[] = {
      {"rewritten with half of its pages zeroed", good.substr(0, good.size() / 2) + std::string(good.size() / 2, '\0')},
      {"cut short", good.substr(0, good.size() / 3)},
      {"emptied", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(chosen, good);
    auto r = restore_backup(db, chosen, [&] { write_file(chosen, c.rewritten); });
    ASSERT_TRUE(r) << r.error();
    expect_restored_and_usable();
  }

  // A writer that keeps rewriting the file in pieces (a copy in progress) while it is
  // restored: each restore installs a sound book or is refused.
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (std::size_t i = 0; !stop; ++i) {
      const std::size_t cut = (i * 4096 * 7) % (good.size() + 1);
      write_file(chosen, good.substr(0, cut) + std::string(good.size() - cut, static_cast<char>(i)));
      write_file(chosen, good);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (int k = 0; k < 30; ++k) {
    auto r = restore_backup(db, chosen);
    EXPECT_EQ(integrity(db), "ok") << (r ? "restored" : r.error());
  }
  stop = true;
  writer.join();
}

// The restored rows are found at once; their search indexes and the dashboard's date order are
// made afterwards between frames, as an older book's are, not inside the restore.
TEST_F(RestoreRebuildTest, TheRestoredBookFindsAtOnceAndMakesItsIndexesLater) {
  const fs::path chosen = picked() / "good.db";
  make_good_book(chosen);
  auto r = restore_backup(db, chosen);
  ASSERT_TRUE(r) << r.error();
  EXPECT_LT(search_index_progress(db).value_or(1.0), 1.0);
  EXPECT_TRUE(date_index_missing(db).value_or(false));
  auto found_now = [&] {
    InvoiceList found = invoice_list("Asha");
    EXPECT_TRUE(found.open(db));
    for (int guard = 0; !found.complete() && guard < 100'000; ++guard) EXPECT_TRUE(found.advance(db, 1'000));
    InvoiceList dated = dated_invoice_list();
    EXPECT_TRUE(dated.open(db));
    return std::pair(found.size(), dated.size());
  };
  EXPECT_EQ(found_now(), std::pair(std::size_t{1}, std::size_t{1}));

  ASSERT_TRUE(finish_search_indexes(db));
  ASSERT_TRUE(build_date_index(db));
  EXPECT_EQ(search_index_progress(db).value_or(0.0), 1.0);
  EXPECT_FALSE(date_index_missing(db).value_or(true));
  EXPECT_EQ(found_now(), std::pair(std::size_t{1}, std::size_t{1}));
  EXPECT_EQ(integrity(db), "ok");
}

}  // namespace
}  // namespace qv
