#include "db/payments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "store_checks.h"

namespace qv {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

class PaymentsTest : public test::StoreTest {
 protected:
  static PaymentAllocation alloc(double amount, int64_t doc_id = 1, const char* kind = kInvoiceDocKind) {
    PaymentAllocation a;
    a.doc_kind = kind;
    a.doc_id = doc_id;
    a.doc_no = "INV-" + std::to_string(doc_id);
    a.amount = amount;
    return a;
  }
  static Payment receipt(double amount, std::vector<PaymentAllocation> allocations = {}) {
    Payment p = Payment::make();
    p.entry_date = year(2026) / month(2) / day(10);
    p.party_id = 3;
    p.party_name = "Sharma Traders";
    p.amount = amount;
    p.allocations = std::move(allocations);
    return p;
  }
  int64_t saved(const Payment& p) {
    auto id = save_payment(db, p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  std::vector<std::string> stored_allocations() {
    return column("SELECT payment_id || ':' || doc_kind || ':' || doc_id || ':' || amount FROM payment_allocations "
                  "ORDER BY id");
  }
};

TEST_F(PaymentsTest, NewPaymentStartsAsACashReceiptOfToday) {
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
  Payment p = receipt(1500.5, {alloc(1000, 4), alloc(0, 5), alloc(500.5, 6)});
  p.kind = PaymentKind::Payment;
  p.mode = "UPI";
  p.reference = "UTR 99";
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
  EXPECT_EQ(back->allocations[1].amount, 500.5);

  // A second save replaces the allocations with new rows; an empty list removes them.
  int64_t first_alloc = back->allocations[0].id;
  EXPECT_EQ(saved(*back), id);
  auto again = payment_allocations_of(db, id);
  ASSERT_TRUE(again) << again.error();
  ASSERT_EQ(again->size(), 2u);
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
  const double nan = std::numeric_limits<double>::quiet_NaN();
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
  int64_t mixed = saved(receipt(100, {alloc(80, 7), alloc(-30, 8), alloc(20, 9)}));
  EXPECT_EQ(stored_allocations(), (std::vector<std::string>{std::to_string(mixed) + ":invoice:7:80.0",
                                                            std::to_string(mixed) + ":invoice:9:20.0"}));
}

TEST_F(PaymentsTest, AFormOfADeletedPaymentIsNotSavedAsIfStored) {
  int64_t id = saved(receipt(100, {alloc(50)}));
  Payment form = *get_payment(db, id);
  ASSERT_TRUE(delete_payment(db, id));
  auto before = whole_database();
  form.allocations.clear();
  EXPECT_EQ(save_payment(db, form).error(), "Payment no longer exists.");
  EXPECT_EQ(whole_database(), before);

  EXPECT_EQ(get_payment(db, id).error(), kNoRows);
  EXPECT_TRUE(delete_payment(db, id));  // nothing left: no error
}

TEST_F(PaymentsTest, EveryWriteIsAllOrNothing) {
  int64_t id = saved(receipt(300, {alloc(100, 1), alloc(200, 2)}));
  auto before = whole_database();
  struct Case {
    const char* name;
    const char* event;
    const char* when;
  };
  const Case cases[] = {
      {"save new: second allocation", "INSERT ON payment_allocations", "NEW.doc_id = 2"},
      {"save stored: second allocation", "INSERT ON payment_allocations", "NEW.doc_id = 2"},
      {"delete: the payment row", "DELETE ON payments", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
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
    stop_aborting();
    EXPECT_EQ(whole_database(), before);
    EXPECT_FALSE(db.in_transaction());
  }
  ASSERT_TRUE(delete_payment(db, id));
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
  EXPECT_EQ(ids("rec"), (std::vector<int64_t>{ic, ia}));  // by the kind text, any case
  EXPECT_EQ(ids("cash"), (std::vector<int64_t>{ic, ia}));
  EXPECT_EQ(ids("neft"), (std::vector<int64_t>{ib}));
  EXPECT_EQ(ids("Ch_pra"), (std::vector<int64_t>{ic}));  // "_" is a wildcard
  EXPECT_TRUE(ids("nobody").empty());

  auto list = list_payments(db, "");
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE((*list)[0].allocations.empty());
  ASSERT_EQ((*list)[1].allocations.size(), 2u);
  EXPECT_EQ((*list)[1].allocations[1].amount, 25);
  ASSERT_EQ((*list)[2].allocations.size(), 1u);
  EXPECT_EQ((*list)[2].allocations[0].payment_id, ia);
}

TEST_F(PaymentsTest, StoredTextsAreReadLeniently) {
  set_fixed_now(LocalDateTime{year(2026) / month(6) / day(30), 8, 0, 0});
  int64_t id = saved(receipt(10));
  ASSERT_TRUE(db.execute("UPDATE payments SET kind = 'payment', entry_date = '2026-02-30', amount = 10 WHERE id = ?1",
                         id));
  auto p = get_payment(db, id);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->kind, PaymentKind::Receipt);
  EXPECT_EQ(p->entry_date, year(2026) / month(6) / day(30));
  EXPECT_EQ(p->amount, 10);  // an INTEGER reads as a number
  ASSERT_TRUE(saved(*p));
  set_fixed_now(std::nullopt);
  EXPECT_EQ(column("SELECT kind || ' ' || entry_date FROM payments"), std::vector<std::string>{"Receipt 2026-06-30"});

  ASSERT_TRUE(db.execute("UPDATE payments SET party_name = X'41' WHERE id = ?1", id));
  EXPECT_FALSE(get_payment(db, id));
  EXPECT_FALSE(list_payments(db, ""));
}

TEST_F(PaymentsTest, AllocatedAmounts) {
  saved(receipt(300, {alloc(300, 1)}));
  saved(receipt(500, {alloc(200.5, 1), alloc(40, 2), alloc(10, 1, kPurchaseDocKind)}));
  Payment to_supplier = receipt(70, {alloc(70, 2, kPurchaseDocKind)});
  to_supplier.kind = PaymentKind::Payment;
  saved(to_supplier);

  EXPECT_EQ(*allocated_amount(db, "invoice", 1), 500.5);
  EXPECT_EQ(*allocated_amount(db, "invoice", 3), 0);
  EXPECT_EQ(*allocated_amount(db, "Invoice", 1), 0);
  EXPECT_EQ(*allocated_amount(db, "purchase", 2), 70);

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
  ASSERT_TRUE(db.exec_batch("INSERT INTO invoices (id, invoice_no, invoice_date) VALUES (1, 'INV-1', '2026-01-01');"
                            "DELETE FROM invoices WHERE id = 1;"));
  EXPECT_EQ(*allocated_amount(db, "invoice", 1), 500.5);

  deny_reading("payment_allocations");
  EXPECT_FALSE(allocated_amount(db, "invoice", 1));
  EXPECT_FALSE(allocated_amounts_by_doc(db, "invoice"));
  EXPECT_FALSE(get_payment(db, 1));
}

}  // namespace
}  // namespace qv
