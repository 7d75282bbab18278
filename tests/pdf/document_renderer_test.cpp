/*
 * Checks layout and rendering end to end. layout_document turns a business profile, an invoice,
 * labels, a style flag and an optional logo into pages of drawing records (text, rules, boxes,
 * images), and the tests find those records by text, stroke width or position and compare their
 * millimetre coordinates with worked figures. Small helpers filter a page's records by kind,
 * convert points to millimetres and pick out the column-head line, the table's closing rule and
 * the item-row numbers, so most tests read as tables of expected positions. Paging is checked both
 * through plan_page_rows directly and through whole documents of many item counts. Files from
 * render_document are saved to a temporary directory and read back through external PDF tools to
 * check their structure, extracted text, word positions and embedded images.
 */
#include "pdf_invoice/document_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "image_fixtures.h"
#include "models/amount_in_words.h"
#include "pdf_checks.h"
#include "pdf_invoice/pdf_number.h"
#include "pdf_invoice/pdf_text.h"
#include "platform/dates.h"

namespace qv {
namespace {

using test::TempEnv;

// Tolerance in millimetres for position checks; positions pass through float conversions between
// points and millimetres, so exact equality would be too strict.
constexpr float kTol = 1e-3f;

// Converts the renderer's point coordinates to millimetres, the unit all expected figures in this
// file are written in.
float mm(float points) { return points / kPointsPerMm; }

// Copies only the text records of a page, in drawing order; the finders below all build on this
// list.
std::vector<TextOp> texts(const PageOps& ops) {
  std::vector<TextOp> out;
  for (const PageOp& op : ops) {
    if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(*t);
  }
  return out;
}

// Returns the first text record whose whole string matches, so a truncated or joined string must
// be given exactly as printed, ellipsis included.
std::optional<TextOp> find_text(const PageOps& ops, std::string_view text) {
  for (const TextOp& t : texts(ops)) {
    if (t.text == text) return t;
  }
  return std::nullopt;
}

// The text on the same baseline as `beside`.
std::optional<TextOp> find_beside(const PageOps& ops, std::string_view text, const TextOp& beside) {
  // Baselines are compared with exact float equality, so the two texts must share the same stored
  // y, not merely a close one.
  for (const TextOp& t : texts(ops)) {
    if (t.text == text && t.y == beside.y) return t;
  }
  return std::nullopt;
}

// True when any text begins with the prefix; used where the rest of the string is not fixed.
bool has_text_starting(const PageOps& ops, std::string_view start) {
  for (const TextOp& t : texts(ops)) {
    if (t.text.starts_with(start)) return true;
  }
  return false;
}

// Rules are picked by exact stroke width, which works as a tag because each kind of line uses its
// own width: 0.7 for the header and closing rules, 0.6 for the column-head line, 0.5 over Total,
// 0.4 for the party rule and signature line, 0.3 above the footer and 0.25 under each item row.
std::vector<RuleOp> rules(const PageOps& ops, float width) {
  std::vector<RuleOp> out;
  for (const PageOp& op : ops) {
    if (const auto* r = std::get_if<RuleOp>(&op); r && r->width == width) out.push_back(*r);
  }
  return out;
}

// Collects filled boxes, which in the table include the row stripes.
std::vector<BoxOp> boxes(const PageOps& ops) {
  std::vector<BoxOp> out;
  for (const PageOp& op : ops) {
    if (const auto* b = std::get_if<BoxOp>(&op)) out.push_back(*b);
  }
  return out;
}

// Where a right-aligned text ends, in millimetres.
float right_end(const TextOp& t) {
  // A text record's x is where it starts, so its right end is that start plus the estimated width
  // converted to millimetres; a right-aligned text passes when this lands on its column edge.
  return mm(t.x) + estimate_text_width(t.text, t.size) / kMmDivisor;
}

// The "#" cells of a page's item rows: 7.5 pt numbers 0.5 right of the margin.
std::vector<TextOp> row_numbers(const PageOps& ops, const DocumentStyle& style) {
  // A text counts as a row number only when it is 7.5 pt, starts 0.5 mm right of the margin and is
  // all digits; the emptiness check is needed because all_of is true on an empty string, and the
  // other tests keep out the "#" head and other texts in that column.
  std::vector<TextOp> out;
  for (const TextOp& t : texts(ops)) {
    if (t.size == 7.5f && std::fabs(mm(t.x) - (style.margin + 0.5f)) < kTol && !t.text.empty() &&
        std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      out.push_back(t);
    }
  }
  return out;
}

// The line of the column heads: the 0.6 pt rule.
float head_line(const PageOps& ops) {
  // A page has exactly one column-head line; the expectation reports extra or missing ones, and 0
  // is returned on none so the caller's comparison fails instead of reading an empty vector.
  const auto r = rules(ops, 0.6f);
  EXPECT_EQ(r.size(), 1u);
  return r.empty() ? 0 : mm(r[0].y1);
}

// The table's closing rule: the last 0.7 pt rule (the header rule is the first one).
float table_end(const PageOps& ops) {
  // The 0.7 pt rules are the header rule (first page only) and the table's closing rule, so the
  // last one is where the table ends; on none the failed expectation is followed by 0.
  const auto r = rules(ops, 0.7f);
  EXPECT_FALSE(r.empty());
  return r.empty() ? 0 : mm(r.back().y1);
}

// Every field is filled, so the business side shows GSTIN, address and town, three left details in
// the party block, plus a bank block.
BusinessProfile shop_profile() {
  BusinessProfile p;
  p.name = "Shreeji Traders";
  p.gstin = "27ABCDE1234F1Z5";
  p.address = "Shop 4, Market Yard";
  p.city = "Pune";
  p.state_name = "Maharashtra";
  p.pincode = "411037";
  p.phone = "+91 98220 12345";
  p.email = "accounts@shreeji.example";
  p.bank_name = "Bank of Pune";
  p.bank_account = "001122334455";
  p.bank_ifsc = "BOPN0000123";
  return p;
}

// Two left details (GSTIN and the town line): the header of the paging examples.
BusinessProfile two_detail_profile() {
  // Clearing only the address keeps the GSTIN and town line, two details, which puts the column
  // heads on the first standard page at 281 − 57.7 − 11.5 = 211.8 mm, the figure the paging tests
  // start from.
  BusinessProfile p = shop_profile();
  p.address.clear();
  return p;
}

// One line item with a fixed HSN/SAC code and an 18% default rate; its amounts only exist after
// Invoice::recalculate runs.
LineItem item(std::string description, double quantity, double price, double rate = 18) {
  LineItem line;
  line.description = std::move(description);
  line.hsn_sac = "7318";
  line.quantity = quantity;
  line.unit_price = price;
  line.gst_rate = rate;
  return line;
}

// Default three items; the dates and GSTIN fixtures make the supply intra-state unless a test sets
// inter_state.
Invoice fixture_invoice(std::size_t items = 3) {
  Invoice inv;
  inv.invoice_no = "INV-0007";
  inv.invoice_date = *parse_ymd("2026-04-01");
  inv.due_date = *parse_ymd("2026-05-01");
  inv.payment_terms = "Net 30";
  inv.customer_name = "Kaveri Hardware";
  inv.customer_gstin = "27PQRSX6789K1Z2";
  inv.customer_state_code = "27";
  inv.customer_state_name = "Maharashtra";
  inv.place_of_supply = "27 - Maharashtra";
  // Each generated item is one unit at 10, named by its 1-based position, so row numbers and
  // descriptions line up.
  for (std::size_t i = 0; i < items; ++i) inv.items.push_back(item("Item " + std::to_string(i + 1), 1, 10));
  // Totals are derived here, so any test that changes items or the discount afterwards calls
  // recalculate again.
  inv.recalculate();
  return inv;
}

DocumentLabels invoice_labels() {
  // In order: the title, an empty subtitle (so the supply line shows), the customer caption, the
  // footer sentence and an empty reference.
  return {"TAX INVOICE", "", "BILL TO", "This is a computer-generated invoice.", ""};
}

// Thin wrapper over layout_document with the usual defaults: standard style, no logo, invoice
// labels.
PdfDocument layout(const BusinessProfile& profile, const Invoice& inv, bool compact = false,
                   std::shared_ptr<const PdfImage> logo = nullptr,
                   const DocumentLabels& labels = invoice_labels()) {
  return layout_document(profile, inv, labels, compact, std::move(logo));
}

// An image with dimensions but no pixel data, enough for the sizing and placement checks, which
// look only at the drawn rectangle.
std::shared_ptr<const PdfImage> blank_image(std::uint32_t w, std::uint32_t h) {
  auto image = std::make_shared<PdfImage>();
  image->width = w;
  image->height = h;
  return image;
}

// Right and top are the A4 edges less the margin (210 − 16 = 194, 297 − 16 = 281; 198 and 285 for
// compact), and each baseline offset is 0.28 of its row height (6 → 1.68, 5 → 1.4).
TEST(DocumentStyle, TheTwoStylesDifferInFourNumbers) {
  const DocumentStyle standard = document_style(false);
  const DocumentStyle compact = document_style(true);
  EXPECT_FLOAT_EQ(standard.margin, 16);
  EXPECT_FLOAT_EQ(standard.row_height, 6);
  EXPECT_FLOAT_EQ(standard.bottom, 28);
  // last_bottom is the floor for item rows on the last page, leaving room for totals and closing
  // blocks; bottom is the floor on pages that continue.
  EXPECT_FLOAT_EQ(standard.last_bottom, 78);
  EXPECT_FLOAT_EQ(standard.right(), 194);
  EXPECT_FLOAT_EQ(standard.top(), 281);
  EXPECT_FLOAT_EQ(standard.baseline_offset(), 1.68f);
  EXPECT_FLOAT_EQ(compact.margin, 12);
  EXPECT_FLOAT_EQ(compact.row_height, 5);
  EXPECT_FLOAT_EQ(compact.bottom, 24);
  // Kept clear of the closing blocks, which reach up to about 73 mm.
  EXPECT_FLOAT_EQ(compact.last_bottom, 74);
  EXPECT_FLOAT_EQ(compact.right(), 198);
  EXPECT_FLOAT_EQ(compact.top(), 285);
  EXPECT_FLOAT_EQ(compact.baseline_offset(), 1.4f);
  EXPECT_FLOAT_EQ(standard.party_x(), 109);
  EXPECT_FLOAT_EQ(compact.party_x(), 109);
}

TEST(DocumentHeader, BusinessLinesTitleNumberAndDate) {
  // Every offset below is measured down from the style's top, so one set of figures holds in both
  // styles.
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    const float t = st.top();
    const auto doc = layout(shop_profile(), fixture_invoice(), compact);
    ASSERT_EQ(doc.pages.size(), 1u);
    const PageOps& page = doc.pages[0];
    // The document title joins the label title and the invoice number with a space.
    EXPECT_EQ(doc.title, "TAX INVOICE INV-0007");

    const auto name = find_text(page, "Shreeji Traders");
    ASSERT_TRUE(name);
    EXPECT_NEAR(mm(name->x), st.margin, kTol);
    EXPECT_NEAR(mm(name->y), t - 4.5f, kTol);
    EXPECT_EQ(name->font, PdfFont::HelveticaBold);
    EXPECT_FLOAT_EQ(name->size, 14);
    EXPECT_EQ(name->fill, grey(0.1f));

    const auto address = find_text(page, "Shop 4, Market Yard \xC2\xB7 Pune, Maharashtra, 411037");
    ASSERT_TRUE(address);
    EXPECT_NEAR(mm(address->y), t - 9.5f, kTol);
    EXPECT_FLOAT_EQ(address->size, 8);
    // GSTIN, phone and email form one contact line cut to 48 characters; the expected string is
    // built with the same truncate_text, and the ellipsis check proves the cut really happened.
    const std::string contact = truncate_text(
        "GSTIN 27ABCDE1234F1Z5 \xC2\xB7 +91 98220 12345 \xC2\xB7 accounts@shreeji.example", 48);
    ASSERT_TRUE(contact.ends_with("..."));
    const auto contact_line = find_text(page, contact);
    ASSERT_TRUE(contact_line);
    EXPECT_NEAR(mm(contact_line->y), t - 13.5f, kTol);

    struct Right {
      const char* text;
      float below_top;
      float size;
      bool bold;
    };
    const Right right[] = {{"TAX INVOICE", 4.5f, 13, true},
                           {"Intra-state \xC2\xB7 CGST + SGST", 10, 8, false},
                           {"INV-0007", 15.5f, 9, true},
                           {"2026-04-01", 20, 8, false}};
    for (const Right& r : right) {
      const auto text = find_text(page, r.text);
      ASSERT_TRUE(text) << r.text;
      EXPECT_NEAR(right_end(*text), st.right(), kTol) << r.text;
      EXPECT_NEAR(mm(text->y), t - r.below_top, kTol) << r.text;
      EXPECT_FLOAT_EQ(text->size, r.size) << r.text;
      EXPECT_EQ(text->font == PdfFont::HelveticaBold, r.bold) << r.text;
    }
    // The first 0.7 pt rule spans margin to right edge 27 mm below the top and closes the header.
    const auto header_rule = rules(page, 0.7f).front();
    EXPECT_NEAR(mm(header_rule.y1), t - 27, kTol);
    EXPECT_NEAR(mm(header_rule.x1), st.margin, kTol);
    EXPECT_NEAR(mm(header_rule.x2), st.right(), kTol);
    EXPECT_EQ(header_rule.stroke, grey(0.2f));
  }
}

TEST(DocumentHeader, SubtitleOrTheSupplyLine) {
  struct Case {
    const char* subtitle;
    bool inter_state;
    const char* shown;
  };
  // With an empty subtitle the line names the supply type chosen by inter_state; any non-empty
  // subtitle replaces it whole.
  const Case cases[] = {{"", true, "Inter-state \xC2\xB7 IGST"},
                        {"", false, "Intra-state \xC2\xB7 CGST + SGST"},
                        {"Status: Draft", true, "Status: Draft"},
                        {"Valid until 2026-03-31 \xC2\xB7 Draft", false,
                         "Valid until 2026-03-31 \xC2\xB7 Draft"}};
  for (const Case& c : cases) {
    Invoice inv = fixture_invoice();
    inv.inter_state = c.inter_state;
    DocumentLabels labels = invoice_labels();
    labels.subtitle = c.subtitle;
    const auto doc = layout(shop_profile(), inv, false, nullptr, labels);
    const auto sub = find_text(doc.pages[0], c.shown);
    ASSERT_TRUE(sub) << c.shown;
    // 271 is the standard top, 281, less 10.
    EXPECT_NEAR(mm(sub->y), 271, kTol);
    EXPECT_EQ(sub->fill, grey(0.45f));
  }
}

TEST(DocumentHeader, AddressAndTownLinesFromTheParts) {
  struct Case {
    const char* address;
    const char* city;
    const char* state;
    const char* pincode;
    const char* header_line;  // empty: none
    const char* town_line;    // empty: none
  };
  // The header line joins address, city, state and pincode with commas; the FROM block's town line
  // joins city and state with a comma and puts " - " before the pincode. Empty parts drop out with
  // their separators, and the address is trimmed of spaces.
  const Case cases[] = {
      {"", "Pune", "", "411001", "Pune, 411001", "Pune - 411001"},
      {"", "Pune", "Maharashtra", "411001", "Pune, Maharashtra, 411001",
       "Pune, Maharashtra - 411001"},
      {"", "", "", "411001", "411001", "411001"},
      {"", "", "Maharashtra", "", "Maharashtra", "Maharashtra"},
      {"  Plot 9  ", "", "", "", "Plot 9", ""},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    BusinessProfile p;
    p.name = "Bare";
    p.address = c.address;
    p.city = c.city;
    p.state_name = c.state;
    p.pincode = c.pincode;
    p.phone = "020 2345 6789";
    const auto doc = layout(p, fixture_invoice());
    const PageOps& page = doc.pages[0];
    const std::string header = c.header_line;
    const auto phone = find_text(page, "020 2345 6789");
    ASSERT_TRUE(phone) << header;
    if (header.empty()) {
      EXPECT_NEAR(mm(phone->y), 281 - 9.5f, kTol);  // the contact line moves up
    } else {
      const auto line = find_text(page, header);
      ASSERT_TRUE(line) << header;
      EXPECT_NEAR(mm(line->y), 281 - 9.5f, kTol);
      EXPECT_NEAR(mm(phone->y), 281 - 13.5f, kTol);
    }
    const std::string town = c.town_line;
    // The FROM block's town line (the first detail, as this profile has no GSTIN).
    bool found = false;
    // 281 − 44.5 = 236.5 mm at the margin is the first left detail's baseline; with no town line
    // the trimmed address takes that slot, and with neither nothing is drawn there.
    for (const TextOp& t : texts(page)) {
      if (std::fabs(mm(t.x) - 16) < kTol && std::fabs(mm(t.y) - (281 - 44.5f)) < kTol) {
        found = true;
        EXPECT_EQ(t.text, town.empty() ? "Plot 9" : town) << header;
      }
    }
    // The slot is filled exactly when a town line or an address exists.
    EXPECT_EQ(found, !town.empty() || !std::string(c.address).empty()) << header;
  }
}

// Where the party rule lands below the top for one mix of left and right detail lines.
struct PartyCase {
  bool business_details;  // GSTIN, address and town on the left
  bool customer_address;
  float rule_below_top;
};

TEST(DocumentHeader, PartyBlocksAndWhereTheTableStarts) {
  // The taller detail column sets the rule: the customer side here always has two lines (GSTIN and
  // place of supply), giving 57.7 mm; a third line on either side adds one 3.6 mm step, giving
  // 61.3.
  const PartyCase cases[] = {{false, false, 57.7f}, {false, true, 61.3f}, {true, false, 61.3f}};
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    const float t = st.top();
    for (const PartyCase& c : cases) {
      BusinessProfile p = shop_profile();
      if (!c.business_details) {
        p.gstin.clear();
        p.address.clear();
        p.city.clear();
        p.state_name.clear();
        p.pincode.clear();
      }
      Invoice inv = fixture_invoice();
      if (c.customer_address) inv.customer_address = "12 Station Road\nNear Bus Stand";
      const auto doc = layout(p, inv, compact);
      const PageOps& page = doc.pages[0];
      const auto party_rule = rules(page, 0.4f);  // then the signature line
      ASSERT_EQ(party_rule.size(), 2u);
      EXPECT_NEAR(mm(party_rule[0].y1), t - c.rule_below_top, kTol) << compact;
      EXPECT_EQ(party_rule[0].stroke, grey(0.82f));
      // The column-head line stays 11.5 mm below the party rule in both styles.
      EXPECT_NEAR(head_line(page), t - c.rule_below_top - 11.5f, kTol) << compact;
    }
  }

  Invoice inv = fixture_invoice();
  inv.customer_address = "12 Station Road\nNear Bus Stand";
  const auto doc = layout(shop_profile(), inv);
  const PageOps& page = doc.pages[0];
  struct Line {
    const char* text;
    float x;
    float y;
    float size;
  };
  // Standard style: captions at 246 and names 5 mm lower; the business at the 16 mm margin, the
  // customer at party_x 109; detail lines step 3.6 mm down from 236.5. The two-line customer
  // address prints on one line, its newline turned into a space.
  const Line lines[] = {
      {"FROM", 16, 246, 7},
      {"BILL TO", 109, 246, 7},
      {"Shreeji Traders", 16, 241, 9.5f},
      {"Kaveri Hardware", 109, 241, 9.5f},
      {"GSTIN 27ABCDE1234F1Z5", 16, 236.5f, 7.5f},
      {"Shop 4, Market Yard", 16, 232.9f, 7.5f},
      {"Pune, Maharashtra - 411037", 16, 229.3f, 7.5f},
      {"GSTIN 27PQRSX6789K1Z2", 109, 236.5f, 7.5f},
      {"12 Station Road Near Bus Stand", 109, 232.9f, 7.5f},
      {"Place of supply 27 - Maharashtra", 109, 229.3f, 7.5f},
  };
  for (const Line& l : lines) {
    bool found = false;
    for (const TextOp& t : texts(page)) {
      if (t.text == l.text && std::fabs(mm(t.x) - l.x) < kTol && std::fabs(mm(t.y) - l.y) < kTol) {
        found = true;
        EXPECT_FLOAT_EQ(t.size, l.size) << l.text;
      }
    }
    EXPECT_TRUE(found) << l.text;
  }

  // No GSTIN and no place of supply: "Unregistered" and the customer's state.
  Invoice walk_in = fixture_invoice();
  walk_in.customer_gstin.clear();
  walk_in.place_of_supply.clear();
  // A 50-character name is cut to 33 characters plus the ellipsis in the party block.
  walk_in.customer_name = std::string(50, 'k');
  const auto bare = layout(shop_profile(), walk_in);
  EXPECT_TRUE(find_text(bare.pages[0], "Unregistered"));
  // Without a place of supply the line is built from the customer's state code and state name
  // joined by a space.
  EXPECT_TRUE(find_text(bare.pages[0], "Place of supply 27 Maharashtra"));
  EXPECT_TRUE(find_text(bare.pages[0], std::string(33, 'k') + "..."));
}

TEST(DocumentHeader, LogoIsFittedAndMovesTheBusinessLines) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    float drawn_width;
    float drawn_height;
  };
  // Drawn sizes in mm: 720 × 360 px shrinks to 36 × 18; 100 × 400 is held by the 18 mm height to
  // 4.5 wide; 50 × 20 already fits and matches one point per pixel (50 × 25.4 / 72 ≈ 17.64, 20 ×
  // 25.4 / 72 ≈ 7.06).
  const Case cases[] = {{720, 360, 36, 18}, {50, 20, 17.6388f, 7.0555f}, {100, 400, 4.5f, 18}};
  BusinessProfile p = shop_profile();
  // A 45-character name shows how much of the name line is kept with and without a logo.
  p.name = std::string(45, 'n');
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    for (const Case& c : cases) {
      const auto logo = blank_image(c.width, c.height);
      const LogoSize size = logo_size(*logo);
      EXPECT_NEAR(size.width, c.drawn_width, 1e-3) << c.width;
      EXPECT_NEAR(size.height, c.drawn_height, 1e-3) << c.width;
      // Sixty items force a second page, so the logo can be shown to appear on page 1 only.
      const auto doc = layout(p, fixture_invoice(60), compact, logo);
      ASSERT_GE(doc.pages.size(), 2u);
      // The first thing drawn on page 1, top-left under the margin; never on later pages.
      const auto* image = std::get_if<ImageOp>(&doc.pages[0].front());
      ASSERT_TRUE(image);
      EXPECT_NEAR(mm(image->x), st.margin, kTol);
      EXPECT_NEAR(mm(image->y), st.top() - c.drawn_height, kTol);
      EXPECT_NEAR(mm(image->width), c.drawn_width, kTol);
      EXPECT_NEAR(mm(image->height), c.drawn_height, kTol);
      for (std::size_t i = 1; i < doc.pages.size(); ++i) {
        for (const PageOp& op : doc.pages[i]) EXPECT_FALSE(std::holds_alternative<ImageOp>(op));
      }
      const auto name = find_text(doc.pages[0], std::string(31, 'n') + "...");  // 34 characters
      ASSERT_TRUE(name);
      // The name and address lines start after the logo width plus a 4 mm gap.
      EXPECT_NEAR(mm(name->x), st.margin + c.drawn_width + 4, kTol);
      const auto address = find_text(doc.pages[0], "Shop 4, Market Yard \xC2\xB7 Pune, Maharashtra, 411037");
      ASSERT_TRUE(address);
      EXPECT_NEAR(mm(address->x), st.margin + c.drawn_width + 4, kTol);
    }
  }
  // Without a logo the name may hold 42 characters and starts at the margin.
  const auto plain = layout(p, fixture_invoice());
  const auto name = find_text(plain.pages[0], std::string(39, 'n') + "...");
  ASSERT_TRUE(name);
  EXPECT_NEAR(mm(name->x), 16, kTol);
  EXPECT_FALSE(std::holds_alternative<ImageOp>(plain.pages[0].front()));
  // A logo of no pixels counts as none.
  const auto empty = layout(p, fixture_invoice(), false, blank_image(0, 10));
  EXPECT_FALSE(std::holds_alternative<ImageOp>(empty.pages[0].front()));
}

// A readable 40 × 20 picture with transparency loads with one alpha value per pixel; a blank or
// whitespace path, a missing file, a picture 4097 pixels wide and a text file all give nullptr.
TEST(DocumentHeader, ProfileLogoIsLeftOutWhenItCannotBeUsed) {
  TempEnv env;
  const auto good = env.root() / "logo.png";
  test::write_file(good, test::png_bytes(40, 20, 4, test::half_transparent_rgba(40, 20)));
  const auto huge = env.root() / "huge.png";
  test::write_file(huge, test::png_bytes(4097, 1, 3, test::solid_rgb(4097, 1, 9, 9, 9)));
  const auto text = env.root() / "logo.txt";
  test::write_file(text, "not a picture");
  struct Case {
    std::string path;
    bool loaded;
  };
  const Case cases[] = {{good.string(), true},
                        {"   ", false},
                        {"", false},
                        {(env.root() / "missing.png").string(), false},
                        {huge.string(), false},
                        {text.string(), false}};
  for (const Case& c : cases) {
    BusinessProfile p = shop_profile();
    p.logo_path = c.path;
    const auto logo = load_profile_logo(p);
    EXPECT_EQ(logo != nullptr, c.loaded) << c.path;
    if (logo) {
      EXPECT_EQ(logo->width, 40u);
      EXPECT_EQ(logo->alpha.size(), 40u * 20);
    }
    // Rendering goes on either way.
    auto bytes = render_document(p, fixture_invoice(), invoice_labels(), false);
    ASSERT_TRUE(bytes) << bytes.error();
  }
}

// Continuation pages open with a 9 pt grey heading at the top, a 0.4 pt rule 8 mm lower and the
// column heads at top − 20.5 (260.5 standard, 264.5 compact), with no party blocks and no title.
TEST(DocumentHeader, LaterPagesCarryTheContinuationHeading) {
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    const auto doc = layout(shop_profile(), fixture_invoice(70), compact);
    ASSERT_GE(doc.pages.size(), 2u);
    for (std::size_t i = 1; i < doc.pages.size(); ++i) {
      const PageOps& page = doc.pages[i];
      const auto heading = find_text(page, "TAX INVOICE INV-0007 \xC2\xB7 continued");
      ASSERT_TRUE(heading) << i;
      EXPECT_NEAR(mm(heading->x), st.margin, kTol);
      EXPECT_NEAR(mm(heading->y), st.top(), kTol);
      EXPECT_FLOAT_EQ(heading->size, 9);
      EXPECT_EQ(heading->font, PdfFont::Helvetica);
      EXPECT_EQ(heading->fill, grey(0.45f));
      const auto rule = rules(page, 0.4f);  // and the signature line on the last page
      // The last page also holds the signature line, a second 0.4 pt rule, which is why the count
      // depends on the page index.
      ASSERT_EQ(rule.size(), i + 1 == doc.pages.size() ? 2u : 1u);
      EXPECT_NEAR(mm(rule[0].y1), st.top() - 8, kTol);
      EXPECT_NEAR(head_line(page), st.top() - 20.5f, kTol);
      EXPECT_FALSE(find_text(page, "FROM"));
      EXPECT_FALSE(find_text(page, "TAX INVOICE"));
    }
  }
}

// Column positions are offsets from the margin, so one list serves both styles; a left-aligned
// cell shares its head's x and a right-aligned cell shares its head's right end.
TEST(DocumentTable, ColumnHeadsAndCells) {
  for (bool inter_state : {false, true}) {
    for (bool compact : {false, true}) {
      const DocumentStyle st = document_style(compact);
      Invoice inv = fixture_invoice(0);
      inv.inter_state = inter_state;
      // The long description is cut to 27 characters and the HSN/SAC code to 7, each followed by
      // the ellipsis.
      LineItem first = item("Hex bolts M8 x 40 zinc plated, box of 100 pieces", 2, 100);
      first.hsn_sac = "73181500ABC";
      inv.items = {first, item("Washers", 1, 10)};
      inv.recalculate();
      const auto doc = layout(shop_profile(), inv, compact);
      const PageOps& page = doc.pages[0];
      const float y_h = head_line(page);
      const float m = st.margin;

      struct Cell {
        const char* head;
        const char* value;
        float left;   // for left-aligned cells
        float right;  // for right-aligned cells (0: left-aligned)
      };
      // First row worked through: 2 × 100 = 200 taxable, 18% gives 36 tax and 236 in all; the Tax
      // cell holds the same 36 whether IGST or CGST + SGST applies.
      const Cell cells[] = {
          {"#", "1", m + 0.5f, 0},
          {"Description", "Hex bolts M8 x 40 zinc plat...", m + 7.5f, 0},
          {"HSN/SAC", "7318150...", m + 51.5f, 0},
          {"Qty", "2.00", 0, m + 79.5f},
          {"Rate", "Rs. 100.00", 0, m + 99.5f},
          {"GST", "18%", 0, m + 110.5f},
          {"Taxable", "Rs. 200.00", 0, m + 132.5f},
          {"Tax", "Rs. 36.00", 0, m + 154.5f},
          {"Amount", "Rs. 236.00", 0, st.right() - 1.5f},
      };
      for (const Cell& c : cells) {
        const auto head = find_text(page, c.head);
        ASSERT_TRUE(head) << c.head;
        EXPECT_NEAR(mm(head->y), y_h + 2, kTol) << c.head;
        EXPECT_FLOAT_EQ(head->size, 7);
        EXPECT_EQ(head->font, PdfFont::HelveticaBold);
        EXPECT_EQ(head->fill, grey(0.45f));
        bool found = false;
        for (const TextOp& t : texts(page)) {
          // The first row's baseline is one row height under the head line plus the baseline
          // offset, e.g. standard with this profile 208.2 − 6 + 1.68 = 203.88.
          if (t.text != c.value || std::fabs(mm(t.y) - (y_h - st.row_height + st.baseline_offset())) > kTol) {
            continue;
          }
          found = true;
          EXPECT_EQ(t.font, PdfFont::Helvetica) << c.value;
          const bool hsn = std::string(c.head) == "HSN/SAC";
          // HSN/SAC cells are set smaller and grey; all other cells are 7.5 pt near-black.
          EXPECT_FLOAT_EQ(t.size, hsn ? 7.2f : 7.5f) << c.value;
          EXPECT_EQ(t.fill, hsn ? grey(0.45f) : grey(0.1f)) << c.value;
          if (c.right == 0) {
            EXPECT_NEAR(mm(t.x), c.left, kTol) << c.value;
            EXPECT_NEAR(mm(head->x), c.left, kTol) << c.head;
          } else {
            EXPECT_NEAR(right_end(t), c.right, kTol) << c.value;
            EXPECT_NEAR(right_end(*head), c.right, kTol) << c.head;
          }
        }
        EXPECT_TRUE(found) << c.value << " inter " << inter_state;
      }
      // The second row is striped; every row has its light rule.
      const auto stripes = boxes(page);
      ASSERT_FALSE(stripes.empty());
      // The first stripe covers the second row, one to two row heights below the head line, from
      // margin to right edge.
      EXPECT_NEAR(mm(stripes[0].top), y_h - st.row_height, kTol);
      EXPECT_NEAR(mm(stripes[0].bottom), y_h - 2 * st.row_height, kTol);
      EXPECT_NEAR(mm(stripes[0].left), m, kTol);
      EXPECT_NEAR(mm(stripes[0].right), st.right(), kTol);
      EXPECT_EQ(stripes[0].fill, grey(0.97f));
      // The first row rule lies one row height under the head line, at the first row's bottom.
      const auto row_rules = rules(page, 0.25f);
      ASSERT_GE(row_rules.size(), 2u);
      EXPECT_NEAR(mm(row_rules[0].y1), y_h - st.row_height, kTol);
      EXPECT_EQ(row_rules[0].stroke, grey(0.82f));
    }
  }
}

// Rates print as whole percents, halves going to the even neighbour: 2.5 → 2, 3.5 → 4, 0.25 → 0.
TEST(DocumentTable, GstRatesPrintWithoutDecimalsHalvesToEven) {
  struct Case {
    double rate;
    const char* shown;
  };
  const Case cases[] = {{18, "18%"}, {0.25, "0%"}, {2.5, "2%"}, {3.5, "4%"}, {0, "0%"}, {28, "28%"}};
  for (const Case& c : cases) {
    Invoice inv = fixture_invoice(0);
    inv.items = {item("Thing", 1, 100, c.rate)};
    inv.recalculate();
    const auto doc = layout(shop_profile(), inv);
    EXPECT_TRUE(find_text(doc.pages[0], c.shown)) << c.rate;
  }
}

// Input: the head-line height and the items still to place; expected: rows on this page and
// whether it is the last.
struct PlanCase {
  bool compact;
  float head_y;
  std::size_t remaining;
  std::size_t items;
  bool last;
};

TEST(DocumentPaging, RowsPerPageAndTheLastPage) {
  // Standard rows are 6 mm. From 211.8, 22 rows end at 79.8 (≥ 78) but 23 end at 73.8, and 30 end
  // at 31.8 (≥ 28) but 31 at 25.8. So up to 22 items finish here; 23 to 30 take only 22 and move
  // on; more than 30 fill the page with 30.
  const PlanCase cases[] = {
      {false, 211.8f, 0, 0, true},   {false, 211.8f, 1, 1, true},
      {false, 211.8f, 22, 22, true},  // 22 fit above 78
      {false, 211.8f, 40, 30, false}, // 30 rows down to 28
      {false, 211.8f, 31, 30, false},
      // 23 to 30 would all fit above 28 but not above 78: take only the 22 clear of the
      // closing blocks and carry the rest.
      {false, 211.8f, 23, 22, false}, {false, 211.8f, 30, 22, false},
      {false, 260.5f, 10, 10, true},  {false, 260.5f, 30, 30, true},
      {false, 260.5f, 31, 30, false}, {false, 260.5f, 38, 30, false},
      {false, 260.5f, 39, 38, false}, {false, 208.2f, 21, 21, true},
      {true, 264.5f, 38, 38, true},   {true, 264.5f, 39, 38, false},
      {true, 264.5f, 48, 38, false},  {true, 264.5f, 49, 48, false},
      {true, 215.8f, 28, 28, true},   {true, 215.8f, 29, 28, false},
  };
  // The same rule on other heads: from 260.5, 30 rows end at 80.5 and 38 at 32.5; compact rows are
  // 5 mm, so from 264.5, 38 rows end at 74.5 (≥ 74) and 48 at 24.5 (≥ 24); from 215.8, 28 end at
  // 75.8.
  for (const PlanCase& c : cases) {
    const DocumentStyle st = document_style(c.compact);
    const PageRows rows = plan_page_rows(st, c.head_y, c.remaining);
    EXPECT_EQ(rows.items, c.items) << c.head_y << " " << c.remaining;
    EXPECT_EQ(rows.last, c.last) << c.head_y << " " << c.remaining;
    // The floor returned is last_bottom on the last page and bottom on any other.
    EXPECT_FLOAT_EQ(rows.bottom, c.last ? st.last_bottom : st.bottom);
  }
}

// Twenty-two items is the most the first standard page holds with the totals on the same page.
TEST(DocumentPaging, TwentyTwoItemsFitOnePage) {
  const auto doc = layout(two_detail_profile(), fixture_invoice(22));
  ASSERT_EQ(doc.pages.size(), 1u);
  const PageOps& page = doc.pages[0];
  EXPECT_NEAR(head_line(page), 211.8f, kTol);
  EXPECT_EQ(row_numbers(page, document_style(false)).size(), 22u);
  EXPECT_FALSE(find_text(page, "Continued on next page"));
  EXPECT_TRUE(find_text(page, "Total"));
  // The 22nd row ends at 79.8; a 1.8 mm band closes the table at 78.
  const auto row_rules = rules(page, 0.25f);
  // Twenty-two row rules plus the closing band's rule at 78.
  ASSERT_EQ(row_rules.size(), 23u);
  EXPECT_NEAR(mm(row_rules[21].y1), 79.8f, kTol);
  EXPECT_NEAR(mm(row_rules[22].y1), 78, kTol);
  EXPECT_NEAR(table_end(page), 78, kTol);
}

// Forty items: 30 fill page 1 down to its 28 mm floor and the other 10 finish on page 2 with the
// totals.
TEST(DocumentPaging, FortyItemsContinueOnASecondPage) {
  const DocumentStyle st = document_style(false);
  const auto doc = layout(two_detail_profile(), fixture_invoice(40));
  ASSERT_EQ(doc.pages.size(), 2u);
  const PageOps& first = doc.pages[0];
  const auto rows1 = row_numbers(first, st);
  ASSERT_EQ(rows1.size(), 30u);
  EXPECT_EQ(rows1.back().text, "30");
  EXPECT_NEAR(table_end(first), 28, kTol);  // 30 rows down to 31.8, then a 3.8 mm band
  EXPECT_NEAR(mm(rules(first, 0.25f)[29].y1), 31.8f, kTol);
  const auto continued = find_text(first, "Continued on next page");
  ASSERT_TRUE(continued);
  EXPECT_NEAR(right_end(*continued), 194, kTol);
  EXPECT_NEAR(mm(continued->y), 18, kTol);
  EXPECT_EQ(continued->fill, grey(0.55f));
  EXPECT_FALSE(find_text(first, "Total"));
  EXPECT_FALSE(find_text(first, "Authorised signatory"));
  EXPECT_FALSE(has_text_starting(first, "This is a computer-generated"));

  const PageOps& second = doc.pages[1];
  EXPECT_NEAR(head_line(second), 260.5f, kTol);
  const auto rows2 = row_numbers(second, st);
  ASSERT_EQ(rows2.size(), 10u);
  EXPECT_EQ(rows2.front().text, "31");
  // The first continued row sits one row under the column heads: 260.5 − 6 + 1.68 = 256.18.
  EXPECT_NEAR(mm(rows2.front().y), 260.5f - 6 + 1.68f, kTol);
  EXPECT_LT(rows2.front().y, find_text(second, "TAX INVOICE INV-0007 \xC2\xB7 continued")->y);
  EXPECT_EQ(rows2.back().text, "40");
  // Empty rows down to 78 and then the totals.
  EXPECT_NEAR(table_end(second), 78, kTol);
  EXPECT_TRUE(find_text(second, "Total"));
  EXPECT_FALSE(find_text(second, "Continued on next page"));
}

// For 23 to 30 items, rows from 23 on would lie under the closing blocks, so page 1 stops at 22
// and page 2 carries the rest with the totals.
TEST(DocumentPaging, RowsThatWouldLieUnderTheClosingBlocksGoToAFurtherPage) {
  const DocumentStyle st = document_style(false);
  for (std::size_t n : {23u, 25u, 30u}) {
    const auto doc = layout(two_detail_profile(), fixture_invoice(n));
    ASSERT_EQ(doc.pages.size(), 2u) << n;
    const auto rows1 = row_numbers(doc.pages[0], st);
    ASSERT_EQ(rows1.size(), 22u) << n;
    EXPECT_TRUE(find_text(doc.pages[0], "Continued on next page"));
    EXPECT_FALSE(find_text(doc.pages[0], "Total"));
    const auto rows2 = row_numbers(doc.pages[1], st);
    ASSERT_EQ(rows2.size(), n - 22) << n;
    EXPECT_EQ(rows2.front().text, "23");
    EXPECT_TRUE(find_text(doc.pages[1], "Total"));
  }
}

// No items still gives one page: the table is filled with striped empty rows down to the last
// floor, and Total reads zero on its own baseline.
TEST(DocumentPaging, ADocumentWithoutItemsHasOnePageOfEmptyRows) {
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    Invoice inv = fixture_invoice(0);
    const auto doc = layout(two_detail_profile(), inv, compact);
    ASSERT_EQ(doc.pages.size(), 1u);
    const PageOps& page = doc.pages[0];
    EXPECT_TRUE(row_numbers(page, st).empty());
    EXPECT_NEAR(table_end(page), st.last_bottom, kTol);
    EXPECT_GT(boxes(page).size(), 5u);
    const auto total = find_text(page, "Total");
    ASSERT_TRUE(total);
    EXPECT_TRUE(find_beside(page, "Rs. 0.00", *total));
  }
}

// A document with every closing block: discount, CGST and SGST, terms and due date, a bank,
// all transport lines, a reference and notes.
Invoice everything_invoice(std::size_t items) {
  // Every optional block is filled here: discount, all transport fields and notes; the reference
  // comes from the labels.
  Invoice inv = fixture_invoice(items);
  inv.discount_percent = 5;
  inv.transporter_name = "Fast Freight Carriers";
  inv.transporter_id = "27TRANS1234A1Z9";
  inv.transport_mode = "Road";
  inv.vehicle_no = "MH12AB1234";
  inv.distance_km = 120.4;
  inv.eway_bill_no = "EWB-331";
  inv.eway_bill_date = "2026-04-01";
  inv.notes = "Goods once sold will not be taken back.";
  inv.recalculate();
  return inv;
}

// The vertical extent of a drawing record, in millimetres (texts by their ascent and descent).
std::pair<float, float> extent(const PageOp& op) {
  if (const auto* t = std::get_if<TextOp>(&op)) {
    // Text reaches 0.21 of its size below the baseline and 0.72 above it; a rule spreads half its
    // width on each side; boxes and images use their stored edges.
    const float size_mm = t->size / kPointsPerMm;
    return {mm(t->y) - 0.21f * size_mm, mm(t->y) + 0.72f * size_mm};
  }
  if (const auto* r = std::get_if<RuleOp>(&op)) {
    const float half = r->width / 2 / kPointsPerMm;
    return {std::min(mm(r->y1), mm(r->y2)) - half, std::max(mm(r->y1), mm(r->y2)) + half};
  }
  if (const auto* b = std::get_if<BoxOp>(&op)) return {mm(b->bottom), mm(b->top)};
  // Any remaining kind is read as an image; std::get throws std::bad_variant_access for anything
  // else.
  const auto& i = std::get<ImageOp>(op);
  return {mm(i.y), mm(i.y + i.height)};
}

// Sweeps 1 to 80 items in both styles with every closing block present, checking on each page the
// table's end against its floor, row order and depth, the continuation and signature texts, and
// that records after the closing rule stay 0.5 mm clear of it.
TEST(DocumentPaging, NoClosingBlockOverlapsAnItemRowForAnyItemCount) {
  DocumentLabels labels = invoice_labels();
  labels.reference = "Against: INV-0003";
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    for (std::size_t n = 1; n <= 80; ++n) {
      const auto doc = layout(shop_profile(), everything_invoice(n), compact, nullptr, labels);
      // The next row number expected, carried across pages so each item must appear once and in
      // order.
      std::size_t expected = 1;
      for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        const PageOps& page = doc.pages[p];
        const bool last = p + 1 == doc.pages.size();
        const float end = table_end(page);
        const float floor = last ? st.last_bottom : st.bottom;
        // The table ends at its floor, or up to 0.2 above it where no band is worth drawing.
        EXPECT_GE(end, floor - kTol) << n << " page " << p;
        EXPECT_LE(end, floor + 0.2f + kTol) << n << " page " << p;
        // Every item exactly once, in order; each row inside the table above its floor.
        for (const TextOp& number : row_numbers(page, st)) {
          EXPECT_EQ(number.text, std::to_string(expected)) << n << " page " << p;
          ++expected;
          // A row's lower edge is its baseline less the offset, and it must not cross the page's
          // floor.
          const float lower = mm(number.y) - st.baseline_offset();
          EXPECT_GE(lower, floor - 0.01f) << n << " page " << p << " row " << number.text;
        }
        EXPECT_EQ(find_text(page, "Continued on next page").has_value(), !last) << n;
        EXPECT_EQ(find_text(page, "Authorised signatory").has_value(), last) << n;
        // Whatever follows the table's closing rule lies wholly below it.
        std::size_t closing = page.size();
        // Scans backwards for the last 0.7 pt rule; the records after it are the closing blocks or
        // the continuation note.
        for (std::size_t i = page.size(); i-- > 0;) {
          const auto* r = std::get_if<RuleOp>(&page[i]);
          if (r && r->width == 0.7f) {
            closing = i + 1;
            break;
          }
        }
        // Something must follow the closing rule on every page, either closing blocks or the
        // continuation note.
        ASSERT_LT(closing, page.size()) << n;
        for (std::size_t i = closing; i < page.size(); ++i) {
          EXPECT_LT(extent(page[i]).second, end - 0.5f) << n << " page " << p << " op " << i;
        }
      }
      // After all pages the counter stands one past the item count.
      EXPECT_EQ(expected, n + 1) << n;
    }
  }
}

TEST(DocumentTotals, DiscountRowsAndTheirPositions) {
  for (bool compact : {false, true}) {
    const float r = document_style(compact).right();
    Invoice inv = fixture_invoice(0);
    inv.items = {item("Paint 20 L", 1, 1000)};
    inv.discount_percent = 5;
    inv.recalculate();
    const auto doc = layout(shop_profile(), inv, compact);
    const PageOps& page = doc.pages[0];
    struct Row {
      const char* label;
      const char* value;
      float y;
    };
    const Row rows[] = {{"Gross taxable", "Rs. 1000.00", 71},   {"Discount (5.0%)", "-Rs. 50.00", 66.2f},
                        {"Taxable amount", "Rs. 950.00", 61.4f}, {"CGST", "Rs. 85.50", 56.6f},
                        {"SGST", "Rs. 85.50", 51.8f},            {"Total", "Rs. 1121.00", 45.5f},
                        {"Terms", "Net 30", 39.7f},              {"Due date", "01-05-2026", 34.9f}};
    for (const Row& row : rows) {
      const auto label = find_text(page, row.label);
      ASSERT_TRUE(label) << row.label;
      EXPECT_NEAR(mm(label->y), row.y, kTol) << row.label;
      // Labels start 70 mm left of the right edge and values end on it.
      EXPECT_NEAR(mm(label->x), r - 70, kTol) << row.label;
      const auto value = find_beside(page, row.value, *label);
      ASSERT_TRUE(value) << row.value;
      EXPECT_NEAR(right_end(*value), r, kTol) << row.value;
      const bool total = std::string(row.label) == "Total";
      EXPECT_EQ(label->font == PdfFont::HelveticaBold, total);
      EXPECT_EQ(value->font == PdfFont::HelveticaBold, total);
      EXPECT_EQ(label->fill, total ? grey(0.1f) : grey(0.45f)) << row.label;
      EXPECT_EQ(value->fill, grey(0.1f));
    }
    const auto total_rule = rules(page, 0.5f);
    ASSERT_EQ(total_rule.size(), 1u);
    // The 0.5 pt rule over Total lies between the last tax row (51.8) and Total (45.5).
    EXPECT_NEAR(mm(total_rule[0].y1), 49, kTol);
    EXPECT_NEAR(mm(total_rule[0].x1), r - 70, kTol);
    EXPECT_FALSE(find_text(page, "IGST"));
  }
}

TEST(DocumentTotals, TaxRowsTermsAndDueDate) {
  struct Case {
    bool inter_state;
    double discount;
    const char* terms;
    const char* due;
    std::vector<std::pair<const char*, float>> rows;  // label and y
    std::vector<const char*> absent;
  };
  // Without discount the column starts with Taxable amount at 71. Two tax rows put Total at 55.1,
  // one IGST row at 59.9. A 0.005% discount shows no discount rows. Empty or blank terms are left
  // out and Due date moves up into their place; with no terms and a due date equal to the invoice
  // date Due date goes too, but with terms it stays.
  const Case cases[] = {
      {false, 0, "Net 30", "2026-05-01",
       {{"Taxable amount", 71}, {"CGST", 66.2f}, {"SGST", 61.4f}, {"Total", 55.1f},
        {"Terms", 49.3f}, {"Due date", 44.5f}},
       {"IGST", "Gross taxable"}},
      {true, 0, "Net 30", "2026-05-01",
       {{"Taxable amount", 71}, {"IGST", 66.2f}, {"Total", 59.9f}, {"Terms", 54.1f}, {"Due date", 49.3f}},
       {"CGST", "SGST"}},
      {false, 0.005, "", "2026-04-01", {{"Taxable amount", 71}, {"Total", 55.1f}},
       {"Gross taxable", "Terms", "Due date"}},
      {false, 0, "  ", "2026-04-20", {{"Total", 55.1f}, {"Due date", 49.3f}}, {"Terms"}},
      {false, 0, "Due on receipt", "2026-04-01", {{"Terms", 49.3f}, {"Due date", 44.5f}}, {}},
  };
  for (const Case& c : cases) {
    Invoice inv = fixture_invoice(0);
    inv.inter_state = c.inter_state;
    inv.items = {item("Cement bag", 10, 100)};
    inv.discount_percent = c.discount;
    inv.payment_terms = c.terms;
    inv.due_date = *parse_ymd(c.due);
    inv.recalculate();
    const auto doc = layout(shop_profile(), inv);
    const PageOps& page = doc.pages[0];
    for (const auto& [label, y] : c.rows) {
      const auto t = find_text(page, label);
      ASSERT_TRUE(t) << label << " terms '" << c.terms << "'";
      EXPECT_NEAR(mm(t->y), y, kTol) << label;
    }
    for (const char* label : c.absent) EXPECT_FALSE(find_text(page, label)) << label;
    // The Tax cell follows the same choice: IGST, or CGST + SGST.
    const auto taxable = find_text(page, "Rs. 1000.00");
    ASSERT_TRUE(taxable);
    EXPECT_TRUE(find_beside(page, "Rs. 180.00", *taxable)) << c.inter_state;
  }
  Invoice terms = fixture_invoice();
  terms.payment_terms = "Net 30 days from the date of delivery";
  // Long terms are cut to 15 characters plus the ellipsis.
  EXPECT_TRUE(find_text(layout(shop_profile(), terms).pages[0], "Net 30 days fro..."));
}

TEST(DocumentClosing, SignatureMovesBelowALongTotalsColumn) {
  struct Case {
    double discount;
    bool inter_state;
    float line;
  };
  // Due date at 44.5 leaves the signature at 40; with a discount it falls to 34.9 (39.7 for
  // inter-state), and the signature keeps 4.5 mm below it instead of printing over it.
  const Case cases[] = {{0, false, 40}, {0, true, 40}, {5, true, 35.2f}, {5, false, 30.4f}};
  for (const Case& c : cases) {
    Invoice inv = fixture_invoice();
    inv.discount_percent = c.discount;
    inv.inter_state = c.inter_state;
    inv.recalculate();
    const auto doc = layout(shop_profile(), inv);
    const PageOps& page = doc.pages[0];
    const auto line = rules(page, 0.4f);
    ASSERT_EQ(line.size(), 2u);  // the party rule and the signature line
    EXPECT_NEAR(mm(line[1].y1), c.line, kTol) << c.discount << " " << c.inter_state;
    // The signature line starts 50 mm left of the 194 mm right edge.
    EXPECT_NEAR(mm(line[1].x1), 194 - 50, kTol);
    EXPECT_EQ(line[1].stroke, grey(0.82f));
    const auto caption = find_text(page, "Authorised signatory");
    ASSERT_TRUE(caption);
    // The caption sits 4.5 mm under the line, right-aligned on the edge.
    EXPECT_NEAR(mm(caption->y), c.line - 4.5f, kTol);
    EXPECT_NEAR(right_end(*caption), 194, kTol);
    const auto due = find_text(page, "Due date");
    ASSERT_TRUE(due);
    // The due date's descent, 0.21 of its 8 pt size, must stay more than 0.5 mm above the
    // signature line.
    EXPECT_GT(mm(due->y) - 0.21f * 8 / kPointsPerMm, c.line + 0.5f);
  }
}

TEST(DocumentClosing, BankBlockAndWhereTheNextBlockStarts) {
  struct Case {
    const char* name;
    const char* account;
    const char* ifsc;
    std::vector<std::pair<std::string, float>> lines;
    float next;  // where the transport caption lands
  };
  const Case cases[] = {
      {"Bank of Pune", "001122334455", "BOPN0000123",
       {{"BANK", 63.1f}, {"Bank of Pune", 59.3f}, {"A/c 001122334455", 55.8f}, {"IFSC BOPN0000123", 52.3f}},
       46.8f},
      {"", "", "BOPN0000123", {{"BANK", 63.1f}, {"IFSC BOPN0000123", 59.3f}}, 53.8f},
      {"Bank of Pune", "", "", {{"BANK", 63.1f}, {"Bank of Pune", 59.3f}}, 53.8f},
      {"", "", "", {}, 63.1f},
  };
  for (const Case& c : cases) {
    BusinessProfile p = shop_profile();
    p.bank_name = c.name;
    p.bank_account = c.account;
    p.bank_ifsc = c.ifsc;
    Invoice inv = fixture_invoice();
    // A transport mode alone is enough to create the transport block, whose caption marks where
    // the bank block ends.
    inv.transport_mode = "Road";
    const auto doc = layout(p, inv);
    const PageOps& page = doc.pages[0];
    for (const auto& [text, y] : c.lines) {
      bool found = false;
      for (const TextOp& t : texts(page)) {
        if (t.text == text && std::fabs(mm(t.x) - 16) < kTol) {
          found = true;
          EXPECT_NEAR(mm(t.y), y, kTol) << text;
        }
      }
      EXPECT_TRUE(found) << text;
    }
    if (c.lines.empty()) {
      EXPECT_FALSE(find_text(page, "BANK"));
    }
    const auto transport = find_text(page, "TRANSPORT / E-WAY");
    ASSERT_TRUE(transport);
    EXPECT_NEAR(mm(transport->y), c.next, kTol) << c.name << c.account << c.ifsc;
  }
}

TEST(DocumentClosing, TransportReferenceNotesAndFooter) {
  DocumentLabels labels = invoice_labels();
  labels.reference = "Against: INV-0003";
  const auto doc = layout(shop_profile(), everything_invoice(3), false, nullptr, labels);
  const PageOps& page = doc.pages[0];
  struct Line {
    std::string text;
    float y;
    float size;
    Rgb fill;
  };
  // The left column from 71 down: amount in words, transport block, reference, notes, then the
  // footer at 15 under a 0.3 pt rule at 20. The distance 120.4 prints as 120 km.
  const Line lines[] = {
      {"AMOUNT IN WORDS", 71, 6.5f, grey(0.55f)},
      {amount_in_words(everything_invoice(3).grand_total), 67.6f, 7, grey(0.45f)},
      {"TRANSPORT / E-WAY", 46.8f, 7, grey(0.55f)},
      {"Transporter: Fast Freight Carriers", 43.0f, 7.5f, grey(0.45f)},
      {"Transporter GSTIN: 27TRANS1234A1Z9", 39.5f, 7.5f, grey(0.45f)},
      {"Road \xC2\xB7 Veh MH12AB1234 \xC2\xB7 120 km", 36.0f, 7.5f, grey(0.45f)},
      {"E-way: EWB-331 (2026-04-01)", 32.5f, 7.5f, grey(0.45f)},
      {"REFERENCE", 27.0f, 7, grey(0.55f)},
      {"Against: INV-0003", 23.2f, 7.5f, grey(0.45f)},
      {"NOTES", 19.2f, 7, grey(0.55f)},
      {"Goods once sold will not be taken back.", 15.4f, 7.5f, grey(0.45f)},
      {"This is a computer-generated invoice.", 15, 6.5f, grey(0.55f)},
  };
  for (const Line& l : lines) {
    bool found = false;
    for (const TextOp& t : texts(page)) {
      if (t.text != l.text || std::fabs(mm(t.x) - 16) > kTol) continue;
      found = true;
      EXPECT_NEAR(mm(t.y), l.y, kTol) << l.text;
      EXPECT_FLOAT_EQ(t.size, l.size) << l.text;
      EXPECT_EQ(t.fill, l.fill) << l.text;
    }
    EXPECT_TRUE(found) << l.text;
  }
  const auto footer_rule = rules(page, 0.3f);
  ASSERT_EQ(footer_rule.size(), 1u);
  EXPECT_NEAR(mm(footer_rule[0].y1), 20, kTol);

  // Parts of the vehicle line, the e-way date, an empty footer, and blocks that stay out.
  struct Case {
    const char* mode;
    const char* vehicle;
    double km;
    const char* eway;
    const char* eway_date;
    std::vector<std::string> shown;
    bool block;
  };
  // The vehicle line joins only the parts present; 0.4 km prints as 0 km; a blank e-way date drops
  // the bracketed date; an e-way date alone brings no transport block.
  const Case cases[] = {
      {"", "MH12AB1234", 0, "", "", {"Veh MH12AB1234"}, true},
      {"Rail", "", 0.4, "", "", {"Rail \xC2\xB7 0 km"}, true},
      {"", "", 0, "EWB-1", "  ", {"E-way: EWB-1"}, true},
      {"", "", 0, "", "2026-04-01", {}, false},  // an e-way date alone is no transport detail
  };
  for (const Case& c : cases) {
    Invoice inv = fixture_invoice();
    inv.transport_mode = c.mode;
    inv.vehicle_no = c.vehicle;
    inv.distance_km = c.km;
    inv.eway_bill_no = c.eway;
    inv.eway_bill_date = c.eway_date;
    // Notes and reference of only whitespace are left out, and an empty footer falls back to the
    // generic document sentence.
    inv.notes = " \n ";
    DocumentLabels plain = invoice_labels();
    plain.footer.clear();
    plain.reference = "   ";
    const auto d = layout(shop_profile(), inv, false, nullptr, plain);
    const PageOps& pg = d.pages[0];
    EXPECT_EQ(find_text(pg, "TRANSPORT / E-WAY").has_value(), c.block) << c.mode << c.vehicle;
    for (const std::string& s : c.shown) EXPECT_TRUE(find_text(pg, s)) << s;
    EXPECT_FALSE(find_text(pg, "NOTES"));
    EXPECT_FALSE(find_text(pg, "REFERENCE"));
    EXPECT_TRUE(find_text(pg, "This is a computer-generated document."));
  }
}

// The numbers a document refers to (a note's invoices, the e-way bills) print whole, in both
// styles: at 7.5 pt, or smaller so the line keeps within the left column. Read back from the
// PDF with the reader's own widths: the line ends before the totals column and overlaps
// nothing on its height. Wide capitals run far past what an estimate by character class says.
TEST(DocumentClosing, ReferenceAndEwayNumbersArePrintedWhole) {
  struct Case {
    const char* name;
    std::string reference_no;  // the note's reference, printed after "Against: "
    std::string eway_no, eway_date;
  };
  const Case cases[] = {
      {"digits", "SGH/25-26-0001, SGH/25-26-0002, SGH/25-26-0003, SGH/25-26-0004",
       "331001234567, 331001234568, 331001234569", "2026-04-01"},
      {"wide capitals", "MWMWMWMWMWMWMWMW, MWMWMWMWMWMWMWMW, MWMWMWMWMWMWMWMW", "331001234567",
       "2026-04-01"},
  };
  TempEnv env;
  for (const Case& c : cases) {
    for (bool compact : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (compact ? " compact" : " standard"));
      const DocumentStyle st = document_style(compact);
      Invoice note = fixture_invoice();
      note.invoice_no = "SGH/CN/25-26-0001";
      note.eway_bill_no = c.eway_no;
      note.eway_bill_date = c.eway_date;
      const std::string reference = "Against: " + c.reference_no;
      const std::string eway = "E-way: " + c.eway_no + " (" + c.eway_date + ")";
      // Credit-note labels: a different title and customer caption, and the reference line filled.
      DocumentLabels labels = {"Sales Credit Note", "", "CUSTOMER",
                               "Computer-generated credit/debit note.", reference};
      const auto doc = layout(shop_profile(), note, compact, nullptr, labels);
      for (const std::string& line : {reference, eway}) {
        const auto t = find_text(doc.pages[0], line);
        ASSERT_TRUE(t) << line;
        EXPECT_NEAR(mm(t->x), st.margin, kTol);
        // The size may shrink to fit the left column but never below 5.5 pt.
        EXPECT_GE(t->size, 5.5f);
        EXPECT_LE(t->size, 7.5f);
      }
      // A line that fits keeps its 7.5 pt.
      const auto account = find_text(doc.pages[0], "A/c 001122334455");
      ASSERT_TRUE(account);
      EXPECT_FLOAT_EQ(account->size, 7.5f);

      auto bytes = render_document(shop_profile(), note, labels, compact);
      ASSERT_TRUE(bytes);
      const auto path = test::save_pdf(
          env.root(), std::string(c.name) + (compact ? "_c.pdf" : "_s.pdf"), *bytes);
      std::string check;
      EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
      const std::string text = test::pdf_text(path);
      for (const std::string& line : {reference, eway, note.invoice_no}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
      }

      const std::vector<test::PdfWord> words = test::pdf_words(path);
      // The left column's right end in points: the right edge less the 72 mm totals column, times
      // 72 / 25.4, plus 0.01 of slack, e.g. 122 mm in the standard style.
      const double room_end = (st.right() - 72) * 72 / 25.4 + 0.01;
      for (const std::string& line : {reference, eway}) {
        const std::string first = line.substr(0, line.find(' '));
        // Finds the line's first word among the words the reader extracted.
        const auto start = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) {
          return w.text == first;
        });
        ASSERT_NE(start, words.end()) << line;
        EXPECT_NEAR(start->x_min, st.margin * 72 / 25.4, 0.01);
        std::vector<test::PdfWord> row;
        // Words that overlap the first word's height, sorted left to right, form the printed row;
        // neighbours must not overlap.
        for (const test::PdfWord& w : words) {
          if (w.y_min < start->y_max && w.y_max > start->y_min) row.push_back(w);
        }
        std::sort(row.begin(), row.end(), [](const test::PdfWord& a, const test::PdfWord& b) {
          return a.x_min < b.x_min;
        });
        std::string printed;
        for (std::size_t i = 0; i < row.size(); ++i) {
          if (i > 0) {
            EXPECT_LE(row[i - 1].x_max, row[i].x_min + 0.01) << row[i - 1].text << " | " << row[i].text;
          }
          // Only the words that spell out the line are held to the column end; later words on that
          // row belong to other blocks.
          if (printed.size() >= line.size()) continue;
          printed += (printed.empty() ? "" : " ") + row[i].text;
          EXPECT_LE(row[i].x_max, room_end) << row[i].text;
        }
        EXPECT_EQ(printed, line);
      }
    }
  }
}

TEST(DocumentClosing, AmountInWordsIsPrintedWholeWithinItsColumn) {
  for (bool compact : {false, true}) {
    const DocumentStyle st = document_style(compact);
    // Width left between margin and totals column: 194 − 72 − 16 = 106 mm standard, 198 − 72 − 12
    // = 114 compact.
    const float room = st.right() - 72 - st.margin;
    for (double total : {1180.0, 45607.89, 1234567.89, 77777777.77, 17777777777.77}) {
      Invoice inv = fixture_invoice();
      // grand_total is set directly, with no recalculate, so the printed words follow this value.
      inv.grand_total = total;
      const auto doc = layout(shop_profile(), inv, compact);
      const PageOps& page = doc.pages[0];
      std::vector<TextOp> lines;
      for (const TextOp& t : texts(page)) {
        // The amount's lines are the margin texts between 64.5 and 70 mm.
        if (std::fabs(mm(t.x) - st.margin) < kTol && mm(t.y) > 64.5f && mm(t.y) < 70) {
          lines.push_back(t);
        }
      }
      ASSERT_GE(lines.size(), 1u) << total;
      ASSERT_LE(lines.size(), 2u) << total;
      std::string joined;
      for (const TextOp& t : lines) {
        joined += (joined.empty() ? "" : " ") + t.text;
        EXPECT_LE(estimate_text_width(t.text, t.size) / kMmDivisor, room + kTol) << t.text;
        EXPECT_GE(t.size, 5.5f) << total;
        EXPECT_LE(t.size, 7.0f) << total;
      }
      EXPECT_EQ(joined, amount_in_words(total)) << total;
      // One line sits at 67.6; two lines split around it at 68.3 and 66.0.
      if (lines.size() == 1) {
        EXPECT_NEAR(mm(lines[0].y), 67.6f, kTol);
      } else {
        EXPECT_NEAR(mm(lines[0].y), 68.3f, kTol);
        EXPECT_NEAR(mm(lines[1].y), 66.0f, kTol);
      }
      // A short amount keeps the full 7 pt.
      if (total == 1180.0) {
        EXPECT_FLOAT_EQ(lines[0].size, 7);
      }
    }
  }
}

// The whole file through the real tools.
TEST(DocumentPdf, PagesPassQpdfAndReadAsExpected) {
  TempEnv env;
  for (bool compact : {false, true}) {
    Invoice inv = fixture_invoice(40);
    // Two escaped byte sequences: the first must vanish from both the file and its extracted text,
    // the second reads back as a hyphen.
    inv.items[0].description = "Cement \xE2\x82\xB9 grade \xE2\x80\x94 OPC 53";
    inv.notes = "Paid \xE2\x82\xB9" "500 in advance";
    auto bytes = render_document(two_detail_profile(), inv, invoice_labels(), compact);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes->find("\xE2\x82\xB9"), std::string::npos);
    const auto path = test::save_pdf(env.root(), compact ? "compact.pdf" : "standard.pdf", *bytes);
    std::string check;
    EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
    const std::string info = test::pdf_info(path);
    // The info listing aligns its values, so the spaces in the expected strings are part of the
    // match; the size is A4 in points.
    EXPECT_NE(info.find("Title:           TAX INVOICE INV-0007\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;

    const std::string text = test::pdf_text(path);
    EXPECT_EQ(text.find("\xE2\x82\xB9"), std::string::npos);
    EXPECT_NE(text.find("Cement grade - OPC 53"), std::string::npos) << text;
    EXPECT_NE(text.find("Paid 500 in advance"), std::string::npos) << text;
    std::vector<std::string> pages;
    std::stringstream split(text);
    // Extracted text separates pages with form feeds.
    for (std::string page; std::getline(split, page, '\f');) pages.push_back(page);
    if (!compact) {
      ASSERT_GE(pages.size(), 2u);
      std::vector<std::string> lines1;
      std::vector<std::string> lines2;
      // Lines are left-trimmed and blank ones dropped so the visible lines can be compared in
      // order.
      for (auto [page, out] : {std::pair{&pages[0], &lines1}, std::pair{&pages[1], &lines2}}) {
        std::stringstream in(*page);
        for (std::string line; std::getline(in, line);) {
          const auto start = line.find_first_not_of(' ');
          if (start != std::string::npos) out->push_back(line.substr(start));
        }
      }
      ASSERT_FALSE(lines1.empty());
      EXPECT_EQ(lines1.back(), "Continued on next page") << pages[0];
      ASSERT_GE(lines2.size(), 3u);
      EXPECT_EQ(lines2[0], "TAX INVOICE INV-0007 \xC2\xB7 continued") << pages[1];
      EXPECT_TRUE(lines2[1].starts_with("#")) << lines2[1];
      // Page 2 lists the column heads and then row 31, the first row moved from page 1.
      EXPECT_TRUE(lines2[2].starts_with("31 ")) << lines2[2];
      EXPECT_NE(pages[1].find("Rs. 10.00"), std::string::npos);
    }
  }
}

TEST(DocumentPdf, DiscountRowsReadInTheFile) {
  TempEnv env;
  Invoice inv = fixture_invoice(0);
  inv.items = {item("Paint 20 L", 1, 1000)};
  inv.discount_percent = 5;
  inv.recalculate();
  auto bytes = render_document(shop_profile(), inv, invoice_labels(), false);
  ASSERT_TRUE(bytes);
  const auto path = test::save_pdf(env.root(), "discount.pdf", *bytes);
  EXPECT_EQ(test::qpdf_check(path), 0);
  const std::string text = test::pdf_text(path);
  for (const char* s : {"Gross taxable", "Rs. 1000.00", "Discount (5.0%)", "-Rs. 50.00",
                        "Taxable amount", "Rs. 950.00", "Rupees One Thousand One Hundred"}) {
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  }
  // Text order follows the layout: the discount row comes after Gross taxable and its value after
  // its label.
  EXPECT_LT(text.find("Gross taxable"), text.find("Discount (5.0%)"));
  EXPECT_LT(text.find("Discount (5.0%)"), text.find("-Rs. 50.00"));
}

TEST(DocumentPdf, LogosAppearWithTheirTransparencyAsASoftMask) {
  TempEnv env;
  const auto rgba = test::half_transparent_rgba(60, 30);
  struct Case {
    const char* file;
    std::string bytes;
    bool smask;
  };
  // PNG and lossless WebP with half-transparent pixels must carry a soft mask; opaque lossy WebP
  // and JPEG must not.
  const Case cases[] = {
      {"logo.png", test::png_bytes(60, 30, 4, rgba), true},
      {"logo.webp", test::webp_lossless_rgba(60, 30, rgba), true},
      {"opaque.webp", test::webp_lossy_rgb(60, 30, test::solid_rgb(60, 30, 0, 90, 200)), false},
      {"opaque.jpg", test::jpeg_bytes(60, 30, test::solid_rgb(60, 30, 0, 90, 200)), false},
  };
  for (const Case& c : cases) {
    BusinessProfile p = shop_profile();
    p.logo_path = (env.root() / c.file).string();
    test::write_file(p.logo_path, c.bytes);
    // Forty-five items give more than one page, so a single image row shows the logo is drawn only
    // once.
    auto bytes = render_document(p, fixture_invoice(45), invoice_labels(), false);
    ASSERT_TRUE(bytes) << bytes.error();
    const auto path = test::save_pdf(env.root(), std::string(c.file) + ".pdf", *bytes);
    std::string check;
    EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
    std::string list;
    const std::vector<std::string> rows = test::pdf_image_rows(path, &list);
    // Drawn once, on page 1 only, with its mask when the picture has transparency.
    std::vector<std::string> expected = {"1 image"};
    if (c.smask) expected.push_back("1 smask");
    EXPECT_EQ(rows, expected) << c.file << "\n" << list;
    // The image listing must show the logo's 60 × 30 pixel size.
    EXPECT_NE(list.find(" 60    30 "), std::string::npos) << list;
  }
}

}  // namespace
}  // namespace qv
