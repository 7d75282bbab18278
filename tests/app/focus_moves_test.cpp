// Where the keyboard goes when a key moves it, through the callbacks the program installs and
// its own frame loop, in the real App:
//  - Tab goes field by field through a document's lines and then on out of the line grid to the
//    page's next field; Shift+Tab comes back into the grid's last line; Tab leaves a header grid;
//    lines scrolled out of sight are reached in order and come into view.
//  - What is typed after a Tab, or after a scan's Enter, reaches the field that takes the
//    keyboard, however many of them come before one frame.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/keyboard.h"
#include "app/shell.h"
#include "db/products.h"

namespace qv {
namespace {

// The field that holds the keyboard in the last frame, by its kit id; "" when none does.
std::string focused(const test::AppDriver& d) {
  const ImGuiID active = ImGui::GetActiveID();
  if (active == 0) return "";
  for (const ProbeItem& i : d.items())
    if (i.imgui_id == active) return i.id;
  return "(a field without a kit id)";
}

const ProbeItem* item(const test::AppDriver& d, std::string_view id) {
  for (const ProbeItem& i : d.items())
    if (i.id == id) return &i;
  return nullptr;
}

std::string value(const test::AppDriver& d, std::string_view id) {
  const ProbeItem* i = item(d, id);
  return i ? i->value : "(no field " + std::string(id) + ")";
}

// A screen from the sidebar and its button that opens a new form there, its grids fitted as
// they are before a user clicks in them.
bool open_screen(test::AppDriver& d, Screen screen, std::string_view new_button) {
  d.frame(3);
  if (!d.click(nav_item_text(screen)) || !d.click(new_button)) return false;
  d.frame(3);
  return true;
}

class FocusMoves : public ::testing::Test {
 protected:
  void TearDown() override { frames.drain(); }

  // A key tapped (or text typed) and the loop run, as a person types at their pace.
  void tab() {
    keys.tap(GLFW_KEY_TAB);
    frames.run();
  }
  void shift_tab() {
    keys.press(GLFW_KEY_LEFT_SHIFT);
    keys.tap(GLFW_KEY_TAB);
    keys.release(GLFW_KEY_LEFT_SHIFT);
    frames.run();
  }
  void type(std::string_view text) {
    for (const char c : text) {
      keys.tap_text(std::string(1, c));
      frames.run();
    }
  }
  void open_new(Screen screen, std::string_view new_button) { ASSERT_TRUE(open_screen(d, screen, new_button)); }

  test::AppDriver d;
  test::Keyboard keys;
  test::FrameLoop frames{d};
};

struct EditorCase {
  const char* name;
  Screen screen;
  const char* new_button;
  const char* prefix;  // the line fields' ids: "{prefix}hsn_0"
};

constexpr EditorCase kEditors[] = {
    {"invoice", Screen::SalesInvoices, "+ New Invoice", "inv_"},
    {"purchase bill", Screen::PurchaseBills, "+ New purchase bill", "pur_"},
    {"quotation", Screen::Quotations, "+ New quotation", "qt_"},
};

// The fields of one line that Tab stops at, in drawing order (the combos are no stops).
std::vector<std::string> line_fields(const test::AppDriver& d, std::string_view prefix, std::size_t line) {
  std::vector<std::string> ids;
  const std::string suffix = "_" + std::to_string(line);
  for (const ProbeItem& i : d.items()) {
    const bool field = i.kind == "text_field" || i.kind == "number_field";
    if (field && i.id.starts_with(prefix) && i.id.ends_with(suffix)) ids.push_back(i.id);
  }
  return ids;
}

// Tab from a line grid's last field goes on to the page's next field, not back into the first
// line: what is typed there leaves the HSN/SAC code as typed.
TEST_F(FocusMoves, TabFromALineGridsLastFieldGoesOnToTheNextFieldOfThePage) {
  for (const EditorCase& c : kEditors) {
    SCOPED_TRACE(c.name);
    open_new(c.screen, c.new_button);
    const std::string hsn = std::string(c.prefix) + "hsn_0";
    const std::vector<std::string> fields = line_fields(d, c.prefix, 0);
    ASSERT_GE(fields.size(), 3u);
    ASSERT_EQ(fields.front(), hsn);
    ASSERT_TRUE(test::click_field(d, hsn));
    type("4711");
    for (std::size_t i = 1; i < fields.size(); ++i) {
      tab();
      EXPECT_EQ(focused(d), fields[i]);
    }
    tab();
    const std::string after = focused(d);
    EXPECT_NE(after, "");
    EXPECT_FALSE(after.starts_with(c.prefix) && after.ends_with("_0")) << after << " is in the line";
    type("5");
    tab();
    EXPECT_EQ(value(d, hsn), "4711");
  }
}

// The round on an invoice: a line of 50 Kg at 370 typed field by field with Tab, then Tab on to
// the invoice's "Discount %" and 5 typed there.
TEST_F(FocusMoves, AnInvoiceTypedFieldByFieldWithTabReachesItsDiscount) {
  open_new(Screen::SalesInvoices, "+ New Invoice");
  ASSERT_TRUE(test::click_field(d, "inv_hsn_0"));
  type("4711");
  for (const char* typed : {"50", "Kg", "370", ""}) {
    tab();
    type(typed);
  }
  tab();
  EXPECT_EQ(focused(d), "inv_discount");
  type("5");
  tab();
  const Invoice& inv = d.app().invoices.form;
  ASSERT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.items[0].hsn_sac, "4711");
  EXPECT_EQ(inv.items[0].quantity, 50);
  EXPECT_EQ(inv.items[0].unit, "Kg");
  EXPECT_EQ(inv.items[0].unit_price, 370);
  EXPECT_EQ(inv.items[0].discount_percent, 0);
  EXPECT_EQ(inv.discount_percent, 5);

  // Shift+Tab from "Discount %" goes back into the last line's last field.
  ASSERT_TRUE(d.click("+ Add line"));
  d.frame(3);
  ASSERT_TRUE(test::click_field(d, "inv_discount"));
  shift_tab();
  EXPECT_EQ(focused(d), "inv_disc_1");
}

// Tab from the invoice header's due date goes on below the header, not back to its Date.
TEST_F(FocusMoves, TabFromTheHeadersLastFieldLeavesTheHeader) {
  open_new(Screen::SalesInvoices, "+ New Invoice");
  const ProbeItem* due = item(d, "inv_due");
  ASSERT_NE(due, nullptr);
  const float header_bottom = due->max.y;
  ASSERT_TRUE(test::click_field(d, "inv_due"));
  ASSERT_EQ(focused(d), "inv_due");
  tab();
  const std::string next = focused(d);
  ASSERT_NE(next, "");
  EXPECT_NE(next, "inv_due");
  const ProbeItem* reached = item(d, next);
  ASSERT_NE(reached, nullptr);
  EXPECT_EQ(reached->id_path.find("inv_header"), std::string::npos) << reached->id_path;
  EXPECT_GT(reached->min.y, header_bottom - 1) << next << " is not below the header";
}

// More lines than the window shows: Tab reaches every field of every line once, in order, each
// in view as it takes the keyboard, and then leaves the grid; at each of the window sizes the
// program is used at, the narrowest scrolling the grid sideways.
TEST(TabThroughLines, ReachesEveryLineInOrderAndThenLeavesTheGrid) {
  for (const ImVec2 size : {ImVec2(1366, 768), ImVec2(1280, 820), ImVec2(1024, 640)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    test::AppDriver d(size);
    test::Keyboard keys;
    test::FrameLoop frames{d};
    ASSERT_TRUE(open_screen(d, Screen::SalesInvoices, "+ New Invoice"));
    constexpr std::size_t kLines = 24;
    while (d.app().invoices.form.items.size() < kLines) ASSERT_TRUE(d.click("+ Add line"));
    d.frame(3);
    ASSERT_TRUE(test::click_field(d, "inv_hsn_0"));
    std::vector<std::string> expected;
    for (std::size_t line = 0; line < kLines; ++line)
      for (const char* f : {"hsn_", "qty_", "unit_", "rate_", "disc_"})
        expected.push_back(std::string("inv_") + f + std::to_string(line));
    std::vector<std::string> reached{focused(d)};
    for (std::size_t i = 1; i < expected.size(); ++i) {
      keys.tap(GLFW_KEY_TAB);
      frames.run();
      reached.push_back(focused(d));
      const ProbeItem* at = item(d, reached.back());
      ASSERT_NE(at, nullptr) << reached.back();
      EXPECT_TRUE(at->visible()) << reached.back() << " took the keyboard out of sight";
    }
    EXPECT_EQ(reached, expected);
    keys.tap(GLFW_KEY_TAB);
    frames.run();
    EXPECT_EQ(focused(d), "inv_discount");
    frames.drain();
  }
}

// Characters typed right after a Tab or Shift+Tab, all before one frame (a scanner, a fast
// typist, or a program held between two frames), go into the field that takes the keyboard.
TEST(TypedAfterAFocusMove, GoesIntoTheFieldThatTakesTheKeyboard) {
  struct Case {
    const char* name;
    const char* before;
    bool shift;
    const char* after;
    const char* next_field;
  };
  const Case cases[] = {
      {"Tab", "Pune East", false, "411030", "cust_pincode"},
      {"Tab with nothing before", "", false, "QQ", "cust_pincode"},
      {"Shift+Tab", "Pune", true, "yy", "cust_address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AppDriver d;
    test::Keyboard keys;
    test::FrameLoop frames{d};
    ASSERT_TRUE(open_screen(d, Screen::Customers, "+ Add Customer"));
    ASSERT_TRUE(test::click_field(d, "cust_city"));
    keys.tap_text(c.before);
    if (c.shift) keys.press(GLFW_KEY_LEFT_SHIFT);
    keys.tap(GLFW_KEY_TAB);
    if (c.shift) keys.release(GLFW_KEY_LEFT_SHIFT);
    keys.tap_text(c.after);
    frames.run();
    EXPECT_EQ(value(d, "cust_city"), c.before);
    EXPECT_EQ(value(d, c.next_field), c.after);
    EXPECT_EQ(focused(d), c.next_field);
    frames.drain();
  }
}

// Two codes scanned into the invoice's scan field, each with its Enter, before one frame: the
// field takes the keyboard again after the first, and both products are on the invoice.
TEST_F(FocusMoves, TwoScansBeforeOneFrameAddBothProducts) {
  std::vector<Id> ids;
  for (const char* code : {"8901030865271", "8901725181222"}) {
    Product p = Product::make();
    p.name = std::string("Scanned ") + code;
    p.barcode = code;
    p.unit_price = 100;
    const auto id = save_product(d.app().db, p);
    ASSERT_TRUE(id) << id.error();
    ids.push_back(*id);
  }
  open_new(Screen::SalesInvoices, "+ New Invoice");
  ASSERT_TRUE(test::click_field(d, "invoice_barcode_code"));
  for (const char* code : {"8901030865271", "8901725181222"}) {
    keys.tap_text(code);
    keys.tap(GLFW_KEY_ENTER);
  }
  frames.run();
  std::vector<Id> on_invoice;
  for (const LineItem& line : d.app().invoices.form.items)
    if (line.product_id) on_invoice.push_back(*line.product_id);
  EXPECT_EQ(on_invoice, ids);
  EXPECT_EQ(focused(d), "invoice_barcode_code");
}

}  // namespace
}  // namespace qv
