/*
 * Tests reading and writing the single business profile row. get_business turns row 1 into a
 * BusinessProfile and fills in defaults where an older file's later columns hold NULL, and, for a
 * few text fields, where they hold numbers. save_business writes the fields back to row 1 and
 * refuses a GSTIN whose state code differs from the profile's state. The fixture can replace the
 * live file with one whose business table is older and loosely typed, then reopen it through
 * open_database. fields() flattens a profile to text, so each check compares the whole record at
 * once.
 */
#include "db/business_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db_fixture.h"

namespace qv {
namespace {

// Every field as text, in column order, so one comparison covers the whole record.
std::vector<std::string> fields(const BusinessProfile& b) {
  auto n = [](int64_t v) { return std::to_string(v); };
  // std::to_string prints six decimals, so 1234.56 and 1234.5600001 both become "1234.560000" and
  // compare equal.
  auto r = [](double v) { return std::to_string(v); };
  return {n(b.id),           b.name,          b.gstin,           b.address,          b.city,
          b.state_code,      b.state_name,    b.pincode,         b.phone,            b.email,
          b.bank_name,       b.bank_account,  b.bank_ifsc,       b.invoice_prefix,   n(b.next_invoice_no),
          b.logo_path,       b.purchase_prefix, n(b.next_purchase_no), b.po_prefix,  n(b.next_po_no),
          b.cn_prefix,       n(b.next_cn_no), b.dn_prefix,       n(b.next_dn_no),    b.quote_prefix,
          n(b.next_quote_no), b.dc_prefix,    n(b.next_dc_no),   r(b.opening_cash),  r(b.opening_bank),
          b.opening_as_of,   b.payment_terms_config, b.default_payment_terms, b.pan, b.invoice_template,
          b.invoice_declaration};
}

class BusinessStoreTest : public test::DbTest {
 protected:
  // Replaces the file with one whose business table an earlier release made: the later
  // columns have no declared type and no NOT NULL, so they may hold NULL or numbers.
  void reopen_with_older_business_table(const std::string& row_values) {
    // The connection is closed before its files are removed, and the WAL and SHM files go too so
    // the new file cannot pick up the old journal.
    db.close();
    auto path = env.data_folder() / "quorvanest.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
    {
      auto old = Db::open(path.string());
      ASSERT_TRUE(old) << old.error();
      // name and the later columns have no declared type, so SQLite keeps any value as given,
      // which the name = 5 and next_po_no = 'seven' cases rely on.
      ASSERT_TRUE(old->exec_batch(
          "CREATE TABLE business (id INTEGER PRIMARY KEY CHECK (id = 1), name, gstin TEXT NOT NULL DEFAULT '', "
          "address TEXT NOT NULL DEFAULT '', city TEXT NOT NULL DEFAULT '', state_code TEXT NOT NULL DEFAULT '27', "
          "state_name TEXT NOT NULL DEFAULT 'Maharashtra', pincode TEXT NOT NULL DEFAULT '', "
          "phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', bank_name TEXT NOT NULL DEFAULT '', "
          "bank_account TEXT NOT NULL DEFAULT '', bank_ifsc TEXT NOT NULL DEFAULT '', "
          "invoice_prefix TEXT NOT NULL DEFAULT 'INV', next_invoice_no INTEGER NOT NULL DEFAULT 1, "
          "logo_path, purchase_prefix, next_purchase_no, po_prefix, next_po_no, cn_prefix, next_cn_no, "
          "dn_prefix, next_dn_no, quote_prefix, next_quote_no, dc_prefix, next_dc_no, opening_cash, "
          "opening_bank, opening_as_of, payment_terms_config, default_payment_terms, pan, invoice_template, "
          "invoice_declaration);"
          "INSERT INTO business (id, name) VALUES (1, 'Old Firm');"));
      // An empty string leaves the row as inserted, with every later column NULL.
      if (!row_values.empty()) {
        ASSERT_TRUE(old->exec_batch("UPDATE business SET " + row_values));
      }
    }
    // Reopened through the program's own open path, so whatever it does to an older file runs
    // before the reads.
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }
};

TEST_F(BusinessStoreTest, NewFileReadsTheSeededProfile) {
  auto b = get_business(db);
  ASSERT_TRUE(b) << b.error();
  // The seeded row is the built-in profile except for the empty term list.
  auto expected = BusinessProfile::defaults();
  // The seeded row differs from defaults() only in payment_terms_config, which is empty in the
  // file but not in defaults, as checked at the end.
  expected.payment_terms_config.clear();
  EXPECT_EQ(fields(*b), fields(expected));
  EXPECT_EQ(b->name, "My Business");
  EXPECT_EQ(b->state_code, "27");
  EXPECT_EQ(b->state_name, "Maharashtra");
  // The seven prefixes joined together check them all in one comparison: INV, PUR, PO, CN, DN, QT
  // and DC.
  EXPECT_EQ(b->invoice_prefix + b->purchase_prefix + b->po_prefix + b->cn_prefix + b->dn_prefix + b->quote_prefix +
                b->dc_prefix,
            "INVPURPOCNDNQTDC");
  EXPECT_EQ(b->default_payment_terms, "Net 30");
  EXPECT_EQ(b->invoice_template, "classic");
  EXPECT_TRUE(b->payment_terms_config.empty());
  EXPECT_FALSE(BusinessProfile::defaults().payment_terms_config.empty());
}

TEST_F(BusinessStoreTest, EverySavedFieldReadsBack) {
  BusinessProfile b;
  b.name = "Shree Ganesh Traders";
  b.gstin = "29AAPFU0939F1ZV";
  b.address = "12, Market Road\nNear Station";
  b.city = "Pune";
  b.state_code = "29";
  b.state_name = "Karnataka";
  b.pincode = "411001";
  b.phone = "+91 98200 00000";
  b.email = "accounts@example.in";
  b.bank_name = "Bank of Deccan";
  b.bank_account = "0012345678";
  b.bank_ifsc = "BODC0000123";
  b.invoice_prefix = "";  // an empty prefix is a setting like any other
  b.next_invoice_no = 42;
  b.logo_path = "/home/u/.local/share/quorvanest/logo.png";
  b.purchase_prefix = "P ";
  // A negative counter and the largest int64 value must round-trip unchanged.
  b.next_purchase_no = -3;
  // A non-ASCII prefix must round-trip byte for byte.
  b.po_prefix = "ऑर्डर";
  b.next_po_no = 9223372036854775807;
  b.cn_prefix = "C";
  b.next_cn_no = 5;
  b.dn_prefix = "D";
  b.next_dn_no = 6;
  b.quote_prefix = "Q";
  b.next_quote_no = 7;
  b.dc_prefix = "DCH";
  b.next_dc_no = 8;
  b.opening_cash = 1234.56;
  b.opening_bank = -0.01;
  b.opening_as_of = "2025-04-01";
  b.payment_terms_config = "Net 10|10\nNet 20|20";
  b.default_payment_terms = "Net 10";
  b.pan = "AAPFU0939F";
  b.invoice_template = "Compact";
  b.invoice_declaration = "Goods once sold will not be taken back.";
  b.id = 99;  // not written: the profile is always row 1
  ASSERT_TRUE(save_business(db, b));

  auto back = get_business(db);
  ASSERT_TRUE(back) << back.error();
  // The row read back is always row 1, so the expected id follows it.
  b.id = 1;
  EXPECT_EQ(fields(*back), fields(b));

  // A lower counter is written as held; the numbering skips numbers that are taken.
  b.next_invoice_no = 1;
  ASSERT_TRUE(save_business(db, b));
  EXPECT_EQ(get_business(db)->next_invoice_no, 1);
}

TEST_F(BusinessStoreTest, NullLateColumnsOfAnOlderFileReadTheirDefaults) {
  reopen_with_older_business_table("");
  // Confirms the later columns really are NULL, so the defaults below come from the reader.
  ASSERT_EQ(count("SELECT COUNT(*) FROM business WHERE logo_path IS NULL AND pan IS NULL AND next_dc_no IS NULL"), 1);
  auto b = get_business(db);
  ASSERT_TRUE(b) << b.error();
  auto expected = BusinessProfile::defaults();
  expected.name = "Old Firm";
  expected.payment_terms_config.clear();
  EXPECT_EQ(fields(*b), fields(expected));
}

TEST_F(BusinessStoreTest, NumbersInTextColumnsFallBackOnlyWhereTheProfileAllows) {
  struct Case {
    const char* update;
    const char* error;  // nullptr: reads
    const char* pan;
    const char* templ;
    const char* declaration;
  };
  // pan = 5 reads as "" and invoice_template = 7 as "classic", while a text value set in the same
  // update is kept; name and the counters have no fallback and fail with the column's type and
  // index, counting id as 0 (name is 1, next_po_no is 19).
  const Case cases[] = {
      {"pan = 5", nullptr, "", "classic", ""},
      {"invoice_declaration = 12.5", nullptr, "", "classic", ""},
      {"invoice_template = 7, pan = 'ABCDE1234F'", nullptr, "ABCDE1234F", "classic", ""},
      {"name = 5", "Invalid column type INTEGER at index 1", nullptr, nullptr, nullptr},
      {"next_po_no = 'seven'", "Invalid column type TEXT at index 19", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.update);
    reopen_with_older_business_table(c.update);
    auto b = get_business(db);
    if (c.error) {
      ASSERT_FALSE(b);
      // rfind with position 0 is a starts-with test; the message may go on after the prefix.
      EXPECT_EQ(b.error().rfind(c.error, 0), 0u) << b.error();
      continue;
    }
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(b->pan, c.pan);
    EXPECT_EQ(b->invoice_template, c.templ);
    EXPECT_EQ(b->invoice_declaration, c.declaration);
    EXPECT_EQ(b->name, "Old Firm");
  }
}

// The read reports kNoRows, while the save reports its own message and does not insert a new row.
TEST_F(BusinessStoreTest, MissingRowFailsBothWays) {
  ASSERT_TRUE(db.execute("DELETE FROM business"));
  EXPECT_EQ(get_business(db).error(), kNoRows);
  auto saved = save_business(db, BusinessProfile::defaults());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Business profile no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM business"), 0);
}

// The business's own GSTIN decides intra- or inter-state tax, so it must name its state.
TEST_F(BusinessStoreTest, GstinOfAnotherStateIsRefusedAndTheRowKept) {
  auto before = rows("business");
  auto b = BusinessProfile::defaults();  // 27 Maharashtra
  b.gstin = "29AAPFU0939F1ZV";
  auto saved = save_business(db, b);
  ASSERT_FALSE(saved);
  // The state code is taken from the GSTIN's first two digits (29) and compared with the profile's
  // state (27).
  EXPECT_EQ(saved.error(), "GSTIN state code 29 does not match the state (27 Maharashtra).");
  EXPECT_EQ(rows("business"), before);
  // An empty GSTIN is not checked against the state.
  b.gstin = "";
  EXPECT_TRUE(save_business(db, b));
}

TEST_F(BusinessStoreTest, FailedSaveReturnsTheDatabaseTextAndKeepsTheRow) {
  auto before = rows("business");
  abort_on("UPDATE ON business");
  auto b = BusinessProfile::defaults();
  b.name = "Changed";
  auto saved = save_business(db, b);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "forced failure");
  // The failed save leaves the stored row exactly as it was.
  EXPECT_EQ(rows("business"), before);
}

}  // namespace
}  // namespace qv
