#include "db/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "db/quotations.h"
#include "db/index_build.h"
#include "db/challans.h"
#include "db/warehouses.h"
#include "support/temp_env.h"
#include "db_fixture.h"

namespace qv {
namespace {

using test::DbTest;
using test::TempEnv;

class SchemaTest : public DbTest {
 protected:
  std::vector<std::string> columns_of(const std::string& table) {
    return column("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid");
  }
  std::vector<std::string> schema_dump() {
    return column("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY type, name");
  }
};

TEST_F(SchemaTest, NewFileHoldsEveryTableIndexAndSeed) {
  EXPECT_TRUE(std::filesystem::is_regular_file(env.data_folder() / "quorvanest.db"));
  // 29 tables of the layout, the search index of each of the nine lists with its four
  // tables, and the record of the indexes still filling.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"), 75);
  // 18 indexes of the layout, one on the owner id of each of the seven line tables, the
  // order of each of the nine lists, the dashboard's invoices by date and the notes' party.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_autoindex_%'"),
            36);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_invoices_by_date'"), 1);

  EXPECT_EQ(column("SELECT name || '|' || state_code || '|' || state_name || '|' || invoice_prefix || next_invoice_no "
                   "|| purchase_prefix || next_purchase_no || po_prefix || next_po_no || cn_prefix || next_cn_no || "
                   "dn_prefix || next_dn_no || quote_prefix || next_quote_no || dc_prefix || next_dc_no || '|' || "
                   "invoice_template || '|' || default_payment_terms FROM business"),
            std::vector<std::string>{"My Business|27|Maharashtra|INV1PUR1PO1CN1DN1QT1DC1|classic|Net 30"});
  EXPECT_EQ(column("SELECT name || '|' || is_default || '|' || notes FROM warehouses"),
            std::vector<std::string>{"Main|1|Default godown"});
}

TEST_F(SchemaTest, ColumnsStandInTheirPhysicalOrder) {
  const std::vector<std::string> challan = {"id",       "challan_id", "product_id",     "description", "hsn_sac",
                                            "quantity", "unit",       "unit_price",     "gst_rate",    "discount_percent",
                                            "taxable_amount", "cgst",  "sgst",          "igst",        "line_total",
                                            "sort_order"};
  EXPECT_EQ(columns_of("challan_items"), challan);
  auto purchase = columns_of("purchase_items");
  ASSERT_FALSE(purchase.empty());
  EXPECT_EQ(purchase.back(), "discount_percent");
  EXPECT_EQ(purchase[purchase.size() - 2], "sort_order");

  auto business = columns_of("business");
  ASSERT_EQ(business.size(), 36u);
  EXPECT_EQ(business[15], "logo_path");
  EXPECT_EQ(business.back(), "invoice_declaration");

  const std::vector<std::string> invoices_tail = {"discount_percent", "discount_amount", "transporter_name",
                                                  "transporter_id",   "vehicle_no",      "transport_mode",
                                                  "distance_km",      "eway_bill_no",    "eway_bill_date",
                                                  "due_date",         "warehouse_id",    "payment_terms",
                                                  "po_no",            "po_date",         "challan_no",
                                                  "challan_date"};
  auto invoices = columns_of("invoices");
  ASSERT_EQ(invoices.size(), 19u + invoices_tail.size());
  EXPECT_EQ(std::vector<std::string>(invoices.begin() + 19, invoices.end()), invoices_tail);
  EXPECT_EQ(columns_of("credit_debit_notes").back(), "warehouse_id");
  EXPECT_EQ(columns_of("purchase_orders").back(), "warehouse_id");
}

TEST_F(SchemaTest, SecondRunChangesNeitherSchemaNorRows) {
  ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('A')"));
  auto schema = schema_dump();
  auto business = rows("business");
  ASSERT_TRUE(init_schema(db));
  db.close();
  auto reopened = open_database();
  ASSERT_TRUE(reopened) << reopened.error();
  db = std::move(*reopened);
  EXPECT_EQ(schema_dump(), schema);
  EXPECT_EQ(rows("business"), business);
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouses"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM customers"), 1);
}

TEST_F(SchemaTest, DeletingACustomerKeepsInvoicesAndDropsPrices) {
  ASSERT_TRUE(db.exec_batch(
      "INSERT INTO customers (id, name) VALUES (7, 'Gone');"
      "INSERT INTO products (id, name) VALUES (3, 'Widget');"
      "INSERT INTO customer_prices (customer_id, product_id, unit_price) VALUES (7, 3, 95);"
      "INSERT INTO invoices (invoice_no, invoice_date, customer_id, customer_name) VALUES ('INV-0001', "
      "'2026-01-01', 7, 'Gone');"));
  ASSERT_TRUE(db.execute("DELETE FROM customers WHERE id = 7"));
  EXPECT_EQ(column("SELECT COALESCE(customer_id, 'NULL') || '|' || customer_name FROM invoices"),
            std::vector<std::string>{"NULL|Gone"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM customer_prices"), 0);
}

// The first CREATE statements of an early release (user_version 0), with a few rows.
const char* const kEarlyReleaseFile =
    "CREATE TABLE business (id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL DEFAULT 'My Business', "
    "gstin TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '', "
    "state_code TEXT NOT NULL DEFAULT '27', state_name TEXT NOT NULL DEFAULT 'Maharashtra', pincode TEXT NOT "
    "NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', bank_name TEXT NOT NULL "
    "DEFAULT '', bank_account TEXT NOT NULL DEFAULT '', bank_ifsc TEXT NOT NULL DEFAULT '', invoice_prefix TEXT "
    "NOT NULL DEFAULT 'INV', next_invoice_no INTEGER NOT NULL DEFAULT 1);"
    "CREATE TABLE customers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, gstin TEXT NOT NULL "
    "DEFAULT '', address TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '', state_code TEXT NOT NULL "
    "DEFAULT '27', state_name TEXT NOT NULL DEFAULT 'Maharashtra', pincode TEXT NOT NULL DEFAULT '', phone TEXT "
    "NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '', created_at TEXT NOT "
    "NULL DEFAULT (datetime('now')));"
    "CREATE TABLE products (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, description TEXT NOT NULL "
    "DEFAULT '', hsn_sac TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT 'Nos', unit_price REAL NOT NULL "
    "DEFAULT 0, gst_rate REAL NOT NULL DEFAULT 18, is_service INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT "
    "NULL DEFAULT (datetime('now')));"
    "CREATE TABLE invoices (id INTEGER PRIMARY KEY AUTOINCREMENT, invoice_no TEXT NOT NULL UNIQUE, invoice_date "
    "TEXT NOT NULL, customer_id INTEGER REFERENCES customers(id) ON DELETE SET NULL, customer_name TEXT NOT "
    "NULL DEFAULT '', customer_gstin TEXT NOT NULL DEFAULT '', customer_address TEXT NOT NULL DEFAULT '', "
    "customer_state_code TEXT NOT NULL DEFAULT '', customer_state_name TEXT NOT NULL DEFAULT '', "
    "place_of_supply TEXT NOT NULL DEFAULT '', inter_state INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL "
    "DEFAULT 'Draft', notes TEXT NOT NULL DEFAULT '', taxable_total REAL NOT NULL DEFAULT 0, cgst_total REAL "
    "NOT NULL DEFAULT 0, sgst_total REAL NOT NULL DEFAULT 0, igst_total REAL NOT NULL DEFAULT 0, grand_total "
    "REAL NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')));"
    "INSERT INTO business (id, name, next_invoice_no) VALUES (1, 'Old Traders', 42);"
    "INSERT INTO products (name, is_service) VALUES ('Repair', 1), ('Bolt', 0);"
    "INSERT INTO invoices (invoice_no, invoice_date, grand_total) VALUES ('INV-0041', '2024-05-06', 118);";

// Writes a file of the early release at `path`.
void write_early_release_file(const std::string& path) {
  auto old = Db::open(path);
  ASSERT_TRUE(old) << old.error();
  ASSERT_TRUE(old->exec_batch(kEarlyReleaseFile));
}

// A file of an early release: the first CREATE statements only, with a few rows.
TEST(SchemaMigration, OlderFileGainsEveryColumnAndBothFixes) {
  TempEnv env;
  std::filesystem::create_directories(env.data_folder());
  auto path = (env.data_folder() / "quorvanest.db").string();
  write_early_release_file(path);

  auto opened = open_database();
  ASSERT_TRUE(opened) << opened.error();
  Db& db = *opened;
  auto text = [&](const std::string& sql) {
    auto st = db.query_row(sql);
    EXPECT_TRUE(st) << st.error();
    auto v = st ? st->col_text(0) : Result<std::string>(fail("no row"));
    return v ? *v : v.error();
  };
  EXPECT_EQ(text("SELECT name || '|' || next_invoice_no || '|' || logo_path || '|' || purchase_prefix || '|' || "
                 "invoice_template || '|' || default_payment_terms FROM business"),
            "Old Traders|42||PUR|classic|Net 30");
  EXPECT_EQ(text("SELECT group_concat(name || ':' || item_type || ':' || stock_qty, ',') FROM products ORDER BY id"),
            "Repair:service:0.0,Bolt:goods:0.0");
  EXPECT_EQ(text("SELECT due_date || '|' || warehouse_id || '|' || discount_percent FROM invoices"), "2024-05-06|0|0.0");
  EXPECT_EQ(text("SELECT group_concat(product_id || '=' || qty) FROM warehouse_stock"), "2=0.0");
  auto tables = db.query_int("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
  ASSERT_TRUE(tables);
  EXPECT_EQ(*tables, 75);
  EXPECT_EQ(schema_version(db).value_or(-1), kSchemaVersion);
}

TEST(SchemaMigration, DuplicateBarcodesInAnOldFileDoNotStopTheOpen) {
  TempEnv env;
  {
    auto db = open_database();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec_batch(
        "DROP INDEX idx_products_barcode;"
        "INSERT INTO products (name, barcode) VALUES ('a', '111'), ('b', '111');"
        "PRAGMA user_version = 0;"));  // as an earlier build left it
  }
  auto again = open_database();
  ASSERT_TRUE(again) << again.error();
  auto idx = again->query_int("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_products_barcode'");
  ASSERT_TRUE(idx);
  EXPECT_EQ(*idx, 0);
}

// What a file holds, read through a connection of its own: every object's SQL, the rows of the
// tables the early release had, and the recorded version.
std::vector<std::string> file_dump(const std::string& path) {
  std::vector<std::string> out;
  auto db = Db::open_read_only(path);
  EXPECT_TRUE(db) << db.error();
  if (!db) return out;
  auto st = db->prepare("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY type, name");
  EXPECT_TRUE(st) << st.error();
  if (!st) return out;
  auto each = st->each([&](Stmt& row) -> Result<void> {
    out.push_back(row.col_text(0).value_or("?"));
    return {};
  });
  EXPECT_TRUE(each) << each.error();
  for (const char* sql : {"SELECT group_concat(id || name || next_invoice_no) FROM business",
                          "SELECT group_concat(name || is_service) FROM products",
                          "SELECT group_concat(invoice_no || grand_total) FROM invoices"}) {
    auto row = db->query_row(sql);
    EXPECT_TRUE(row) << row.error();
    out.push_back(row ? row->col_text(0).value_or("?") : "?");
  }
  out.push_back("version " + std::to_string(schema_version(*db).value_or(-1)));
  return out;
}

std::vector<std::string> objects_of(Db& db) {
  std::vector<std::string> out;
  auto st = db.prepare("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY type, name");
  EXPECT_TRUE(st) << st.error();
  if (!st) return out;
  auto each = st->each([&](Stmt& row) -> Result<void> {
    out.push_back(row.col_text(0).value_or("?"));
    return {};
  });
  EXPECT_TRUE(each) << each.error();
  return out;
}

// A file made by the previous build has today's layout but records no version: it opens with
// its schema and rows as they were and then records the version.
TEST(SchemaVersion, AFileOfAnEarlierBuildWithoutAVersionOpensWithItsData) {
  TempEnv env;
  std::vector<std::string> schema;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    EXPECT_EQ(schema_version(*db).value_or(-1), kSchemaVersion);  // a new file records it
    ASSERT_TRUE(db->exec_batch("INSERT INTO customers (name) VALUES ('Kept'); PRAGMA user_version = 0;"));
    schema = objects_of(*db);
  }
  auto db = open_database();
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(schema_version(*db).value_or(-1), kSchemaVersion);
  EXPECT_EQ(db->query_int("SELECT COUNT(*) FROM customers WHERE name = 'Kept'").value_or(-1), 1);
  EXPECT_EQ(objects_of(*db), schema);
}

// A book of version 1 gains the index the ledger reads its notes through, keeping its rows.
TEST(SchemaVersion, AVersionOneBookGainsTheNotesPartyIndex) {
  TempEnv env;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->exec_batch("DROP INDEX idx_notes_party; INSERT INTO credit_debit_notes (note_no, note_date) "
                               "VALUES ('CN-1', '2025-01-01'); PRAGMA user_version = 1;"));
  }
  auto db = open_database();
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(schema_version(*db).value_or(-1), kSchemaVersion);
  EXPECT_EQ(db->query_int("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_notes_party'").value_or(-1), 1);
  EXPECT_EQ(db->query_int("SELECT COUNT(*) FROM credit_debit_notes").value_or(-1), 1);
}

// A book of a newer release is refused before anything is written to it: a build that does
// not know its layout must not "upgrade" it.
// A quotation's stored total comes from its lines where the book held none (a book of the
// layout before it), and a book that holds one keeps it (a restored backup of this layout,
// whose rows are copied into a fresh book that runs every step again).
TEST(SchemaVersion, QuotationTotalsAreFilledWhereMissingAndKeptWhereStored) {
  TempEnv env;
  struct Case {
    const char* name;
    const char* edit;  // after the save
    double total;      // stored once the book is open again
  };
  const Case cases[] = {
      {"a book of layout 2", "ALTER TABLE quotations DROP COLUMN grand_total; PRAGMA user_version = 2;", 236.0},
      {"a stored total, all steps run again", "UPDATE quotations SET grand_total = 99; PRAGMA user_version = 0;", 99.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto db = open_database();
      ASSERT_TRUE(db) << db.error();
      ASSERT_TRUE(db->exec_batch("DELETE FROM quotations;"));
      Quotation q = Quotation::make();
      q.customer_name = "Asha Traders";
      q.items.front().description = "Bolts";
      q.items.front().quantity = 2;
      q.items.front().unit_price = 100;
      auto saved = save_quotation(*db, q);
      ASSERT_TRUE(saved) << saved.error();
      ASSERT_TRUE(db->exec_batch(c.edit));
    }
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    auto total = db->query_row("SELECT grand_total FROM quotations");
    ASSERT_TRUE(total) << total.error();
    EXPECT_DOUBLE_EQ(sqlite3_column_double(total->raw(), 0), c.total);
  }
}

// Many quotations and challans without stored totals each get their own, read with every line
// of their table in one pass: documents without lines, lines stored out of order, documents
// that keep a stored total among them. The lines' owner indexes, which that pass does not
// need, are left to the build off the frame rather than made inside the open.
TEST(SchemaVersion, EachQuotationAndChallanWithoutATotalGetsItsOwnFromItsLines) {
  TempEnv env;
  std::vector<std::pair<std::string, double>> expected;  // number, stored total once open again
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    // Lines for each document, given as (quantity, price) pairs; none for an empty one.
    const std::vector<std::vector<std::pair<double, double>>> docs = {
        {{2, 100}}, {}, {{1, 10.5}, {3, 7.25}, {4, 1}}, {{5, 20}}, {{1, 999.99}, {2, 0.5}}};
    for (std::size_t i = 0; i < docs.size(); ++i) {
      Quotation q = Quotation::make();
      DeliveryChallan c = DeliveryChallan::make();
      q.customer_name = c.customer_name = "Asha Traders";
      q.items.clear();
      c.items.clear();
      for (const auto& [qty, price] : docs[i]) {
        LineItem line;
        line.description = "Part";
        line.quantity = qty;
        line.unit_price = price;
        line.gst_rate = 18;
        q.items.push_back(line);
        c.items.push_back(line);
      }
      ASSERT_TRUE(save_quotation(*db, q));
      ASSERT_TRUE(save_challan(*db, c));
      // The third document of each kind keeps a stored total of its own.
      const double kept = i == 2 ? 99.0 : 0.0;
      expected.emplace_back(q.quote_no, kept != 0 ? kept : q.grand_total());
      expected.emplace_back(c.challan_no, kept != 0 ? kept : c.grand_total());
      ASSERT_TRUE(db->execute("UPDATE quotations SET grand_total = ?1 WHERE quote_no = ?2", kept, q.quote_no));
      ASSERT_TRUE(db->execute("UPDATE delivery_challans SET grand_total = ?1 WHERE challan_no = ?2", kept, c.challan_no));
    }
    // Lines stored out of their documents' order, as edits over the years leave them.
    // (the ids turned round: a later document's lines, and a line's later position, come first).
    ASSERT_TRUE(db->exec_batch(
        "UPDATE quotation_items SET id = 100000 - id; UPDATE challan_items SET id = 100000 - id; "
        "DROP INDEX idx_quotation_items_quote; DROP INDEX idx_challan_items_challan; PRAGMA user_version = 2;"));
  }
  auto db = open_database(SearchIndexFill::Later);  // as the program opens, leaving builds for later
  ASSERT_TRUE(db) << db.error();
  for (const auto& [number, total] : expected) {
    auto stored = db->query_row(
        "SELECT grand_total FROM quotations WHERE quote_no = ?1 UNION ALL SELECT grand_total FROM delivery_challans "
        "WHERE challan_no = ?1",
        number);
    ASSERT_TRUE(stored) << number << ": " << stored.error();
    EXPECT_NEAR(sqlite3_column_double(stored->raw(), 0), total, 1e-9) << number;
  }
  auto missing = missing_later_indexes(*db);
  ASSERT_TRUE(missing) << missing.error();
  for (const char* name : {"idx_quotation_items_quote", "idx_challan_items_challan"})
    EXPECT_NE(std::find(missing->begin(), missing->end(), name), missing->end()) << name << " was built in the open";
}

TEST(SchemaVersion, ABookOfANewerReleaseIsRefusedUntouched) {
  TempEnv env;
  const auto path = env.data_folder() / "quorvanest.db";
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->exec_batch("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1)));
  }
  const std::string bytes = test::read_file(path);
  auto opened = open_database();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "the book has layout version " + std::to_string(kSchemaVersion + 1) +
                                " from a newer Quorvanest; this one reads up to version " +
                                std::to_string(kSchemaVersion) + ".");
  EXPECT_EQ(test::read_file(path), bytes);
}

// The upgrade is one transaction: when the file cannot take it (a read-only file, a full disk)
// the open fails with the reason and the file keeps its old layout, rows and version.
TEST(SchemaVersion, AnUpgradeThatCannotBeWrittenFailsAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    bool read_only;
    const char* error;
  };
  const Case cases[] = {
      {"read-only file", true, "attempt to write a readonly database"},
      {"full disk", false, "Could not save: the disk is full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempEnv env;
    std::filesystem::create_directories(env.data_folder());
    const std::string path = (env.data_folder() / "quorvanest.db").string();
    write_early_release_file(path);
    const auto before = file_dump(path);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.back(), "version 0");
    {
      auto db = c.read_only ? Db::open_read_only(path) : Db::open(path);
      ASSERT_TRUE(db) << db.error();
      if (!c.read_only) {
        // The disk fills after a few new pages: the first tables fit, the rest do not.
        auto pages = db->query_int("PRAGMA page_count");
        ASSERT_TRUE(pages) << pages.error();
        ASSERT_TRUE(db->query_row("PRAGMA max_page_count = " + std::to_string(*pages + 3)));
      }
      auto ready = init_schema(*db);
      ASSERT_FALSE(ready);
      EXPECT_EQ(ready.error(), c.error);
      EXPECT_FALSE(db->in_transaction());
    }
    EXPECT_EQ(file_dump(path), before);
  }
}

TEST(DatabaseOpen, UnresolvableFolderAndForeignFilesFail) {
  TempEnv env;
  env.set_env("XDG_DATA_HOME", std::nullopt);
  env.set_env("HOME", std::string("relative/home"));
  EXPECT_EQ(open_database().error(), "Could not resolve data directory");
  EXPECT_EQ(database_path().error(), "Could not resolve data directory");
  EXPECT_EQ(data_dir().error(), "Could not resolve data directory");
  EXPECT_EQ(database_path_text(), "(unknown)");

  TempEnv other;
  test::write_file(other.data_folder() / "quorvanest.db", std::string(4096, 'x'));
  auto opened = open_database();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "file is not a database");

  TempEnv blocked;
  test::write_file(blocked.root() / "home" / ".local" / "share" / "quorvanest", "a file where a folder belongs");
  auto refused = open_database();
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().empty());
}

TEST(DatabaseOpen, DataDirIsTheDatabaseFolder) {
  TempEnv env;
  auto dir = data_dir();
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_TRUE(std::filesystem::is_directory(*dir));
  EXPECT_EQ(*dir / "quorvanest.db", *database_path());
  EXPECT_EQ(database_path_text(), (env.data_folder() / "quorvanest.db").string());
}

}  // namespace
}  // namespace qv
