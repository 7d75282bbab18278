// The Purchase orders screen driven as a user would, over a real database: the list with its
// row actions and failed reads, the editor's estimate and action bar by status, the status
// saves that fail, the conversion into a draft purchase bill, and the PDF of unsaved edits.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/temp_env.h"
#include "ui/harness.h"
#include "ui/purchase_orders/purchase_order_actions.h"
#include "ui/purchase_orders/purchase_order_editor.h"
#include "ui/purchase_orders/purchase_orders_screen.h"

namespace qv::test {
namespace {

constexpr const char* kSupplier = "Delhi Steel";
constexpr const char* kProduct = "Steel Rod";
constexpr const char* kConvert = "Convert to purchase bill";
const std::vector<std::string> kBar = {"Save draft", "Confirm PO", kConvert, "Close PO", "Cancel PO", "PDF", "Back"};

HarnessOptions tall_display() {
  HarnessOptions o;
  o.display = ImVec2(1280, 2000);
  return o;
}

LineItem line(std::string description, double qty, double price, double gst = 18, double discount = 0) {
  LineItem l;
  l.description = std::move(description);
  l.quantity = qty;
  l.unit_price = price;
  l.gst_rate = gst;
  l.discount_percent = discount;
  return l;
}

class PurchaseOrdersTest : public ::testing::Test {
 protected:
  PurchaseOrdersTest() {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
    Party p;
    p.name = kSupplier;
    p.state_code = "07";
    p.state_name = "Delhi";
    p.address = "4 Ring Road";
    p.city = "New Delhi";
    p.pincode = "110001";
    supplier_id = save_supplier(h.db(), p).value_or(0);
    Product rod = Product::make();
    rod.name = kProduct;
    rod.hsn_sac = "7214";
    rod.unit_price = 100;
    rod.gst_rate = 18;
    product_id = save_product(h.db(), rod).value_or(0);
    main_id = default_warehouse_id(h.db()).value_or(0);
  }
  ~PurchaseOrdersTest() override { set_fixed_now(std::nullopt); }

  PurchaseOrdersScreen& start() {
    screen_ = PurchaseOrdersScreen(h.db());
    h.show([this](Ui& ui) {
      if (const Navigation n = show_purchase_orders(screen_, ui, h.db()); !n.stays()) next_ = n;
    });
    h.settle();
    return screen_;
  }
  PurchaseOrdersScreen& s() { return screen_; }
  // What the screen last asked to be shown next.
  [[nodiscard]] const Navigation& next() const { return next_; }

  // An order stored with the supplier and these lines.
  PurchaseOrder stored(PurchaseOrderStatus status, std::vector<LineItem> lines) {
    PurchaseOrder o = PurchaseOrder::make();
    o.supplier_id = supplier_id;
    o.supplier_name = kSupplier;
    o.supplier_state_code = "07";
    o.supplier_state_name = "Delhi";
    o.warehouse_id = main_id;
    o.status = status;
    o.items = std::move(lines);
    auto id = save_purchase_order(h.db(), o);
    EXPECT_TRUE(id) << id.error();
    return o;
  }
  // The newest stored order opened from the list (its first row), as its edit icon does.
  void edit_from_list(Id id) {
    reload_purchase_orders(s(), h.db());
    h.settle();
    ASSERT_TRUE(h.click_nth("Edit this purchase order", 0)) << id;
    ASSERT_EQ(s().form.id, id);
  }

  void fail_on(const std::string& event) {
    ASSERT_TRUE(h.db().exec_batch("CREATE TEMP TRIGGER qv_fail BEFORE " + event +
                                  " BEGIN SELECT RAISE(ABORT, 'forced failure'); END;"));
  }
  void stop_failing() { ASSERT_TRUE(h.db().exec_batch("DROP TRIGGER IF EXISTS temp.qv_fail")); }
  int64_t count(const char* sql) { return h.db().query_int(sql).value_or(-1); }
  PurchaseOrderStatus stored_status(Id id) {
    auto o = get_purchase_order(h.db(), id);
    EXPECT_TRUE(o) << o.error();
    return o ? o->status : PurchaseOrderStatus::Draft;
  }
  std::set<std::string> bar_shown() const {
    std::set<std::string> out;
    for (const std::string& b : kBar)
      if (h.find(b)) out.insert(b);
    return out;
  }

  Harness h{tall_display()};
  Id supplier_id = 0;
  Id product_id = 0;
  std::int64_t main_id = 0;

 private:
  PurchaseOrdersScreen screen_;
  Navigation next_;
};

TEST_F(PurchaseOrdersTest, TheEstimateCountsTaxButNoDiscount) {
  start();
  ASSERT_TRUE(h.click("+ New PO"));
  ASSERT_TRUE(h.choose("po_p_0", kProduct));
  ASSERT_TRUE(h.type("po_qty_0", "2"));
  EXPECT_TRUE(h.shows("Est. total incl. tax ≈ ₹236.00"));
  // An order asks list prices: its lines have no discount to type.
  EXPECT_FALSE(h.shows("Disc%"));
  EXPECT_EQ(h.find_id("po_disc_0"), nullptr);

  struct Case {
    const char* what;
    std::vector<LineItem> lines;
    const char* shown;
  };
  const Case cases[] = {
      {"2 x 100 at 18 %", {line("Rod", 2, 100)}, "Est. total incl. tax ≈ ₹236.00"},
      {"the same with a 10 % discount", {line("Rod", 2, 100, 18, 10)}, "Est. total incl. tax ≈ ₹236.00"},
      {"two rates, a blank line counted too", {line("Rod", 1, 100, 5), line("", 3, 10, 0)},
       "Est. total incl. tax ≈ ₹135.00"},
      {"unrounded sum", {line("Nut", 1, 0.333, 18), line("Bolt", 1, 0.333, 18)}, "Est. total incl. tax ≈ ₹0.79"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s().form.items = c.lines;
    h.settle();
    EXPECT_TRUE(h.shows(c.shown)) << po_estimate_text(c.lines);
  }
}

TEST_F(PurchaseOrdersTest, TheActionBarFollowsTheStatus) {
  start();
  using S = PurchaseOrderStatus;
  struct Case {
    const char* what;
    bool stored;
    S status;
    std::set<std::string> shown;
  };
  const Case cases[] = {
      {"new draft", false, S::Draft, {"Save draft", "Confirm PO", "PDF", "Back"}},
      {"stored draft", true, S::Draft, {"Save draft", "Confirm PO", "Cancel PO", "PDF", "Back"}},
      {"confirmed", true, S::Confirmed, {"Save draft", "Confirm PO", kConvert, "Close PO", "Cancel PO", "PDF", "Back"}},
      {"closed", true, S::Closed, {"PDF", "Back"}},
      {"cancelled", true, S::Cancelled, {"PDF", "Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      const Id id = stored(c.status, {line(kProduct, 1, 100)}).id;
      open_purchase_order(s(), h.db(), id);
    } else {
      new_purchase_order(s(), h.db());
    }
    h.settle();
    EXPECT_EQ(bar_shown(), c.shown);
    // A read-only order shows texts: no line buttons, no fields.
    const bool read_only = c.status == S::Closed || c.status == S::Cancelled;
    EXPECT_EQ(h.find("+ Line") == nullptr, read_only);
    EXPECT_EQ(h.find_id("po_sup") == nullptr, read_only);
    ASSERT_TRUE(h.click("Back"));
  }
}

TEST_F(PurchaseOrdersTest, TheFormsEdgesHold) {
  Warehouse a;
  a.name = "Annexe";
  const Id annexe = save_warehouse(h.db(), a).value_or(0);
  ASSERT_TRUE(h.db().execute("UPDATE warehouses SET is_default = (id = ?1)", annexe));
  start();
  ASSERT_TRUE(h.click("+ New PO"));
  EXPECT_EQ(s().form.warehouse_id, annexe) << "the default godown, not the first";

  // A date that is no date leaves the stored one.
  ASSERT_TRUE(h.type("po_date", "2025-02-30"));
  EXPECT_EQ(ymd(s().form.po_date), "2025-04-01");
  ASSERT_TRUE(h.type("po_date", "2025-04-09"));
  EXPECT_EQ(ymd(s().form.po_date), "2025-04-09");

  // The only line cannot be removed.
  ASSERT_TRUE(h.click("Remove line"));
  EXPECT_EQ(s().form.items.size(), 1u);
  ASSERT_TRUE(h.click("+ Line"));
  ASSERT_TRUE(h.click_nth("Remove line", 0));
  EXPECT_EQ(s().form.items.size(), 1u);

  // A stored order without lines opens with one; with its supplier deleted the box names none
  // (its id names no supplier of the list), the order keeps the name and still saves.
  const PurchaseOrder o = stored(PurchaseOrderStatus::Draft, {line(kProduct, 1, 100)});
  ASSERT_TRUE(h.db().execute("DELETE FROM po_items WHERE po_id = ?1", o.id));
  ASSERT_TRUE(h.db().execute("DELETE FROM suppliers WHERE id = ?1", supplier_id));
  ASSERT_TRUE(h.click("Back"));
  edit_from_list(o.id);
  EXPECT_EQ(s().form.items.size(), 1u);
  const ProbeItem* combo = h.find_id("po_sup");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->value, "");
  EXPECT_EQ(s().form.supplier_name, kSupplier);
  ASSERT_TRUE(h.choose("po_p_0", kProduct));
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("PO " + o.po_no + " saved (Draft)"));
}

TEST_F(PurchaseOrdersTest, SavesAndStatusMoves) {
  start();
  ASSERT_TRUE(h.click("+ New PO"));
  EXPECT_EQ(s().form.po_no, "PO-0001");
  EXPECT_EQ(s().form.warehouse_id, main_id);
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows(kSelectASupplier));
  ASSERT_TRUE(h.choose("po_sup", kSupplier));
  EXPECT_EQ(s().form.supplier_address, "4 Ring Road, New Delhi, Delhi - 110001");
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("Add line items."));
  EXPECT_EQ(s().form.items.size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_orders"), 0);

  ASSERT_TRUE(h.choose("po_p_0", kProduct));
  ASSERT_TRUE(h.click("Confirm PO"));
  EXPECT_TRUE(h.shows("PO PO-0001 saved (Confirmed)"));
  const Id id = s().form.id;
  ASSERT_NE(id, 0);
  EXPECT_EQ(stored_status(id), PurchaseOrderStatus::Confirmed);
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("PO PO-0001 saved (Draft)"));
  EXPECT_EQ(stored_status(id), PurchaseOrderStatus::Draft);
  ASSERT_TRUE(h.click("Cancel PO"));
  EXPECT_TRUE(h.shows("PO PO-0001 saved (Cancelled)"));
  EXPECT_EQ(bar_shown(), (std::set<std::string>{"PDF", "Back"}));
}

// A status save the database or the checks refuse gives the form its previous status back,
// so the order stays editable beside the error.
TEST_F(PurchaseOrdersTest, ARefusedStatusSaveKeepsThePreviousStatus) {
  start();
  using S = PurchaseOrderStatus;
  struct Case {
    const char* what;
    S status;
    const char* button;
    bool blank_supplier;
    const char* error;
  };
  const Case cases[] = {
      {"cancel refused by the database", S::Confirmed, "Cancel PO", false, "forced failure"},
      {"close refused by the database", S::Confirmed, "Close PO", false, "forced failure"},
      {"confirm refused by the database", S::Draft, "Confirm PO", false, "forced failure"},
      {"cancel without a supplier", S::Draft, "Cancel PO", true, kSelectASupplier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Id id = stored(c.status, {line(kProduct, 1, 100)}).id;
    edit_from_list(id);
    if (c.blank_supplier) s().form.supplier_name.clear();
    else fail_on("UPDATE ON purchase_orders");
    ASSERT_TRUE(h.click(c.button));
    stop_failing();
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_EQ(s().form.status, c.status);
    EXPECT_EQ(stored_status(id), c.status);
    EXPECT_TRUE(h.find("Save draft")) << "still editable";
    ASSERT_TRUE(h.click("Back"));
  }
}

TEST_F(PurchaseOrdersTest, ConvertingAConfirmedOrderMakesOneDraftBillAndClosesTheOrder) {
  start();
  const PurchaseOrder o = stored(PurchaseOrderStatus::Confirmed, {line(kProduct, 2, 100), line("  ", 1, 0)});
  edit_from_list(o.id);
  ASSERT_TRUE(h.click(kConvert));

  EXPECT_FALSE(s().editing);
  EXPECT_TRUE(h.shows("Created purchase bill PUR-0001 (draft)."));
  ASSERT_EQ(next().to, Navigation::To::OpenPurchaseBill);
  auto bill = get_purchase_bill(h.db(), next().id);
  ASSERT_TRUE(bill) << bill.error();
  EXPECT_EQ(bill->bill_no, "PUR-0001");
  EXPECT_EQ(bill->status, DocStatus::Draft);
  EXPECT_EQ(bill->notes, "From PO " + o.po_no);
  ASSERT_EQ(bill->items.size(), 1u);
  EXPECT_EQ(bill->items[0].description, kProduct);
  EXPECT_EQ(stored_status(o.id), PurchaseOrderStatus::Closed);
  // The list shows the order Closed, without its delete icon.
  EXPECT_TRUE(h.shows("Closed"));
  EXPECT_EQ(h.find("Delete purchase order"), nullptr);
}

// The bill and the closing of the order go together: when the order's update fails there is
// no bill, the order stays Confirmed, and a retry makes exactly one bill.
TEST_F(PurchaseOrdersTest, AFailedConversionLeavesNoBillAndRetriesOnce) {
  start();
  const PurchaseOrder o = stored(PurchaseOrderStatus::Confirmed, {line(kProduct, 2, 100)});
  edit_from_list(o.id);
  fail_on("UPDATE ON purchase_orders");
  ASSERT_TRUE(h.click(kConvert));
  stop_failing();
  EXPECT_TRUE(h.shows("forced failure"));
  EXPECT_FALSE(h.shows_containing("Created purchase bill"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_bills"), 0);
  EXPECT_EQ(stored_status(o.id), PurchaseOrderStatus::Confirmed);
  EXPECT_EQ(s().form.status, PurchaseOrderStatus::Confirmed);
  EXPECT_TRUE(next().stays());
  EXPECT_TRUE(s().editing);

  ASSERT_TRUE(h.click(kConvert));
  EXPECT_TRUE(h.shows("Created purchase bill PUR-0001 (draft)."));
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_bills"), 1);
  EXPECT_EQ(stored_status(o.id), PurchaseOrderStatus::Closed);
}

TEST_F(PurchaseOrdersTest, TheListDeletesOnlyDraftsAndShowsAFailedRead) {
  start();
  const Id draft = stored(PurchaseOrderStatus::Draft, {line(kProduct, 1, 100)}).id;
  stored(PurchaseOrderStatus::Confirmed, {line(kProduct, 1, 100)});
  reload_purchase_orders(s(), h.db());
  h.settle();
  EXPECT_TRUE(h.shows("Total purchase orders: 2"));
  EXPECT_EQ(h.find_all("Delete purchase order").size(), 1u);
  ASSERT_TRUE(h.click("Delete purchase order"));
  EXPECT_TRUE(h.shows("Purchase order deleted."));
  auto gone = get_purchase_order(h.db(), draft);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), kNoRows);
  EXPECT_TRUE(h.shows("Total purchase orders: 1"));

  // An order that cannot be read says why instead of doing nothing.
  ASSERT_TRUE(h.db().exec_batch("ALTER TABLE po_items RENAME TO po_items_away"));
  ASSERT_TRUE(h.click("Edit this purchase order"));
  EXPECT_TRUE(h.shows_containing("no such table: po_items"));
  EXPECT_FALSE(s().editing);
  ASSERT_TRUE(h.db().exec_batch("ALTER TABLE po_items_away RENAME TO po_items"));

  // A search of blanks is used as typed, but the label still counts all orders.
  ASSERT_TRUE(h.type("po_search", "  "));
  EXPECT_TRUE(h.shows("Total purchase orders: 0"));

  // A list that cannot be read says why, keeps what it showed and does not claim to be empty.
  ASSERT_TRUE(h.type("po_search", ""));
  ASSERT_TRUE(h.db().exec_batch("ALTER TABLE purchase_orders RENAME TO po_away"));
  ASSERT_TRUE(h.type("po_search", "PO"));
  EXPECT_TRUE(h.shows_containing("no such table: purchase_orders"));
  EXPECT_FALSE(h.shows("No purchase orders yet."));
  EXPECT_EQ(s().list.size(), 1u);
  ASSERT_TRUE(h.db().exec_batch("ALTER TABLE po_away RENAME TO purchase_orders"));
  ASSERT_TRUE(h.type("po_search", ""));
  EXPECT_EQ(s().error, "");
  EXPECT_TRUE(h.shows("Total purchase orders: 1"));
}

TEST_F(PurchaseOrdersTest, ThePdfIsTheFormAsEditedNotAsStored) {
  start();
  ASSERT_TRUE(h.click("+ New PO"));
  ASSERT_TRUE(h.choose("po_sup", kSupplier));
  ASSERT_TRUE(h.choose("po_p_0", kProduct));
  ASSERT_TRUE(h.click("+ Line"));
  ASSERT_TRUE(h.choose("po_p_1", kProduct));
  ASSERT_TRUE(h.click("PDF"));
  ASSERT_EQ(h.fakes().opened.size(), 1u) << s().error;
  const std::string path = h.fakes().opened.front();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(h.shows("PDF: " + path));
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_orders"), 0) << "a PDF saves nothing";

  const std::string text = run_capture("pdftotext -layout -enc UTF-8 '" + path + "' - 2>&1");
  // Two lines of taxable 100 at 18 %: the tax lines of the totals read 18.00 each, both halves
  // of an intra-state split.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(CGST\s+Rs\. 18\.00)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(SGST\s+Rs\. 18\.00)"))) << text;
  EXPECT_EQ(text.find("IGST"), std::string::npos) << text;
  EXPECT_NE(text.find("Rs. 236.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Status: Draft"), std::string::npos) << text;

  // Saved, then edited: the PDF takes the edit the database does not have yet.
  ASSERT_TRUE(h.click("Save draft"));
  ASSERT_TRUE(h.type("po_qty_0", "2"));
  ASSERT_TRUE(h.click("PDF"));
  ASSERT_EQ(h.fakes().opened.size(), 2u) << s().error;
  const std::string edited = run_capture("pdftotext -layout -enc UTF-8 '" + h.fakes().opened.back() + "' - 2>&1");
  EXPECT_NE(edited.find("Rs. 354.00"), std::string::npos) << edited;
  auto stored_order = get_purchase_order(h.db(), s().form.id);
  ASSERT_TRUE(stored_order) << stored_order.error();
  EXPECT_DOUBLE_EQ(stored_order->items.at(0).quantity, 1);

  // A viewer that cannot open the file says where it was written.
  h.fakes().open_results.push_back(fail("no viewer"));
  ASSERT_TRUE(h.click("PDF"));
  EXPECT_TRUE(h.shows_containing("PDF saved but could not open: no viewer"));
}

}  // namespace
}  // namespace qv::test
