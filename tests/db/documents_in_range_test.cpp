/*
 * Tests invoices_in_range and purchase_bills_in_range. Each listed document must match, field for
 * field, what get_invoice and get_purchase_bill read for the same row. Both date bounds are
 * inclusive, the finalized-only flag drops drafts and cancelled documents, and the list is ordered
 * by date and then by insertion. Lines stay with their own document, and one unreadable line fails
 * the whole call. The text helpers flatten every field into one string with snprintf, so a column
 * read into the wrong field shows up as a string difference.
 */
#include "db/documents_in_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "report_fixture.h"

namespace qv {
namespace {

using Texts = std::vector<std::string>;

class DocumentsInRangeTest : public test::ReportTest {
 protected:
  // Returns the invoice numbers in the order the range query gave them. If the query fails, the
  // expectation reports the error and an empty list comes back.
  Texts invoice_numbers(const std::string& from, const std::string& to, bool finalized_only) {
    auto list = invoices_in_range(db, from, to, finalized_only);
    EXPECT_TRUE(list) << list.error();
    Texts out;
    if (list) {
      for (const auto& inv : *list) out.push_back(inv.invoice_no);
    }
    return out;
  }
  Texts bill_numbers(const std::string& from, const std::string& to, bool finalized_only) {
    auto list = purchase_bills_in_range(db, from, to, finalized_only);
    EXPECT_TRUE(list) << list.error();
    Texts out;
    if (list) {
      for (const auto& b : *list) out.push_back(b.bill_no);
    }
    return out;
  }
  // Every field of a line, so a column read out of place shows.
  static std::string text(const LineItem& l) {
    char buf[400];
    // An absent product or customer id prints as -1, so a NULL column is told apart from a real
    // id.
    std::snprintf(buf, sizeof buf, "%lld|%lld|%lld|%s|%s|%g|%s|%g|%g|%g|%g|%g|%g|%g|%g", static_cast<long long>(l.id),
                  static_cast<long long>(l.doc_id), static_cast<long long>(l.product_id.value_or(-1)),
                  l.description.c_str(), l.hsn_sac.c_str(), l.quantity, l.unit.c_str(), l.unit_price, l.gst_rate,
                  l.discount_percent, l.taxable_amount, l.cgst, l.sgst, l.igst, l.line_total);
    return buf;
  }
  static Texts texts(const std::vector<LineItem>& lines) {
    Texts out;
    for (const auto& l : lines) out.push_back(text(l));
    return out;
  }
  // Covers the header fields only; lines are compared separately through texts(). The paid amount
  // is left out.
  static std::string text(const Invoice& v) {
    char buf[1200];
    std::snprintf(buf, sizeof buf,
                  "%lld|%s|%s|%s|%lld|%s|%s|%s|%s|%s|%s|%d|%d|%s|%g|%g|%g|%g|%g|%g|%g|%s|%s|%s|%s|%g|%s|%s|%lld|%s|"
                  "%s|%s|%s|%s",
                  static_cast<long long>(v.id), v.invoice_no.c_str(), ymd(v.invoice_date).c_str(),
                  ymd(v.due_date).c_str(), static_cast<long long>(v.customer_id.value_or(-1)),
                  v.customer_name.c_str(), v.customer_gstin.c_str(), v.customer_address.c_str(),
                  v.customer_state_code.c_str(), v.customer_state_name.c_str(), v.place_of_supply.c_str(),
                  v.inter_state, static_cast<int>(v.status), v.notes.c_str(), v.discount_percent, v.discount_amount,
                  v.taxable_total, v.cgst_total, v.sgst_total, v.igst_total, v.grand_total, v.transporter_name.c_str(),
                  v.transporter_id.c_str(), v.vehicle_no.c_str(), v.transport_mode.c_str(), v.distance_km,
                  v.eway_bill_no.c_str(), v.eway_bill_date.c_str(), static_cast<long long>(v.warehouse_id),
                  v.payment_terms.c_str(), v.po_no.c_str(), v.po_date.c_str(), v.challan_no.c_str(),
                  v.challan_date.c_str());
    return buf;
  }
  static std::string text(const PurchaseBill& v) {
    char buf[800];
    std::snprintf(buf, sizeof buf, "%lld|%s|%s|%lld|%s|%s|%s|%s|%s|%s|%d|%d|%s|%g|%g|%g|%g|%g|%lld",
                  static_cast<long long>(v.id), v.bill_no.c_str(), ymd(v.bill_date).c_str(),
                  static_cast<long long>(v.supplier_id.value_or(-1)), v.supplier_name.c_str(),
                  v.supplier_gstin.c_str(), v.supplier_address.c_str(), v.supplier_state_code.c_str(),
                  v.supplier_state_name.c_str(), v.place_of_supply.c_str(), v.inter_state, static_cast<int>(v.status),
                  v.notes.c_str(), v.taxable_total, v.cgst_total, v.sgst_total, v.igst_total, v.grand_total,
                  static_cast<long long>(v.warehouse_id));
    return buf;
  }
};

TEST_F(DocumentsInRangeTest, ReadsEveryColumnAndLineAsTheStoresDo) {
  const int64_t c = customer("Asha");
  // Each column gets its own value, so swapping two columns on read changes the text. The date
  // 2025-04-03 lies inside the April range and the status is Finalized, so the finalized-only
  // query still lists this invoice.
  ASSERT_TRUE(db.execute(
      "INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, customer_gstin, "
      "customer_address, customer_state_code, customer_state_name, place_of_supply, inter_state, status, notes, "
      "discount_percent, discount_amount, taxable_total, cgst_total, sgst_total, igst_total, grand_total, "
      "transporter_name, transporter_id, vehicle_no, transport_mode, distance_km, eway_bill_no, eway_bill_date, "
      "warehouse_id, payment_terms, po_no, po_date, challan_no, challan_date) VALUES ('INV-7', '2025-04-03', "
      "'2025-05-03', ?1, 'Asha', '27AAAAA0000A1Z5', 'Pune', '29', 'Karnataka', '29-Karnataka', 1, 'Finalized', "
      "'note', 5, 1.5, 28.5, 0, 0, 5.13, 33.63, 'Trans', 'TID', 'MH12', 'Road', 42, 'EWB', '2025-04-04', 3, "
      "'Net 15', 'PO-1', '2025-03-30', 'DC-2', '2025-04-01')",
      c));
  const int64_t inv = db.last_insert_rowid();
  // The lines go in out of order. "first" has sort 0 but is added second, and "second" and "third"
  // share sort 1. Expecting first, second, third shows the list sorts by the sort value and puts
  // the earlier-inserted line first on a tie.
  line(true, inv, {.hsn = "B", .taxable = 10, .sort = 1, .description = "second"});
  line(true, inv, {.hsn = "A", .taxable = 20, .sort = 0, .description = "first"});
  line(true, inv, {.hsn = "C", .taxable = 30, .sort = 1, .description = "third"});
  // Every line gets a NULL product and non-default price and discount, so those columns are read
  // back from the row rather than taken from defaults.
  ASSERT_TRUE(db.execute("UPDATE invoice_items SET product_id = NULL, unit_price = 7.5, discount_percent = 2"));

  auto list = invoices_in_range(db, "2025-04-01", "2025-04-30", true);
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 1u);
  auto stored = get_invoice(db, inv);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(text((*list)[0]), text(*stored));
  EXPECT_EQ(texts((*list)[0].items), texts(stored->items));
  ASSERT_EQ((*list)[0].items.size(), 3u);
  EXPECT_EQ((*list)[0].items[0].description, "first");
  EXPECT_EQ((*list)[0].items[1].description, "second");

  const int64_t s = supplier("Steel");
  // The bill is dated 2025-04-30, the last day of the range, and is a Draft. It is listed only
  // because this query passes false for finalized-only.
  ASSERT_TRUE(db.execute(
      "INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, supplier_name, supplier_gstin, "
      "supplier_address, supplier_state_code, supplier_state_name, place_of_supply, inter_state, status, notes, "
      "taxable_total, cgst_total, sgst_total, igst_total, grand_total, warehouse_id) VALUES ('PUR-3', "
      "'2025-04-30', ?1, 'Steel', 'G', 'Addr', '27', 'Maharashtra', '27-Maharashtra', 0, 'Draft', 'n', 100, 9, 9, "
      "0, 118, 2)",
      s));
  const int64_t b = db.last_insert_rowid();
  line(false, b, {.hsn = "P", .taxable = 100, .cgst = 9, .sgst = 9});
  auto bills = purchase_bills_in_range(db, "2025-04-01", "2025-04-30", false);
  ASSERT_TRUE(bills) << bills.error();
  ASSERT_EQ(bills->size(), 1u);
  auto stored_bill = get_purchase_bill(db, b);
  ASSERT_TRUE(stored_bill) << stored_bill.error();
  EXPECT_EQ(text((*bills)[0]), text(*stored_bill));
  EXPECT_EQ(texts((*bills)[0].items), texts(stored_bill->items));
}

TEST_F(DocumentsInRangeTest, PeriodBoundsStatusFlagAndOrder) {
  // Each number is used for both an invoice and a bill. "before" and "after" fall one day outside
  // each bound, and "draft", "cancelled" and "sameday" share 2025-04-10.
  for (const auto& [no, date, status] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"late", "2025-04-30", "Finalized"},
           {"draft", "2025-04-10", "Draft"},
           {"first", "2025-04-01", "Finalized"},
           {"cancelled", "2025-04-10", "Cancelled"},
           {"before", "2025-03-31", "Finalized"},
           {"after", "2025-05-01", "Finalized"},
           {"sameday", "2025-04-10", "Finalized"}}) {
    invoice({.no = no, .date = date, .grand = 1, .status = status});
    bill({.no = no, .date = date, .grand = 1, .status = status});
  }
  // The expected order follows date first. Within 2025-04-10 it follows insertion: "draft" was
  // added second, "cancelled" fourth and "sameday" seventh. "first" and "late" sit on the bounds,
  // so both bounds are inclusive.
  EXPECT_EQ(invoice_numbers("2025-04-01", "2025-04-30", false),
            (Texts{"first", "draft", "cancelled", "sameday", "late"}));
  // With the flag set, only Finalized documents remain; Draft and Cancelled are dropped.
  EXPECT_EQ(invoice_numbers("2025-04-01", "2025-04-30", true), (Texts{"first", "sameday", "late"}));
  EXPECT_EQ(bill_numbers("2025-04-01", "2025-04-30", false), (Texts{"first", "draft", "cancelled", "sameday", "late"}));
  EXPECT_EQ(bill_numbers("2025-04-01", "2025-04-30", true), (Texts{"first", "sameday", "late"}));
  // A period with no documents gives a successful empty list, not an error.
  EXPECT_TRUE(invoice_numbers("2024-01-01", "2024-12-31", false).empty());
}

TEST_F(DocumentsInRangeTest, LinesStayWithTheirDocumentAndPaidIsNotRead) {
  const int64_t a = invoice({.no = "A", .date = "2025-04-02", .grand = 50});
  const int64_t empty = invoice({.no = "E", .date = "2025-04-03", .grand = 0});
  // B is dated a day before A, so it is listed first although it was inserted last.
  const int64_t b = invoice({.no = "B", .date = "2025-04-01", .grand = 60, .status = "Draft"});
  // Lines are added interleaved, b's between a's two, so lines grouped by insertion order would
  // land on the wrong invoice.
  line(true, a, {.hsn = "a1"});
  line(true, b, {.hsn = "b1"});
  line(true, a, {.hsn = "a2"});
  // A payment of 50 is allocated in full to A. Every listed paid value still reads 0, which shows
  // the range query does not read allocations.
  allocate(payment({.date = "2025-04-05", .amount = 50}), "invoice", a, 50);

  auto list = invoices_in_range(db, "2025-04-01", "2025-04-30", false);
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].id, b);
  ASSERT_EQ((*list)[0].items.size(), 1u);
  EXPECT_EQ((*list)[0].items[0].hsn_sac, "b1");
  EXPECT_EQ((*list)[1].id, a);
  ASSERT_EQ((*list)[1].items.size(), 2u);
  EXPECT_EQ((*list)[1].items[1].hsn_sac, "a2");
  EXPECT_EQ((*list)[2].id, empty);
  EXPECT_TRUE((*list)[2].items.empty());  // no default line is added
  for (const auto& inv : *list) EXPECT_EQ(inv.paid, 0);

  // Finalized only: the Draft's line is not read onto another invoice.
  auto finalized = invoices_in_range(db, "2025-04-01", "2025-04-30", true);
  ASSERT_TRUE(finalized) << finalized.error();
  ASSERT_EQ(finalized->size(), 2u);
  EXPECT_EQ((*finalized)[0].items.size(), 2u);
}

TEST_F(DocumentsInRangeTest, AnUnreadableLineFailsTheWholeList) {
  const int64_t a = invoice({.no = "A", .date = "2025-04-02", .grand = 50});
  const int64_t b = invoice({.no = "B", .date = "2025-04-03", .grand = 50});
  line(true, a, {.hsn = "fine"});
  line(true, b, {.hsn = "bad"});
  // A blob in the description makes only b's line unreadable as text.
  ASSERT_TRUE(db.execute("UPDATE invoice_items SET description = x'00' WHERE invoice_id = ?1", b));
  // A single bad line fails the whole call instead of dropping that invoice.
  EXPECT_FALSE(invoices_in_range(db, "2025-04-01", "2025-04-30", false));
  // A range ending 2025-04-02 leaves B out, so its line is never read and the call succeeds.
  EXPECT_TRUE(invoices_in_range(db, "2025-04-01", "2025-04-02", false));
}

}  // namespace
}  // namespace qv
