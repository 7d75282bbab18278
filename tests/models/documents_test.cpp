/*
 * Checks the document model. It covers fresh documents from make(), how each kind computes totals,
 * copying a party snapshot onto a document, filling a line from a product, and whether an invoice
 * has transport details. Invoices, purchase bills and credit/debit notes keep stored totals, which
 * recalculate(), set_party and apply_product refresh and return. Quotations and challans compute
 * grand_total() on demand and leave their lines as they are. Purchase orders take no own state
 * code. FixedToday pins today for the date defaults.
 */
#include "models/documents.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixed_clock.h"
#include "models/party.h"
#include "models/product.h"

namespace qv {
namespace {

// The optional discount is the line's own percent, separate from any document discount.
LineItem line_of(double qty, double price, double gst, double discount = 0) {
  LineItem l;
  l.description = "Item";
  l.quantity = qty;
  l.unit_price = price;
  l.gst_rate = gst;
  l.discount_percent = discount;
  return l;
}

// The fixed id, name and address texts let the set_party tests check each copied field.
Party party_in(std::string state_code) {
  Party p;
  p.id = 7;
  p.name = "Acme Traders";
  p.gstin = "27AAAAA0000A1Z5";
  p.address = "12 MG Road";
  p.city = "Pune";
  p.state_code = std::move(state_code);
  p.state_name = "Maharashtra";
  p.pincode = "411001";
  return p;
}

// The default line that every make() gives: quantity 1, unit Nos, 18 % GST, no product and an
// empty description.
void expect_default_lines(const std::vector<LineItem>& items) {
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].quantity, 1);
  EXPECT_EQ(items[0].unit, "Nos");
  EXPECT_EQ(items[0].gst_rate, 18);
  EXPECT_FALSE(items[0].product_id.has_value());
  EXPECT_EQ(items[0].description, "");
}

TEST(MakeDocument, DatesFromTodayAndOneDefaultLine) {
  struct Case {
    const char* today;
    const char* due;
  };
  // Today plus 30 days, so the end of January lands in March.
  const Case cases[] = {{"2025-01-31", "2025-03-02"}, {"2024-01-31", "2024-03-01"}, {"2025-12-15", "2026-01-14"}};
  // 2024 is a leap year, so the end of January plus 30 days lands on March 1, a day earlier than
  // in 2025. A quotation's validity follows the same rule as an invoice's due date.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    FixedToday clock(c.today);
    const Invoice inv = Invoice::make();
    EXPECT_EQ(ymd(inv.invoice_date), c.today);
    EXPECT_EQ(ymd(inv.due_date), c.due);
    const Quotation q = Quotation::make();
    EXPECT_EQ(ymd(q.quote_date), c.today);
    EXPECT_EQ(ymd(q.valid_until), c.due);
  }
}

// Each kind starts dated today, in its Draft state, with one default line. Recurring templates
// also default to monthly, active and 30 due days, and notes default to SalesCredit.
TEST(MakeDocument, FreshValuesOfEveryKind) {
  FixedToday clock("2025-06-10");
  const Invoice inv = Invoice::make();
  EXPECT_EQ(inv.id, 0);
  EXPECT_EQ(inv.invoice_no, "");
  EXPECT_FALSE(inv.customer_id.has_value());
  EXPECT_EQ(inv.status, DocStatus::Draft);
  EXPECT_EQ(inv.payment_terms, "Net 30");
  EXPECT_FALSE(inv.inter_state);
  EXPECT_EQ(inv.grand_total, 0);
  EXPECT_EQ(inv.warehouse_id, 0);
  EXPECT_EQ(inv.paid, 0);
  expect_default_lines(inv.items);

  const DeliveryChallan dc = DeliveryChallan::make();
  EXPECT_EQ(ymd(dc.challan_date), "2025-06-10");
  EXPECT_EQ(dc.status, ChallanStatus::Draft);
  expect_default_lines(dc.items);

  const RecurringInvoice r = RecurringInvoice::make();
  EXPECT_EQ(ymd(r.next_run), "2025-06-10");
  EXPECT_EQ(r.frequency, RecurrenceFrequency::Monthly);
  EXPECT_TRUE(r.active);
  EXPECT_EQ(r.due_days, 30);
  EXPECT_EQ(r.title, "");
  expect_default_lines(r.items);

  const CreditDebitNote n = CreditDebitNote::make();
  EXPECT_EQ(ymd(n.note_date), "2025-06-10");
  EXPECT_EQ(n.kind, NoteKind::SalesCredit);
  EXPECT_EQ(n.status, DocStatus::Draft);
  expect_default_lines(n.items);

  const PurchaseBill b = PurchaseBill::make();
  EXPECT_EQ(ymd(b.bill_date), "2025-06-10");
  EXPECT_EQ(b.status, DocStatus::Draft);
  expect_default_lines(b.items);

  const PurchaseOrder o = PurchaseOrder::make();
  EXPECT_EQ(ymd(o.po_date), "2025-06-10");
  EXPECT_EQ(o.status, PurchaseOrderStatus::Draft);
  expect_default_lines(o.items);

  const Quotation q = Quotation::make();
  EXPECT_EQ(q.status, QuotationStatus::Draft);
  expect_default_lines(q.items);
}

TEST(InvoiceTotals, DocumentDiscountScalesTheTotalsNotTheLines) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    LineItem line;
    double discount;
    bool inter_state;
    double stored_discount, discount_amount, taxable, cgst, sgst, igst, grand;
  };
  // The document discount scales the taxable total, and tax is then taken and rounded on the
  // scaled amount. For example, 10 % off 10 leaves 9.00; 2.5 % of that is 0.225, rounded to 0.23
  // per side, for a total of 9.46. The stored percent is clamped to 0..100, and NaN reads as 0.
  const Case cases[] = {
      {"10 % off 1 x 100 at 18", line_of(1, 100, 18), 10, false, 10, 10.00, 90.00, 8.10, 8.10, 0, 106.20},
      {"same, inter-state", line_of(1, 100, 18), 10, true, 10, 10.00, 90.00, 0, 0, 16.20, 106.20},
      {"10 % off 1 x 10 at 5", line_of(1, 10, 5), 10, false, 10, 1.00, 9.00, 0.23, 0.23, 0, 9.46},
      {"discount 150 is 100", line_of(1, 100, 18), 150, false, 100, 100, 0, 0, 0, 0, 0},
      {"discount -5 is 0", line_of(1, 100, 18), -5, false, 0, 0, 100, 9, 9, 0, 118},
      {"discount NaN is 0", line_of(1, 100, 18), kNaN, false, 0, 0, 100, 9, 9, 0, 118},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice inv;
    inv.items = {c.line};
    inv.discount_percent = c.discount;
    inv.inter_state = c.inter_state;
    EXPECT_EQ(inv.recalculate(), c.grand);
    EXPECT_EQ(inv.discount_percent, c.stored_discount);
    EXPECT_EQ(inv.discount_amount, c.discount_amount);
    EXPECT_EQ(inv.taxable_total, c.taxable);
    EXPECT_EQ(inv.cgst_total, c.cgst);
    EXPECT_EQ(inv.sgst_total, c.sgst);
    EXPECT_EQ(inv.igst_total, c.igst);
    EXPECT_EQ(inv.grand_total, c.grand);
  }
}

TEST(InvoiceTotals, LinesKeepTheirUndiscountedTotal) {
  Invoice inv;
  inv.items = {line_of(1, 100, 18)};
  inv.discount_percent = 10;
  inv.recalculate();
  // The line keeps its undiscounted 118, while the document total is discounted to 106.20.
  EXPECT_EQ(inv.items[0].line_total, 118);
  EXPECT_EQ(inv.grand_total, 106.20);
}

TEST(InvoiceTotals, NoLinesGiveZeroTotals) {
  Invoice inv;
  inv.discount_percent = 10;
  // With no lines, the discount has nothing to act on and every total stays 0.
  EXPECT_EQ(inv.recalculate(), 0);
  EXPECT_EQ(inv.discount_amount, 0);
  EXPECT_EQ(inv.taxable_total, 0);
}

// Bills and notes share one rule: totals are the rounded column sums and the grand total is
// rounded from the unrounded sums.
template <class Doc>
void expect_three_small_lines(Doc doc) {
  // Each line's 2.5 % of 0.30 is 0.0075, rounded to 0.01 per side. The grand total of 0.96 matches
  // the rounded column sums, 0.90 + 0.03 + 0.03.
  doc.items = {line_of(1, 0.30, 5), line_of(1, 0.30, 5), line_of(1, 0.30, 5)};
  EXPECT_EQ(doc.recalculate(), 0.96);
  for (const auto& l : doc.items) {
    EXPECT_EQ(l.cgst, 0.01);
    EXPECT_EQ(l.sgst, 0.01);
  }
  EXPECT_EQ(doc.taxable_total, 0.90);
  EXPECT_EQ(doc.cgst_total, 0.03);
  EXPECT_EQ(doc.sgst_total, 0.03);
  EXPECT_EQ(doc.igst_total, 0);
  EXPECT_EQ(doc.grand_total, 0.96);

  // Switching to inter-state moves the tax into IGST, totalling 0.06, and leaves the grand total
  // unchanged.
  doc.inter_state = true;
  EXPECT_EQ(doc.recalculate(), 0.96);
  EXPECT_EQ(doc.igst_total, 0.06);
  EXPECT_EQ(doc.cgst_total, 0);
}

TEST(BillAndNoteTotals, ThreeLinesOfThirtyPaise) {
  // The document is passed by value, so each kind starts from a default-constructed document.
  expect_three_small_lines(PurchaseBill{});
  expect_three_small_lines(CreditDebitNote{});
}

template <class Doc>
void expect_on_demand_total(Doc doc) {
  // 1 x 100 at 18 less 10 %: the lines were never recalculated and must stay so.
  doc.items = {line_of(1, 100, 18)};
  doc.discount_percent = 10;
  // grand_total() works on copies, so the lines keep line_total 0 and the stored discount is not
  // clamped.
  EXPECT_EQ(doc.grand_total(), 106.20);
  EXPECT_EQ(doc.items[0].line_total, 0);
  EXPECT_EQ(doc.discount_percent, 10);

  // Discounts the line totals: 10.50 x 0.9 = 9.45, where an invoice gets 9.46.
  doc.items = {line_of(1, 10, 5)};
  EXPECT_EQ(doc.grand_total(), 9.45);

  doc.discount_percent = 150;
  // 150 % acts as 100 only inside the calculation, giving 0 while the field keeps 150. NaN then
  // counts as no discount, giving the undiscounted 10.50.
  EXPECT_EQ(doc.grand_total(), 0);
  EXPECT_EQ(doc.discount_percent, 150);

  doc.discount_percent = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(doc.grand_total(), 10.50);

  doc.discount_percent = 0;
  doc.inter_state = true;
  doc.items = {line_of(1, 1, 5), line_of(2, 1, 5)};  // IGST 0.05 + 0.10
  // 3 taxable plus 0.15 IGST gives 3.15.
  EXPECT_EQ(doc.grand_total(), 3.15);
}

TEST(QuotationAndChallanTotals, ComputedOnCopiesWithTheDocumentDiscount) {
  expect_on_demand_total(Quotation{});
  expect_on_demand_total(DeliveryChallan{});
}

TEST(PartyTexts, AddressAndPlaceOfSupply) {
  Party p = party_in("27");
  p.address = "A";
  p.city = "C";
  p.state_name = "S";
  p.pincode = "P";
  // The address joins address, city and state with commas and puts the pincode after a dash. Empty
  // parts are kept, so an empty party gives only the separators.
  EXPECT_EQ(party_address_text(p), "A, C, S - P");
  Party empty;
  empty.state_code = "";
  empty.state_name = "";
  EXPECT_EQ(party_address_text(empty), ", ,  - ");
  EXPECT_EQ(place_of_supply_text("27", "Maharashtra"), "27 - Maharashtra");
  EXPECT_EQ(place_of_supply_text("", ""), " - ");
}

TEST(SetParty, InterStateUnlessTheCodesAreTheSameText) {
  struct Case {
    const char* party_code;
    bool inter_state;
  };
  // Codes compare as exact text. Leading or trailing spaces and an empty code all count as
  // different, so each of those cases is inter-state.
  const Case cases[] = {{"27", false}, {"29", true}, {"27 ", true}, {" 27", true}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("party code '") + c.party_code + "'");
    const Party p = party_in(c.party_code);
    Invoice inv;
    inv.set_party(p, "27");
    EXPECT_EQ(inv.inter_state, c.inter_state);
    Quotation q;
    q.set_party(p, "27");
    EXPECT_EQ(q.inter_state, c.inter_state);
    DeliveryChallan dc;
    dc.set_party(p, "27");
    EXPECT_EQ(dc.inter_state, c.inter_state);
    RecurringInvoice r;
    r.set_party(p, "27");
    EXPECT_EQ(r.inter_state, c.inter_state);
    CreditDebitNote n;
    n.set_party(p, "27");
    EXPECT_EQ(n.inter_state, c.inter_state);
    PurchaseBill b;
    b.set_party(p, "27");
    EXPECT_EQ(b.inter_state, c.inter_state);
  }
}

TEST(SetParty, CopiesTheSnapshotAndRecalculates) {
  const Party p = party_in("29");
  Invoice inv;
  inv.items = {line_of(1, 100, 18)};
  // Customer code 29 against own code 27 makes the invoice inter-state. That gives IGST 18 on 100
  // and a returned grand total of 118.
  EXPECT_EQ(inv.set_party(p, "27"), 118);
  EXPECT_EQ(inv.customer_id, 7);
  EXPECT_EQ(inv.customer_name, "Acme Traders");
  EXPECT_EQ(inv.customer_gstin, "27AAAAA0000A1Z5");
  EXPECT_EQ(inv.customer_address, "12 MG Road, Pune, Maharashtra - 411001");
  EXPECT_EQ(inv.customer_state_code, "29");
  EXPECT_EQ(inv.customer_state_name, "Maharashtra");
  EXPECT_EQ(inv.place_of_supply, "29 - Maharashtra");
  EXPECT_EQ(inv.items[0].igst, 18);
  EXPECT_EQ(inv.igst_total, 18);

  PurchaseBill b;
  b.items = {line_of(1, 100, 18)};
  // With own code 29, the same party is intra-state, so the tax splits into CGST and SGST of 9
  // each.
  EXPECT_EQ(b.set_party(p, "29"), 118);
  EXPECT_EQ(b.supplier_name, "Acme Traders");
  EXPECT_EQ(b.cgst_total, 9);

  CreditDebitNote n;
  n.items = {line_of(1, 100, 18)};
  // Notes store the party under party_id and party_address, and their totals are refreshed like an
  // invoice's.
  EXPECT_EQ(n.set_party(p, "27"), 118);
  EXPECT_EQ(n.party_id, 7);
  EXPECT_EQ(n.party_address, "12 MG Road, Pune, Maharashtra - 411001");
  EXPECT_EQ(n.igst_total, 18);

  // Kinds without stored totals recompute every line with the new flag.
  Quotation q;
  q.items = {line_of(1, 100, 18), line_of(2, 50, 5)};
  q.set_party(p, "27");
  EXPECT_EQ(q.items[0].igst, 18);
  // 2 x 50 at 5 % gives IGST 5 on the second line.
  EXPECT_EQ(q.items[1].igst, 5);
  EXPECT_EQ(q.place_of_supply, "29 - Maharashtra");

  // An order takes the snapshot only: no place of supply, nothing recalculated.
  PurchaseOrder o;
  o.items = {line_of(1, 100, 18)};
  // An order's set_party takes no own state code.
  o.set_party(p);
  EXPECT_EQ(o.supplier_id, 7);
  EXPECT_EQ(o.supplier_address, "12 MG Road, Pune, Maharashtra - 411001");
  EXPECT_EQ(o.supplier_state_code, "29");
  EXPECT_EQ(o.items[0].line_total, 0);
}

Product widget() {
  Product pr;
  pr.id = 42;
  pr.name = "Widget";
  pr.description = "A long description";
  pr.hsn_sac = "8471";
  pr.unit = "Box";
  pr.unit_price = 250;
  pr.gst_rate = 12;
  return pr;
}

TEST(ApplyProduct, FillsTheLineFromTheProductAndKeepsQuantityAndDiscount) {
  Invoice inv;
  // The line's quantity 2 and its 10 % discount survive the product fill. 2 x 250 less 10 % gives
  // 450 taxable, at the product's 12 %.
  inv.items = {line_of(2, 1, 18, 10)};
  EXPECT_EQ(inv.apply_product(0, widget()), 504);  // 450 + 27 + 27
  const LineItem& l = inv.items[0];
  EXPECT_EQ(l.product_id, 42);
  EXPECT_EQ(l.description, "Widget");
  EXPECT_EQ(l.hsn_sac, "8471");
  EXPECT_EQ(l.unit, "Box");
  EXPECT_EQ(l.unit_price, 250);
  EXPECT_EQ(l.gst_rate, 12);
  EXPECT_EQ(l.quantity, 2);
  EXPECT_EQ(l.discount_percent, 10);
  EXPECT_EQ(l.taxable_amount, 450);
}

TEST(ApplyProduct, IndexPastTheEndChangesNoLineButStillRecalculates) {
  Invoice inv;
  inv.items = {line_of(1, 100, 18)};
  const auto before = inv.items[0].description;
  // An index past the end changes nothing and appends no line, but the stored totals are still
  // recalculated and returned.
  EXPECT_EQ(inv.apply_product(1, widget()), 118);
  EXPECT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.items[0].description, before);
  EXPECT_EQ(inv.grand_total, 118);

  PurchaseBill b;
  b.items = {line_of(1, 100, 18)};
  EXPECT_EQ(b.apply_product(5, widget()), 118);
  CreditDebitNote n;
  n.items = {line_of(1, 100, 18)};
  EXPECT_EQ(n.apply_product(1, widget()), 118);

  Quotation q;
  q.items = {line_of(1, 100, 18)};
  // On a missed index a quotation recomputes nothing, so its line keeps line_total 0.
  q.apply_product(1, widget());
  EXPECT_EQ(q.items[0].line_total, 0);
}

TEST(ApplyProduct, KindsWithoutTotalsRecalculateThatLineOnly) {
  RecurringInvoice r;
  r.inter_state = true;
  r.items = {line_of(1, 100, 18), line_of(1, 100, 18)};
  // Only the filled line is recomputed: 250 at 12 % inter-state gives IGST 30, while the other
  // line keeps line_total 0.
  r.apply_product(1, widget());
  EXPECT_EQ(r.items[0].line_total, 0);
  EXPECT_EQ(r.items[1].igst, 30);

  DeliveryChallan dc;
  dc.items = {line_of(1, 100, 18), line_of(1, 100, 18)};
  // A default challan is intra-state, so the filled line gets CGST 15, half of 12 % of 250.
  dc.apply_product(0, widget());
  EXPECT_EQ(dc.items[0].cgst, 15);
  EXPECT_EQ(dc.items[1].line_total, 0);
}

TEST(ApplyProduct, PurchaseOrderLinesAreAlwaysIntraState) {
  PurchaseOrder o = PurchaseOrder::make();
  o.set_party(party_in("29"));
  Product pr = widget();
  pr.gst_rate = 18;
  pr.unit_price = 100;
  // Although the supplier is in state 29, the order line is intra-state and gets CGST and SGST of
  // 9 on 100 at 18 %.
  o.apply_product(0, pr);
  EXPECT_EQ(o.items[0].cgst, 9);
  EXPECT_EQ(o.items[0].sgst, 9);
  EXPECT_EQ(o.items[0].igst, 0);
}

TEST(TransportDetails, AnyNonBlankFieldOrADistance) {
  struct Case {
    const char* name;
    void (*set)(Invoice&);
    bool expected;
  };
  // Transport details exist when any of transporter name, transporter id, vehicle, mode or e-way
  // bill number holds non-whitespace text, or when the distance is above 0. An e-way bill date
  // alone does not count.
  const Case cases[] = {
      {"nothing", [](Invoice&) {}, false},
      {"e-way bill date alone", [](Invoice& i) { i.eway_bill_date = "2025-01-01"; }, false},
      {"blank transporter", [](Invoice& i) { i.transporter_name = " \t "; }, false},
      {"distance 0", [](Invoice& i) { i.distance_km = 0; }, false},
      {"negative distance", [](Invoice& i) { i.distance_km = -3; }, false},
      {"transporter name", [](Invoice& i) { i.transporter_name = "Fast Freight"; }, true},
      {"transporter id", [](Invoice& i) { i.transporter_id = "T1"; }, true},
      {"vehicle", [](Invoice& i) { i.vehicle_no = "MH12AB1234"; }, true},
      {"mode", [](Invoice& i) { i.transport_mode = "Road"; }, true},
      {"e-way bill no", [](Invoice& i) { i.eway_bill_no = "1234"; }, true},
      {"distance 0.5 km", [](Invoice& i) { i.distance_km = 0.5; }, true},
  };
  for (const auto& c : cases) {
    Invoice inv;
    c.set(inv);
    EXPECT_EQ(inv.has_transport_details(), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace qv
