/*
 * Tests the payment store: saving receipts and payments with their document allocations, reading
 * them back, listing them, deleting them, and totalling what is set against each document. The
 * fixture makes party 3 on both sides with nine finalized documents of each kind, and its helpers
 * build allocations and payments against them. expect_save and the SaveChecks loop take a
 * whole-database snapshot before each refused save and require it unchanged afterwards. Cases run
 * in order on the state that earlier saves leave behind, so a case's outcome can depend on the
 * cases above it.
 */
#include "db/payments.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "money_identity.h"
#include "platform/clock.h"
#include "store_checks.h"

namespace qv {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

class PaymentsTest : public test::StoreTest {
 protected:
  // A customer and a supplier, Sharma Traders both, and nine Finalized invoices and purchase
  // bills of ₹10000 each of theirs with ids 1 to 9: the documents the allocations below name.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(db.execute("INSERT INTO customers (id, name) VALUES (3, 'Sharma Traders')"));
    ASSERT_TRUE(db.execute("INSERT INTO suppliers (id, name) VALUES (3, 'Sharma Traders')"));
    // Invoices and purchase bills share ids 1 to 9, so alloc(amount, id, kind) names a document of
    // either kind by the same number, and the kind alone decides which table is meant.
    for (int id = 1; id <= 9; ++id) {
      ASSERT_TRUE(db.execute("INSERT INTO invoices (id, invoice_no, invoice_date, customer_id, customer_name, status, "
                             "grand_total) VALUES (?1, 'INV-' || ?1, '2026-01-01', 3, 'Sharma Traders', "
                             "'Finalized', 10000)",
                             id));
      ASSERT_TRUE(db.execute("INSERT INTO purchase_bills (id, bill_no, bill_date, supplier_id, supplier_name, status, "
                             "grand_total) VALUES (?1, 'PUR-' || ?1, '2026-01-01', 3, 'Sharma Traders', "
                             "'Finalized', 10000)",
                             id));
    }
  }
  // The document number is always "INV-" plus the id, whatever the kind. SaveAndReadBack reads
  // "INV-4" back for purchase bill 4, so the stored doc_no is the text given, not one looked up.
  static PaymentAllocation alloc(double amount, int64_t doc_id = 1, const char* kind = kInvoiceDocKind) {
    PaymentAllocation a;
    a.doc_kind = kind;
    a.doc_id = doc_id;
    a.doc_no = "INV-" + std::to_string(doc_id);
    a.amount = amount;
    return a;
  }
  // Party 3 matches the fixture's customer and supplier. The kind stays as Payment::make leaves it
  // (Receipt), so callers set PaymentKind::Payment for supplier-side entries.
  static Payment receipt(double amount, std::vector<PaymentAllocation> allocations = {}) {
    Payment p = Payment::make();
    p.entry_date = year(2026) / month(2) / day(10);
    p.party_id = 3;
    p.party_name = "Sharma Traders";
    p.amount = amount;
    p.allocations = std::move(allocations);
    return p;
  }
  // On failure this records a non-fatal failure and returns 0, so the test carries on. 0 is also
  // the id an unsaved Payment carries.
  int64_t saved(const Payment& p) {
    auto id = save_payment(db, p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Saved when `error` is null; otherwise refused with that text and nothing written.
  void expect_save(const Payment& p, const char* error) {
    // The snapshot is taken before the call, so a refusal can be shown to have written nothing.
    const auto before = whole_database();
    auto r = save_payment(db, p);
    if (!error) {
      EXPECT_TRUE(r) << r.error();
      return;
    }
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), error);
    EXPECT_EQ(whole_database(), before);
  }
  // Each row reads payment_id:doc_kind:doc_id:amount in insertion order. The amount column prints
  // as a real, so 80 appears as "80.0".
  std::vector<std::string> stored_allocations() {
    return column("SELECT payment_id || ':' || doc_kind || ':' || doc_id || ':' || amount FROM payment_allocations "
                  "ORDER BY id");
  }
};

TEST_F(PaymentsTest, NewPaymentStartsAsACashReceiptOfToday) {
  // The clock is pinned only around Payment::make and released at once, so no later step sees the
  // fixed day.
  set_fixed_now(LocalDateTime{year(2026) / month(4) / day(9), 10, 0, 0});
  Payment p = Payment::make();
  set_fixed_now(std::nullopt);
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.kind, PaymentKind::Receipt);
  EXPECT_EQ(p.entry_date, year(2026) / month(4) / day(9));
  EXPECT_EQ(p.mode, "Cash");
  EXPECT_FALSE(p.party_id);
  EXPECT_EQ(p.amount, 0);
  EXPECT_TRUE(p.allocations.empty());
}

TEST_F(PaymentsTest, SaveAndReadBack) {
  // The 0 allocation sits between two positive ones, which shows that dropping it keeps the order
  // of the rest.
  Payment p = receipt(1500.5, {alloc(1000, 4, kPurchaseDocKind), alloc(0, 5, kPurchaseDocKind),
                                alloc(500.5, 6, kPurchaseDocKind)});
  p.kind = PaymentKind::Payment;
  p.mode = "UPI";
  p.reference = "UTR 99";
  // The leading and trailing spaces must survive the round trip: notes are not trimmed.
  p.notes = "  kept as typed ";
  int64_t id = saved(p);

  auto back = get_payment(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->id, id);
  EXPECT_EQ(back->kind, PaymentKind::Payment);
  EXPECT_EQ(back->entry_date, p.entry_date);
  EXPECT_EQ(back->party_id, 3);
  EXPECT_EQ(back->party_name, "Sharma Traders");
  EXPECT_EQ(back->amount, 1500.5);
  EXPECT_EQ(back->mode, "UPI");
  EXPECT_EQ(back->reference, "UTR 99");
  EXPECT_EQ(back->notes, "  kept as typed ");
  ASSERT_EQ(back->allocations.size(), 2u);  // the allocation of 0 is not stored
  EXPECT_EQ(back->allocations[0].payment_id, id);
  EXPECT_EQ(back->allocations[0].doc_no, "INV-4");
  // Index 1 is the 500.5 row because the 0 row in the middle was dropped.
  EXPECT_EQ(back->allocations[1].amount, 500.5);

  // A second save replaces the allocations with new rows; an empty list removes them.
  int64_t first_alloc = back->allocations[0].id;
  // Saving the read-back form, whose id is set, updates the same payment instead of adding one.
  EXPECT_EQ(saved(*back), id);
  auto again = payment_allocations_of(db, id);
  ASSERT_TRUE(again) << again.error();
  ASSERT_EQ(again->size(), 2u);
  // The allocation amounts match, but the row id differs: a save deletes the old allocation rows
  // and inserts new ones.
  EXPECT_NE((*again)[0].id, first_alloc);
  EXPECT_EQ((*again)[0].amount, 1000);
  back->allocations.clear();
  EXPECT_EQ(saved(*back), id);
  EXPECT_TRUE(payment_allocations_of(db, id)->empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM payments"), 1);
}

TEST_F(PaymentsTest, SaveChecks) {
  struct Case {
    const char* name;
    std::string party;
    double amount;
    std::vector<double> allocations;
    const char* error;  // nullptr: saved
  };
  // NaN is refused with the same message as zero or a negative amount.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Worked limits: 100 against 100.04 passes, but 100.06 and 100.051 are refused. The 100.051
  // message prints 100.05, so the check uses the unrounded sum. In {200, -150} the negative is
  // left out, giving 200. A zero amount reports the amount message before its 500 allocation is
  // looked at.
  const std::vector<Case> cases = {
      {"blank party", " \t ", 100, {}, "Select a party."},
      {"zero amount", "A", 0, {500}, "Amount must be greater than zero."},
      {"negative amount", "A", -5, {}, "Amount must be greater than zero."},
      {"amount not a number", "A", nan, {}, "Amount must be greater than zero."},
      {"within five paise", "A", 100, {100.04}, nullptr},
      {"six paise over", "A", 100, {100.06}, "Allocations (100.06) exceed payment amount (100.00)."},
      {"compared unrounded", "A", 100, {100.051}, "Allocations (100.05) exceed payment amount (100.00)."},
      {"split over", "A", 100, {60, 40.06}, "Allocations (100.06) exceed payment amount (100.00)."},
      {"a negative makes no room", "A", 100, {200, -150}, "Allocations (200.00) exceed payment amount (100.00)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Payment p = receipt(c.amount);
    p.party_name = c.party;
    // Every allocation here names invoice 1, which is finalized, belongs to party 3 and can take
    // ₹10000.
    for (double a : c.allocations) p.allocations.push_back(alloc(a));
    auto before = whole_database();
    auto r = save_payment(db, p);
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(whole_database(), before);
    } else {
      EXPECT_TRUE(r) << r.error();
    }
  }

  // The party may be named by text alone.
  Payment walk_in = receipt(10);
  walk_in.party_id = std::nullopt;
  walk_in.party_name = "Walk-in";
  int64_t id = saved(walk_in);
  EXPECT_FALSE(get_payment(db, id)->party_id);

  // Only allocations above 0 are stored; a negative one neither counts nor is kept.
  ASSERT_TRUE(db.execute("DELETE FROM payment_allocations"));
  // 80 + 20 = 100 fits the amount exactly. The -30 row neither counts toward that sum nor gets
  // stored.
  int64_t mixed = saved(receipt(100, {alloc(80, 7), alloc(-30, 8), alloc(20, 9)}));
  EXPECT_EQ(stored_allocations(), (std::vector<std::string>{std::to_string(mixed) + ":invoice:7:80.0",
                                                            std::to_string(mixed) + ":invoice:9:20.0"}));
}

// A payment never sets more against a document than it still owes, nor money against a
// document of another side, status or party, nor for a party that is gone: each refused with
// nothing written, and every party's ageing, balance and ledger still agree afterwards.
TEST_F(PaymentsTest, SaveRefusesWhatTheDocumentsCannotTake) {
  // Inserts a party by name and returns the rowid SQLite gave it.
  auto party = [&](const char* table, const char* name) {
    EXPECT_TRUE(db.execute(std::string("INSERT INTO ") + table + " (name) VALUES (?1)", name));
    return db.last_insert_rowid();
  };
  const Id acme = party("customers", "Acme Traders");
  const Id bharat = party("customers", "Bharat Stores");
  const Id deccan = party("suppliers", "Deccan Metals");
  const Id konkan = party("suppliers", "Konkan Mills");
  // These parties are created and then deleted, so their ids name no row.
  const Id gone_customer = party("customers", "Gone Traders");
  const Id gone_supplier = party("suppliers", "Gone Metals");
  ASSERT_TRUE(db.execute("DELETE FROM customers WHERE id = ?1", gone_customer));
  ASSERT_TRUE(db.execute("DELETE FROM suppliers WHERE id = ?1", gone_supplier));
  auto invoice = [&](Id id, const char* no, Id customer, const char* name, const char* status, double total) {
    ASSERT_TRUE(db.execute("INSERT INTO invoices (id, invoice_no, invoice_date, customer_id, customer_name, status, "
                           "grand_total) VALUES (?1, ?2, '2026-01-05', ?3, ?4, ?5, ?6)",
                           id, no, customer, name, status, total));
  };
  auto bill = [&](Id id, const char* no, Id supplier, const char* name, const char* status, double total) {
    ASSERT_TRUE(db.execute("INSERT INTO purchase_bills (id, bill_no, bill_date, supplier_id, supplier_name, status, "
                           "grand_total) VALUES (?1, ?2, '2026-01-05', ?3, ?4, ?5, ?6)",
                           id, no, supplier, name, status, total));
  };
  // Invoices and bills both use ids 101 and 107, so a wrong-kind allocation still finds a row and
  // must be refused by kind, not by absence.
  invoice(101, "INV-0001", acme, "Acme Traders", "Finalized", 1180);
  invoice(102, "INV-0002", acme, "Acme Traders", "Draft", 500);
  invoice(104, "INV-0004", acme, "Acme Traders", "Finalized", 1000);
  invoice(107, "INV-0007", bharat, "Bharat Stores", "Finalized", 500);
  bill(101, "PUR-0001", deccan, "Deccan Metals", "Finalized", 1180);
  bill(103, "PUR-0003", deccan, "Deccan Metals", "Draft", 500);
  bill(107, "PUR-0007", konkan, "Konkan Mills", "Finalized", 500);
  struct Entry {
    PaymentKind kind;
    OptionalId party;
    const char* name;
  };
  const Entry from_acme{PaymentKind::Receipt, acme, "Acme Traders"};
  const Entry to_deccan{PaymentKind::Payment, deccan, "Deccan Metals"};
  auto entry = [&](const Entry& e, double amount, std::vector<PaymentAllocation> allocations) {
    Payment p = receipt(amount, std::move(allocations));
    p.kind = e.kind;
    p.party_id = e.party;
    p.party_name = e.name;
    return p;
  };
  // Replaces alloc's "INV-" number with the given one, which the refusal messages quote.
  auto on = [](const char* kind, Id doc, const char* no, double amount) {
    PaymentAllocation a = alloc(amount, doc, kind);
    a.doc_no = no;
    return a;
  };
  const char* inv = kInvoiceDocKind;
  const char* pur = kPurchaseDocKind;
  // Others have set 1062 against each of INV-0001 and PUR-0001: 118 is left of each.
  saved(entry(from_acme, 1062, {on(inv, 101, "INV-0001", 1062)}));
  saved(entry(to_deccan, 1062, {on(pur, 101, "PUR-0001", 1062)}));

  struct Case {
    const char* what;
    Payment payment;
    const char* error;  // nullptr: saved
  };
  // Worked numbers: 1062 is already on INV-0001, so 1180 - 1062 = 118 is left. 1180 is refused,
  // 118.004 passes, and on PUR-0001 exactly 118 passes. Two 600 rows on INV-0004 are summed to
  // 1200 before they are compared with its 1000. A kind, status or owner mismatch is reported
  // instead of the amount check, even when the amount would fit.
  const Case cases[] = {
      {"an invoice that is gone", entry(from_acme, 100, {on(inv, 999, "INV-0099", 100)}),
       "INV-0099 no longer exists; take its row away."},
      {"a bill that is gone", entry(to_deccan, 100, {on(pur, 999, "PUR-0099", 100)}),
       "PUR-0099 no longer exists; take its row away."},
      {"a receipt against a bill", entry(from_acme, 100, {on(pur, 101, "PUR-0001", 100)}),
       "A receipt is set against invoices only."},
      {"a payment against an invoice", entry(to_deccan, 100, {on(inv, 101, "INV-0001", 100)}),
       "A payment to a supplier is set against purchase bills only."},
      {"a draft invoice", entry(from_acme, 100, {on(inv, 102, "INV-0002", 100)}),
       "INV-0002 is not finalized; money is set only against finalized documents."},
      {"a draft bill", entry(to_deccan, 100, {on(pur, 103, "PUR-0003", 100)}),
       "PUR-0003 is not finalized; money is set only against finalized documents."},
      {"another customer's invoice", entry(from_acme, 100, {on(inv, 107, "INV-0007", 100)}),
       "INV-0007 belongs to Bharat Stores, not Acme Traders."},
      {"another supplier's bill", entry(to_deccan, 100, {on(pur, 107, "PUR-0007", 100)}),
       "PUR-0007 belongs to Konkan Mills, not Deccan Metals."},
      {"above what the invoice can take", entry(from_acme, 1180, {on(inv, 101, "INV-0001", 1180)}),
       "INV-0001 can take ₹118.00 more; ₹1180.00 cannot be set against it."},
      {"above what the bill can take", entry(to_deccan, 1180, {on(pur, 101, "PUR-0001", 1180)}),
       "PUR-0001 can take ₹118.00 more; ₹1180.00 cannot be set against it."},
      {"two rows summed per document",
       entry(from_acme, 1200, {on(inv, 104, "INV-0004", 600), on(inv, 104, "INV-0004", 600)}),
       "INV-0004 can take ₹1000.00 more; ₹1200.00 cannot be set against it."},
      {"a customer that is gone", entry({PaymentKind::Receipt, gone_customer, "Gone Traders"}, 100, {}),
       "The customer Gone Traders no longer exists. Choose another customer."},
      {"a supplier that is gone", entry({PaymentKind::Payment, gone_supplier, "Gone Metals"}, 100, {}),
       "The supplier Gone Metals no longer exists. Choose another supplier."},
      {"within half a paisa of what is left", entry(from_acme, 118.004, {on(inv, 101, "INV-0001", 118.004)}),
       nullptr},
      {"what is left of the bill", entry(to_deccan, 118, {on(pur, 101, "PUR-0001", 118)}), nullptr},
      {"named by text alone", entry({PaymentKind::Receipt, std::nullopt, "Walk-in"}, 50, {}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each refused case must leave the database as it was. The two passing invoice and bill cases
    // near the end write, and their rows stay for the identity check below.
    expect_save(c.payment, c.error);
  }
  // The money-identity check runs for both values of its flag after all the saves above.
  test::expect_money_identity(db, true);
  test::expect_money_identity(db, false);
}

// An allocation the stored payment already holds, to the same document and not raised, passes
// whatever its document became (reopened, cut, moved, deleted) while the payment's kind and
// party id stay: an older book re-saves, lowers and deletes. Raising it, or changing the party
// or kind, brings every rule back.
TEST_F(PaymentsTest, AnAllocationAlreadyHeldPassesWhileItIsNotRaised) {
  // Customers 21 and 22 are extra to the fixture's party 3, and no supplier 21 exists, which the
  // "other kind" case relies on.
  ASSERT_TRUE(db.execute("INSERT INTO customers (id, name) VALUES (21, 'Acme Traders'), (22, 'Bharat Stores')"));
  ASSERT_TRUE(db.execute("INSERT INTO invoices (id, invoice_no, invoice_date, customer_id, customer_name, status, "
                         "grand_total) VALUES (201, 'INV-0201', '2026-01-05', 21, 'Acme Traders', 'Finalized', 1000)"));
  Payment stored = receipt(500, {alloc(500, 201)});
  stored.party_id = 21;
  stored.party_name = "Acme Traders";
  const int64_t id = saved(stored);
  // Since then the invoice was reopened, cut below the receipt and moved to Bharat.
  ASSERT_TRUE(db.execute("UPDATE invoices SET status = 'Draft', grand_total = 100, customer_id = 22, "
                         "customer_name = 'Bharat Stores' WHERE id = 201"));
  // Every raised or re-partied case fails first on the draft status, so one message serves them
  // all.
  const char* not_finalized = "INV-0201 is not finalized; money is set only against finalized documents.";
  struct Case {
    const char* what;
    std::function<void(Payment&)> edit;
    const char* error;  // nullptr: saved
  };
  // Each case edits a fresh read of the stored payment, and cases run in order. Once "lowered"
  // stores 300, "raised back to what it was" (500) counts as a raise and is refused. Switching the
  // kind makes party 21 be looked up as a supplier, which does not exist.
  const Case cases[] = {
      {"re-saved unchanged", [](Payment&) {}, nullptr},
      {"raised", [](Payment& p) { p.allocations[0].amount = 500.01; }, not_finalized},
      {"another party", [](Payment& p) { p.party_id = 22; }, not_finalized},
      {"no party id", [](Payment& p) { p.party_id.reset(); }, not_finalized},
      {"the other kind", [](Payment& p) { p.kind = PaymentKind::Payment; },
       "The supplier Acme Traders no longer exists. Choose another supplier."},
      {"lowered", [](Payment& p) { p.allocations[0].amount = 300; }, nullptr},
      {"raised back to what it was", [](Payment& p) { p.allocations[0].amount = 500; }, not_finalized},
      {"the invoice deleted, re-saved",
       [&](Payment&) { ASSERT_TRUE(db.execute("DELETE FROM invoices WHERE id = 201")); }, nullptr},
      {"the customer deleted, re-saved",
       [&](Payment&) { ASSERT_TRUE(db.execute("DELETE FROM customers WHERE id = 21")); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Re-reading keeps one case's edit from carrying into the next. Only successful saves change
    // what is read.
    auto form = get_payment(db, id);
    ASSERT_TRUE(form) << form.error();
    c.edit(*form);
    expect_save(*form, c.error);
  }
  // 300 is the last amount a successful save stored, from the "lowered" case.
  EXPECT_EQ(stored_allocations(), std::vector<std::string>{std::to_string(id) + ":invoice:201:300.0"});
  EXPECT_TRUE(delete_payment(db, id));
}

TEST_F(PaymentsTest, AFormOfADeletedPaymentIsNotSavedAsIfStored) {
  int64_t id = saved(receipt(100, {alloc(50)}));
  Payment form = *get_payment(db, id);
  ASSERT_TRUE(delete_payment(db, id));
  auto before = whole_database();
  // With no allocations left, nothing but the missing payment row can cause the refusal.
  form.allocations.clear();
  EXPECT_EQ(save_payment(db, form).error(), "Payment no longer exists.");
  EXPECT_EQ(whole_database(), before);

  EXPECT_EQ(get_payment(db, id).error(), kNoRows);
  EXPECT_TRUE(delete_payment(db, id));  // nothing left: no error
}

TEST_F(PaymentsTest, EveryWriteIsAllOrNothing) {
  // This stored payment with two allocations is the state that every failed write below must leave
  // untouched.
  int64_t id = saved(receipt(300, {alloc(100, 1), alloc(200, 2)}));
  auto before = whole_database();
  struct Case {
    const char* name;
    const char* event;
    const char* when;
  };
  // For a new save, the second allocation fails after the payment row and the first allocation are
  // written, so both must be taken back. For a stored save, the new amount and the removal of the
  // old allocations must be undone as well.
  const Case cases[] = {
      {"save new: second allocation", "INSERT ON payment_allocations", "NEW.doc_id = 2"},
      {"save stored: second allocation", "INSERT ON payment_allocations", "NEW.doc_id = 2"},
      {"delete: the payment row", "DELETE ON payments", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The write matching the event and condition is expected to fail with "forced failure".
    abort_on(c.event, c.when);
    const std::string name = c.name;
    if (name.starts_with("save new")) {
      EXPECT_EQ(save_payment(db, receipt(300, {alloc(100, 1), alloc(200, 2)})).error(), "forced failure");
    } else if (name.starts_with("save stored")) {
      Payment edited = *get_payment(db, id);
      edited.amount = 250;
      edited.allocations = {alloc(50, 1), alloc(200, 2)};
      EXPECT_EQ(save_payment(db, edited).error(), "forced failure");
    } else {
      EXPECT_EQ(delete_payment(db, id).error(), "forced failure");
    }
    // The abort is stopped before the snapshot comparison so that reading the database is not
    // affected by it.
    stop_aborting();
    EXPECT_EQ(whole_database(), before);
    // A failed write must not leave a transaction open for the next call.
    EXPECT_FALSE(db.in_transaction());
  }
  ASSERT_TRUE(delete_payment(db, id));
  // Deleting the payment also removes its allocation rows.
  EXPECT_EQ(count("SELECT COUNT(*) FROM payments") + count("SELECT COUNT(*) FROM payment_allocations"), 0);
}

TEST_F(PaymentsTest, ListSearchesAndOrdersLatestFirst) {
  Payment a = receipt(10, {alloc(10, 1)});
  a.party_name = "Anand";
  int64_t ia = saved(a);
  Payment b = receipt(20);
  b.kind = PaymentKind::Payment;
  b.party_name = "Bose";
  b.mode = "Bank";
  b.reference = "NEFT 5";
  // b alone has a later entry date, so it lists first. a and c share a date, and c, saved later,
  // comes before a.
  b.entry_date = year(2026) / month(3) / day(1);
  int64_t ib = saved(b);
  Payment c = receipt(30, {alloc(5, 2), alloc(25, 3)});
  c.party_name = "Chopra";
  int64_t ic = saved(c);

  auto ids = [&](std::string_view search) {
    std::vector<int64_t> out;
    auto list = list_payments(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& p : *list) out.push_back(p.id);
    }
    return out;
  };
  EXPECT_EQ(ids(""), (std::vector<int64_t>{ib, ic, ia}));
  // "rec" matches the kind text "Receipt" regardless of case. b is a Payment, so it is left out.
  EXPECT_EQ(ids("rec"), (std::vector<int64_t>{ic, ia}));  // by the kind text, any case
  // a and c keep the default mode "Cash". b's "Bank" does not match.
  EXPECT_EQ(ids("cash"), (std::vector<int64_t>{ic, ia}));
  EXPECT_EQ(ids("neft"), (std::vector<int64_t>{ib}));
  EXPECT_EQ(ids("Ch_pra"), (std::vector<int64_t>{ic}));  // "_" is a wildcard
  EXPECT_TRUE(ids("nobody").empty());

  auto list = list_payments(db, "");
  ASSERT_TRUE(list) << list.error();
  // The list loads each payment's allocations: b has none, c has 5 and 25, a has 10.
  EXPECT_TRUE((*list)[0].allocations.empty());
  ASSERT_EQ((*list)[1].allocations.size(), 2u);
  EXPECT_EQ((*list)[1].allocations[1].amount, 25);
  ASSERT_EQ((*list)[2].allocations.size(), 1u);
  EXPECT_EQ((*list)[2].allocations[0].payment_id, ia);
}

TEST_F(PaymentsTest, StoredTextsAreReadLeniently) {
  set_fixed_now(LocalDateTime{year(2026) / month(6) / day(30), 8, 0, 0});
  int64_t id = saved(receipt(10));
  // The kind 'payment', in lower case, is not read as a Payment, and 30 February is not a valid
  // date. Both fall back, the date to the pinned today.
  ASSERT_TRUE(db.execute("UPDATE payments SET kind = 'payment', entry_date = '2026-02-30', amount = 10 WHERE id = ?1",
                         id));
  auto p = get_payment(db, id);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->kind, PaymentKind::Receipt);
  EXPECT_EQ(p->entry_date, year(2026) / month(6) / day(30));
  EXPECT_EQ(p->amount, 10);  // an INTEGER reads as a number
  // Re-saving writes the fallback values back in their normal form, as the query below shows.
  ASSERT_TRUE(saved(*p));
  set_fixed_now(std::nullopt);
  EXPECT_EQ(column("SELECT kind || ' ' || entry_date FROM payments"), std::vector<std::string>{"Receipt 2026-06-30"});

  // A blob party name fails the single read and the whole list.
  ASSERT_TRUE(db.execute("UPDATE payments SET party_name = X'41' WHERE id = ?1", id));
  EXPECT_FALSE(get_payment(db, id));
  EXPECT_FALSE(list_payments(db, ""));
}

TEST_F(PaymentsTest, AllocatedAmounts) {
  saved(receipt(300, {alloc(300, 1)}));
  saved(receipt(500, {alloc(200.5, 1), alloc(40, 2)}));
  Payment to_supplier = receipt(80, {alloc(70, 2, kPurchaseDocKind), alloc(10, 1, kPurchaseDocKind)});
  to_supplier.kind = PaymentKind::Payment;
  saved(to_supplier);

  // Invoice 1 carries 300 + 200.5 = 500.5 from two receipts. Invoice 3 has nothing, and the kind
  // text must match exactly, so "Invoice" gives 0.
  EXPECT_EQ(*allocated_amount(db, "invoice", 1), 500.5);
  EXPECT_EQ(*allocated_amount(db, "invoice", 3), 0);
  EXPECT_EQ(*allocated_amount(db, "Invoice", 1), 0);
  EXPECT_EQ(*allocated_amount(db, "purchase", 2), 70);

  // Only documents that have allocations appear as keys, so invoice 3 is missing rather than 0.
  auto by_doc = allocated_amounts_by_doc(db, "invoice");
  ASSERT_TRUE(by_doc) << by_doc.error();
  EXPECT_EQ(by_doc->size(), 2u);
  EXPECT_EQ(by_doc->at(1), 500.5);
  EXPECT_EQ(by_doc->at(2), 40);
  EXPECT_FALSE(by_doc->contains(3));
  auto bills = allocated_amounts_by_doc(db, "purchase");
  ASSERT_TRUE(bills) << bills.error();
  EXPECT_EQ(bills->size(), 2u);
  EXPECT_EQ(bills->at(1), 10);

  // Allocations outlive the documents they name.
  ASSERT_TRUE(db.execute("DELETE FROM invoices WHERE id = 1"));
  EXPECT_EQ(*allocated_amount(db, "invoice", 1), 500.5);

  // Once reads of the table are denied, both totals fail, and so does get_payment, since it reads
  // the allocations with the row.
  deny_reading("payment_allocations");
  EXPECT_FALSE(allocated_amount(db, "invoice", 1));
  EXPECT_FALSE(allocated_amounts_by_doc(db, "invoice"));
  EXPECT_FALSE(get_payment(db, 1));
}

}  // namespace
}  // namespace qv
