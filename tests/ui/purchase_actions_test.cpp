// The purchase bill editor's action bar and status flow driven as a user would, over a real
// database: numbering, validation, finalizing with its goods received, reopening and
// cancelling with their return, failed saves that must leave the form editable and the book
// unchanged, a supplier or godown gone since the form was filled, duplicates and the PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/purchase_bills.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "ui/kit/kit.h"
#include "ui/purchase_desk.h"
#include "ui/purchases/purchase_actions.h"

namespace qv::test {
namespace {

class PurchaseActionsTest : public PurchaseDesk {
 protected:
  std::vector<std::string> bar() const {
    std::vector<std::string> shown;
    for (const char* b : {"Reopen as draft", "Save draft", "Finalize", "Cancel bill", "Duplicate", "PDF", "Back"})
      if (h.find(b)) shown.push_back(b);
    return shown;
  }
};

using Bar = std::vector<std::string>;

TEST_F(PurchaseActionsTest, ANewBillAfterSixTakesTheSeventhNumberAndSaveDraftSaysSo) {
  for (int i = 0; i < 6; ++i) stored_bill(100, DocStatus::Draft);
  start_new_bill();
  EXPECT_TRUE(h.shows("New purchase bill"));
  EXPECT_TRUE(h.shows("PUR-0007"));
  EXPECT_EQ(bar(), (Bar{"Save draft", "Finalize", "PDF", "Back"}));
  fill_goods_line(3);
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("Purchase PUR-0007 saved (Draft)"));
  EXPECT_TRUE(h.shows("Edit purchase bill"));
  EXPECT_EQ(bar(), (Bar{"Save draft", "Finalize", "Duplicate", "PDF", "Back"}));
  EXPECT_EQ(stored_bills(), 7);
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock) << "a draft moves no stock";
}

// Each status change moves the bill's goods exactly once: in on Finalize, out on Reopen. No
// button of the bar cancels a bill.
TEST_F(PurchaseActionsTest, StatusChangesMoveTheGoodsOnceEach) {
  struct Step {
    const char* button;
    DocStatus status;
    double stock;
    Bar bar;
  };
  const Step steps[] = {
      {"Save draft", DocStatus::Draft, kOpeningStock, {"Save draft", "Finalize", "Duplicate", "PDF", "Back"}},
      {"Finalize", DocStatus::Finalized, kOpeningStock + 3, {"Reopen as draft", "Duplicate", "PDF", "Back"}},
      {"Reopen as draft", DocStatus::Draft, kOpeningStock, {"Save draft", "Finalize", "Duplicate", "PDF", "Back"}},
  };
  start_new_bill();
  fill_goods_line(3);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    ASSERT_TRUE(h.click(step.button));
    EXPECT_EQ(s().error, "");
    EXPECT_TRUE(h.shows("Purchase PUR-0001 saved (" + std::string(to_text(step.status)) + ")"));
    EXPECT_EQ(s().form.status, step.status);
    EXPECT_DOUBLE_EQ(main_qty(), step.stock);
    EXPECT_EQ(bar(), step.bar);
    EXPECT_EQ(h.find_id("pur_date") != nullptr, step.status == DocStatus::Draft) << "editable only as a Draft";
  }
  auto product = get_product(h.db(), product_id);
  ASSERT_TRUE(product) << product.error();
  EXPECT_DOUBLE_EQ(product->stock_qty, kOpeningStock);
}

// A bill stored as Cancelled opens read-only with "Duplicate", "PDF" and "Back" only.
TEST_F(PurchaseActionsTest, ACancelledBillOffersOnlyDuplicatePdfAndBack) {
  const Id id = stored_bill(100, DocStatus::Cancelled);
  ASSERT_NE(id, 0);
  start();
  ASSERT_TRUE(h.click("Edit this purchase bill"));
  ASSERT_EQ(s().form.id, id);
  ASSERT_EQ(s().form.status, DocStatus::Cancelled);
  EXPECT_EQ(bar(), (Bar{"Duplicate", "PDF", "Back"}));
  EXPECT_EQ(h.find_id("pur_date"), nullptr) << "read-only";
}

// A store failure must not leave a form that shows a status the book never got: the status is
// put back, the edits stay, the error is shown and nothing moved.
TEST_F(PurchaseActionsTest, AFailedStatusChangeLeavesTheFormAsStoredAndTheBookUnchanged) {
  struct Case {
    const char* name;
    DocStatus stored;  // the bill's status before the click
    const char* button;
    const char* trigger;  // makes the status change fail inside the store
  };
  const Case cases[] = {
      {"finalize, stock receipt fails", DocStatus::Draft, "Finalize",
       "CREATE TEMP TRIGGER fail_stock BEFORE INSERT ON warehouse_stock BEGIN SELECT RAISE(ABORT, 'forced store "
       "failure'); END"},
      {"reopen, header write fails", DocStatus::Finalized, "Reopen as draft",
       "CREATE TEMP TRIGGER fail_header BEFORE UPDATE ON purchase_bills BEGIN SELECT RAISE(ABORT, 'forced store "
       "failure'); END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_new_bill();
    fill_goods_line(3);
    ASSERT_TRUE(h.click(c.stored == DocStatus::Draft ? "Save draft" : "Finalize"));
    ASSERT_EQ(s().form.status, c.stored);
    const Id id = s().form.id;
    const double before = main_qty();
    ASSERT_TRUE(h.db().execute(c.trigger));
    ASSERT_TRUE(h.click(c.button));
    EXPECT_NE(s().error.find("forced store failure"), std::string::npos) << s().error;
    EXPECT_TRUE(h.shows_containing("forced store failure"));
    EXPECT_EQ(s().form.status, c.stored);
    EXPECT_EQ(h.find_id("pur_date") != nullptr, c.stored == DocStatus::Draft) << "as editable as before";
    EXPECT_DOUBLE_EQ(main_qty(), before);
    auto stored = get_purchase_bill(h.db(), id);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->status, c.stored);
    ASSERT_TRUE(h.db().execute("DROP TRIGGER IF EXISTS fail_stock"));
    ASSERT_TRUE(h.db().execute("DROP TRIGGER IF EXISTS fail_header"));
    // Once the store works again the same click goes through.
    ASSERT_TRUE(h.click(c.button));
    EXPECT_EQ(s().error, "");
    EXPECT_NE(s().form.status, c.stored);
    ASSERT_TRUE(h.click("Back"));
  }
}

TEST_F(PurchaseActionsTest, RefusedSavesKeepADraftWithItsLines) {
  struct Case {
    const char* name;
    bool with_supplier;
    const char* button;
    const char* error;
  };
  const Case cases[] = {
      {"finalize without a supplier", false, "Finalize", kSelectSupplierFirst},
      {"draft without a supplier", false, "Save draft", kSelectSupplierFirst},
      {"finalize the untouched default line", true, "Finalize", kAddOneLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_new_bill();
    if (c.with_supplier) {
      ASSERT_TRUE(h.choose("pur_sup", kSupplier));
    }
    ASSERT_TRUE(h.click(c.button));
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_EQ(s().form.status, DocStatus::Draft);
    EXPECT_EQ(s().form.items.size(), 1u);
    EXPECT_NE(h.find("Save draft"), nullptr) << "still editable";
    EXPECT_EQ(stored_bills(), 0);
  }
}

TEST_F(PurchaseActionsTest, FinalizeOnAStoredDraftWithoutSupplierStaysAnEditableDraft) {
  start_new_bill();
  fill_goods_line(2);
  ASSERT_TRUE(h.click("Save draft"));
  s().form.supplier_name = "  ";
  h.settle();
  ASSERT_TRUE(h.click("Finalize"));
  EXPECT_TRUE(h.shows(kSelectSupplierFirst));
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_NE(h.find("Save draft"), nullptr);
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);
}

TEST_F(PurchaseActionsTest, ABlankLineWithAQuantityIsKept) {
  start_new_bill();
  ASSERT_TRUE(h.choose("pur_sup", kSupplier));
  ASSERT_TRUE(h.type("pur_qty_0", "5"));
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_EQ(s().error, "");
  auto stored = get_purchase_bill(h.db(), s().form.id);
  ASSERT_TRUE(stored) << stored.error();
  ASSERT_EQ(stored->items.size(), 1u);
  EXPECT_DOUBLE_EQ(stored->items[0].quantity, 5);
}

// A supplier or a godown deleted while the bill was on screen: Finalize says which one is gone
// before anything is written, and the bill stays an editable Draft.
TEST_F(PurchaseActionsTest, FinalizingWithASupplierOrGodownGoneIsRefusedBeforeAnythingMoves) {
  struct Case {
    const char* name;
    std::function<void()> take_away;
    const char* error;
  };
  const Case cases[] = {
      {"the godown was deleted",
       [this] {
         Warehouse w;
         w.name = "Annex";
         auto id = save_warehouse(h.db(), w);
         ASSERT_TRUE(id) << id.error();
         load_purchase_masters(s(), h.db());
         h.settle();
         ASSERT_TRUE(h.choose("pur_wh", "Annex"));
         ASSERT_TRUE(delete_warehouse(h.db(), *id));
       },
       kBillGodownGone},
      {"the supplier was deleted after it was picked",
       [this] { ASSERT_TRUE(delete_supplier(h.db(), supplier_id)); }, kBillSupplierGone},
      {"the stored draft's supplier was deleted",
       [this] {
         ASSERT_TRUE(h.click("Save draft"));
         ASSERT_TRUE(delete_supplier(h.db(), supplier_id));
         open_purchase_bill(s(), h.db(), s().form.id);
         h.settle();
         ASSERT_FALSE(s().form.supplier_id.has_value());
       },
       kBillSupplierGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from one supplier and no bill.
    ASSERT_TRUE(h.db().exec_batch("DELETE FROM purchase_bills; DELETE FROM suppliers;"));
    Party p;
    p.name = kSupplier;
    p.state_code = "27";
    auto sid = save_supplier(h.db(), p);
    ASSERT_TRUE(sid) << sid.error();
    supplier_id = *sid;
    start_new_bill();
    fill_goods_line(3);
    c.take_away();
    const int bills = stored_bills();
    ASSERT_TRUE(h.click("Finalize"));
    EXPECT_EQ(s().error, c.error);
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_EQ(s().form.status, DocStatus::Draft);
    EXPECT_NE(h.find("Save draft"), nullptr) << "still editable";
    EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);
    EXPECT_EQ(stored_bills(), bills);
    auto finalized = h.db().query_int("SELECT COUNT(*) FROM purchase_bills WHERE status = 'Finalized'");
    ASSERT_TRUE(finalized);
    EXPECT_EQ(*finalized, 0);
  }
}

TEST_F(PurchaseActionsTest, DuplicateOfAFinalizedBillOpensAnEditableDraftCopy) {
  start_new_bill();
  fill_goods_line(2);
  ASSERT_TRUE(h.click("Finalize"));
  const Id original = s().form.id;
  set_fixed_now(LocalDateTime{*parse_ymd("2025-04-05"), 10, 0, 0});
  ASSERT_TRUE(h.click("Duplicate"));
  EXPECT_TRUE(h.shows("Duplicated as draft."));
  EXPECT_NE(s().form.id, original);
  EXPECT_EQ(s().form.status, DocStatus::Draft);
  EXPECT_EQ(ymd(s().form.bill_date), "2025-04-05");
  EXPECT_NE(h.find("Finalize"), nullptr);
  auto first = get_purchase_bill(h.db(), original);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->status, DocStatus::Finalized);
  EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock + 2) << "only the Finalized original holds goods";
}

// The PDF is of the bill on screen, saved or not; a bill without a number prints it as it is
// (no "DRAFT" stands in) and keeps it blank, so its first save still numbers it.
TEST_F(PurchaseActionsTest, PdfOfAnUnsavedBillWritesWhatIsOnScreenAndSavesNothing) {
  start_new_bill();
  s().form.bill_no.clear();
  fill_goods_line(2);
  ASSERT_TRUE(h.click("PDF"));
  EXPECT_EQ(s().error, "");
  ASSERT_FALSE(s().last_pdf_path.empty());
  EXPECT_TRUE(std::filesystem::exists(s().last_pdf_path));
  EXPECT_NE(s().last_pdf_path.find("PUR__2025-04-01.pdf"), std::string::npos) << s().last_pdf_path;
  EXPECT_TRUE(h.shows("PDF: " + s().last_pdf_path));
  ASSERT_FALSE(h.fakes().opened.empty());
  EXPECT_EQ(h.fakes().opened.back(), s().last_pdf_path);
  EXPECT_EQ(s().form.bill_no, "");
  EXPECT_EQ(stored_bills(), 0);
  ASSERT_TRUE(h.click("Back"));
  EXPECT_TRUE(h.shows("Total purchases: 0"));
  ASSERT_TRUE(h.click("+ New purchase bill"));
  EXPECT_EQ(s().last_pdf_path, "") << "the PDF was the bill left by Back, not the new one";
}

TEST_F(PurchaseActionsTest, PdfWithoutASupplierSaysSo) {
  start_new_bill();
  ASSERT_TRUE(h.click("PDF"));
  EXPECT_TRUE(h.shows("Select a supplier before printing."));
  EXPECT_EQ(s().last_pdf_path, "");
}

TEST_F(PurchaseActionsTest, BackKeepsUnsavedEditsUntilAnotherBillIsStarted) {
  start_new_bill();
  fill_goods_line(4);
  ASSERT_TRUE(h.click("Back"));
  EXPECT_FALSE(s().editing);
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 4);
  EXPECT_EQ(stored_bills(), 0);
  ASSERT_TRUE(h.click("+ New purchase bill"));
  EXPECT_DOUBLE_EQ(s().form.items[0].quantity, 1);
}

}  // namespace
}  // namespace qv::test
