/*
 * Tests the customer and supplier store against a real database from the test fixture: saving,
 * reading back and updating parties, searching them, keeping per-product prices, checking a GSTIN
 * against the state, and refusing to delete a party that counted documents or money name. The
 * parameterized fixture runs each case once per kind from kKinds, which pairs the kind with its
 * tables and the exact error texts the store gives. Its helpers add parties and products and
 * collect listed names; db, count, rows and the forced-failure hooks come from the fixture. The
 * plain TESTs at the end each open their own database to check the named wrappers and the deletion
 * rules.
 */
#include "db/parties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "db/business_store.h"
#include "db_fixture.h"

namespace qv {
namespace {

// The per-kind parameter: the party and price table names used in raw SQL checks, and the store's
// exact texts for missing ids and for a party that no longer exists.
struct KindCase {
  PartyKind kind;
  const char* party_table;
  const char* price_table;
  const char* missing_ids;
  const char* gone;
};

const KindCase kKinds[] = {
    {PartyKind::Customer, "customers", "customer_prices", "Customer and product required.",
     "Customer no longer exists."},
    {PartyKind::Supplier, "suppliers", "supplier_prices", "Supplier and product required.",
     "Supplier no longer exists."},
};

// gtest finds PrintTo by argument lookup and uses it in failure messages; printing the table name
// gives a short label instead of the struct's bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.party_table; }

// Starts from Party::make so its defaults apply (state 27 Maharashtra, as the first test asserts)
// and sets only the four given fields. The blank default GSTIN is never checked against the state.
Party party(const std::string& name, const std::string& gstin = "", const std::string& phone = "",
            const std::string& city = "") {
  Party p = Party::make();
  p.name = name;
  p.gstin = gstin;
  p.phone = phone;
  p.city = city;
  return p;
}

// Customers and suppliers run the same code on twin tables, so every case runs for both.
class PartiesTest : public test::DbTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  PartyKind kind() const { return GetParam().kind; }
  // On failure this records a non-fatal failure and returns 0, which the price calls treat as a
  // missing id, so later steps fail plainly instead of touching another row.
  int64_t add(const Party& p) {
    auto id = save_party(db, kind(), p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // The id comes from the connection's last insert, so nothing may write between the INSERT and
  // this read.
  int64_t add_product(const std::string& name) {
    auto r = db.execute("INSERT INTO products (name) VALUES (?1)", name);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // Keeps the store's list order, which the search test checks for the empty search; on error the
  // result is empty and a failure is recorded.
  std::vector<std::string> names(std::string_view search) {
    std::vector<std::string> out;
    auto list = list_parties(db, kind(), search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& p : *list) out.push_back(p.name);
    }
    return out;
  }
  std::string table() const { return GetParam().party_table; }
  std::string prices() const { return GetParam().price_table; }
};

TEST_P(PartiesTest, SavedPartyReadsBackAndUpdatesInPlace) {
  Party p = Party::make();
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.state_code, "27");
  EXPECT_EQ(p.state_name, "Maharashtra");
  p.name = "  Kaveri Agencies ";  // stored as held, untrimmed
  p.gstin = "29ABCDE1234F1Z5";
  p.address = "4th Cross, Jayanagar";
  p.city = "Bengaluru";
  p.state_code = "29";
  p.state_name = "Karnataka";
  p.pincode = "560041";
  p.phone = "080-2345";
  p.email = "kaveri@example.in";
  p.notes = "Pays by cheque";
  auto id = save_party(db, kind(), p);
  ASSERT_TRUE(id) << id.error();
  ASSERT_GT(*id, 0);

  auto back = get_party(db, kind(), *id);
  ASSERT_TRUE(back) << back.error();
  // The saved id is copied in so the field comparison below also covers the id.
  p.id = *id;
  auto texts = [](const Party& x) {
    return std::vector<std::string>{std::to_string(x.id), x.name, x.gstin, x.address, x.city, x.state_code,
                                    x.state_name, x.pincode, x.phone, x.email, x.notes};
  };
  EXPECT_EQ(texts(*back), texts(p));

  p.city = "Mysuru";
  auto again = save_party(db, kind(), p);
  ASSERT_TRUE(again) << again.error();
  // A save with a nonzero id updates that row and returns the same id; the count of 1 shows that
  // no second row was inserted.
  EXPECT_EQ(*again, *id);
  EXPECT_EQ(get_party(db, kind(), *id)->city, "Mysuru");
  EXPECT_EQ(count("SELECT COUNT(*) FROM " + table()), 1);
}

TEST_P(PartiesTest, UpdateOfADeletedPartyIsRefused) {
  int64_t id = add(party("Gone Ltd"));
  ASSERT_TRUE(delete_party(db, kind(), id));
  // A missing row is reported as the kNoRows error, not as an empty result.
  EXPECT_EQ(get_party(db, kind(), id).error(), kNoRows);
  Party p = party("Gone Ltd");
  p.id = id;
  auto saved = save_party(db, kind(), p);
  // An update whose row is gone fails with the kind's "no longer exists" text, and the count below
  // shows it was not turned into an insert.
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), GetParam().gone);
  EXPECT_EQ(count("SELECT COUNT(*) FROM " + table()), 0);
  EXPECT_TRUE(delete_party(db, kind(), id));  // deleting what is not there succeeds
}

TEST_P(PartiesTest, SearchBindsTheTextUnchangedAndListsByNameIgnoringCase) {
  add(party("Zeta Traders", "", "", "Nagpur"));
  add(party("alpha stores", "27AAACA1111A1Z1", "", ""));
  add(party("Acme", "", "98227", ""));
  add(party("acme", "", "", "MUMBAI"));
  add(party("Beta 27", "", "", ""));
  add(party("", "", "", ""));  // nothing for "_" to match
  add(party("Ä-Handel", "", "", ""));
  add(party("100% Cotton", "", "", ""));

  auto all = names("");
  // Eight parties, the nameless one included.
  ASSERT_EQ(all.size(), 8u);
  // The expected order folds ASCII case and then compares bytes, so the empty name comes first,
  // "100% Cotton" second, and the non-ASCII "Ä-Handel" after "Zeta Traders".
  EXPECT_EQ(all[0], "");
  EXPECT_EQ(all[1], "100% Cotton");
  // acme and Acme sort next to each other, in either order: the name is the only key.
  EXPECT_EQ(std::vector<std::string>(all.begin() + 4, all.end()),
            (std::vector<std::string>{"alpha stores", "Beta 27", "Zeta Traders", "Ä-Handel"}));
  EXPECT_TRUE((all[2] == "Acme" && all[3] == "acme") || (all[2] == "acme" && all[3] == "Acme"));

  struct Case {
    const char* search;
    std::vector<std::string> found;
  };
  // A search matches name, GSTIN, phone or city anywhere in the text, and "_" and "%" keep their
  // wildcard meaning. For example "_" matches any party with a non-empty field, so only the blank
  // party is left out and 7 names remain.
  const Case cases[] = {
      {"27", {"alpha stores", "Acme", "Beta 27"}},   // GSTIN, phone, name
      {"mumbai", {"acme"}},                          // city, ASCII case folded
      {"ZETA", {"Zeta Traders"}},
      {"nag", {"Zeta Traders"}},
      {"_", {"100% Cotton", "Acme", "acme", "alpha stores", "Beta 27", "Zeta Traders", "Ä-Handel"}},
      {"m_e", {}},
      {"c_e", {"Acme", "acme"}},                     // "_" is one character
      {"0%C", {"100% Cotton"}},                      // "%" is any run
      {" acme", {}},                                 // not trimmed
      {"ä", {}},                                     // no folding outside ASCII
      {"Ä", {"Ä-Handel"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    auto got = names(c.search);
    // Both sides are sorted because the store's order puts Acme and acme in either order.
    std::sort(got.begin(), got.end());
    auto want = c.found;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_P(PartiesTest, PriceIsUpsertedPerPairAndReadBack) {
  int64_t party_id = add(party("Kaveri"));
  int64_t rice = add_product("rice");
  int64_t atta = add_product("Atta");
  int64_t zinc = add_product("Zinc sheet");

  // No price yet reads as an empty result, not as 0.
  EXPECT_FALSE(party_price(db, kind(), party_id, rice));
  ASSERT_TRUE(set_party_price(db, kind(), party_id, rice, 120));
  ASSERT_TRUE(set_party_price(db, kind(), party_id, rice, 95));
  // The second set replaced the first, so the pair still has one row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM " + prices()), 1);
  EXPECT_EQ(party_price(db, kind(), party_id, rice), 95.0);

  ASSERT_TRUE(set_party_price(db, kind(), party_id, atta, 0));  // 0 is a price, not "none"
  EXPECT_EQ(party_price(db, kind(), party_id, atta), 0.0);
  ASSERT_TRUE(set_party_price(db, kind(), party_id, zinc, 10.005));  // stored exactly as given
  // Exact == on 10.005: the double is read back unchanged.
  EXPECT_EQ(party_price(db, kind(), party_id, zinc), 10.005);
  ASSERT_TRUE(db.execute("UPDATE " + prices() + " SET unit_price = 7 WHERE product_id = ?1", zinc));
  EXPECT_EQ(party_price(db, kind(), party_id, zinc), 7.0);  // a whole number reads as itself

  auto list = list_party_prices(db, kind(), party_id);
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> got;
  for (const auto& p : *list) {
    EXPECT_EQ(p.party_id, party_id);
    // to_string writes six decimals and the first four characters are kept, so 95 gives "95.0", 0
    // gives "0.00" and 7 gives "7.00". The expected order is by product name, ignoring case.
    got.push_back(p.product_name + "=" + std::to_string(p.unit_price).substr(0, 4));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Atta=0.00", "rice=95.0", "Zinc sheet=7.00"}));
  // An unknown party lists no prices rather than failing.
  EXPECT_TRUE(list_party_prices(db, kind(), party_id + 100)->empty());

  ASSERT_TRUE(delete_party_price(db, kind(), party_id, rice));
  ASSERT_TRUE(delete_party_price(db, kind(), party_id, rice));  // no row: still fine
  EXPECT_FALSE(party_price(db, kind(), party_id, rice));

  // A product's or the party's deletion takes its prices with it.
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", atta));
  EXPECT_FALSE(party_price(db, kind(), party_id, atta));
  // The one price left is zinc's: rice was deleted above and atta went with its product.
  EXPECT_EQ(list_party_prices(db, kind(), party_id)->size(), 1u);
  ASSERT_TRUE(delete_party(db, kind(), party_id));
  // Deleting the party removed every price row of its kind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM " + prices()), 0);
}

TEST_P(PartiesTest, PriceRefusals) {
  int64_t party_id = add(party("Kaveri"));
  int64_t rice = add_product("rice");
  struct Case {
    int64_t party;
    int64_t product;
    double price;
    std::string error;
  };
  // party_id + 50 and rice + 50 are ids the fresh database has not handed out, standing for rows
  // deleted after they were picked.
  const Case cases[] = {
      {party_id, 0, -5, GetParam().missing_ids},  // ids are checked before the price
      {0, rice, 10, GetParam().missing_ids},
      {-1, rice, 10, GetParam().missing_ids},
      {party_id, rice, -1, "Price cannot be negative."},
      // A party or product deleted since it was picked is named in the user's words.
      {party_id + 50, rice, 10, GetParam().gone},
      {party_id, rice + 50, 10, kPriceProductGone},
  };
  for (const auto& c : cases) {
    auto r = set_party_price(db, kind(), c.party, c.product, c.price);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
  // None of the refused writes stored a row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM " + prices()), 0);
  // A price for missing ids is "none", without a read.
  EXPECT_FALSE(party_price(db, kind(), 0, rice));
  EXPECT_FALSE(party_price(db, kind(), party_id, -3));
}

// A GSTIN names the state it was issued in; one of another state would bill CGST + SGST where
// IGST is owed, so the store refuses it on insert and on update and writes nothing.
TEST_P(PartiesTest, GstinOfAnotherStateIsRefusedAndNothingIsWritten) {
  // A GSTIN's first two characters are compared with the party's state_code. For example,
  // "29ABCDE1234F1Z5" against the default 27 is refused with a text naming both the 29 and "27
  // Maharashtra".
  int64_t id = add(party("Kaveri"));  // blank GSTIN: allowed
  add(party("Pune Traders", "27ABCDE1234F1Z5"));
  // A snapshot of every party row, compared after both refusals.
  const auto before = rows(table());

  Party fresh = party("Blr Traders", "29ABCDE1234F1Z5");  // state stays 27 Maharashtra
  auto inserted = save_party(db, kind(), fresh);
  ASSERT_FALSE(inserted);
  EXPECT_EQ(inserted.error(), "GSTIN state code 29 does not match the state (27 Maharashtra).");

  Party moved = party("Kaveri", "27ABCDE1234F1Z5");
  moved.id = id;
  moved.state_code = "07";
  moved.state_name = "Delhi";
  auto updated = save_party(db, kind(), moved);
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error(), "GSTIN state code 27 does not match the state (07 Delhi).");
  EXPECT_EQ(rows(table()), before);

  // With 07 the GSTIN matches Delhi, so the same update that was refused now succeeds.
  moved.gstin = "07ABCDE1234F1Z5";
  EXPECT_TRUE(save_party(db, kind(), moved));
}

TEST_P(PartiesTest, FailedWritesReturnTheDatabaseTextAndChangeNothing) {
  int64_t party_id = add(party("Kaveri"));
  int64_t rice = add_product("rice");
  ASSERT_TRUE(set_party_price(db, kind(), party_id, rice, 50));
  auto parties_before = rows(table());
  auto prices_before = rows(prices());

  // abort_on makes that kind of statement on that table fail with "forced failure", which the
  // store returns as its error. stop_aborting is called between steps so only one kind of
  // statement fails at a time.
  abort_on("INSERT ON " + table());
  EXPECT_EQ(save_party(db, kind(), party("New")).error(), "forced failure");
  stop_aborting();
  abort_on("UPDATE ON " + table());
  Party p = party("Renamed");
  p.id = party_id;
  EXPECT_EQ(save_party(db, kind(), p).error(), "forced failure");
  stop_aborting();
  abort_on("UPDATE ON " + prices());
  EXPECT_EQ(set_party_price(db, kind(), party_id, rice, 60).error(), "forced failure");
  // The failed update left the earlier price of 50.
  EXPECT_EQ(party_price(db, kind(), party_id, rice), 50.0);
  stop_aborting();
  abort_on("DELETE ON " + prices());
  EXPECT_EQ(delete_party_price(db, kind(), party_id, rice).error(), "forced failure");
  // Deleting the party also has to delete its price rows, and that DELETE on the price table is
  // what fails here.
  EXPECT_EQ(delete_party(db, kind(), party_id).error(), "forced failure");  // the cascade fails too
  stop_aborting();

  // Whole-table snapshots, so any part of a write left by a failed statement would show as a
  // difference.
  EXPECT_EQ(rows(table()), parties_before);
  EXPECT_EQ(rows(prices()), prices_before);
}

// The name generator returns party_table, so each test is reported once for customers and once for
// suppliers.
INSTANTIATE_TEST_SUITE_P(BothKinds, PartiesTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.party_table); });

// Every store that checks a GSTIN against a state reads it trimmed; "URP" (unregistered), a
// blank GSTIN and a record without a state are not checked at all.
TEST(GstinStateCheck, TrimmedGstinUnregisteredAndStatelessRecordsPassInEveryStore) {
  // TempEnv gives open_database a fresh place, so this test's rows start empty.
  test::TempEnv env;
  auto db = open_database();
  ASSERT_TRUE(db) << db.error();
  using Save = std::function<Result<int64_t>(const std::string& gstin, const std::string& code)>;
  // Three savers with one signature, so every case runs against the customer, supplier and
  // business stores. save_business returns no id, so the business saver returns 1 after QV_CHECK
  // has passed on any error.
  const std::pair<const char*, Save> stores[] = {
      {"customer", [&](const std::string& g, const std::string& code) {
         Party p = party("Acme", g);
         p.state_code = code;
         return save_customer(*db, p);
       }},
      {"supplier", [&](const std::string& g, const std::string& code) {
         Party p = party("Acme", g);
         p.state_code = code;
         return save_supplier(*db, p);
       }},
      {"business", [&](const std::string& g, const std::string& code) -> Result<int64_t> {
         BusinessProfile b = BusinessProfile::defaults();
         b.gstin = g;
         b.state_code = code;
         QV_CHECK(save_business(*db, b));
         return 1;
       }},
  };
  struct Case {
    const char* gstin;
    const char* code;
    const char* error;  // nullptr: stored
  };
  // Spaces around the GSTIN or the code are trimmed before the compare, so " 27 " matches "27". A
  // blank or all-space code skips the check. The last case is refused with "27 Maharashtra"
  // because state_name keeps its default value in every store.
  const Case cases[] = {
      {"  27AAAAA0000A1Z5  ", "27", nullptr},
      {"27AAAAA0000A1Z5", " 27 ", nullptr},
      {"URP", "27", nullptr},
      {" URP ", "27", nullptr},
      {"29AAAAA0000A1Z5", "", nullptr},
      {"29AAAAA0000A1Z5", "  ", nullptr},
      {"   ", "27", nullptr},
      {"  29AAAAA0000A1Z5", "27", "GSTIN state code 29 does not match the state (27 Maharashtra)."},
  };
  for (const auto& [store, save] : stores) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(store) + " [" + c.gstin + "] state [" + c.code + "]");
      auto saved = save(c.gstin, c.code);
      if (!c.error) {
        EXPECT_TRUE(saved) << saved.error();
      } else {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), c.error);
      }
    }
  }
}

TEST(PartyNamedOperations, CustomerAndSupplierFormsReachTheirOwnTables) {
  test::TempEnv env;
  auto db = open_database();
  ASSERT_TRUE(db) << db.error();
  auto c = save_customer(*db, party("Cust"));
  auto s = save_supplier(*db, party("Supp"));
  ASSERT_TRUE(c && s);
  ASSERT_TRUE(db->execute("INSERT INTO products (name) VALUES ('rice')"));
  int64_t rice = db->last_insert_rowid();
  ASSERT_TRUE(set_customer_price(*db, *c, rice, 11));
  ASSERT_TRUE(set_supplier_price(*db, *s, rice, 9));
  EXPECT_EQ(get_customer(*db, *c)->name, "Cust");
  EXPECT_EQ(get_supplier(*db, *s)->name, "Supp");
  EXPECT_EQ(list_customers(*db, "")->size(), 1u);
  // Suppliers are searched in their own table, so the customer "Cust" is not found there.
  EXPECT_EQ(list_suppliers(*db, "Cust")->size(), 0u);
  EXPECT_EQ(customer_price(*db, *c, rice), 11.0);
  EXPECT_EQ(supplier_price(*db, *s, rice), 9.0);
  EXPECT_EQ(list_customer_prices(*db, *c)->at(0).unit_price, 11.0);
  EXPECT_EQ(list_supplier_prices(*db, *s)->at(0).unit_price, 9.0);
  ASSERT_TRUE(delete_customer_price(*db, *c, rice));
  EXPECT_FALSE(customer_price(*db, *c, rice));
  // Deleting the customer's price leaves the supplier's price for the same product.
  EXPECT_EQ(supplier_price(*db, *s, rice), 9.0);
  ASSERT_TRUE(delete_supplier(*db, *s));
  // Deleting the supplier leaves the customer, though both were saved under ids from separate
  // tables.
  EXPECT_EQ(get_customer(*db, *c)->name, "Cust");
  ASSERT_TRUE(delete_customer(*db, *c));
  EXPECT_TRUE(list_customers(*db, "")->empty());
}

TEST(PartyDeletion, DocumentsKeepTheirCopiedDetails) {
  test::TempEnv env;
  auto opened = open_database();
  ASSERT_TRUE(opened) << opened.error();
  Db& db = *opened;
  Party kaveri = party("Kaveri", "29ABCDE1234F1Z5");
  kaveri.state_code = "29";
  kaveri.state_name = "Karnataka";
  auto cust = save_customer(db, kaveri);
  ASSERT_TRUE(cust);
  ASSERT_TRUE(db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_id, customer_name, customer_gstin) "
                         "VALUES ('INV-0001', '2025-01-01', ?1, 'Kaveri', '29ABCDE1234F1Z5')",
                         *cust));
  // A note of the other side names the same id without holding the customer.
  ASSERT_TRUE(db.execute("INSERT INTO credit_debit_notes (note_no, note_date, kind, party_id, status) "
                         "VALUES ('DN-0001', '2025-01-02', 'PurchaseDebit', ?1, 'Finalized')",
                         *cust));
  ASSERT_TRUE(delete_customer(db, *cust));
  // The invoice loses its link to the deleted customer (customer_id becomes NULL) but keeps the
  // name and GSTIN copied into it.
  auto inv = db.query_row("SELECT customer_id IS NULL, customer_name, customer_gstin FROM invoices");
  ASSERT_TRUE(inv) << inv.error();
  EXPECT_EQ(inv->col_int(0).value_or(-1), 1);
  EXPECT_EQ(inv->col_text(1).value_or("?"), "Kaveri");
  EXPECT_EQ(inv->col_text(2).value_or("?"), "29ABCDE1234F1Z5");
  EXPECT_EQ(db.query_int("SELECT party_id FROM credit_debit_notes").value_or(-1), *cust);
}

// A party that a counted document or a payment names is kept, with the reason; what names it
// only as a draft, an offer or a plan, or belongs to the other side, lets it go.
TEST(PartyDeletion, APartyThatCountedDocumentsOrMoneyNameStays) {
  // Each row is an SQL insert with the party's id bound as ?1. A refusal is the exact text
  // expected, or nullptr when the delete should succeed.
  struct Case {
    PartyKind kind;
    std::vector<std::string> rows;  // ?1 = the party id
    const char* refusal;            // nullptr: deleted
  };
  const std::string invoice = "INSERT INTO invoices (invoice_no, invoice_date, customer_id, status) VALUES ";
  const std::string bill = "INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, status) VALUES ";
  const std::string note = "INSERT INTO credit_debit_notes (note_no, note_date, party_id, kind, status) VALUES ";
  const std::string money = "INSERT INTO payments (entry_date, party_id, kind) VALUES ";
  // The refusal counts each named kind and status with a singular or plural noun, e.g. "1
  // finalized invoice and 2 receipts". What belongs to the other side does not count: a 'Payment'
  // or a PurchaseDebit note for a customer, a 'Receipt' or a SalesCredit note for a supplier.
  // Drafts, quotations, challans, templates and orders do not count either.
  const Case cases[] = {
      {PartyKind::Customer,
       {invoice + "('INV-1', '2025-01-01', ?1, 'Finalized')", money + "('2025-01-02', ?1, 'Receipt')",
        money + "('2025-01-03', ?1, 'Receipt')"},
       "Acme Traders stays: 1 finalized invoice and 2 receipts name this customer."},
      {PartyKind::Customer, {invoice + "('INV-1', '2025-01-01', ?1, 'Cancelled')"},
       "Acme Traders stays: 1 cancelled invoice names this customer."},
      {PartyKind::Customer,
       {note + "('CN-1', '2025-01-01', ?1, 'SalesCredit', 'Finalized')",
        note + "('DN-1', '2025-01-01', ?1, 'SalesDebit', 'Cancelled')"},
       "Acme Traders stays: 1 finalized credit/debit note and 1 cancelled credit/debit note name this customer."},
      {PartyKind::Customer,
       {invoice + "('INV-1', '2025-01-01', ?1, 'Draft')", note + "('CN-1', '2025-01-01', ?1, 'SalesCredit', 'Draft')",
        note + "('DN-1', '2025-01-01', ?1, 'PurchaseDebit', 'Finalized')", money + "('2025-01-02', ?1, 'Payment')",
        "INSERT INTO quotations (quote_no, quote_date, valid_until, customer_id) VALUES ('QT-1', '2025-01-01', "
        "'2025-01-31', ?1)",
        "INSERT INTO delivery_challans (challan_no, challan_date, customer_id) VALUES ('DC-1', '2025-01-01', ?1)",
        "INSERT INTO recurring_invoices (title, next_run, customer_id) VALUES ('Rent', '2025-02-01', ?1)"},
       nullptr},
      {PartyKind::Supplier,
       {bill + "('PUR-1', '2025-01-01', ?1, 'Finalized')", bill + "('PUR-2', '2025-01-01', ?1, 'Cancelled')",
        bill + "('PUR-3', '2025-01-01', ?1, 'Cancelled')", money + "('2025-01-02', ?1, 'Payment')"},
       "Acme Traders stays: 1 finalized purchase bill, 2 cancelled purchase bills and 1 payment name this supplier."},
      {PartyKind::Supplier, {note + "('DN-1', '2025-01-01', ?1, 'PurchaseCredit', 'Finalized')"},
       "Acme Traders stays: 1 finalized credit/debit note names this supplier."},
      {PartyKind::Supplier,
       {bill + "('PUR-1', '2025-01-01', ?1, 'Draft')", money + "('2025-01-02', ?1, 'Receipt')",
        note + "('CN-1', '2025-01-01', ?1, 'SalesCredit', 'Finalized')",
        "INSERT INTO purchase_orders (po_no, po_date, supplier_id) VALUES ('PO-1', '2025-01-01', ?1)"},
       nullptr},
  };
  // Only labels the cases in failure traces.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(n++));
    // Each case gets its own environment and database, so rows from one case are never counted in
    // the next.
    test::TempEnv env;
    auto opened = open_database();
    ASSERT_TRUE(opened) << opened.error();
    Db& db = *opened;
    auto id = save_party(db, c.kind, party("Acme Traders"));
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(db.execute("INSERT INTO products (name) VALUES ('rice')"));
    // A price row is stored so that a refused delete can be shown to have kept it.
    ASSERT_TRUE(set_party_price(db, c.kind, *id, db.last_insert_rowid(), 10));
    for (const std::string& row : c.rows) ASSERT_TRUE(db.execute(row, *id)) << row;
    auto deleted = delete_party(db, c.kind, *id);
    if (c.refusal) {
      ASSERT_FALSE(deleted);
      EXPECT_EQ(deleted.error(), c.refusal);
      // A refused delete leaves the party readable, together with its price.
      EXPECT_TRUE(get_party(db, c.kind, *id));
      EXPECT_EQ(list_party_prices(db, c.kind, *id)->size(), 1u) << "a refused delete removes nothing";
    } else {
      ASSERT_TRUE(deleted) << deleted.error();
      EXPECT_FALSE(get_party(db, c.kind, *id));
    }
  }
}

}  // namespace
}  // namespace qv
