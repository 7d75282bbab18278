// The Sales invoices screen driven as a user would, over a real database: the list with its
// search, payment states and row actions, and the editor's header, line grid and totals.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "db/business_store.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/payments.h"
#include "db/products.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// Use only with well-formed literal dates, since the parse result is dereferenced directly.
Date day(const char* text) { return *parse_ymd(text); }

class InvoicesScreenTest : public ::testing::Test {
 protected:
  // Every test sees 2025-04-01 10:00 as now, so proposed dates are fixed; for example, Net 15
  // gives a due date of 2025-04-16. The destructor clears this so later tests read the real clock.
  InvoicesScreenTest() { set_fixed_now(LocalDateTime{day("2025-04-01"), 10, 0, 0}); }
  ~InvoicesScreenTest() override { set_fixed_now(std::nullopt); }

  // The screen as the application builds it at start-up, drawn every frame. After each frame
  // the body checks that the tax type and the totals drawn in that one frame agree.
  InvoicesScreen& start() {
    // Each call makes a fresh screen, so a test that calls start more than once reloads everything
    // from the database.
    screen_ = InvoicesScreen::make(h.db());
    h.show([this](Ui& ui) {
      // Only a navigation that leaves the screen is kept, so next() holds the latest such request
      // even after later frames stay.
      if (const Navigation n = show_invoices(screen_, ui, h.db()); !n.stays()) next_ = n;
      // The agreement check runs only while a probe records the frame.
      if (ui.probe) check_tax_kind_agrees(ui.probe->current());
    });
    h.settle();
    return screen_;
  }
  InvoicesScreen& s() { return screen_; }
  // What the screen last asked to be shown next.
  [[nodiscard]] const Navigation& next() const { return next_; }

  std::string value_of(std::string_view id) const {
    const ProbeItem* item = h.find_id(id);
    // A missing id yields a readable placeholder instead of an empty string, so a failed
    // expectation names the absent widget.
    return item ? item->value : "<no " + std::string(id) + ">";
  }
  std::size_t count_of(std::string_view label) const { return h.find_all(label).size(); }

  // The texts of the list row (or any grid row) that holds the label `anchor`, left to right.
  std::vector<std::string> row_texts(std::string_view anchor) const {
    const ProbeItem* a = nullptr;
    // When the anchor label appears more than once, the last match wins.
    for (const ProbeItem& i : h.items())
      if (i.kind == "label" && i.label == anchor) a = &i;
    if (!a) return {"<no row " + std::string(anchor) + ">"};
    std::vector<const ProbeItem*> row;
    for (const ProbeItem& i : h.items())
      if (i.window == a->window && !i.label.empty() && i.min.y < a->max.y && i.max.y > a->min.y) row.push_back(&i);
    // The sort is stable, so items that start at the same x keep their drawing order.
    std::stable_sort(row.begin(), row.end(), [](const ProbeItem* x, const ProbeItem* y) { return x->min.x < y->min.x; });
    std::vector<std::string> out;
    for (const ProbeItem* i : row) out.push_back(i->label);
    return out;
  }

  // An ASSERT inside this helper returns only from the helper, not from the test, though the
  // failure is still recorded.
  void set_business(auto&& change) {
    auto b = get_business(h.db());
    ASSERT_TRUE(b) << b.error();
    change(*b);
    auto saved = save_business(h.db(), *b);
    ASSERT_TRUE(saved) << saved.error();
  }
  Id stored_customer(std::string name, std::string state_code, std::string state_name, std::string address = "") {
    Party p;
    p.name = std::move(name);
    p.state_code = std::move(state_code);
    p.state_name = std::move(state_name);
    p.address = std::move(address);
    // The GSTIN begins with the state code, for example 07ABCDE1234F1Z5 for Delhi, which a test
    // looks for on screen.
    p.gstin = p.state_code + "ABCDE1234F1Z5";
    auto id = save_customer(h.db(), p);
    EXPECT_TRUE(id) << id.error();
    // A failed save records its error and yields id 0.
    return id.value_or(0);
  }
  // With the defaults, the product is taxed at 18% with HSN 8471 and sold in Pcs.
  Id stored_product(std::string name, double rate, double gst = 18, std::string hsn = "8471", std::string unit = "Pcs") {
    Product p = Product::make();
    p.name = std::move(name);
    p.unit_price = rate;
    p.gst_rate = gst;
    p.hsn_sac = std::move(hsn);
    p.unit = std::move(unit);
    auto id = save_product(h.db(), p);
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  // An invoice of one untaxed service line of `amount`, stored in `status`, with `paid`
  // allocated to it by a receipt.
  Id stored_invoice(const std::string& customer, double amount, DocStatus status, double paid = 0) {
    Invoice inv = Invoice::make();
    inv.customer_name = customer;
    inv.items[0].description = "Consulting";
    inv.items[0].unit_price = amount;
    // A 0% rate makes the grand total equal the amount, so 100 lists as ₹100.00.
    inv.items[0].gst_rate = 0;
    inv.status = status;
    auto id = save_invoice(h.db(), inv);
    EXPECT_TRUE(id) << id.error();
    // A receipt is written only when the invoice saved and something was paid.
    if (id && paid > 0) {
      Payment p = Payment::make();
      p.party_name = customer;
      p.amount = paid;
      PaymentAllocation a;
      a.doc_id = *id;
      a.doc_no = inv.invoice_no;
      a.amount = paid;
      p.allocations.push_back(a);
      if (paid > amount) {
        // An older book's receipt above the invoice's total, which the store no longer writes.
        EXPECT_TRUE(h.db().execute("INSERT INTO payments (kind, entry_date, party_name, amount) "
                                   "VALUES ('Receipt', '2025-06-01', ?1, ?2)",
                                   customer, paid));
        // last_insert_rowid is read straight after the payments insert, so the allocation points
        // at that receipt.
        EXPECT_TRUE(h.db().execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                                   "VALUES (?1, 'invoice', ?2, ?3, ?4)",
                                   h.db().last_insert_rowid(), *id, inv.invoice_no, paid));
      } else {
        // An amount within the invoice total goes through the regular store path, which writes the
        // receipt with its allocation.
        auto saved = save_payment(h.db(), p);
        EXPECT_TRUE(saved) << saved.error();
      }
    }
    return id.value_or(0);
  }
  std::vector<Invoice> stored_invoices() {
    // An empty search lists every invoice; the tests read front() as the newest.
    auto all = list_invoices(h.db(), "");
    EXPECT_TRUE(all) << all.error();
    return all.value_or(std::vector<Invoice>{});
  }

  Harness h;
  int mixed_tax_frames = 0;  // frames that showed one tax kind in the header and another below

 private:
  void check_tax_kind_agrees(const std::vector<ProbeItem>& frame) {
    auto count = [&](std::string_view t) {
      return std::count_if(frame.begin(), frame.end(), [&](const ProbeItem& i) { return i.label == t; });
    };
    // The header names the kind with one of these two captions, so a frame with neither is not
    // checked.
    const bool inter = count("Inter-state (IGST)") > 0;
    const bool intra = count("Intra-state (CGST + SGST)") > 0;
    if (!inter && !intra) return;  // not the editor
    // The line grid's head and the totals both name the taxes of the header's kind.
    const bool agrees = inter ? count("IGST") == 2 && count("CGST") == 0 : count("CGST") == 2 && count("IGST") == 0;
    if (!agrees) ++mixed_tax_frames;
  }

  InvoicesScreen screen_;
  // This holds a default Navigation until the screen asks to leave.
  Navigation next_;
};

TEST_F(InvoicesScreenTest, AnEmptyBookShowsTheHeadRowTheCountAndTheEmptyText) {
  start();
  EXPECT_TRUE(h.shows("Invoices"));
  EXPECT_TRUE(h.shows("Total invoices: 0"));
  EXPECT_TRUE(h.shows("No invoices yet."));
  auto all = h.texts();
  auto head = std::find(all.begin(), all.end(), "S.No.");
  // The head row is the ten texts starting at S.No.; checking the distance to the end first keeps
  // the slice inside the vector.
  ASSERT_LE(10, all.end() - head);
  EXPECT_EQ(std::vector<std::string>(head, head + 10),
            (std::vector<std::string>{"S.No.", "Invoice #", "Date", "Customer", "Type", "Status", "Amount", "Payment",
                                      "Due", "Action"}));
}

TEST_F(InvoicesScreenTest, NewInvoiceProposesTheNumberTodayTheDefaultTermsAndOneDefaultLine) {
  // Net 15 puts the due date at 2025-04-01 plus 15 days, which is 2025-04-16.
  set_business([](BusinessProfile& b) { b.default_payment_terms = "Net 15"; });
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  EXPECT_TRUE(s().editing);
  EXPECT_TRUE(h.shows("New Tax Invoice"));
  EXPECT_TRUE(h.shows("INV-0001"));
  EXPECT_EQ(value_of("inv_date"), "2025-04-01");
  EXPECT_EQ(value_of("inv_due"), "2025-04-16");
  EXPECT_EQ(value_of("inv_terms"), "Net 15");
  // One default line.
  EXPECT_EQ(value_of("prod_pick_0"), "Pick product");
  EXPECT_EQ(value_of("inv_unit_0"), "Nos");
  EXPECT_EQ(value_of("inv_qty_0"), "1.00");
  EXPECT_EQ(value_of("inv_rate_0"), "₹0.00");
  EXPECT_EQ(value_of("item_gst_0"), "18%");
  // No second line exists.
  EXPECT_EQ(h.find_id("inv_unit_1"), nullptr);
  // No customer yet.
  EXPECT_EQ(value_of("inv_customer"), "— Select customer —");
  // With no customer chosen, the invoice is unregistered and intra-state, and no Bill to line is
  // drawn.
  EXPECT_TRUE(h.shows("Unregistered"));
  EXPECT_TRUE(h.shows("Intra-state (CGST + SGST)"));
  EXPECT_FALSE(h.shows_containing("Bill to:"));
  // A new invoice names the default godown from the first frame.
  EXPECT_EQ(value_of("inv_wh"), "Main ★");
  // The seller line shows the profile as stored: no GSTIN, state 27.
  EXPECT_TRUE(h.shows("Seller: My Business  ·  GSTIN: Not set  ·  27 - Maharashtra"));
  // The frame check found no mixed frame, from the very first draw on.
  EXPECT_EQ(mixed_tax_frames, 0);
}

TEST_F(InvoicesScreenTest, ANewInvoiceWhoseNumberCannotBeProposedOpensWithoutNumberOrMessage) {
  start();
  // Renaming the table makes the read behind the proposed number fail. The editor must still open,
  // with an empty number and no error line.
  ASSERT_TRUE(h.db().execute("ALTER TABLE invoices RENAME TO invoices_away"));
  ASSERT_TRUE(h.click("+ New Invoice"));
  EXPECT_TRUE(h.shows("New Tax Invoice"));
  EXPECT_EQ(s().form.invoice_no, "");
  EXPECT_EQ(s().error, "");
}

TEST_F(InvoicesScreenTest, ACustomerOfAnotherStateTurnsTheWholeInvoiceToIgstInTheSameFrame) {
  stored_customer("Delhi Traders", "07", "Delhi", "12 Chandni Chowk");
  stored_product("Laptop", 1000);
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  // The product is picked before the customer, so the grid starts intra-state and shows CGST.
  ASSERT_TRUE(h.choose("prod_pick_0", "Laptop"));
  EXPECT_TRUE(h.shows("CGST"));
  ASSERT_TRUE(h.choose("inv_customer", "Delhi Traders"));

  EXPECT_EQ(value_of("inv_customer"), "Delhi Traders");
  EXPECT_TRUE(h.shows("Inter-state (IGST)"));
  EXPECT_TRUE(h.shows("07 - Delhi"));
  EXPECT_TRUE(h.shows("07ABCDE1234F1Z5"));
  EXPECT_TRUE(h.shows_containing("Bill to: 12 Chandni Chowk"));
  // Laptop 1000 at 18% gives 180 IGST and a grand total of 1000 + 180 = 1180. CGST is already gone
  // in the frame where the customer changed.
  EXPECT_FALSE(h.shows("CGST"));
  EXPECT_TRUE(h.shows("₹180.00"));   // IGST total
  EXPECT_TRUE(h.shows("₹1180.00"));  // grand total
  EXPECT_TRUE(s().form.inter_state);
  EXPECT_EQ(mixed_tax_frames, 0);
}

TEST_F(InvoicesScreenTest, APickedProductFillsTheLineAndTheCustomersSpecialPriceReplacesItsRate) {
  const Id customer = stored_customer("Pune Retail", "27", "Maharashtra");
  const Id product = stored_product("Router", 1000, 12, "8517", "Box");
  // The special price of 850 applies only on an invoice for that customer; the loop checks both
  // with and without the customer.
  ASSERT_TRUE(set_customer_price(h.db(), customer, product, 850));
  struct Case {
    bool with_customer;
    const char* rate;
  } cases[] = {{true, "₹850.00"}, {false, "₹1000.00"}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with_customer ? "with the customer" : "without a customer");
    // Clearing the flag returns to the list, so the next click starts a fresh invoice.
    s().editing = false;  // back on the list
    h.settle();
    ASSERT_TRUE(h.click("+ New Invoice"));
    if (c.with_customer) {
      ASSERT_TRUE(h.choose("inv_customer", "Pune Retail"));
    }
    // Quantity and discount are typed before the product is picked, to show that picking keeps
    // them.
    ASSERT_TRUE(h.type("inv_qty_0", "3"));
    ASSERT_TRUE(h.type("inv_disc_0", "5"));
    ASSERT_TRUE(h.choose("prod_pick_0", "Router"));
    EXPECT_EQ(value_of("prod_pick_0"), "Router");
    EXPECT_EQ(value_of("inv_hsn_0"), "8517");
    EXPECT_EQ(value_of("inv_unit_0"), "Box");
    EXPECT_EQ(value_of("item_gst_0"), "12%");
    EXPECT_EQ(value_of("inv_rate_0"), c.rate);
    EXPECT_EQ(value_of("inv_qty_0"), "3.00");  // quantity and discount stay
    EXPECT_EQ(value_of("inv_disc_0"), "5.0%");
    ASSERT_EQ(s().form.items.size(), 1u);
    EXPECT_EQ(s().form.items[0].description, "Router");
    EXPECT_EQ(s().form.items[0].product_id, product);
  }
}

TEST_F(InvoicesScreenTest, EditsRecalculateTheTotalsAtOnce) {
  stored_product("Desk", 500, 18);
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  ASSERT_TRUE(h.choose("prod_pick_0", "Desk"));
  ASSERT_TRUE(h.type("inv_qty_0", "2"));
  // Desk 500 x 2 gives 1000 taxable, and 18% splits into 90 CGST and 90 SGST.
  EXPECT_DOUBLE_EQ(s().form.taxable_total, 1000);
  EXPECT_TRUE(h.shows("₹1000.00"));  // taxable amount
  EXPECT_TRUE(h.shows("₹90.00"));    // CGST and SGST
  // At 5%, each half is 1000 x 2.5% = 25, and the grand total is 1050.
  ASSERT_TRUE(h.choose("item_gst_0", "5%"));
  EXPECT_TRUE(h.shows("₹25.00"));
  EXPECT_TRUE(h.shows("₹1050.00"));
  // Rate 400 x 2 gives 800. A 50% line discount then leaves 400 taxable, with tax of 2 x 10 = 20,
  // so the grand total is 420.
  ASSERT_TRUE(h.type("inv_rate_0", "400"));
  EXPECT_TRUE(h.shows("₹800.00"));
  ASSERT_TRUE(h.type("inv_disc_0", "50"));
  EXPECT_TRUE(h.shows("₹400.00"));
  EXPECT_DOUBLE_EQ(s().form.grand_total, 420);
  EXPECT_TRUE(h.shows("420.00"));  // the line's total in the summary column
}

TEST_F(InvoicesScreenTest, AnInvoiceDiscountShowsItsRowAndTheReducedTaxableAmount) {
  stored_product("Chair", 1000, 18);
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  ASSERT_TRUE(h.choose("prod_pick_0", "Chair"));
  EXPECT_FALSE(h.shows("Discount"));
  // 10% of 1000 is the 100 shown negated. The 900 taxable plus 18% (162) gives 1062.
  ASSERT_TRUE(h.type("inv_discount", "10"));
  EXPECT_EQ(value_of("inv_discount"), "10.0%");
  EXPECT_EQ(row_texts("Discount"), (std::vector<std::string>{"Discount", "−₹100.00"}));
  EXPECT_EQ(row_texts("Taxable amount"), (std::vector<std::string>{"Taxable amount", "₹900.00"}));
  EXPECT_EQ(row_texts("Grand Total"), (std::vector<std::string>{"Grand Total", "₹1062.00"}));
  // A zero discount hides the Discount row again.
  ASSERT_TRUE(h.type("inv_discount", "0"));
  EXPECT_FALSE(h.shows("Discount"));
  EXPECT_EQ(row_texts("Taxable amount"), (std::vector<std::string>{"Taxable amount", "₹1000.00"}));
}

TEST_F(InvoicesScreenTest, TheOnlyLineCannotBeRemovedButAnotherOneGoesAndTheTotalsDrop) {
  stored_product("Lamp", 100, 0);
  stored_product("Shade", 50, 0);
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  // Deleting the only line is refused with a message, and the line stays.
  ASSERT_TRUE(h.click("Delete this line item"));
  EXPECT_TRUE(h.shows("Invoice must have at least one line item."));
  EXPECT_EQ(s().form.items.size(), 1u);

  ASSERT_TRUE(h.click("+ Add line"));
  EXPECT_EQ(value_of("inv_unit_1"), "Nos");
  EXPECT_EQ(value_of("inv_qty_1"), "1.00");
  EXPECT_EQ(value_of("inv_rate_1"), "₹0.00");
  EXPECT_EQ(value_of("item_gst_1"), "18%");
  ASSERT_TRUE(h.choose("prod_pick_0", "Lamp"));
  ASSERT_TRUE(h.choose("prod_pick_1", "Shade"));
  EXPECT_DOUBLE_EQ(s().form.grand_total, 150);
  ASSERT_TRUE(h.click_nth("Delete this line item", 0));
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_EQ(s().form.items[0].description, "Shade");
  EXPECT_DOUBLE_EQ(s().form.grand_total, 50);
  EXPECT_EQ(value_of("prod_pick_0"), "Shade");
  EXPECT_EQ(row_texts("Grand Total"), (std::vector<std::string>{"Grand Total", "₹50.00"}));
}

TEST_F(InvoicesScreenTest, ChoosingATermSetsTheDueDateFromTheInvoiceDateAndTypedDatesMustBeWhole) {
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  // Net 30 from 2025-04-01 gives 2025-05-01.
  ASSERT_TRUE(h.choose("inv_terms", "Net 30"));
  EXPECT_EQ(value_of("inv_terms"), "Net 30");
  EXPECT_EQ(value_of("inv_due"), "2025-05-01");
  // A due date the user did not type follows a changed invoice date; the terms stay.
  ASSERT_TRUE(h.type("inv_date", "2025-04-05"));
  EXPECT_EQ(value_of("inv_date"), "2025-04-05");
  // The new date 2025-04-05 plus 30 days gives 2025-05-05.
  EXPECT_EQ(value_of("inv_due"), "2025-05-05");
  EXPECT_EQ(value_of("inv_terms"), "Net 30");
  // A text that is not a whole date changes nothing.
  ASSERT_TRUE(h.type("inv_date", "2025-0405"));
  EXPECT_EQ(value_of("inv_date"), "2025-04-05");
  // A typed due date leaves the terms, and a later date no longer moves it.
  ASSERT_TRUE(h.type("inv_due", "2025-06-30"));
  EXPECT_EQ(s().form.due_date, day("2025-06-30"));
  EXPECT_EQ(value_of("inv_terms"), "Net 30");
  ASSERT_TRUE(h.type("inv_date", "2025-04-10"));
  // Moving the date to 2025-04-10 leaves the typed 2025-06-30 untouched.
  EXPECT_EQ(s().form.due_date, day("2025-06-30"));
  // Picking a term again: the due date follows the date from then on.
  ASSERT_TRUE(h.choose("inv_terms", "Net 15"));
  // Net 15 from 2025-04-10 gives 2025-04-25; the later date 2025-04-20 then moves it to
  // 2025-05-05.
  EXPECT_EQ(value_of("inv_due"), "2025-04-25");
  ASSERT_TRUE(h.type("inv_date", "2025-04-20"));
  EXPECT_EQ(value_of("inv_due"), "2025-05-05");
  // A terms name the profile no longer defines still shows.
  s().form.payment_terms = "Net 120";
  h.settle();
  EXPECT_EQ(value_of("inv_terms"), "Net 120");
}

TEST(InvoiceDueDate, ATermNeverGivesADateThatCannotBeStored) {
  // 30 days and 0 days add as usual. 3650 days from 9999-12-01 would run past the last storable
  // day, so the result stops at 9999-12-31.
  EXPECT_EQ(due_date_for_term(day("2025-04-01"), 30), day("2025-05-01"));
  EXPECT_EQ(due_date_for_term(day("2025-04-01"), 0), day("2025-04-01"));
  EXPECT_EQ(due_date_for_term(day("9999-12-01"), 3650), day("9999-12-31"));
}

TEST_F(InvoicesScreenTest, TheGodownBoxMarksTheDefaultAndShowsAGoneWarehouseAsUnchosen) {
  Warehouse annex;
  annex.name = "Annex";
  auto annex_id = save_warehouse(h.db(), annex);
  ASSERT_TRUE(annex_id) << annex_id.error();
  start();
  ASSERT_TRUE(h.click("+ New Invoice"));
  ASSERT_TRUE(h.choose("inv_wh", "Annex"));
  EXPECT_EQ(value_of("inv_wh"), "Annex");
  // Choosing Annex stores its id on the form; choosing Main again brings back the starred text.
  EXPECT_EQ(s().form.warehouse_id, *annex_id);
  ASSERT_TRUE(h.choose("inv_wh", "Main ★"));
  EXPECT_EQ(value_of("inv_wh"), "Main ★");
  // An id that matches neither stored warehouse shows the unchosen text rather than a stale name.
  s().form.warehouse_id = 999;
  h.settle();
  EXPECT_EQ(value_of("inv_wh"), "— Select —");
}

// Finalized invoices of 100.00 with what was allocated to them, as the list shows them.
TEST_F(InvoicesScreenTest, TheListShowsPaymentStateDueAndTheActionsEachStatusAllows) {
  // A paid amount of 0.01 of 100 still reads Unpaid, with 99.99 due. A payment of 99.95 reads Paid
  // but keeps Receive payment for the 0.05 left. A payment of 150 reads Paid with 0.00 due and has
  // no receive action. Draft and Cancelled rows show dashes and offer Delete instead.
  struct Case {
    const char* customer;
    double total;
    DocStatus status;
    double paid;
    std::vector<std::string> row;  // from the customer name on
  } cases[] = {
      {"Paid a paisa", 100, DocStatus::Finalized, 0.01,
       {"Paid a paisa", "CGST+SGST", "Finalized", "₹100.00", "Unpaid", "₹99.99", "Edit invoice", "Dup",
        "Receive payment"}},
      {"Five paise short", 100, DocStatus::Finalized, 99.95,
       {"Five paise short", "CGST+SGST", "Finalized", "₹100.00", "Paid", "₹0.05", "Edit invoice", "Dup",
        "Receive payment"}},
      {"Overpaid", 100, DocStatus::Finalized, 150,
       {"Overpaid", "CGST+SGST", "Finalized", "₹100.00", "Paid", "₹0.00", "Edit invoice", "Dup"}},
      {"Half paid", 100, DocStatus::Finalized, 50,
       {"Half paid", "CGST+SGST", "Finalized", "₹100.00", "Partial", "₹50.00", "Edit invoice", "Dup",
        "Receive payment"}},
      {"Still a draft", 100, DocStatus::Draft, 0,
       {"Still a draft", "CGST+SGST", "Draft", "₹100.00", "—", "—", "Edit invoice", "Dup", "Delete this invoice"}},
      {"Called off", 100, DocStatus::Cancelled, 0,
       {"Called off", "CGST+SGST", "Cancelled", "₹100.00", "—", "—", "Edit invoice", "Dup", "Delete this invoice"}},
  };
  std::vector<Id> ids;
  // The invoices are stored in case order, so they are numbered INV-0001 to INV-0006 and ids[i]
  // belongs to cases[i].
  for (const Case& c : cases) ids.push_back(stored_invoice(c.customer, c.total, c.status, c.paid));
  start();
  EXPECT_TRUE(h.shows("Total invoices: 6"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.customer);
    auto row = row_texts(c.customer);
    ASSERT_GE(row.size(), 3u);
    // S.No., number and date stand before the customer.
    EXPECT_EQ(row[2], "2025-04-01");
    EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end()), c.row);
  }
  // The newest number is listed first.
  EXPECT_EQ(row_texts("Called off")[0], "1");
  EXPECT_EQ(row_texts("Called off")[1], "INV-0006");

  ASSERT_TRUE(h.click_nth("Receive payment", 0));  // the first row that offers it: "Half paid"
  // The rows run Called off, Still a draft, Half paid. Neither of the first two offers Receive
  // payment, so the click lands on Half paid, which is ids[3].
  EXPECT_EQ(next(), (Navigation{Navigation::To::ReceivePayment, ids[3]}));
  EXPECT_FALSE(s().editing);
}

TEST_F(InvoicesScreenTest, TheSearchFollowsEveryKeystrokeAndBlanksCountAsNoSearchForTheLabel) {
  stored_invoice("Acme Traders", 10, DocStatus::Draft);
  stored_invoice("Bharat Steel", 20, DocStatus::Draft);
  start();
  // A lower-case search still finds Acme Traders.
  ASSERT_TRUE(h.type("inv_search", "acme"));
  EXPECT_TRUE(h.shows("Search results: 1"));
  EXPECT_TRUE(h.shows("Acme Traders"));
  EXPECT_FALSE(h.shows("Bharat Steel"));
  // The second invoice stored is numbered INV-0002, so a search by number finds Bharat Steel.
  ASSERT_TRUE(h.type("inv_search", "INV-0002"));
  EXPECT_TRUE(h.shows("Bharat Steel"));
  // The blanks still reach the query, which no invoice matches.
  ASSERT_TRUE(h.type("inv_search", "   "));
  // The label reads Total invoices rather than Search results, because blank text counts as no
  // search for the label.
  EXPECT_TRUE(h.shows("Total invoices: 0"));
  // Clear empties the text and reloads both invoices.
  ASSERT_TRUE(h.click("Clear"));
  EXPECT_EQ(s().search, "");
  EXPECT_TRUE(h.shows("Total invoices: 2"));
}

TEST_F(InvoicesScreenTest, EditOpensTheStoredInvoiceAndOneWithoutLinesGetsTheDefaultLine) {
  const Id customer = stored_customer("Acme Traders", "27", "Maharashtra");
  Invoice inv = Invoice::make();
  inv.set_party(*get_customer(h.db(), customer), "27");
  auto id = save_invoice(h.db(), inv);
  ASSERT_TRUE(id) << id.error();
  // Removing the lines directly leaves a stored invoice with no line, which the editor fills with
  // its default line.
  ASSERT_TRUE(h.db().execute("DELETE FROM invoice_items WHERE invoice_id = ?1", *id));
  ASSERT_TRUE(delete_customer(h.db(), customer));
  start();
  ASSERT_TRUE(h.click("Edit invoice"));
  EXPECT_TRUE(s().editing);
  EXPECT_TRUE(h.shows("Edit Invoice"));
  EXPECT_TRUE(h.shows("INV-0001"));
  // The customer is gone (its id cleared on the invoice): the box asks for one, whatever name
  // the invoice keeps.
  EXPECT_EQ(s().picked_customer_id, 0);
  EXPECT_EQ(s().form.customer_name, "Acme Traders");
  EXPECT_EQ(value_of("inv_customer"), "— Select customer —");
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_EQ(value_of("inv_unit_0"), "Nos");
  EXPECT_EQ(value_of("inv_qty_0"), "1.00");
  EXPECT_EQ(value_of("item_gst_0"), "18%");
}

// A draft whose customer was deleted keeps the name, not the id: it may be saved again as a
// draft, but not finalized until another customer is chosen.
TEST_F(InvoicesScreenTest, ADraftWhoseCustomerWasDeletedIsNotFinalized) {
  const Id customer = stored_customer("Acme Traders", "27", "Maharashtra");
  Invoice inv = Invoice::make();
  inv.set_party(*get_customer(h.db(), customer), "27");
  inv.items.front().description = "Consulting";
  inv.items.front().unit_price = 100;
  auto id = save_invoice(h.db(), inv);
  ASSERT_TRUE(id) << id.error();
  // The draft still names the deleted customer.
  ASSERT_TRUE(delete_customer(h.db(), customer));
  start();
  ASSERT_TRUE(h.click("Edit invoice"));
  ASSERT_TRUE(h.click("Finalize Invoice"));
  EXPECT_TRUE(h.shows("The customer Acme Traders no longer exists. Choose another customer."));
  // value_or(-1) keeps a failed count from passing as zero.
  EXPECT_EQ(h.db().query_int("SELECT COUNT(*) FROM invoices WHERE status = 'Finalized'").value_or(-1), 0);
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  // The same form can still be saved as a draft.
  ASSERT_TRUE(h.click("Save Draft"));
  EXPECT_TRUE(h.shows("Invoice INV-0001 saved (Draft)"));
}

TEST_F(InvoicesScreenTest, DuplicateOpensANewDraftCopyWithANewNumber) {
  // Each pass starts a fresh screen. In the second pass the book holds two invoices, and Dup on
  // row 0 copies the newest, which is the one just stored.
  for (DocStatus status : {DocStatus::Finalized, DocStatus::Cancelled}) {
    SCOPED_TRACE(std::string(to_text(status)));
    const Id source = stored_invoice("Acme Traders", 75, status);
    start();
    ASSERT_TRUE(h.click_nth("Dup", 0));
    EXPECT_TRUE(h.shows("Duplicated as draft."));
    EXPECT_TRUE(h.shows("Edit Invoice"));
    EXPECT_NE(s().form.id, source);
    EXPECT_EQ(s().form.status, DocStatus::Draft);
    EXPECT_EQ(s().form.customer_name, "Acme Traders");
    // The copy takes the newest number in the book.
    EXPECT_EQ(s().form.invoice_no, stored_invoices().front().invoice_no);
    EXPECT_NE(h.find_id("prod_pick_0"), nullptr);  // a Draft copy is editable
  }
}

TEST_F(InvoicesScreenTest, DeleteRemovesADraftAtOnceAndAFailedDeleteKeepsTheList) {
  stored_invoice("Keep me", 10, DocStatus::Draft);
  stored_invoice("Drop me", 20, DocStatus::Draft);
  start();
  // A temporary trigger aborts every delete on invoices, so the first delete fails with its
  // message and both rows stay.
  ASSERT_TRUE(h.db().execute("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON invoices "
                             "BEGIN SELECT RAISE(ABORT, 'invoices are locked'); END"));
  ASSERT_TRUE(h.click_nth("Delete this invoice", 0));  // the newest first: "Drop me"
  EXPECT_TRUE(h.shows_containing("invoices are locked"));
  EXPECT_EQ(stored_invoices().size(), 2u);
  EXPECT_TRUE(h.shows("Drop me"));

  ASSERT_TRUE(h.db().execute("DROP TRIGGER no_delete"));
  // With the trigger dropped, the same click deletes Drop me.
  ASSERT_TRUE(h.click_nth("Delete this invoice", 0));
  EXPECT_TRUE(h.shows("Invoice deleted."));
  EXPECT_EQ(s().error, "");  // cleared by the reload after the delete
  EXPECT_FALSE(h.shows("Drop me"));
  EXPECT_TRUE(h.shows("Total invoices: 1"));
  ASSERT_EQ(stored_invoices().size(), 1u);
  EXPECT_EQ(stored_invoices()[0].customer_name, "Keep me");
}

TEST_F(InvoicesScreenTest, AFailedListReadKeepsTheRowsAndShowsTheDatabaseMessage) {
  stored_invoice("Acme Traders", 10, DocStatus::Draft);
  start();
  // Renaming the table makes the reload after typing fail. The rows read earlier stay on screen
  // under the database message.
  ASSERT_TRUE(h.db().execute("ALTER TABLE invoices RENAME TO invoices_away"));
  ASSERT_TRUE(h.type("inv_search", "x"));
  EXPECT_TRUE(h.shows_containing("no such table"));
  EXPECT_TRUE(h.shows("Acme Traders"));
  // Restoring the table and clearing the search reload without error and empty the error line.
  ASSERT_TRUE(h.db().execute("ALTER TABLE invoices_away RENAME TO invoices"));
  ASSERT_TRUE(h.click("Clear"));
  EXPECT_EQ(s().error, "");
}

TEST_F(InvoicesScreenTest, AFailedMasterReadAtStartStaysOnTheErrorLineAfterTheListLoads) {
  stored_invoice("Acme Traders", 10, DocStatus::Draft);
  // The customers table is missing before the screen starts. The invoice list still loads, and it
  // does not overwrite the error from that read.
  ASSERT_TRUE(h.db().execute("ALTER TABLE customers RENAME TO customers_away"));
  start();
  EXPECT_TRUE(h.shows("Acme Traders"));
  EXPECT_NE(s().error.find("no such table"), std::string::npos) << s().error;
}

TEST_F(InvoicesScreenTest, AFinalizedInvoiceOpensReadOnlyWithItsPaymentNote) {
  // 100 with 40 allocated leaves 100 - 40 = 60 due.
  const Id id = stored_invoice("Acme Traders", 100, DocStatus::Finalized, 40);
  start();
  open_invoice(s(), h.db(), id);
  h.settle();
  EXPECT_TRUE(h.shows("Edit Invoice"));
  EXPECT_TRUE(h.shows("Paid ₹40.00 · Due ₹60.00"));
  EXPECT_TRUE(h.shows("(from Payments → allocate to this invoice)"));
  // None of the editing widgets exist on a Finalized invoice.
  EXPECT_EQ(h.find_id("prod_pick_0"), nullptr);
  EXPECT_EQ(h.find_id("inv_customer"), nullptr);
  EXPECT_EQ(h.find_id("inv_discount"), nullptr);
  EXPECT_EQ(h.find("+ Add line"), nullptr);
  EXPECT_EQ(h.find("Delete this line item"), nullptr);
  EXPECT_TRUE(h.shows("Consulting"));
  // 0% is the line's GST rate.
  EXPECT_TRUE(h.shows("0%"));
  EXPECT_TRUE(h.shows("0.0%"));  // the invoice discount
  EXPECT_TRUE(h.shows("Acme Traders"));
  EXPECT_EQ(row_texts("Grand Total"), (std::vector<std::string>{"Grand Total", "₹100.00"}));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A list longer than a page: only what comes into view is read, the last rows show when the
// list is scrolled to its end, a search walks or uses the index and counts what it found,
// and a row action far down the list acts on that row.
TEST_F(InvoicesScreenTest, ALongListIsReadAPageAtATimeAndItsRowsActAsBefore) {
  {
    // One transaction holds the 700 inserts, which go straight into the table rather than through
    // save_invoice.
    auto txn = Txn::begin(h.db());
    ASSERT_TRUE(txn);
    for (int i = 1; i <= 700; ++i) {
      char no[16];
      std::snprintf(no, sizeof no, "INV-%04d", i);
      // Every seventh invoice is named Seven n, 100 of the 700; the rest are named Other n.
      ASSERT_TRUE(h.db().execute("INSERT INTO invoices (invoice_no, invoice_date, customer_name, grand_total) "
                                 "VALUES (?1, '2025-03-01', ?2, 100)",
                                 std::string(no), (i % 7 == 0 ? "Seven " : "Other ") + std::to_string(i)));
    }
    ASSERT_TRUE(txn->commit());
  }
  start();
  // Only the newest rows come into view: INV-0700 shows, INV-0001 does not, and fewer than 40 Dup
  // buttons are drawn.
  EXPECT_TRUE(h.shows("Total invoices: 700"));
  EXPECT_TRUE(h.shows("INV-0700"));
  EXPECT_FALSE(h.shows("INV-0001"));
  EXPECT_LT(count_of("Dup"), 40u);

  ImGuiWindow* list = nullptr;
  for (ImGuiWindow* w : GImGui->Windows) {
    // The first window whose name contains the list's scroll id is taken.
    if (!list && std::string_view(w->Name).find("invoice_list_scroll") != std::string_view::npos) list = w;
  }
  ASSERT_NE(list, nullptr);
  // The huge value scrolls the list to its end.
  ImGui::SetScrollY(list, 1e9f);
  h.settle();
  EXPECT_TRUE(h.shows("INV-0001"));
  EXPECT_TRUE(h.shows("700"));  // its S.No.
  const ProbeItem* top = h.find("INV-0700");  // the clipper measures its row height on it
  // The top row may still be recorded, but it must not be visible.
  EXPECT_TRUE(top == nullptr || !top->visible());

  // Duplicating the oldest invoice from the end of the list: the copy is the newest.
  const std::size_t last = count_of("Dup") - 1;
  ASSERT_TRUE(h.click_nth("Dup", last));
  EXPECT_EQ(s().form.customer_name, "Other 1");
  ASSERT_TRUE(h.click("Back to list"));
  // The copy makes a 701st invoice, and row 0 read from the database is that copy.
  EXPECT_TRUE(h.shows("Total invoices: 701"));
  auto newest = s().list.row(h.db(), 0);
  ASSERT_TRUE(newest) << newest.error();
  EXPECT_EQ((*newest)->invoice_no, s().form.invoice_no);

  // Both S and Seven find the 100 Seven names, and zzz finds none.
  for (const auto& [search, label] : std::vector<std::pair<std::string, std::string>>{
           {"S", "Search results: 100"},       // one letter: the walk, "Seven" only
           {"Seven", "Search results: 100"},   // the index
           {"Seven 7_", "Search results: 3"},  // 70, 77 and 700
           {"zzz", "Search results: 0"}}) {
    ASSERT_TRUE(h.type("inv_search", search));
    EXPECT_TRUE(h.shows(label)) << search;
  }
}

}  // namespace
}  // namespace qv::test
