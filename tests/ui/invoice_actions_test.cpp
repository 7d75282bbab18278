// The invoice editor's action bar and status flow driven as a user would, over a real
// database: validation, saving, finalizing with its stock issue and reopening with its return,
// failed saves that must leave the form editable, duplicates and the status badges.
#include <gtest/gtest.h>

#include <string>

#include "db/invoices.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "ui/invoices/invoice_actions.h"
#include "ui/invoice_desk.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// The fixture adds nothing to InvoiceDesk, so each test starts from a fresh book with one
// customer, one product with 10 in stock in Main, and the screen that start_new_invoice builds.
class InvoiceActionsTest : public InvoiceDesk {};

// Finalize is refused before any customer is picked. The form stays a draft with id 0, which means
// it was never stored, the header stays editable and no invoice row is written.
TEST_F(InvoiceActionsTest, FinalizeWithoutCustomerKeepsANewInvoiceAnEditableDraft) {
  start_new_invoice();
  ASSERT_TRUE(h.click("Finalize Invoice"));
  EXPECT_TRUE(h.shows(kSelectCustomerFirst));
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_EQ(s().form.id, 0);
  EXPECT_NE(h.find("Save Draft"), nullptr);
  EXPECT_NE(h.find_id("inv_date"), nullptr) << "the header is still editable";
  EXPECT_EQ(stored_invoices(), 0);
}

// "+ Add line" leaves two untouched lines. Both buttons refuse them with the same message and keep
// both lines, so the refusal drops nothing from the form.
TEST_F(InvoiceActionsTest, OnlyDefaultLinesAreRefusedAndKept) {
  start_new_invoice();
  ASSERT_TRUE(h.choose("inv_customer", kCustomer));
  ASSERT_TRUE(h.click("+ Add line"));
  ASSERT_EQ(s().form.items.size(), 2u);
  for (const char* button : {"Save Draft", "Finalize Invoice"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(h.click(button));
    EXPECT_TRUE(h.shows(kDescribeOneLine));
    EXPECT_EQ(s().form.items.size(), 2u);
    EXPECT_EQ(s().form.status, DocStatus::Draft);
  }
  EXPECT_EQ(stored_invoices(), 0);
}

// The book has no invoices yet, so a blank number becomes INV-0001, the first of the series.
TEST_F(InvoiceActionsTest, SaveDraftDropsUntouchedLinesAndNamesTheNumberAndStatus) {
  start_new_invoice();
  s().form.invoice_no.clear();  // no number proposed: the save assigns the next free one
  fill_goods_line(3);
  ASSERT_TRUE(h.click("+ Add line"));
  ASSERT_TRUE(h.click("+ Add line"));
  ASSERT_TRUE(h.click("Save Draft"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Draft)"));
  // Of the three lines (one filled, two added blank), the two untouched ones are dropped by the
  // save, so the form and the stored copy both hold one line.
  EXPECT_EQ(s().form.items.size(), 1u);
  auto stored = get_invoice(h.db(), s().form.id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->items.size(), 1u);
  EXPECT_EQ(stored->status, DocStatus::Draft);
  EXPECT_TRUE(h.shows("Edit Invoice"));
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock) << "a draft moves no stock";
}

// Finalize issues the line's 3 from Main (10 - 3 = 7), and Reopen as Draft returns them (back to
// 10).
TEST_F(InvoiceActionsTest, FinalizeIssuesTheGoodsAndReopenReturnsThem) {
  start_new_invoice();
  fill_goods_line(3);
  ASSERT_TRUE(h.click("Save Draft"));
  ASSERT_TRUE(h.click("Finalize Invoice"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Finalized)"));
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock - 3);

  // Read-only: no edit widgets, the bar of a Finalized invoice, the green and the payment pill.
  EXPECT_EQ(h.find("Save Draft"), nullptr);
  EXPECT_EQ(h.find("Finalize Invoice"), nullptr);
  EXPECT_EQ(h.find("Cancel invoice"), nullptr);
  EXPECT_EQ(h.find_id("inv_date"), nullptr);
  EXPECT_EQ(h.find("+ Add line"), nullptr);
  EXPECT_NE(h.find("Reopen as Draft"), nullptr);
  EXPECT_NE(h.find("Duplicate"), nullptr);
  const ProbeItem* status = pill("Finalized");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->fill, PILL_GREEN.dark_fill);
  const ProbeItem* payment = pill("Unpaid");
  ASSERT_NE(payment, nullptr);
  EXPECT_EQ(payment->fill, PILL_RED.dark_fill);

  // Reopening saves the invoice as a draft again. The editing bar comes back, and the payment pill
  // goes away with the Finalized status.
  ASSERT_TRUE(h.click("Reopen as Draft"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Draft)"));
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);
  EXPECT_NE(h.find("Save Draft"), nullptr);
  EXPECT_NE(pill("Draft"), nullptr);
  EXPECT_EQ(pill("Unpaid"), nullptr);
}

// A store failure must not leave a form that shows a status the book never got: the status is
// put back, the edits stay editable, the error is shown and nothing moved.
TEST_F(InvoiceActionsTest, AFailedStatusChangeLeavesTheFormAsStoredAndEditable) {
  // Each case adds a temporary SQLite trigger that aborts one write the status change needs, so
  // the failure comes from inside the store itself.
  struct Case {
    const char* name;
    const char* trigger;  // makes the status change fail inside the store
    const char* button;
  };
  const Case cases[] = {
      {"finalize, stock issue fails",
       "CREATE TEMP TRIGGER fail_issue BEFORE INSERT ON warehouse_stock BEGIN SELECT RAISE(ABORT, 'forced store "
       "failure'); END",
       "Finalize Invoice"},
      {"cancel, header write fails",
       "CREATE TEMP TRIGGER fail_cancel BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'forced store "
       "failure'); END",
       "Cancel invoice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_new_invoice();
    fill_goods_line(3);
    ASSERT_TRUE(h.click("Save Draft"));
    // The draft is saved before the trigger exists. Notes typed afterwards are unsaved edits that
    // the failed click must not discard.
    const Id id = s().form.id;
    const double before = main_qty();
    s().form.notes = "typed after the save";
    ASSERT_TRUE(h.db().execute(c.trigger));
    ASSERT_TRUE(h.click(c.button));
    EXPECT_NE(s().error.find("forced store failure"), std::string::npos) << s().error;
    EXPECT_TRUE(h.shows_containing("forced store failure"));
    EXPECT_EQ(s().form.status, DocStatus::Draft);
    EXPECT_EQ(s().form.notes, "typed after the save");
    EXPECT_NE(h.find("Save Draft"), nullptr) << "still editable";
    EXPECT_NE(h.find_id("inv_notes"), nullptr);
    EXPECT_DOUBLE_EQ(main_qty(), before);
    auto stored = get_invoice(h.db(), id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->status, DocStatus::Draft);
    // The stored notes stay empty, which shows the failed click wrote none of the form's edits.
    EXPECT_EQ(stored->notes, "");
    // Both drops run on every pass. IF EXISTS makes dropping the trigger this case never created a
    // harmless no-op.
    ASSERT_TRUE(h.db().execute("DROP TRIGGER IF EXISTS fail_issue"));
    ASSERT_TRUE(h.db().execute("DROP TRIGGER IF EXISTS fail_cancel"));
    // Once the store works again the same click goes through.
    ASSERT_TRUE(h.click(c.button));
    EXPECT_EQ(s().error, "");
    EXPECT_NE(s().form.status, DocStatus::Draft);
    // Leaving the editor ends the pass, so the next start_new_invoice begins from the list.
    ASSERT_TRUE(h.click("Back to list"));
  }
}

TEST_F(InvoiceActionsTest, FinalizeOnAStoredDraftWithoutCustomerStaysDraft) {
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Save Draft"));
  // A name of blanks alone counts as no customer. settle() draws a frame with the edited form
  // before the click reads it.
  s().form.customer_name = "  ";
  h.settle();
  ASSERT_TRUE(h.click("Finalize Invoice"));
  EXPECT_TRUE(h.shows(kSelectCustomerFirst));
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_NE(h.find("Save Draft"), nullptr);
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);
}

TEST_F(InvoiceActionsTest, TheBarOffersWhatEachStatusAllows) {
  // Checks which of the six buttons are drawn, in a fixed order, so each comparison below pins
  // down the exact set for a status.
  auto bar = [this] {
    std::vector<std::string> shown;
    for (const char* b :
         {"Save Draft", "Finalize Invoice", "Reopen as Draft", "Back to list", "Duplicate", "Cancel invoice"})
      if (h.find(b)) shown.push_back(b);
    return shown;
  };
  using V = std::vector<std::string>;
  start_new_invoice();
  EXPECT_EQ(bar(), (V{"Save Draft", "Finalize Invoice", "Back to list"}));
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Save Draft"));
  EXPECT_EQ(bar(), (V{"Save Draft", "Finalize Invoice", "Back to list", "Duplicate", "Cancel invoice"}));
  // Cancelling a draft moves no stock, because only finalizing issued goods; Main therefore still
  // holds 10.
  ASSERT_TRUE(h.click("Cancel invoice"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Cancelled)"));
  EXPECT_EQ(bar(), (V{"Back to list", "Duplicate"}));
  const ProbeItem* cancelled = pill("Cancelled");
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(cancelled->fill, PILL_RED.dark_fill);
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);

  // The copy of the cancelled invoice is stored as a new draft with the next number, INV-0002, so
  // the table counts two rows.
  ASSERT_TRUE(h.click("Duplicate"));
  EXPECT_TRUE(h.shows("Duplicated as draft."));
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_EQ(s().form.invoice_no, "INV-0002");
  EXPECT_EQ(bar(), (V{"Save Draft", "Finalize Invoice", "Back to list", "Duplicate", "Cancel invoice"}));
  EXPECT_EQ(stored_invoices(), 2);
}

TEST_F(InvoiceActionsTest, BackToListSavesNothingAndClearsTheStatusLines) {
  start_new_invoice();
  fill_goods_line(2);
  // Finalize on a new invoice saves and finalizes in one click, which is why the list reports one
  // invoice.
  ASSERT_TRUE(h.click("Finalize Invoice"));
  // The error line is filled by hand to show that Back to list clears it.
  s().error = "left over";
  h.settle();
  ASSERT_TRUE(h.click("Back to list"));
  EXPECT_FALSE(s().editing);
  EXPECT_EQ(s().error, "");
  EXPECT_EQ(s().flash, "");
  EXPECT_TRUE(h.shows("Total invoices: 1"));
  EXPECT_EQ(s().form.status, DocStatus::Finalized) << "the form stays until the next open";
}

TEST_F(InvoiceActionsTest, ThePaymentPillFollowsTheAllocatedSum) {
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Finalize Invoice"));
  // The cases use the stored grand total. A paid sum of 0.01 still reads Unpaid, half reads
  // Partial, and both 0.05 short and 10 over read Paid.
  const double total = s().form.grand_total;
  struct Case {
    double paid;
    const char* pill;
  };
  for (const Case& c : {Case{0.01, "Unpaid"}, Case{total / 2, "Partial"}, Case{total - 0.05, "Paid"},
                        Case{total + 10, "Paid"}}) {
    SCOPED_TRACE(c.pill);
    s().form.paid = c.paid;
    // Two frames redraw the pills from the new paid value, and the status pill stays beside the
    // payment pill.
    h.frame(2);
    EXPECT_NE(pill(c.pill), nullptr);
    EXPECT_NE(pill("Finalized"), nullptr);
  }
}

}  // namespace
}  // namespace qv::test
