// The navigation and top-bar texts of every screen, and that the fonts can draw all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <string>
#include <vector>

#include "app/app_driver.h"
#include "app/screen.h"
#include "app/shell.h"
#include "ui/kit/fonts.h"

namespace qv {
namespace {

struct ScreenRow {
  Screen screen;
  const char* caption;  // "" when the entry has no group caption above it
  const char* label;
  const char* section;
  const char* description;
};

const ScreenRow kRows[] = {
    {Screen::Dashboard, "WORKSPACE", "Dashboard", "Overview", "A quick view of sales, purchases, tax and stock"},
    {Screen::SalesInvoices, "", "Sales invoices", "Sales invoices", "Create, finalize, print and track GST invoices"},
    {Screen::Quotations, "", "Quotations", "Quotations", "Prepare estimates and convert accepted quotes"},
    {Screen::DeliveryChallans, "", "Delivery challans", "Delivery challans",
     "Track dispatches and convert them to invoices"},
    {Screen::Recurring, "", "Recurring", "Recurring invoices", "Automate repeat billing schedules"},
    {Screen::PurchaseBills, "PURCHASES", "Purchase bills", "Purchase bills", "Record supplier bills and input tax"},
    {Screen::PurchaseOrders, "", "Purchase orders", "Purchase orders", "Create orders and convert them to bills"},
    {Screen::CreditDebitNotes, "", "Credit / debit notes", "Credit & debit notes",
     "Manage GST adjustments for sales and purchases"},
    {Screen::Customers, "DIRECTORY", "Customers", "Customers", "Customer details, balances and special prices"},
    {Screen::Suppliers, "", "Suppliers", "Suppliers", "Supplier details and purchase costs"},
    {Screen::ProductsServices, "", "Products & services", "Products & services",
     "Catalog, pricing, GST, barcode and stock"},
    {Screen::Godowns, "", "Godowns", "Godowns", "Warehouses, transfers and stock adjustments"},
    {Screen::Payments, "ACCOUNTS", "Payments", "Receipts & payments", "Record and allocate money received or paid"},
    {Screen::Expenses, "", "Expenses", "Expenses", "Capture business costs and eligible input tax"},
    {Screen::CashBank, "", "Cash & bank", "Cash & bank book", "Review cash and bank movement by period"},
    {Screen::PartyLedger, "", "Party ledger", "Party ledger", "Outstanding balances, activity and aging"},
    {Screen::Reports, "", "Reports", "Reports", "Sales, purchase, tax and inventory summaries"},
    {Screen::Export, "", "Export", "Data export", "Create accountant-ready CSV and Tally files"},
    {Screen::Settings, "SYSTEM", "Settings", "Settings", "Business profile, numbering, PDF and backups"},
};
static_assert(std::size(kRows) == kScreenCount);

TEST(ScreenTexts, EveryScreenHasItsLabelBreadcrumbAndDescription) {
  for (std::size_t i = 0; i < kScreenCount; ++i) {
    const ScreenRow& row = kRows[i];
    SCOPED_TRACE(row.label);
    EXPECT_EQ(static_cast<std::size_t>(row.screen), i);
    EXPECT_EQ(all_screens()[i], row.screen);
    EXPECT_EQ(screen_label(row.screen), row.label);
    EXPECT_EQ(breadcrumb(row.screen), std::string("Quorvanest  /  ") + row.section);
    EXPECT_EQ(screen_description(row.screen), row.description);
    const NavEntry& entry = nav_entries_table()[i];
    EXPECT_EQ(entry.screen, row.screen);
    EXPECT_EQ(entry.caption, row.caption);
    EXPECT_EQ(nav_item_text(entry), std::string(entry.icon) + "   " + row.label);
  }
}

TEST(ScreenTexts, EachScreenShowsItsTopBarWhenChosen) {
  test::AppDriver d;
  for (const ScreenRow& row : kRows) {
    SCOPED_TRACE(row.label);
    d.app().screen = row.screen;
    d.frame();
    EXPECT_TRUE(d.shows(std::string("Quorvanest  /  ") + row.section));
    EXPECT_TRUE(d.shows(row.description));
  }
}

// Decodes UTF-8 into the 16-bit characters this ImGui build draws.
std::vector<unsigned> codepoints(std::string_view s) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

TEST(ScreenTexts, TheFontsDrawEveryCharacterOfTheShell) {
  const Fonts& fonts = test::test_fonts();
  struct Case {
    std::string text;
    float size;
    bool strong;
  };
  std::vector<Case> cases = {
      {std::string(kVersionLine), kSmallSize, false}, {std::string(kRefreshLabel), kBodySize, false},
      {std::string(kSunLabel), kBodySize, false},     {std::string(kMoonLabel), kBodySize, false},
      {"Smart business invoicing", 10.5f, false},     {"A product by", 9.5f, false},
  };
  for (const NavEntry& e : nav_entries_table()) {
    cases.push_back({nav_item_text(e), kBodySize, false});
    cases.push_back({nav_item_text(e), kBodySize, true});
    if (!e.caption.empty()) cases.push_back({std::string(e.caption), 10.0f, true});
    cases.push_back({breadcrumb(e.screen), kSmallSize, false});
    cases.push_back({std::string(screen_description(e.screen)), 15.0f, true});
  }
  for (const Case& c : cases) {
    ImFont* font = fonts.get(c.size, c.strong);
    ASSERT_NE(font, nullptr);
    for (unsigned cp : codepoints(c.text)) {
      ASSERT_LE(cp, 0xFFFFu) << c.text;
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(cp)), nullptr)
          << "U+" << std::hex << cp << " in \"" << c.text << "\"";
    }
  }
}

// Settings carries the gear sign "⚙" (U+2699) of the text font, not the icon font's cog, and
// the atlas holds a drawn glyph for it in the sidebar's font.
TEST(ScreenTexts, TheSettingsEntryShowsTheGearOfTheTextFont) {
  const NavEntry& settings = nav_entries_table()[static_cast<std::size_t>(Screen::Settings)];
  EXPECT_EQ(std::string(settings.icon), "\u2699");
  test::AppDriver d;
  d.frame();
  EXPECT_TRUE(d.shows("\u2699   Settings"));
  const Fonts& fonts = test::test_fonts();
  for (const bool strong : {false, true}) {
    SCOPED_TRACE(strong);
    const ImFontGlyph* gear = fonts.get(kBodySize, strong)->FindGlyphNoFallback(0x2699);
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->Visible);
    EXPECT_GT(gear->X1 - gear->X0, 4.0f);
  }
}

}  // namespace
}  // namespace qv
