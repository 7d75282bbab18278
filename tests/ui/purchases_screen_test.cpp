// The Purchase bills list driven as a user would, over a real database: the count and search,
// the payment pills and amounts due by the bill rule, and the row actions with the request
// that hands a bill to Payments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/numbering.h"
#include "ui/kit/kit.h"
#include "ui/purchase_desk.h"

namespace qv::test {
namespace {

class PurchasesScreenTest : public PurchaseDesk {
 protected:
  void empty_the_book() {
    ASSERT_TRUE(h.db().exec_batch("DELETE FROM payment_allocations; DELETE FROM payments; DELETE FROM purchase_bills;"));
  }
  void show_fresh_list() {
    s().editing = false;
    reload_purchases(s(), h.db());
    h.settle();
  }
};

TEST_F(PurchasesScreenTest, AnEmptyBookShowsTheHeadsAndTheCount) {
  start();
  EXPECT_TRUE(h.shows("Purchases"));
  EXPECT_TRUE(h.shows("Total purchases: 0"));
  auto all = h.texts();
  auto head = std::find(all.begin(), all.end(), "S.No.");
  ASSERT_LE(9, all.end() - head);
  EXPECT_EQ(std::vector<std::string>(head, head + 9),
            (std::vector<std::string>{"S.No.", "Bill #", "Date", "Supplier", "Status", "Amount", "Payment", "Due",
                                      "Action"}));
}

// The pill and the amount due come from the payment rule of the models; "Pay supplier" is
// offered while more than 0.01 is due, the bin only for a bill that is not Finalized.
TEST_F(PurchasesScreenTest, PaymentPillsAmountsDueAndRowActionsFollowTheBillRule) {
  struct Case {
    const char* name;
    double total;
    DocStatus status;
    double paid;
    const char* payment;
    const char* due;
    bool pay_offered;
    bool delete_offered;
  };
  const Case cases[] = {
      {"a paisa paid", 100, DocStatus::Finalized, 0.01, "Unpaid", "₹99.99", true, false},
      {"three paise short", 100, DocStatus::Finalized, 99.97, "Paid", "₹0.03", true, false},
      {"half paid", 100, DocStatus::Finalized, 50, "Partial", "₹50.00", true, false},
      {"overpaid", 100, DocStatus::Finalized, 150, "Paid", "₹0.00", false, false},
      {"a zero bill", 0, DocStatus::Finalized, 0, "Unpaid", "₹0.00", false, false},
      {"a draft", 100, DocStatus::Draft, 0, "—", "—", false, true},
      {"a cancelled bill", 100, DocStatus::Cancelled, 0, "—", "—", false, true},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    empty_the_book();
    const Id id = stored_bill(c.total, c.status, c.paid);
    show_fresh_list();
    ASSERT_EQ(s().list.size(), 1u);
    const ProbeItem* payment = pill(c.payment);
    ASSERT_NE(payment, nullptr) << c.payment;
    EXPECT_EQ(payment->fill, status_pill_colors(c.payment).dark_fill);
    EXPECT_NE(pill(to_text(c.status)), nullptr);
    EXPECT_TRUE(h.shows(c.due));
    EXPECT_EQ(h.find("Pay supplier") != nullptr, c.pay_offered);
    EXPECT_EQ(h.find("Delete purchase bill") != nullptr, c.delete_offered);
    if (c.pay_offered) {
      ASSERT_TRUE(h.click("Pay supplier"));
      EXPECT_EQ(next_, (Navigation{Navigation::To::PayBill, id}));
      next_ = {};
    }
  }
}

TEST_F(PurchasesScreenTest, TheSearchFiltersAsTypedAndTheCountSaysWhichListItIs) {
  stored_bill(100, DocStatus::Draft);
  stored_bill(200, DocStatus::Draft);
  start();
  EXPECT_TRUE(h.shows("Total purchases: 2"));
  ASSERT_TRUE(h.type("pur_search", "PUR-0002"));
  EXPECT_TRUE(h.shows("Search results: 1"));
  ASSERT_EQ(s().list.size(), 1u);
  EXPECT_TRUE(h.shows("PUR-0002"));
  EXPECT_FALSE(h.shows("PUR-0001"));
  // Two spaces are searched as typed (no bill holds them), and count as an empty search.
  ASSERT_TRUE(h.type("pur_search", "  "));
  EXPECT_EQ(s().list.size(), 0u);
  EXPECT_TRUE(h.shows("Total purchases: 0"));
}

TEST_F(PurchasesScreenTest, EditDuplicateAndDeleteFromTheList) {
  const Id finalized = stored_bill(100, DocStatus::Finalized);
  start();
  ASSERT_TRUE(h.click("Edit this purchase bill"));
  EXPECT_TRUE(s().editing);
  EXPECT_EQ(s().form.id, finalized);
  EXPECT_TRUE(h.shows("Edit purchase bill"));
  EXPECT_TRUE(h.shows("Paid ₹0.00 · Due ₹100.00"));
  EXPECT_NE(pill("Unpaid"), nullptr);
  ASSERT_TRUE(h.click("Back"));

  ASSERT_TRUE(h.click("Dup"));
  EXPECT_TRUE(h.shows("Duplicated as draft."));
  EXPECT_NE(s().form.id, finalized);
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_EQ(s().form.bill_no, "PUR-0002");
  EXPECT_NE(h.find("Save draft"), nullptr) << "the copy is editable";
  ASSERT_TRUE(h.click("Back"));
  EXPECT_TRUE(h.shows("Total purchases: 2"));

  // Only the Draft copy offers the bin; deleting it leaves the form (which holds it) alone.
  ASSERT_TRUE(h.click("Delete purchase bill"));
  EXPECT_TRUE(h.shows("Purchase deleted."));
  EXPECT_TRUE(h.shows("Total purchases: 1"));
  EXPECT_EQ(s().form.bill_no, "PUR-0002");
  EXPECT_EQ(stored_bills(), 1);
}

TEST_F(PurchasesScreenTest, OpeningABillStoredWithoutLinesShowsOneDefaultLine) {
  const Id id = stored_bill(100, DocStatus::Draft);
  ASSERT_TRUE(h.db().execute("DELETE FROM purchase_items WHERE purchase_id = ?1", id));
  start();
  open_purchase_bill(s(), h.db(), id);
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_EQ(s().form.items[0].unit, "Nos");
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 1);
  EXPECT_DOUBLE_EQ(s().form.items[0].gst_rate, 18);
}

TEST_F(PurchasesScreenTest, ANewBillWhoseNumberCannotBeProposedOpensWithoutNumberOrMessage) {
  start();
  ASSERT_TRUE(h.db().execute("ALTER TABLE purchase_bills RENAME TO purchase_bills_away"));
  ASSERT_TRUE(h.click("+ New purchase bill"));
  EXPECT_TRUE(h.shows("New purchase bill"));
  EXPECT_EQ(s().form.bill_no, "");
  EXPECT_EQ(s().error, "");
}

}  // namespace
}  // namespace qv::test
