#include "pdf_invoice/classic_invoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "models/amount_in_words.h"
#include "models/invoice_template.h"
#include "image_fixtures.h"
#include "pdf_checks.h"
#include "pdf_invoice/pdf_text.h"
#include "platform/dates.h"

namespace qv {
namespace {

using test::TempEnv;

BusinessProfile shop_profile() {
  BusinessProfile p;
  p.name = "Shreeji Traders";
  p.address = "Shop 4, Market Yard";
  p.city = "Pune";
  p.state_name = "Maharashtra";
  p.pincode = "411037";
  p.email = "accounts@shreeji.example";
  p.phone = "+91 98220 12345";
  p.gstin = "27ABCDE1234F1Z5";
  p.pan = "ABCDE1234F";
  p.bank_name = "Bank of Pune";
  p.bank_account = "001122334455";
  p.bank_ifsc = "BOPN0000123";
  return p;
}

LineItem item(std::string description, double quantity, double price, double rate = 18) {
  LineItem line;
  line.description = std::move(description);
  line.hsn_sac = "7318";
  line.quantity = quantity;
  line.unit = "Nos";
  line.unit_price = price;
  line.gst_rate = rate;
  return line;
}

Invoice fixture_invoice() {
  Invoice inv;
  inv.invoice_no = "INV-0007";
  inv.invoice_date = *parse_ymd("2026-04-01");
  inv.customer_name = "Kaveri Hardware";
  inv.customer_address = "12 Station Road\nNear Bus Stand";
  inv.customer_gstin = "27PQRSX6789K1Z2";
  inv.po_no = "PO-55";
  inv.po_date = "28-03-2026";
  inv.transport_mode = "Road";
  inv.notes = "Goods once sold will not be taken back.";
  inv.items = {item("Hex bolts M8 x 40 zinc plated", 100, 12.5),
               item("Washers \xE2\x80\x94 spring, M8", 2.5, 40), item("Nuts M8", 2.0004, 250)};
  inv.recalculate();
  return inv;
}

Invoice with_single_line_items(Invoice inv, std::size_t n) {
  inv.items.clear();
  for (std::size_t i = 0; i < n; ++i) inv.items.push_back(item("Item " + std::to_string(i + 1), 1, 10));
  inv.recalculate();
  return inv;
}

float mm(float points) { return points / kPointsPerMm; }

std::vector<TextOp> texts(const PageOps& ops) {
  std::vector<TextOp> out;
  for (const PageOp& op : ops) {
    if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(*t);
  }
  return out;
}

std::optional<TextOp> find_text(const PageOps& ops, std::string_view text) {
  for (const TextOp& t : texts(ops)) {
    if (t.text == text) return t;
  }
  return std::nullopt;
}

// The text on the same baseline as `beside`.
std::optional<TextOp> find_text_beside(const PageOps& ops, std::string_view text, const TextOp& beside) {
  for (const TextOp& t : texts(ops)) {
    if (t.text == text && t.y == beside.y) return t;
  }
  return std::nullopt;
}

std::vector<RuleOp> rules(const PageOps& ops, float width) {
  std::vector<RuleOp> out;
  for (const PageOp& op : ops) {
    if (const auto* r = std::get_if<RuleOp>(&op); r && r->width == width) out.push_back(*r);
  }
  return out;
}

// The table's top and bottom: the horizontal frame rules (0.9 pt).
std::pair<float, float> table_frame(const PageOps& ops) {
  std::vector<float> ys;
  for (const RuleOp& r : rules(ops, 0.9f)) {
    if (r.y1 == r.y2) ys.push_back(mm(r.y1));
  }
  EXPECT_EQ(ys.size(), 2u);
  if (ys.size() != 2) return {0, 0};
  return {ys[0], ys[1]};
}

std::string words_of(double amount) {
  std::string w = amount_in_words(amount);
  return w.substr(7, w.size() - 7 - 5);  // without "Rupees " and " only"
}

TEST(ClassicText, HelpersMeasureWithTheSerifFactor) {
  PageOps ops;
  // "GSTIN:" is 5 capitals and a colon: (5 × 0.68 + 0.52) × 9 = 35.28 pt.
  const float label_end = 12 + 0.92f * 35.28f / 2.83465f + 1.5f;
  EXPECT_NEAR(classic_cell_text(ops, 12, 100, 9, "GSTIN:", ""), label_end, 1e-4);
  EXPECT_EQ(ops.size(), 1u);
  const float end = classic_cell_text(ops, 12, 100, 9, "GSTIN:", "27AB");
  EXPECT_NEAR(end, label_end + 0.92f * estimate_text_width("27AB", 9) / 2.83465f, 1e-4);
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(std::get<TextOp>(ops[1]).font, PdfFont::TimesBold);
  EXPECT_EQ(std::get<TextOp>(ops[2]).font, PdfFont::TimesRoman);
  EXPECT_NEAR(mm(std::get<TextOp>(ops[2]).x), label_end, 1e-3);
  EXPECT_EQ(std::get<TextOp>(ops[2]).fill, grey(0.08f));

  PageOps right;
  push_classic_right(right, 196.5f, 50, 8, PdfFont::TimesRoman, "\xE2\x82\xB9 1,234.50");
  EXPECT_EQ(std::get<TextOp>(right[0]).text, "1,234.50");
  EXPECT_NEAR(mm(std::get<TextOp>(right[0]).x), 196.5f - 0.92f * 32 / 2.83465f, 1e-3);
  push_classic_centred(right, 50, 8, PdfFont::TimesRoman, "1,234.50");
  EXPECT_NEAR(mm(std::get<TextOp>(right[1]).x), 105 - 0.46f * 32 / 2.83465f, 1e-3);

  float y = 247;
  PageOps row;
  classic_label_value(row, {112, 144, 170, 182}, "P.O. No:", "PO-2026-000123", "", y);
  EXPECT_FLOAT_EQ(y, 243);
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(std::get<TextOp>(row[1]).text, "PO-2026-000123");
  EXPECT_EQ(std::get<TextOp>(row[2]).text, "Date:");
}

TEST(ClassicHeader, BusinessNameShrinksToFitButNotBelowFourteen) {
  struct Case {
    std::size_t letters;
    float size;
  };
  const Case cases[] = {{30, 20.0f}, {40, 19.03f}, {46, 16.55f}, {60, 16.84f}};
  for (const auto& c : cases) {
    BusinessProfile p;
    p.name = std::string(c.letters, 'w');  // capitals in the header
    const auto doc = layout_classic_invoice(p, fixture_invoice());
    const auto name = find_text(doc.pages[0], to_capitals(truncate_text(p.name, 46)));
    ASSERT_TRUE(name) << c.letters;
    EXPECT_NEAR(name->size, c.size, 0.01) << c.letters;
    EXPECT_NEAR(mm(name->y), 275.5f, 1e-3);
  }
}

TEST(ClassicHeader, FixedPositionsWithOrWithoutContactLines) {
  BusinessProfile bare;
  bare.name = "Bare";
  bare.state_name = "";
  Invoice inv = fixture_invoice();
  inv.customer_address = "";
  inv.customer_gstin = "";
  for (const BusinessProfile& p : {bare, shop_profile()}) {
    const auto doc = layout_classic_invoice(p, inv);
    const auto header_rules = rules(doc.pages[0], 0.45f);
    ASSERT_EQ(header_rules.size(), 2u);
    EXPECT_NEAR(mm(header_rules[0].y1), 282.5f, 1e-3);
    EXPECT_NEAR(mm(header_rules[1].y1), 255.0f, 1e-3);
    EXPECT_NEAR(mm(find_text(doc.pages[0], "Kaveri Hardware")->y), 247.0f, 1e-3);
    EXPECT_NEAR(table_frame(doc.pages[0]).first, 227.5f, 1e-3);
  }
  const auto shop = layout_classic_invoice(shop_profile(), inv);
  const auto office = find_text(shop.pages[0], "Office: Shop 4, Market Yard, Pune, Maharashtra, 411037");
  ASSERT_TRUE(office);
  EXPECT_NEAR(mm(office->y), 269.5f, 1e-3);
  EXPECT_NEAR(mm(find_text(shop.pages[0], "Email: accounts@shreeji.example")->y), 265.2f, 1e-3);
  EXPECT_NEAR(mm(find_text(shop.pages[0], "Phone: +91 98220 12345")->y), 260.9f, 1e-3);
  EXPECT_FALSE(find_text(shop.pages[0], "GSTIN:"));  // a customer without GSTIN
  EXPECT_TRUE(find_text(shop.pages[0], "01-04-2026"));
  EXPECT_TRUE(find_text(shop.pages[0], "Road"));
}

TEST(ClassicHeader, BuyerAddressWrapsToThreeLinesAndMovesTheTable) {
  Invoice inv = fixture_invoice();
  inv.customer_address =
      "Plot 17, MIDC Industrial Estate\r\nBhosari Phase Two\nOpposite the Water Tank\rPune 411026"
      " Maharashtra India, beside the old railway goods shed";
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const auto lines = wrap_words(
      "Plot 17, MIDC Industrial Estate, Bhosari Phase Two, Opposite the Water Tank, Pune 411026"
      " Maharashtra India, beside the old railway goods shed",
      42);
  ASSERT_GT(lines.size(), 3u);
  const float ys[] = {243.0f, 239.4f, 235.8f};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto t = find_text(doc.pages[0], lines[i]);
    ASSERT_TRUE(t) << lines[i];
    EXPECT_NEAR(mm(t->y), ys[i], 1e-3);
  }
  EXPECT_FALSE(find_text(doc.pages[0], lines[3]));
  EXPECT_NEAR(mm(find_text(doc.pages[0], "GSTIN:")->y), 232.2f, 1e-3);
  EXPECT_NEAR(mm(find_text(doc.pages[0], "Place of supply:")->y), 228.6f, 1e-3);
  const auto [top, bottom] = table_frame(doc.pages[0]);
  EXPECT_NEAR(top, 221.5f, 1e-3);
  EXPECT_NEAR(bottom, 63.5f, 1e-3);  // 20 rows below the head line at 213.5
}

TEST(ClassicTable, ItemCellsAndQuantities) {
  const auto doc = layout_classic_invoice(shop_profile(), fixture_invoice());
  ASSERT_EQ(doc.pages.size(), 1u);
  const PageOps& page = doc.pages[0];
  EXPECT_EQ(doc.title, "TAX INVOICE INV-0007");
  const auto [top, bottom] = table_frame(page);
  EXPECT_NEAR(top, 227.5f, 1e-3);
  EXPECT_NEAR(bottom, 62.0f, 1e-3);  // a single page reaches down to just above 60.5
  // Row 1 baseline 219.5 − 5; the description of item 2 carries the em dash as a hyphen.
  const auto serial = find_text(page, "1");
  ASSERT_TRUE(serial);
  EXPECT_NEAR(mm(serial->y), 214.5f, 1e-3);
  EXPECT_NEAR(mm(serial->x), 14.5f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "Washers - spring, M8")->y), 207.0f, 1e-3);
  for (const char* q : {"100", "2.50", "2"}) EXPECT_TRUE(find_text(page, q)) << q;
  EXPECT_TRUE(find_text(page, "1250.00"));  // 100 × 12.50, before tax
  EXPECT_TRUE(find_text(page, "12.50"));
  const auto hsn = find_text(page, "HSN Code");
  ASSERT_TRUE(hsn);
  EXPECT_FLOAT_EQ(hsn->size, 7.5f);
  EXPECT_NEAR(mm(hsn->y), 227.5f - 4.96f, 1e-3);
  // Six column separators stop where the tax rows begin (five rows above the bottom).
  int separators = 0;
  for (const RuleOp& r : rules(page, 0.4f)) {
    ++separators;
    EXPECT_NEAR(mm(r.y1), 227.5f, 1e-3);
    EXPECT_NEAR(mm(r.y2), 62.0f + 37.5f, 1e-3);
  }
  EXPECT_EQ(separators, 6);
  EXPECT_EQ(rules(page, 0.22f).size(), 21u);
}

TEST(ClassicTable, DescriptionsTakeOneOrTwoRows) {
  Invoice inv = fixture_invoice();
  inv.items = {item("Industrial grade stainless steel fasteners assortment box of two hundred "
                    "pieces with a carry case that is never printed",
                    1, 500),
               item("", 1, 10)};
  inv.recalculate();
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  const auto lines = wrap_descriptions(inv.items);
  ASSERT_EQ(lines[0].size(), 2u);
  EXPECT_NEAR(mm(find_text(page, lines[0][0])->y), 214.5f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, lines[0][1])->y), 207.0f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "2")->y), 199.5f, 1e-3);  // item 2 starts in row 3
}

struct PagingCase {
  std::size_t items;
  std::size_t pages;
};

TEST(ClassicPaging, SingleLineItemsFillPagesAsTheRowsAllow) {
  const PagingCase cases[] = {{0, 1},  {1, 1},  {16, 1}, {17, 2}, {26, 2},
                              {27, 2}, {48, 2}, {49, 3}, {60, 3}};
  for (const auto& c : cases) {
    const auto doc = layout_classic_invoice(shop_profile(), with_single_line_items(fixture_invoice(), c.items));
    ASSERT_EQ(doc.pages.size(), c.pages) << c.items;
    // Every item appears exactly once, numbered over all pages.
    std::size_t drawn = 0;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      for (const TextOp& t : texts(doc.pages[p])) {
        if (t.text.starts_with("Item ")) ++drawn;
      }
      const bool last = p + 1 == doc.pages.size();
      EXPECT_EQ(find_text(doc.pages[p], "Continued on next page").has_value(), !last) << c.items;
      EXPECT_EQ(find_text(doc.pages[p], "Grand total:").has_value(), last) << c.items;
      if (p > 0) {
        const auto heading = find_text(doc.pages[p], "INV-0007 (continued)");
        ASSERT_TRUE(heading);
        EXPECT_NEAR(mm(heading->y), 285.0f, 1e-3);
        EXPECT_NEAR(table_frame(doc.pages[p]).first, 278.0f, 1e-3);
      }
    }
    EXPECT_EQ(drawn, c.items);
  }
}

TEST(ClassicPaging, SeventeenItemsLeaveTheLastForAShortSecondTable) {
  const auto doc = layout_classic_invoice(shop_profile(), with_single_line_items(fixture_invoice(), 17));
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_TRUE(find_text(doc.pages[0], "Item 16"));
  EXPECT_FALSE(find_text(doc.pages[0], "Item 17"));
  // A full first page: 26 rows below 219.5; "Continued" 5 below the bottom.
  const auto [top1, bottom1] = table_frame(doc.pages[0]);
  EXPECT_NEAR(bottom1, 219.5f - 26 * 7.5f, 1e-3);
  EXPECT_NEAR(mm(find_text(doc.pages[0], "Continued on next page")->y), bottom1 - 5, 1e-3);
  EXPECT_TRUE(rules(doc.pages[0], 0.55f).size() == 1u);  // no tax rows on page 1
  // Page 2: one item row plus five tax rows; serial number 17.
  EXPECT_NEAR(mm(find_text(doc.pages[1], "17")->y), 270.0f - 5, 1e-3);
  EXPECT_NEAR(table_frame(doc.pages[1]).second, 270.0f - 6 * 7.5f, 1e-3);
}

TEST(ClassicTotals, IntraStateRowsAndTheWordsInTheLastRow) {
  Invoice inv = with_single_line_items(fixture_invoice(), 1);
  inv.items = {item("Cement bag", 10, 100)};
  inv.recalculate();
  ASSERT_DOUBLE_EQ(inv.grand_total, 1180);
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  const float tax_start = 62.0f + 37.5f;
  struct Row {
    const char* label;
    const char* value;
  };
  const Row rows[] = {{"Total before tax:", "1000.00"}, {"Add CGST:", "90.00"},
                      {"Add SGST:", "90.00"},    {"Total tax amount:", "180.00"},
                      {"Grand total:", "1180.00"}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto label = find_text(page, rows[i].label);
    ASSERT_TRUE(label) << rows[i].label;
    const auto value = find_text_beside(page, rows[i].value, *label);
    ASSERT_TRUE(value) << rows[i].label;
    EXPECT_NEAR(mm(value->x), 195 - 0.92f * estimate_text_width(rows[i].value, 9) / 2.83465f, 1e-3);
    EXPECT_NEAR(mm(label->y), tax_start - 7.5f * static_cast<float>(i) - 5, 1e-3) << rows[i].label;
    EXPECT_NEAR(mm(label->x), 126, 1e-3);
    EXPECT_EQ(label->font, i == 4 ? PdfFont::TimesBold : PdfFont::TimesRoman);
  }
  const auto words = find_text(page, "One Thousand One Hundred Eighty");
  ASSERT_TRUE(words);
  EXPECT_NEAR(mm(words->x), 44, 1e-3);
  EXPECT_EQ(words->y, find_text(page, "Grand total:")->y);
  EXPECT_EQ(find_text(page, "Rupees in words:")->y, words->y);
  EXPECT_FALSE(find_text(page, "Discount (0.0%):"));
}

TEST(ClassicTotals, InterStateShowsOneIgstRowAndAnEmptyFifthRow) {
  Invoice inv = fixture_invoice();
  inv.inter_state = true;
  inv.items = {item("Pipes", 1, 100, 12), item("Valves", 1, 100, 18)};
  inv.recalculate();
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  ASSERT_TRUE(find_text(page, "Add IGST:"));  // the lines differ: no one rate to print
  EXPECT_FALSE(find_text(page, "Add CGST:"));
  const auto grand = find_text(page, "Grand total:");
  const auto words = find_text(page, words_of(inv.grand_total));
  ASSERT_TRUE(grand && words);
  EXPECT_NEAR(mm(grand->y), 62.0f + 7.5f * 2 - 5, 1e-3);  // fourth tax row
  EXPECT_NEAR(mm(words->y), 62.0f + 7.5f - 5, 1e-3);      // the empty fifth row
}

TEST(ClassicTotals, DiscountRowBridgesItemTotalsAndTheTaxableTotal) {
  Invoice inv = fixture_invoice();
  inv.items = {item("Paint 20 L", 1, 1000)};
  inv.discount_percent = 5;
  inv.recalculate();
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  const auto item_total = find_text(page, "1000.00");
  const auto discount = find_text(page, "Discount (5.0%):");
  const auto amount = find_text(page, "-50.00");
  const auto taxable = find_text(page, "Total before tax:");
  ASSERT_TRUE(item_total && discount && amount && taxable);
  EXPECT_TRUE(find_text(page, "950.00"));
  EXPECT_EQ(discount->y, amount->y);
  EXPECT_GT(item_total->y, discount->y);
  EXPECT_NEAR(mm(discount->y) - mm(taxable->y), 7.5f, 1e-3);
  // Six tax rows: the grand total and the words sit in the table's last row.
  EXPECT_NEAR(mm(find_text(page, "Grand total:")->y), 62.0f + 7.5f - 5, 1e-3);
  EXPECT_TRUE(find_text(page, words_of(inv.grand_total)));
}

TEST(ClassicTotals, DiscountedTablesNeverPutItemsOverTheTaxRows) {
  for (std::size_t n : {14, 15, 16, 17, 40}) {
    Invoice inv = with_single_line_items(fixture_invoice(), n);
    inv.discount_percent = 10;
    inv.recalculate();
    const auto doc = layout_classic_invoice(shop_profile(), inv);
    const PageOps& last = doc.pages.back();
    const float first_tax = mm(find_text(last, "Discount (10.0%):")->y);
    for (const TextOp& t : texts(last)) {
      if (t.text.starts_with("Item ")) {
        EXPECT_GT(mm(t.y), first_tax + 7.4f) << n << " " << t.text;
      }
    }
    EXPECT_EQ(doc.pages.size(), n <= 15 ? 1u : 2u) << n;
  }
}

TEST(ClassicTotals, LongAmountsInWordsWrapWithinTheirColumn) {
  for (double total : {45607.0, 4567891.99, 19977777777.77, 19999999999.99}) {
    Invoice inv = fixture_invoice();
    inv.grand_total = total;
    const auto doc = layout_classic_invoice(shop_profile(), inv);
    const PageOps& page = doc.pages[0];
    const auto label = find_text(page, "Rupees in words:");
    ASSERT_TRUE(label);
    std::vector<TextOp> lines;
    for (const TextOp& t : texts(page)) {
      if (std::fabs(mm(t.x) - 44) < 1e-3) lines.push_back(t);
    }
    ASSERT_GE(lines.size(), 1u);
    ASSERT_LE(lines.size(), 2u) << total;
    std::string joined;
    for (const TextOp& t : lines) {
      if (!joined.empty()) joined += ' ';
      joined += t.text;
      EXPECT_LE(44 + 0.92f * estimate_text_width(t.text, t.size) / 2.83465f, 124.0f) << t.text;
      // Inside the last row, which spans 62.0 to 69.5.
      EXPECT_GT(mm(t.y), 62.0f + 0.6f);
      EXPECT_LT(mm(t.y), 69.5f - 1.2f);
    }
    EXPECT_EQ(joined, words_of(total)) << total;
  }
}

TEST(ClassicClosing, BankDeclarationSignatureAndNotes) {
  const auto doc = layout_classic_invoice(shop_profile(), fixture_invoice());
  const PageOps& page = doc.pages[0];
  const float b = 62.0f;
  EXPECT_NEAR(mm(find_text(page, "Bank Details:")->y), b - 8, 1e-3);
  EXPECT_TRUE(find_text(page, "Bank of Pune"));
  EXPECT_NEAR(mm(find_text(page, "A/C No:")->y), b - 11.6f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "IFSC code:")->y), b - 11.6f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "GST IN:")->y), b - 15.2f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "PAN:")->y), b - 15.2f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "For SHREEJI TRADERS")->y), b - 8, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "Proprietor/Manager")->y), b - 23.5f, 1e-3);
  // The built-in declaration: six lines of at most 88 characters from 35 down to 20.
  const auto decl = wrap_words(declaration_for_invoice(shop_profile()), 88);
  ASSERT_GE(decl.size(), 5u);
  for (std::size_t i = 0; i < std::min<std::size_t>(decl.size(), 6); ++i) {
    EXPECT_NEAR(mm(find_text(page, decl[i])->y), 35.0f - 3 * static_cast<float>(i), 1e-3);
  }
  const auto notes = find_text(page, "Notes:");
  ASSERT_TRUE(notes);
  EXPECT_NEAR(mm(notes->y), 10, 1e-3);
  EXPECT_FLOAT_EQ(notes->size, 7.5f);

  BusinessProfile plain;
  std::string long_decl;
  for (int i = 0; i < 120; ++i) long_decl += "word" + std::to_string(i) + " ";
  plain.invoice_declaration = long_decl;
  Invoice quiet = fixture_invoice();
  quiet.notes = "  \n ";
  const auto bare = layout_classic_invoice(plain, quiet);
  const auto bank = find_text(bare.pages[0], "Bank Details:");
  ASSERT_TRUE(bank);  // the label stands without bank details
  EXPECT_FALSE(find_text(bare.pages[0], "A/C No:"));
  EXPECT_FALSE(find_text(bare.pages[0], "Notes:"));
  const auto lines = wrap_words(long_decl, 88);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_TRUE(find_text(bare.pages[0], lines[5]));
  EXPECT_FALSE(find_text(bare.pages[0], lines[6]));
}

// The whole file through the real tools.
TEST(ClassicPdf, FixturePassesQpdfAndShowsItsTexts) {
  TempEnv env;
  Invoice inv = fixture_invoice();
  inv.grand_total = 45607.89;  // words longer than the old 40-character cut
  auto bytes = render_classic_invoice(shop_profile(), inv);
  ASSERT_TRUE(bytes) << bytes.error();
  const auto path = test::save_pdf(env.root(), "INV_INV-0007.pdf", *bytes);
  std::string check;
  EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
  const std::string info = test::pdf_info(path);
  EXPECT_NE(info.find("Title:           TAX INVOICE INV-0007\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const std::string text = test::run_capture("pdftotext -enc UTF-8 " + test::quoted(path) + " -");
  for (const char* label : {"Description of item", "HSN Code", "Total before tax:", "Grand total:",
                            "Rupees in words:", "SHREEJI TRADERS", "Washers - spring, M8"}) {
    EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
  }
  EXPECT_EQ(text.find("TAX INVOICE"), std::string::npos);  // only in the title
  // The words, wrapped or not, appear whole in reading order.
  std::string flat;
  for (char c : text) flat += (c == '\n') ? ' ' : c;
  std::string spaced;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == ' ' && !spaced.empty() && spaced.back() == ' ') continue;
    spaced += flat[i];
  }
  const std::string words = words_of(45607.89);
  EXPECT_EQ(words, "Forty-Five Thousand Six Hundred Seven and Eighty-Nine Paise");
  EXPECT_NE(spaced.find(words), std::string::npos) << spaced;
}

// A rate beside the tax is printed only when every line has it; with mixed rates the first
// line's rate would misstate the tax of the others.
TEST(ClassicPdf, TaxRowsPrintTheRateOnlyWhenEveryLineHasIt) {
  struct Case {
    const char* name;
    bool inter_state;
    std::vector<double> rates;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"igst_same", true, {18, 18}, {"Add IGST (18%):"}, {"Add IGST:", "CGST"}},
      {"igst_mixed", true, {12, 18}, {"Add IGST:"}, {"(12%)", "(18%)", "CGST"}},
      {"igst_quarter", true, {0.25}, {"Add IGST (0.25%):"}, {"Add IGST:"}},
      {"intra_same", false, {5, 5, 5}, {"Add CGST:", "Add SGST:"}, {"IGST", "(2.5%)", "(5%)"}},
      {"intra_mixed", false, {5, 28}, {"Add CGST:", "Add SGST:"}, {"(2.5%)", "(14%)", "IGST"}},
  };
  TempEnv env;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice inv = fixture_invoice();
    inv.inter_state = c.inter_state;
    inv.items.clear();
    for (double rate : c.rates) inv.items.push_back(item("Part", 1, 100, rate));
    inv.recalculate();
    const auto bytes = render_classic_invoice(shop_profile(), inv);
    ASSERT_TRUE(bytes) << bytes.error();
    const auto path = test::save_pdf(env.root(), std::string(c.name) + ".pdf", *bytes);
    EXPECT_EQ(test::qpdf_check(path), 0);
    const std::string text = test::pdf_text(path);
    for (const std::string& s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
  }
}

TEST(ClassicPdf, SeventeenItemsMakeTwoPagesAndADiscountShowsItsRow) {
  TempEnv env;
  const auto many = render_classic_invoice(shop_profile(), with_single_line_items(fixture_invoice(), 17));
  ASSERT_TRUE(many);
  const auto many_path = test::save_pdf(env.root(), "many.pdf", *many);
  EXPECT_EQ(test::qpdf_check(many_path), 0);
  EXPECT_EQ(test::run_capture("qpdf --show-npages " + test::quoted(many_path)), "2\n");
  const std::string many_text = test::pdf_text(many_path);
  EXPECT_NE(many_text.find("Continued on next page"), std::string::npos);
  EXPECT_NE(many_text.find("INV-0007 (continued)"), std::string::npos);

  Invoice inv = fixture_invoice();
  inv.items = {item("Paint 20 L", 1, 1000)};
  inv.discount_percent = 5;
  inv.recalculate();
  const auto discounted = render_classic_invoice(shop_profile(), inv);
  ASSERT_TRUE(discounted);
  const auto path = test::save_pdf(env.root(), "discounted.pdf", *discounted);
  EXPECT_EQ(test::qpdf_check(path), 0);
  const std::string text = test::pdf_text(path);
  const auto discount_at = text.find("Discount (5.0%):");
  ASSERT_NE(discount_at, std::string::npos) << text;
  EXPECT_NE(text.find("-50.00", discount_at), std::string::npos) << text;
  EXPECT_LT(discount_at, text.find("Total before tax:"));
}

// The invoice's classic PDF written through the real writer into the test's folder and
// checked with qpdf; an empty path when it could not be rendered.
std::filesystem::path classic_pdf(const TempEnv& env, const std::string& name,
                                  const BusinessProfile& profile, const Invoice& inv) {
  const auto bytes = render_classic_invoice(profile, inv);
  EXPECT_TRUE(bytes) << bytes.error();
  if (!bytes) return {};
  const auto path = test::save_pdf(env.root(), name + ".pdf", *bytes);
  std::string check;
  EXPECT_EQ(test::qpdf_check(path, &check), 0) << name << "\n" << check;
  return path;
}

// The text of classic_pdf with every run of white space made one space, so label and value
// read as printed.
std::string classic_flat_text(const TempEnv& env, const std::string& name, const BusinessProfile& profile,
                              const Invoice& inv) {
  const auto path = classic_pdf(env, name, profile, inv);
  if (path.empty()) return {};
  std::string flat;
  for (char c : test::pdf_text(path)) {
    const bool space = c == ' ' || c == '\n' || c == '\f';
    if (space && (flat.empty() || flat.back() == ' ')) continue;
    flat += space ? ' ' : c;
  }
  return flat;
}

std::shared_ptr<const PdfImage> blank_logo(std::uint32_t width, std::uint32_t height) {
  auto image = std::make_shared<PdfImage>();
  image->width = width;
  image->height = height;
  image->rgb.assign(std::size_t{width} * height * 3, 200);
  return image;
}

std::vector<ImageOp> images(const PageOps& ops) {
  std::vector<ImageOp> out;
  for (const PageOp& op : ops) {
    if (const auto* i = std::get_if<ImageOp>(&op)) out.push_back(*i);
  }
  return out;
}

// The logo stands left of the centred header lines, which keep their whole text and their
// centre; a name too long to leave room shrinks, and the logo then takes what is left.
TEST(ClassicHeader, LogoStandsLeftOfTheCentredLinesWhichStayWhole) {
  struct Case {
    const char* name;
    std::string business;
    std::string address;
    std::uint32_t px_w, px_h;
    float width, height;  // drawn, in mm
  };
  const float px = 1 / 2.83465f;  // one pixel is one point, never enlarged
  const Case cases[] = {
      {"wide", "Shreeji Traders", "Shop 4, Market Yard", 600, 100, 32, 32 * 100.0f / 600},
      {"tall", "Shreeji Traders", "Shop 4, Market Yard", 100, 400, 22 * 100.0f / 400, 22},
      {"tiny", "Shreeji Traders", "Shop 4, Market Yard", 20, 20, 20 * px, 20 * px},
      // The 46-letter name at the 14 pt floor measures 142.1 mm, a 92-character office line
      // 139.8 mm: the logo gets what is left of 105 less half of it, 4 and 19.
      {"long name", std::string(46, 'W'), "Shop 4", 300, 300, 10.94f, 10.94f},
      {"long office", "Shreeji Traders", std::string(120, 'o'), 300, 300, 12.01f, 12.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusinessProfile p = shop_profile();
    p.name = c.business;
    p.address = c.address;
    const auto doc =
        layout_classic_invoice(p, with_single_line_items(fixture_invoice(), 30), blank_logo(c.px_w, c.px_h));
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(images(doc.pages[1]).empty());  // the first page's header only
    const auto logo = images(doc.pages[0]);
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_NEAR(mm(logo[0].x), 19, 1e-3);
    EXPECT_NEAR(mm(logo[0].width), c.width, 0.05);
    EXPECT_NEAR(mm(logo[0].height), c.height, 0.05);
    EXPECT_LE(mm(logo[0].width), 32.001f);
    EXPECT_LE(mm(logo[0].height), 22.001f);
    // Between the header rules, centred on their middle.
    EXPECT_NEAR(mm(logo[0].y) + mm(logo[0].height) / 2, 268.75f, 1e-2);
    const float logo_right = mm(logo[0].x + logo[0].width);
    int centred = 0;
    for (const TextOp& t : texts(doc.pages[0])) {
      if (mm(t.y) < 256) continue;
      ++centred;
      const float w = 0.92f * estimate_text_width(t.text, t.size) / 2.83465f;
      EXPECT_NEAR(mm(t.x) + w / 2, 105, 1e-3) << t.text;
      EXPECT_GE(mm(t.x), logo_right + 4 - 1e-3) << t.text;
    }
    EXPECT_EQ(centred, 4);  // name, office, email and phone
    const auto name = find_text(doc.pages[0], to_capitals(c.business));
    ASSERT_TRUE(name);
    EXPECT_GE(name->size, 14.0f - 1e-4f);
  }
  // No logo, or one without pixels: nothing drawn.
  const auto plain = layout_classic_invoice(shop_profile(), fixture_invoice());
  EXPECT_TRUE(images(plain.pages[0]).empty());
  EXPECT_TRUE(images(layout_classic_invoice(shop_profile(), fixture_invoice(), blank_logo(0, 0)).pages[0]).empty());
}

// The logo read from the profile goes into the file once, its transparency as a soft mask
// (so the file says PDF 1.4); an unreadable logo leaves the invoice without one.
TEST(ClassicPdf, ProfileLogoIsDrawnWithItsSoftMask) {
  TempEnv env;
  struct Case {
    const char* file;
    std::string bytes;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {"logo.png", test::png_bytes(60, 30, 4, test::half_transparent_rgba(60, 30)), {"1 image", "1 smask"}},
      {"opaque.jpg", test::jpeg_bytes(60, 30, test::solid_rgb(60, 30, 0, 90, 200)), {"1 image"}},
      {"broken.png", "not a picture", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    BusinessProfile p = shop_profile();
    p.logo_path = (env.root() / c.file).string();
    test::write_file(p.logo_path, c.bytes);
    const auto bytes = render_classic_invoice(p, with_single_line_items(fixture_invoice(), 20));
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_TRUE(bytes->starts_with("%PDF-1.4")) << bytes->substr(0, 8);
    const auto path = test::save_pdf(env.root(), std::string(c.file) + ".pdf", *bytes);
    std::string check;
    EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
    std::string list;
    EXPECT_EQ(test::pdf_image_rows(path, &list), c.listed) << list;
    const std::string text = classic_flat_text(env, std::string("text_") + c.file, p, fixture_invoice());
    for (const char* whole : {"SHREEJI TRADERS", "Office: Shop 4, Market Yard, Pune, Maharashtra, 411037",
                              "Email: accounts@shreeji.example", "Phone: +91 98220 12345"}) {
      EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
    }
  }
}

// The numbers of the details box (the invoice's own, the buyer's P.O., the challan, the
// e-way bill) print whole: at 9 pt where they fit before "Date:", smaller down to 6 pt, and
// beyond that "Date:" and its value move right, no further than 5 mm from the page's edge.
// A P.O. or challan date is free text: at 9 pt where it ends by then, smaller where it would
// not. Read back from the PDF with the reader's own font widths: no word of a row overlaps
// another, the number keeps 1.5 mm clear of "Date:", and nothing ends past 205 mm. Capitals
// such as M and W are far wider in the serif face than any estimate by character class.
TEST(ClassicHeader, DetailsNumbersPrintWholeAndKeepClearOfTheDate) {
  enum class Field { Invoice, Po, Challan, Eway };
  enum class Size { Full, Smaller, Floor, BelowFloor };
  struct Case {
    Field field;
    std::string number;
    std::string date;   // as printed; the invoice's own date comes from the fixture
    std::string label;  // the row's label, in reading order before the number
    Size size;          // the number's
    bool date_smaller;  // the date is set below 9 pt to end before the printable edge
  };
  const Case cases[] = {
      {Field::Invoice, "INV-0007", "01-04-2026", "GST Invoice no:", Size::Full, false},
      {Field::Invoice, "SGH/25-26-0001", "01-04-2026", "GST Invoice no:", Size::Full, false},
      {Field::Invoice, "SGH/25-26-000123", "01-04-2026", "GST Invoice no:", Size::Smaller, false},
      {Field::Po, "4500012345/2025", "28-03-2026", "P.O. No:", Size::Full, false},
      {Field::Challan, "DC/SGH/25-26/00042", "30-03-2026", "Challan no:", Size::Smaller, false},
      {Field::Eway, "3310012345678901", "02-04-2026", "E-way bill no.", Size::Smaller, false},
      {Field::Po, "PO/4500012345/2025-26/001", "28-03-2026", "P.O. No:", Size::Floor, false},
      {Field::Po, "PO/ACME-INDUSTRIES/2025-26/0123", "", "P.O. No:", Size::Floor, false},
      {Field::Po, "PO/ACME-INDUSTRIES/MUMBAI/2025-26/000123", "28-03-2026", "P.O. No:",
       Size::BelowFloor, false},
      // Wide capitals: at the estimate's size the first ended on "Date:", the second ran
      // 20 pt into it.
      {Field::Invoice, "WMW/HQ/MUM/AW/01", "01-04-2026", "GST Invoice no:", Size::Smaller, false},
      {Field::Po, "MWMWMWMWMWMWMWMW", "28-03-2026", "P.O. No:", Size::Floor, false},
      // Typed dates: the first ran past the printable edge, the second off the sheet.
      {Field::Po, "PO-55", "28th March 2026 (rev 2)", "P.O. No:", Size::Full, true},
      {Field::Challan, "DC/SGH/25-26/00042", "30th March 2026, as revised by the buyer's letter",
       "Challan no:", Size::Smaller, true},
      // A date that takes its whole room leaves the number none to move into.
      {Field::Po, "PO/ACME-INDUSTRIES/2025-26/0123", "28th March 2026 (rev 2)", "P.O. No:",
       Size::BelowFloor, true},
  };
  constexpr double kPrintableEdge = 205 * 72 / 25.4;  // points
  constexpr double kTolerance = 0.01;                  // points
  TempEnv env;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + " | " + c.date);
    Invoice inv = fixture_invoice();
    switch (c.field) {
      case Field::Invoice: inv.invoice_no = c.number; break;
      case Field::Po: inv.po_no = c.number; inv.po_date = c.date; break;
      case Field::Challan: inv.challan_no = c.number; inv.challan_date = c.date; break;
      case Field::Eway: inv.eway_bill_no = c.number; inv.eway_bill_date = c.date; break;
    }
    const auto doc = layout_classic_invoice(shop_profile(), inv);
    const auto value = find_text(doc.pages[0], c.number);
    ASSERT_TRUE(value);
    EXPECT_NEAR(mm(value->x), 144, 1e-3);
    EXPECT_EQ(value->font, PdfFont::TimesRoman);
    switch (c.size) {
      case Size::Full: EXPECT_FLOAT_EQ(value->size, 9); break;
      case Size::Smaller: EXPECT_GT(value->size, 6); EXPECT_LT(value->size, 9); break;
      case Size::Floor: EXPECT_FLOAT_EQ(value->size, 6); break;
      case Size::BelowFloor: EXPECT_LT(value->size, 6); break;
    }
    const auto date_label = find_text_beside(doc.pages[0], "Date:", *value);
    ASSERT_TRUE(date_label);
    const bool moved = (c.size == Size::Floor || c.size == Size::BelowFloor) && !c.date_smaller;
    if (moved) {
      EXPECT_GT(mm(date_label->x), 170.5f);
    } else {
      EXPECT_NEAR(mm(date_label->x), 170, 1e-3);
    }
    const auto date = find_text_beside(doc.pages[0], c.date, *value);
    ASSERT_TRUE(date);
    EXPECT_NEAR(mm(date->x) - mm(date_label->x), 12, 1e-3);
    if (c.date_smaller) {
      EXPECT_LT(date->size, 9);
    } else {
      EXPECT_FLOAT_EQ(date->size, 9);
    }

    const auto pdf = classic_pdf(env, "details_" + std::to_string(++index), shop_profile(), inv);
    const std::vector<test::PdfWord> words = test::pdf_words(pdf);
    ASSERT_FALSE(words.empty());
    for (const test::PdfWord& w : words) {
      EXPECT_LE(w.x_max, kPrintableEdge + kTolerance) << w.text;
    }
    // The row: the number's word and every word beside it (their boxes share height).
    const auto number = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) {
      return w.text == c.number;
    });
    ASSERT_NE(number, words.end());
    std::vector<test::PdfWord> row;
    for (const test::PdfWord& w : words) {
      if (w.y_min < number->y_max && w.y_max > number->y_min) row.push_back(w);
    }
    std::sort(row.begin(), row.end(),
              [](const test::PdfWord& a, const test::PdfWord& b) { return a.x_min < b.x_min; });
    for (std::size_t i = 1; i < row.size(); ++i) {
      EXPECT_LE(row[i - 1].x_max, row[i].x_min + kTolerance)
          << row[i - 1].text << " | " << row[i].text;
    }
    const auto printed_date_label = std::find_if(row.begin(), row.end(), [](const test::PdfWord& w) {
      return w.text == "Date:";
    });
    ASSERT_NE(printed_date_label, row.end());
    EXPECT_GE(printed_date_label->x_min - number->x_max, 1.5 * 72 / 25.4 - kTolerance);
    // The date stands whole after "Date:".
    std::string printed_date;
    for (auto w = printed_date_label + 1; w != row.end(); ++w) {
      printed_date += (printed_date.empty() ? "" : " ") + w->text;
    }
    EXPECT_EQ(printed_date, c.date);

    const std::string text = classic_flat_text(env, "details", shop_profile(), inv);
    EXPECT_NE(text.find(c.label + " " + c.number), std::string::npos) << text;
  }
}

// Vehicle and e-way bill rows only when filled, then the terms and the due date; the first
// row below the transport keeps the table where it was, each further one moves it 4 down.
TEST(ClassicHeader, TransportRowsAndTermsOnlyWhenFilled) {
  struct Case {
    const char* name;
    std::string vehicle, eway, eway_date, terms;
    std::optional<std::string> due;  // empty: the invoice's own date
    std::vector<std::string> shown, absent;
    float table_top;
  };
  const std::vector<std::string> transport = {"Vehicle no.", "E-way bill no."};
  const Case cases[] = {
      {"nothing", "", "", "", "", std::nullopt, {"Mode of transport: Road"},
       {"Vehicle no.", "E-way bill no.", "Terms:", "Due date:"}, 227.5f},
      {"blank", "  ", " ", "02-04-2026", " ", std::nullopt, {}, {"Vehicle no.", "E-way bill no.", "02-04-2026", "Terms:", "Due date:"}, 227.5f},
      {"terms", "", "", "", "Due on receipt", std::nullopt, {"Terms: Due on receipt Due date: 01-04-2026"},
       {"Vehicle no.", "E-way bill no."}, 227.5f},
      {"due only", "", "", "", "", "2026-04-15", {"Due date: 15-04-2026"}, {"Terms:", "Vehicle no."}, 227.5f},
      {"vehicle", "MH12 AB 1234", "", "", "Net 30", "2026-05-01",
       {"Vehicle no. MH12 AB 1234", "Terms: Net 30 Due date: 01-05-2026"}, {"E-way bill no."}, 223.5f},
      {"all", "MH12 AB 1234", "331001234567", "02-04-2026", "Net 30", "2026-05-01",
       {"Mode of transport: Road", "Vehicle no. MH12 AB 1234", "E-way bill no. 331001234567 Date: 02-04-2026",
        "Terms: Net 30 Due date: 01-05-2026"},
       {}, 219.5f},
      {"e-way without date", "", "331001234567", "", "", std::nullopt, {"E-way bill no. 331001234567"},
       {"Vehicle no.", "Terms:"}, 227.5f},
  };
  TempEnv env;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice inv = fixture_invoice();
    inv.vehicle_no = c.vehicle;
    inv.eway_bill_no = c.eway;
    inv.eway_bill_date = c.eway_date;
    inv.payment_terms = c.terms;
    inv.due_date = c.due ? *parse_ymd(*c.due) : inv.invoice_date;
    const std::string text = classic_flat_text(env, c.name, shop_profile(), inv);
    for (const std::string& s : c.shown) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;

    const auto doc = layout_classic_invoice(shop_profile(), inv);
    const PageOps& page = doc.pages[0];
    EXPECT_NEAR(table_frame(page).first, c.table_top, 1e-3);
    // The right block's rows run 4 apart below "Mode of transport:" at 235, in this order,
    // each clear of the table's top.
    float y = 231;
    for (const char* label : {"Vehicle no.", "E-way bill no.", "Terms:", "Due date:"}) {
      const auto t = find_text(page, label);
      if (!t) continue;
      if (std::string_view(label) == "Due date:" && find_text(page, "Terms:")) y += 4;  // same row
      EXPECT_NEAR(mm(t->y), y, 1e-3) << label;
      EXPECT_GE(mm(t->y) - c.table_top, 3.5f - 1e-3) << label;
      y -= 4;
    }
    // A value keeps clear of the next label on its row; the estimate runs narrow on digits
    // in the serif face, hence the 3 mm (a label's own value stands 1.5 after it).
    std::vector<TextOp> right;
    for (const TextOp& t : texts(page)) {
      if (mm(t.x) >= 111.9f && mm(t.y) > c.table_top && mm(t.y) < 250) right.push_back(t);
    }
    std::sort(right.begin(), right.end(), [](const TextOp& a, const TextOp& b) {
      return a.y != b.y ? a.y > b.y : a.x < b.x;
    });
    for (std::size_t i = 1; i < right.size(); ++i) {
      if (right[i].y != right[i - 1].y || right[i - 1].font != PdfFont::TimesRoman) continue;
      const float end = mm(right[i - 1].x) + 0.92f * estimate_text_width(right[i - 1].text, 9) / 2.83465f;
      EXPECT_GE(mm(right[i].x) - end, 3.0f) << right[i - 1].text << " | " << right[i].text;
    }
  }
}

// A discounted line says so in the row under its description, so rate × quantity less the
// discount gives the printed total; the row counts like a description row.
TEST(ClassicTable, DiscountedLineShowsItsDiscountInTheTable) {
  Invoice inv = fixture_invoice();
  inv.items = {item("Cement bag 50 kg", 30, 180),
               item("Industrial grade stainless steel fasteners assortment box of two hundred "
                    "pieces",
                    4, 1234.5),
               item("Sand", 2, 100)};
  inv.items[0].discount_percent = 5;
  inv.items[1].discount_percent = 12.5;
  inv.recalculate();
  ASSERT_DOUBLE_EQ(inv.items[0].taxable_amount, 5130);
  const auto doc = layout_classic_invoice(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  const auto first = find_text(page, "less 5.0% discount: 270.00");
  ASSERT_TRUE(first);
  EXPECT_NEAR(mm(first->y), 214.5f - 7.5f, 1e-3);  // row 2, under the one-line description
  EXPECT_NEAR(mm(first->x), 25.2f, 1e-3);
  EXPECT_NEAR(mm(find_text(page, "5130.00")->y), 214.5f, 1e-3);
  // 4 × 1234.50 = 4938.00, less 617.25 gives 4320.75; rows 3 and 4 hold the description.
  const auto second = find_text(page, "less 12.5% discount: 617.25");
  ASSERT_TRUE(second);
  EXPECT_NEAR(mm(second->y), 214.5f - 7.5f * 4, 1e-3);
  EXPECT_TRUE(find_text(page, "4320.75"));
  const auto third = find_text(page, "3");
  ASSERT_TRUE(third);
  EXPECT_NEAR(mm(third->y), 214.5f - 7.5f * 5, 1e-3);  // item 3 starts in row 6
  const std::vector<TextOp> all = texts(page);
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const TextOp& t) { return t.text.starts_with("less "); }), 2);

  TempEnv env;
  const std::string text = classic_flat_text(env, "discounted", shop_profile(), inv);
  const auto total_at = text.find("180.00 30 Nos 5130.00");
  ASSERT_NE(total_at, std::string::npos) << text;
  EXPECT_NE(text.find("less 5.0% discount: 270.00", total_at), std::string::npos) << text;
  EXPECT_EQ(text.find("less 0.0%"), std::string::npos);  // the undiscounted line has none
}

// 16 plain items fit the first page and 17 make two; a discount row is counted like any
// description row, on the first page and on a full page alike.
TEST(ClassicPaging, DiscountRowsCountInThePaging) {
  struct Case {
    std::size_t items;
    int discounted;  // the item (from 0) with a discount; -1 none
    std::size_t pages;
    const char* last_on_first_page;
  };
  const Case cases[] = {{16, -1, 1, "Item 16"}, {17, -1, 2, "Item 16"}, {15, 3, 1, "Item 15"},
                        {16, 3, 2, "Item 15"},  {30, -1, 2, "Item 26"}, {30, 0, 2, "Item 25"}};
  TempEnv env;
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.items) + "_" + std::to_string(c.discounted);
    SCOPED_TRACE(name);
    Invoice inv = with_single_line_items(fixture_invoice(), c.items);
    if (c.discounted >= 0) inv.items[static_cast<std::size_t>(c.discounted)].discount_percent = 10;
    inv.recalculate();
    const auto doc = layout_classic_invoice(shop_profile(), inv);
    ASSERT_EQ(doc.pages.size(), c.pages);
    EXPECT_TRUE(find_text(doc.pages[0], c.last_on_first_page));
    const std::string next = "Item " + std::to_string(std::stoi(c.last_on_first_page + 5) + 1);
    EXPECT_FALSE(find_text(doc.pages[0], next));

    const auto bytes = render_classic_invoice(shop_profile(), inv);
    ASSERT_TRUE(bytes);
    const auto path = test::save_pdf(env.root(), name + ".pdf", *bytes);
    EXPECT_EQ(test::qpdf_check(path), 0);
    EXPECT_EQ(test::run_capture("qpdf --show-npages " + test::quoted(path)), std::to_string(c.pages) + "\n");
    const std::string first =
        test::run_capture("pdftotext -f 1 -l 1 -layout " + test::quoted(path) + " - 2>&1");
    EXPECT_NE(first.find(c.last_on_first_page), std::string::npos) << first;
    EXPECT_EQ(first.find(next + " "), std::string::npos) << first;
    EXPECT_EQ(first.find("less 10.0% discount: 1.00") != std::string::npos,
              c.discounted >= 0 && c.discounted < 15)
        << first;
  }
}

// Every invoice states its place of supply under the buyer's GSTIN (or where the GSTIN
// would stand): the invoice's own text, else the customer's state.
TEST(ClassicHeader, PlaceOfSupplyStandsUnderTheGstin) {
  struct Case {
    const char* name;
    bool inter_state;
    std::string gstin, place, state_code, state_name;
    std::string shown;  // in reading order after the GSTIN, when there is one
    float y;
  };
  const Case cases[] = {
      {"intra", false, "27PQRSX6789K1Z2", "27 - Maharashtra", "27", "Maharashtra",
       "Place of supply: 27 - Maharashtra Mode of transport", 243.0f - 7.2f},
      {"inter", true, "29PQRSX6789K1Z2", "29 - Karnataka", "29", "Karnataka",
       "Place of supply: 29 - Karnataka Mode of transport", 243.0f - 7.2f},
      {"from the state", true, "", "", "29", "Karnataka", "Place of supply: 29 - Karnataka", 243.0f - 3.6f},
      // " - " of a party without state says nothing: the label stands alone.
      {"no state", false, "", " - ", "", "", "Place of supply: Challan no:", 243.0f - 3.6f},
  };
  TempEnv env;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice inv = fixture_invoice();
    inv.inter_state = c.inter_state;
    inv.customer_gstin = c.gstin;
    inv.place_of_supply = c.place;
    inv.customer_state_code = c.state_code;
    inv.customer_state_name = c.state_name;
    inv.recalculate();
    const std::string text = classic_flat_text(env, c.name, shop_profile(), inv);
    const auto at = text.find(c.shown);
    EXPECT_NE(at, std::string::npos) << c.shown << "\n" << text;
    if (!c.gstin.empty()) {
      EXPECT_LT(text.find("GSTIN: " + c.gstin), at);
    }
    EXPECT_NE(text.find(c.inter_state ? "Add IGST" : "Add CGST"), std::string::npos);
    const auto doc = layout_classic_invoice(shop_profile(), inv);
    const auto label = find_text(doc.pages[0], "Place of supply:");
    ASSERT_TRUE(label);
    EXPECT_NEAR(mm(label->y), c.y, 1e-3);
    EXPECT_NEAR(mm(label->x), 12, 1e-3);
    EXPECT_NEAR(table_frame(doc.pages[0]).first, 227.5f, 1e-3);
  }
}

}  // namespace
}  // namespace qv
