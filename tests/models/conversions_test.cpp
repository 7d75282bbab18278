/*
 * Checks conversions that build a new document from an existing one: a purchase bill from an
 * order, invoices from a delivery challan or a quotation, and an invoice from a recurring template
 * on a given run date. Each conversion takes the business's own state code as its second argument
 * and recomputes the inter-state flag from it, rather than copying the source's flag. FixedToday
 * pins the current date that becomes the new document's date. Blank lines are dropped from orders
 * and quotations, an all-blank order gives one default line, and totals are recalculated after
 * conversion.
 */
#include "models/conversions.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixed_clock.h"

namespace qv {
namespace {

// The nonzero id and doc_id let the tests check that converted lines come back with both reset to
// 0. GST defaults to 18 %.
LineItem line_of(const char* description, double qty, double price, double gst = 18) {
  LineItem l;
  l.id = 91;
  l.doc_id = 5;
  l.description = description;
  l.quantity = qty;
  l.unit_price = price;
  l.gst_rate = gst;
  return l;
}

TEST(BillFromOrder, KeepsNonBlankLinesAndRecalculatesWithTheBillsFlag) {
  FixedToday clock("2025-04-02");
  PurchaseOrder po = PurchaseOrder::make();
  po.po_no = "PO-0007";
  po.po_date = day_of("2025-03-01");
  po.notes = "order notes";
  po.status = PurchaseOrderStatus::Confirmed;
  po.supplier_id = 3;
  po.supplier_name = "Supplies Co";
  po.supplier_state_code = "29";
  po.supplier_state_name = "Karnataka";
  po.warehouse_id = 4;
  po.items = {line_of("Widget", 2, 100), line_of("   ", 1, 10), line_of("", 1, 50)};

  // The bill is dated today, not with the order's date. Supplier code 29 against own code 27 makes
  // it inter-state, so 2 x 100 at 18 % gives IGST 36 and a grand total of 236. Whitespace-only
  // descriptions count as blank, so both other lines are dropped.
  const PurchaseBill bill = bill_from_po(po, "27");
  EXPECT_EQ(ymd(bill.bill_date), "2025-04-02");
  EXPECT_EQ(bill.bill_no, "");
  EXPECT_EQ(bill.status, DocStatus::Draft);
  EXPECT_EQ(bill.supplier_id, 3);
  EXPECT_EQ(bill.supplier_name, "Supplies Co");
  EXPECT_EQ(bill.place_of_supply, "29 - Karnataka");
  EXPECT_TRUE(bill.inter_state);
  EXPECT_EQ(bill.notes, "From PO PO-0007");
  EXPECT_EQ(bill.warehouse_id, 4);
  ASSERT_EQ(bill.items.size(), 1u);
  EXPECT_EQ(bill.items[0].description, "Widget");
  EXPECT_EQ(bill.items[0].id, 0);
  EXPECT_EQ(bill.items[0].doc_id, 0);
  EXPECT_EQ(bill.items[0].quantity, 2);
  EXPECT_EQ(bill.items[0].igst, 36);
  EXPECT_EQ(bill.grand_total, 236);
  EXPECT_EQ(bill.paid, 0);
}

TEST(BillFromOrder, AllBlankLinesGiveOneDefaultLine) {
  // A default-constructed order has empty supplier state texts. That gives a place of supply of "
  // - ", and since an empty code differs from 27, the bill is inter-state.
  PurchaseOrder po;
  po.items = {line_of("", 3, 0), line_of(" ", 1, 20)};
  const PurchaseBill bill = bill_from_po(po, "27");
  ASSERT_EQ(bill.items.size(), 1u);
  EXPECT_EQ(bill.items[0].quantity, 1);
  EXPECT_EQ(bill.items[0].unit, "Nos");
  EXPECT_EQ(bill.items[0].gst_rate, 18);
  EXPECT_EQ(bill.place_of_supply, " - ");
  EXPECT_TRUE(bill.inter_state);
}

TEST(InvoiceFromChallan, CopiesPartyDiscountAndTransport) {
  FixedToday clock("2025-01-31");
  DeliveryChallan dc;
  dc.challan_no = "DC-0012";
  dc.challan_date = day_of("2025-01-20");
  dc.customer_id = 9;
  dc.customer_name = "Buyer";
  dc.customer_state_code = "27";
  dc.customer_state_name = "Maharashtra";
  dc.place_of_supply = "27 - Maharashtra";
  dc.inter_state = true;  // stale flag: recomputed
  dc.discount_percent = 10;
  dc.transporter_name = "Fast Freight";
  dc.vehicle_no = "MH12AB1234";
  dc.notes = "challan notes";
  dc.items = {line_of("Widget", 1, 100)};

  // The due date is today plus 30 days, so 2025-01-31 becomes 2025-03-02. Both codes are 27, so
  // the challan's stale true flag becomes false. A 10 % discount leaves 90 taxable, with 8.10 each
  // of CGST and SGST, for 106.20.
  const Invoice inv = invoice_from_challan(dc, "27");
  EXPECT_EQ(ymd(inv.invoice_date), "2025-01-31");
  EXPECT_EQ(ymd(inv.due_date), "2025-03-02");
  EXPECT_FALSE(inv.inter_state);
  EXPECT_EQ(inv.customer_id, 9);
  EXPECT_EQ(inv.place_of_supply, "27 - Maharashtra");
  EXPECT_EQ(inv.taxable_total, 90);
  EXPECT_EQ(inv.cgst_total, 8.10);
  EXPECT_EQ(inv.sgst_total, 8.10);
  EXPECT_EQ(inv.grand_total, 106.20);
  EXPECT_EQ(inv.notes, "From delivery challan DC-0012");
  EXPECT_EQ(inv.transporter_name, "Fast Freight");
  EXPECT_EQ(inv.vehicle_no, "MH12AB1234");
  EXPECT_EQ(inv.challan_no, "");
  EXPECT_EQ(inv.payment_terms, "Net 30");
  EXPECT_EQ(inv.warehouse_id, 0);
  EXPECT_EQ(inv.status, DocStatus::Draft);
}

TEST(InvoiceFromQuotation, InterStateFollowsTheCustomerNotTheQuotationsFlag) {
  FixedToday clock("2025-05-05");
  Quotation q;
  q.quote_no = "QT-0003";
  q.customer_state_code = "29";
  q.inter_state = false;
  q.discount_percent = 5;
  q.items = {line_of("Service", 1, 1000), line_of("", 0, 0)};
  // Customer code 29 against own code 27 overrides the quotation's false flag. 1000 less 5 % is
  // 950, and 18 % of that is IGST 171. The zero-quantity blank line is dropped.
  const Invoice inv = invoice_from_quotation(q, "27");
  EXPECT_TRUE(inv.inter_state);
  EXPECT_EQ(inv.notes, "From quotation QT-0003");
  EXPECT_EQ(inv.discount_percent, 5);
  ASSERT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.igst_total, 171);
  EXPECT_EQ(inv.cgst_total, 0);
  EXPECT_EQ(inv.transporter_name, "");
  EXPECT_EQ(ymd(inv.due_date), "2025-06-04");
}

TEST(InvoiceFromTemplate, DatesTermsAndNotes) {
  struct Case {
    std::int64_t due_days;
    const char* notes;
    const char* due;
    const char* invoice_notes;
  };
  // The due date is the run date plus due_days, and negative days are held at the run date.
  // Template notes are appended after a dash whenever they are not empty, even if they are only
  // spaces. Payment terms stay Net 30 whatever due_days holds.
  const Case cases[] = {
      {15, "", "2025-03-16", "Recurring: Rent"},
      {-5, "March", "2025-03-01", "Recurring: Rent \u2014 March"},
      {0, "  ", "2025-03-01", "Recurring: Rent \u2014   "},
      {30, "", "2025-03-31", "Recurring: Rent"},
  };
  // Today is pinned to a date other than the run date, to show that the invoice takes the run date
  // passed in.
  FixedToday clock("2025-02-20");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.due_days);
    RecurringInvoice tpl = RecurringInvoice::make();
    tpl.title = "Rent";
    tpl.notes = c.notes;
    tpl.due_days = c.due_days;
    tpl.customer_state_code = "27";
    tpl.items = {line_of("Office rent", 1, 10000)};
    const Invoice inv = invoice_from_template(tpl, "27", day_of("2025-03-01"));
    EXPECT_EQ(ymd(inv.invoice_date), "2025-03-01");
    EXPECT_EQ(ymd(inv.due_date), c.due);
    EXPECT_EQ(inv.payment_terms, "Net 30");
    EXPECT_EQ(inv.notes, c.invoice_notes);
    EXPECT_FALSE(inv.inter_state);
    // 10000 rent plus 18 % intra-state tax gives 11800.
    EXPECT_EQ(inv.grand_total, 11800);
  }
}

TEST(InvoiceFromTemplate, HugeDueDaysStopAtTheCalendarsLastDay) {
  RecurringInvoice tpl = RecurringInvoice::make();
  // Due days too large for the calendar, up to the int64 maximum, stop at the calendar's last day
  // instead of overflowing.
  for (std::int64_t days : {std::int64_t{100'000'000}, std::numeric_limits<std::int64_t>::max()}) {
    tpl.due_days = days;
    const Invoice inv = invoice_from_template(tpl, "27", day_of("2025-03-01"));
    EXPECT_TRUE(inv.due_date.ok()) << days;
    EXPECT_EQ(ymd(inv.due_date), "32767-12-31") << days;
  }
  tpl.due_days = 4000;  // large but within the calendar: taken as it is
  EXPECT_EQ(ymd(invoice_from_template(tpl, "27", day_of("2025-03-01")).due_date), "2036-02-12");
}

}  // namespace
}  // namespace qv
