/*
 * Tests the Tally XML import files written by export_tally_sales and export_tally_purchases, and
 * the xml_escape they use for text. Single documents are compared byte for byte against the
 * envelope and voucher texts below. ledger_entries pulls name and amount pairs from a file to
 * check which tax, discount and value entries a document gets. A large seeded set is checked with
 * xmllint and with python_vouchers for well-formedness, balance and party names. The fixture names
 * the business A & B Traders, so every envelope's company name needs escaping.
 */
#include "export/tally_xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

// Opens every file: the XML declaration, an import request for vouchers, and the escaped company
// name, ending with a line feed after REQUESTDATA.
constexpr const char* kEnvelopeStart = R"(<?xml version="1.0" encoding="UTF-8"?>
<ENVELOPE>
 <HEADER>
  <TALLYREQUEST>Import Data</TALLYREQUEST>
 </HEADER>
 <BODY>
  <IMPORTDATA>
   <REQUESTDESC>
    <REPORTNAME>Vouchers</REPORTNAME>
    <STATICVARIABLES>
     <SVCURRENTCOMPANY>A &amp; B Traders</SVCURRENTCOMPANY>
    </STATICVARIABLES>
   </REQUESTDESC>
   <REQUESTDATA>
)";

// This starts with a line feed, which leaves a blank line after the last voucher, or straight
// after REQUESTDATA when there are none.
constexpr const char* kEnvelopeEnd = R"(
   </REQUESTDATA>
  </IMPORTDATA>
 </BODY>
</ENVELOPE>
)";

// The sample invoice as a Sales voucher. The party is the debit, -2950.00 with ISDEEMEDPOSITIVE
// Yes. The stock line's 2500.00 and CGST and SGST of 225.00 each are credits, so the amounts sum
// to 0. The date is written as YYYYMMDD, the quantity with a leading space, and the rate per unit.
constexpr const char* kSalesVoucher = R"(    <TALLYMESSAGE xmlns:UDF="TallyUDF">
     <VOUCHER VCHTYPE="Sales" ACTION="Create" OBJVIEW="Invoice Voucher View">
      <DATE>20260412</DATE>
      <VOUCHERTYPENAME>Sales</VOUCHERTYPENAME>
      <VOUCHERNUMBER>INV-0001</VOUCHERNUMBER>
      <REFERENCE>INV-0001</REFERENCE>
      <PARTYLEDGERNAME>Sharma, Sons</PARTYLEDGERNAME>
      <NARRATION>Thank you</NARRATION>
      <PLACEOFSUPPLY>27 - Maharashtra</PLACEOFSUPPLY>
      <PERSISTEDVIEW>Invoice Voucher View</PERSISTEDVIEW>
      <ISINVOICE>Yes</ISINVOICE>

      <ALLINVENTORYENTRIES.LIST>
       <STOCKITEMNAME>Widget</STOCKITEMNAME>
       <ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>
       <RATE>1250.00/Nos</RATE>
       <AMOUNT>2500.00</AMOUNT>
       <ACTUALQTY> 2.000 Nos</ACTUALQTY>
       <BILLEDQTY> 2.000 Nos</BILLEDQTY>
       <ACCOUNTINGALLOCATIONS.LIST>
        <LEDGERNAME>Sales</LEDGERNAME>
        <ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>
        <AMOUNT>2500.00</AMOUNT>
       </ACCOUNTINGALLOCATIONS.LIST>
      </ALLINVENTORYENTRIES.LIST>

      <LEDGERENTRIES.LIST>
       <LEDGERNAME>Sharma, Sons</LEDGERNAME>
       <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>
       <ISPARTYLEDGER>Yes</ISPARTYLEDGER>
       <AMOUNT>-2950.00</AMOUNT>
      </LEDGERENTRIES.LIST>
      <LEDGERENTRIES.LIST>
       <LEDGERNAME>CGST</LEDGERNAME>
       <ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>
       <AMOUNT>225.00</AMOUNT>
      </LEDGERENTRIES.LIST>
      <LEDGERENTRIES.LIST>
       <LEDGERNAME>SGST</LEDGERNAME>
       <ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>
       <AMOUNT>225.00</AMOUNT>
      </LEDGERENTRIES.LIST>
     </VOUCHER>
    </TALLYMESSAGE>
)";

// The sample bill as a Purchase voucher, with the signs reversed. The supplier is credited 654.90,
// and the stock line's -555.00 and the input taxes of -49.95 each are debits. There is no
// PLACEOFSUPPLY, and an empty NARRATION is still written.
constexpr const char* kPurchaseVoucher = R"(    <TALLYMESSAGE xmlns:UDF="TallyUDF">
     <VOUCHER VCHTYPE="Purchase" ACTION="Create" OBJVIEW="Invoice Voucher View">
      <DATE>20260403</DATE>
      <VOUCHERTYPENAME>Purchase</VOUCHERTYPENAME>
      <VOUCHERNUMBER>PUR-0007</VOUCHERNUMBER>
      <REFERENCE>PUR-0007</REFERENCE>
      <PARTYLEDGERNAME>Om Metals</PARTYLEDGERNAME>
      <NARRATION></NARRATION>
      <ISINVOICE>Yes</ISINVOICE>

      <ALLINVENTORYENTRIES.LIST>
       <STOCKITEMNAME>Steel rod</STOCKITEMNAME>
       <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>
       <RATE>55.50/Kg</RATE>
       <AMOUNT>-555.00</AMOUNT>
       <ACTUALQTY> 10.000 Kg</ACTUALQTY>
       <BILLEDQTY> 10.000 Kg</BILLEDQTY>
       <ACCOUNTINGALLOCATIONS.LIST>
        <LEDGERNAME>Purchase</LEDGERNAME>
        <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>
        <AMOUNT>-555.00</AMOUNT>
       </ACCOUNTINGALLOCATIONS.LIST>
      </ALLINVENTORYENTRIES.LIST>

      <LEDGERENTRIES.LIST>
       <LEDGERNAME>Om Metals</LEDGERNAME>
       <ISDEEMEDPOSITIVE>No</ISDEEMEDPOSITIVE>
       <ISPARTYLEDGER>Yes</ISPARTYLEDGER>
       <AMOUNT>654.90</AMOUNT>
      </LEDGERENTRIES.LIST>
      <LEDGERENTRIES.LIST>
       <LEDGERNAME>Input CGST</LEDGERNAME>
       <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>
       <AMOUNT>-49.95</AMOUNT>
      </LEDGERENTRIES.LIST>
      <LEDGERENTRIES.LIST>
       <LEDGERNAME>Input SGST</LEDGERNAME>
       <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>
       <AMOUNT>-49.95</AMOUNT>
      </LEDGERENTRIES.LIST>
     </VOUCHER>
    </TALLYMESSAGE>
)";

class TallyXmlTest : public ExportTest {
 protected:
  BusinessProfile business;
  void SetUp() override { business.name = "A & B Traders"; }

  // Returns the file's text, or an empty string after recording the failure, so a failed export
  // fails the comparison instead of reading a path that was never made.
  std::string sales_text(const std::vector<Invoice>& invoices) {
    auto path = export_tally_sales(business, invoices, "2026-04-01", "2026-04-30");
    EXPECT_TRUE(path) << path.error();
    return path ? read_file(*path) : "";
  }
  std::string purchase_text(const std::vector<PurchaseBill>& bills) {
    auto path = export_tally_purchases(business, bills, "2026-04-01", "2026-04-30");
    EXPECT_TRUE(path) << path.error();
    return path ? read_file(*path) : "";
  }

  // "NAME AMOUNT" of every ledger entry of a file, in order.
  static std::vector<std::string> ledger_entries(const std::string& text) {
    std::vector<std::string> out;
    const std::string open = "<LEDGERENTRIES.LIST>";
    // Searching again from at + 1 finds the next opening tag. ACCOUNTINGALLOCATIONS.LIST blocks
    // inside stock lines never match, so stock amounts are left out of the result.
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const size_t end = text.find("</LEDGERENTRIES.LIST>", at);
      const std::string entry = text.substr(at, end - at);
      auto value = [&](const std::string& tag) {
        // Skips the tag name and its two angle brackets. In <AMOUNT>225.00</AMOUNT>, b lands on
        // the 2, and the text up to the closing tag is 225.00. Only the first such tag in the
        // entry is read.
        const size_t b = entry.find("<" + tag + ">") + tag.size() + 2;
        return entry.substr(b, entry.find("</" + tag + ">") - b);
      };
      out.push_back(value("LEDGERNAME") + " " + value("AMOUNT"));
    }
    return out;
  }
};

TEST(XmlEscapeTest, EscapesMarkupDropsWhatXmlCannotHoldAndKeepsTheRest) {
  // The five markup characters become entities, and an existing entity is escaped again. Tab, line
  // feed and carriage return stay; other control characters, U+FFFE and U+FFFF are dropped. Each
  // byte that is not valid UTF-8 becomes U+FFFD, but a truncated sequence becomes only one. The
  // NUL case passes its length, 13, because a std::string built from a plain literal stops at the
  // NUL. Its literal is split so that esc is not read as hex digits after \x07.
  const std::pair<std::string, std::string> cases[] = {
      {"A & B Traders", "A &amp; B Traders"},
      {"<b>\"it's\"</b>", "&lt;b&gt;&quot;it&apos;s&quot;&lt;/b&gt;"},
      {"&amp;", "&amp;amp;"},  // an entity typed by the user stays text
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {std::string("nul\0bell\x07" "esc\x1B", 13), "nulbellesc"},
      {"₹ 100 — नमस्ते 😀", "₹ 100 — नमस्ते 😀"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", ""},                           // U+FFFE, U+FFFF
      {"bad\xFF byte", "bad\xEF\xBF\xBD byte"},                    // not UTF-8
      {"cut \xE2\x82", "cut \xEF\xBF\xBD"},                        // a truncated sequence is one U+FFFD
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                    // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(xml_escape(in), out) << in;
}

TEST_F(TallyXmlTest, ASalesFileIsWrittenToTheCharacter) {
  Invoice inv = sample_invoice();
  inv.notes = "Thank you";
  // The invoice notes become the NARRATION, and the file is named tally_sales_from_to_to.xml.
  auto path = export_tally_sales(business, {inv}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "tally_sales_2026-04-01_to_2026-04-30.xml");
  EXPECT_EQ(read_file(*path), std::string(kEnvelopeStart) + kSalesVoucher + kEnvelopeEnd);
}

TEST_F(TallyXmlTest, APurchaseFileIsWrittenToTheCharacter) {
  auto path = export_tally_purchases(business, {sample_bill()}, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, exports() / "tally_purchases_2026-04-01_to_2026-04-30.xml");
  EXPECT_EQ(read_file(*path), std::string(kEnvelopeStart) + kPurchaseVoucher + kEnvelopeEnd);
}

// An empty list is written, not refused; the envelope's blank line sits where vouchers would go.
TEST_F(TallyXmlTest, AnEmptyListGivesAnEnvelopeWithoutVouchers) {
  EXPECT_EQ(sales_text({}), std::string(kEnvelopeStart) + kEnvelopeEnd);
  EXPECT_EQ(purchase_text({}), std::string(kEnvelopeStart) + kEnvelopeEnd);
}

TEST_F(TallyXmlTest, LedgerEntriesFollowTheTaxSplitOfTheDocument) {
  struct Case {
    const char* what;
    bool inter_state;
    double cgst, sgst, igst;
    bool lines;
    std::vector<std::string> sales;
    std::vector<std::string> purchase;
  };
  // Each case overwrites the sample documents' stored totals. The ledger entries follow these
  // totals, not the lines: 90.00 here, where the Widget line alone would give 225.00. Inter-state
  // documents book only IGST, others only CGST and SGST. A tax of 0.00005 is left out, while
  // 0.0002 is written as 0.00 or -0.00. Without lines, the taxable value is booked to Sales or
  // Purchase: -1180 + 90 + 90 + 1000 = 0.
  const Case cases[] = {
      {"intra-state", false, 90, 90, 0, true,
       {"Sharma, Sons -1180.00", "CGST 90.00", "SGST 90.00"},
       {"Sharma, Sons 1180.00", "Input CGST -90.00", "Input SGST -90.00"}},
      {"zero rated", false, 0, 0, 0, true, {"Sharma, Sons -1180.00"}, {"Sharma, Sons 1180.00"}},
      {"inter-state ignores a stored CGST", true, 5, 5, 180, true,
       {"Sharma, Sons -1180.00", "IGST 180.00"},
       {"Sharma, Sons 1180.00", "Input IGST -180.00"}},
      {"intra-state ignores a stored IGST", false, 90, 90, 7, true,
       {"Sharma, Sons -1180.00", "CGST 90.00", "SGST 90.00"},
       {"Sharma, Sons 1180.00", "Input CGST -90.00", "Input SGST -90.00"}},
      {"a tax of 0.00005 is none, 0.0002 is written", false, 0.00005, 0.0002, 0, true,
       {"Sharma, Sons -1180.00", "SGST 0.00"},
       {"Sharma, Sons 1180.00", "Input SGST -0.00"}},
      {"without lines the taxable value is booked", false, 90, 90, 0, false,
       {"Sharma, Sons -1180.00", "CGST 90.00", "SGST 90.00", "Sales 1000.00"},
       {"Sharma, Sons 1180.00", "Input CGST -90.00", "Input SGST -90.00", "Purchase -1000.00"}},
  };
  for (const Case& c : cases) {
    Invoice inv = sample_invoice();
    PurchaseBill bill = sample_bill();
    // Both documents share a party, so both expected lists start with Sharma, Sons.
    bill.supplier_name = inv.customer_name;
    inv.inter_state = bill.inter_state = c.inter_state;
    inv.taxable_total = bill.taxable_total = 1000;
    inv.cgst_total = bill.cgst_total = c.cgst;
    inv.sgst_total = bill.sgst_total = c.sgst;
    inv.igst_total = bill.igst_total = c.igst;
    inv.grand_total = bill.grand_total = 1180;
    if (!c.lines) {
      inv.items.clear();
      bill.items.clear();
    }
    EXPECT_EQ(ledger_entries(sales_text({inv})), c.sales) << c.what;
    EXPECT_EQ(ledger_entries(purchase_text({bill})), c.purchase) << c.what;
  }
}

TEST_F(TallyXmlTest, AVoucherWithoutLinesHasTwoEmptyLinesAfterIsInvoice) {
  Invoice inv = sample_invoice();
  inv.items.clear();
  // A lineless voucher drops the inventory block but keeps the blank lines around it, so ISINVOICE
  // is followed by three line feeds.
  EXPECT_NE(sales_text({inv}).find("<ISINVOICE>Yes</ISINVOICE>\n\n\n      <LEDGERENTRIES.LIST>"), std::string::npos);
}

// The stock lines carry the amounts before the document discount and the party the discounted
// total: a "Discount" debit makes up the difference.
TEST_F(TallyXmlTest, ADiscountedInvoiceBalancesThroughADiscountEntry) {
  // With a 10% discount the stock line stays 2500.00, each tax is 9% of 2250.00 = 202.50, and the
  // party owes 2250 + 405 = 2655.00. That gives -2655 + 2500 + 202.50 + 202.50 - 250 = 0.
  Invoice inv = sample_invoice();
  inv.discount_percent = 10;
  inv.recalculate();
  const std::string text = sales_text({inv});
  EXPECT_EQ(ledger_entries(text), (std::vector<std::string>{"Sharma, Sons -2655.00", "CGST 202.50", "SGST 202.50",
                                                            "Discount -250.00"}));
  // The Discount entry is a debit and is the voucher's last entry.
  EXPECT_NE(text.find("       <LEDGERNAME>Discount</LEDGERNAME>\n"
                      "       <ISDEEMEDPOSITIVE>Yes</ISDEEMEDPOSITIVE>\n"
                      "       <AMOUNT>-250.00</AMOUNT>\n"
                      "      </LEDGERENTRIES.LIST>\n"
                      "     </VOUCHER>"),
            std::string::npos);
}

// A small deterministic generator, so the mix of rates, quantities and discounts is wide but
// the same on every run.
struct Lcg {
  // Seeded with 42 below, which fixes the whole sequence.
  std::uint64_t state;
  std::uint32_t next() {
    // Unsigned arithmetic wraps modulo 2^64. The high 31 bits are returned because the low bits of
    // a power-of-two-modulus generator repeat over short cycles.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Indexes the list with next() % size; an empty list would divide by zero.
  double pick(std::initializer_list<double> values) { return values.begin()[next() % values.size()]; }
};

// Every voucher of a large mixed set parses, balances to exactly 0.00, and gives back the
// party's name as written; Drafts and Cancelled documents are vouchers like the others.
TEST_F(TallyXmlTest, EveryVoucherIsWellFormedAndBalancesDiscountsIncluded) {
  // Names with markup, quotes, a tab, two control bytes and a byte that is not UTF-8.
  const std::vector<std::string> names = {"A & B Traders", "<Angle> Stores", "O'Brien's", "Tab\there",
                                          std::string("ctl\x01\x1F mark", 10), "bad\xFF utf8",
                                          "Shree \"Ganesh\" & Sons"};
  // What a parser reads back for each name above: the control bytes are gone and the bad byte is
  // U+FFFD.
  const std::vector<std::string> parsed = {"A & B Traders", "<Angle> Stores", "O'Brien's", "Tab\there",
                                           "ctl mark", "bad\xEF\xBF\xBD utf8", "Shree \"Ganesh\" & Sons"};
  Lcg rng{42};
  std::vector<Invoice> invoices;
  std::vector<PurchaseBill> bills;
  // Every 9th number carries markup, every 5th invoice a note, every 11th is a Draft, and other
  // multiples of 13 are Cancelled. Discounts of 33.3333% and 100% test rounding at the edges.
  for (int i = 0; i < 120; ++i) {
    Invoice inv = sample_invoice();
    inv.invoice_no = "INV-" + std::to_string(i) + (i % 9 == 0 ? " & <x>" : "");
    inv.customer_name = names[i % names.size()];
    inv.notes = i % 5 == 0 ? "Deliver to 'gate' 2 & 3" : "";
    inv.status = i % 11 == 0 ? DocStatus::Draft : (i % 13 == 0 ? DocStatus::Cancelled : DocStatus::Finalized);
    inv.inter_state = rng.next() % 3 == 0;
    inv.discount_percent = rng.pick({0, 0, 2.5, 5, 7.25, 10, 12.5, 33.3333, 100});
    inv.items.clear();
    // Invoices 0, 17, 34 and so on have no lines; the rest get one to six.
    const int lines = i % 17 == 0 ? 0 : 1 + static_cast<int>(rng.next() % 6);
    for (int k = 0; k < lines; ++k) {
      LineItem l = line("Item & part <" + std::to_string(k) + ">", "8471", rng.pick({1, 2, 3.5, 0.333, 12, 7.125}),
                        rng.pick({0.01, 9.99, 99.95, 1250, 333.33, 17.1}), rng.pick({0, 5, 12, 18, 28, 3, 0.25}));
      l.discount_percent = rng.pick({0, 0, 1.5, 10});
      inv.items.push_back(l);
    }
    inv.recalculate();
    if (lines == 0) {  // a stored invoice whose lines are gone: its totals as saved
      // Totals that balance without lines: 1000 + 45 + 45, or 1000 + 90, = 1090.
      inv.taxable_total = 1000;
      inv.cgst_total = inv.inter_state ? 0 : 45;
      inv.sgst_total = inv.inter_state ? 0 : 45;
      inv.igst_total = inv.inter_state ? 90 : 0;
      inv.grand_total = 1090;
    }
    invoices.push_back(inv);

    PurchaseBill bill = sample_bill();
    bill.bill_no = "PUR-" + std::to_string(i);
    bill.supplier_name = names[(i + 3) % names.size()];
    // The bill copies its invoice's state and lines, then recalculates its own totals.
    bill.inter_state = inv.inter_state;
    bill.items = inv.items;
    bill.recalculate();
    if (lines == 0) {
      // 500 + 30 + 30, or 500 + 60, = 560.
      bill.taxable_total = 500;
      bill.igst_total = bill.inter_state ? 60 : 0;
      bill.cgst_total = bill.sgst_total = bill.inter_state ? 0 : 30;
      bill.grand_total = 560;
    }
    bills.push_back(bill);
  }

  auto sales = export_tally_sales(business, invoices, "2026-04-01", "2026-04-30");
  auto purchases = export_tally_purchases(business, bills, "2026-04-01", "2026-04-30");
  ASSERT_TRUE(sales && purchases);
  for (const auto& file : {*sales, *purchases}) {
    // Starts at -1 so a status that is not filled in cannot pass as 0.
    int status = -1;
    EXPECT_EQ(xmllint_errors(file, &status), "");
    EXPECT_EQ(status, 0) << file;
  }

  const auto sv = python_vouchers(*sales);
  ASSERT_EQ(sv.size(), invoices.size());
  int with_discount_entry = 0;
  for (size_t i = 0; i < sv.size(); ++i) {
    // The voucher's amounts, Drafts and Cancelled ones included, must sum to 0.00.
    EXPECT_EQ(sv[i].sum, "0.00") << "sales voucher " << invoices[i].invoice_no;
    EXPECT_EQ(sv[i].number, invoices[i].invoice_no);
    // The party read back by a parser matches the name after escaping and repair.
    EXPECT_EQ(sv[i].party, parsed[i % names.size()]);
  }
  // Counts Discount entries across the file; more than 20 shows the random mix reaches the
  // discount path.
  for (const auto& e : ledger_entries(read_file(*sales))) with_discount_entry += e.starts_with("Discount ");
  EXPECT_GT(with_discount_entry, 20);

  const auto pv = python_vouchers(*purchases);
  ASSERT_EQ(pv.size(), bills.size());
  for (size_t i = 0; i < pv.size(); ++i) {
    EXPECT_EQ(pv[i].sum, "0.00") << "purchase voucher " << bills[i].bill_no;
    // Bills take the names three places along, so suppliers and customers do not line up.
    EXPECT_EQ(pv[i].party, parsed[(i + 3) % names.size()]);
  }
}

}  // namespace
}  // namespace qv::test
