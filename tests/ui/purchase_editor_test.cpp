// The purchase bill editor driven as a user would, over a real database: the supplier with its
// supply type, the supplier's purchase cost on a picked or scanned product, the line grid's
// limits, the date field and the attachments of a stored bill.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/attachments.h"
#include "db/parties.h"
#include "platform/dates.h"
#include "support/temp_env.h"
#include "ui/purchase_desk.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAttach = "Attach file…";

class PurchaseEditorTest : public PurchaseDesk {
 protected:
  Id other_state_supplier() {
    Party p;
    p.name = "Delhi Wires";
    p.gstin = "07AAACD1234A1Z5";
    p.state_code = "07";
    p.state_name = "Delhi";
    auto id = save_supplier(h.db(), p);
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
};

// The rate a product takes on a line: the supplier's stored cost when the bill has a supplier
// with one, else the catalogue price; by the product box and by a scan alike.
TEST_F(PurchaseEditorTest, APickedOrScannedProductTakesTheSuppliersPurchaseCost) {
  ASSERT_TRUE(set_supplier_price(h.db(), supplier_id, product_id, 199.5));
  struct Case {
    const char* name;
    bool with_supplier;
    bool scanned;
    double rate;
  };
  const Case cases[] = {
      {"picked, supplier with a cost", true, false, 199.5},
      {"picked, no supplier", false, false, kRate},
      {"scanned, supplier with a cost", true, true, 199.5},
      {"scanned, no supplier", false, true, kRate},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s().editing = false;
    h.settle();
    ASSERT_TRUE(h.click("+ New purchase bill"));
    if (c.with_supplier) {
      ASSERT_TRUE(h.choose("pur_sup", kSupplier));
    }
    if (c.scanned) {
      ASSERT_TRUE(h.type("pur_barcode", kBarcode, true));
    } else {
      ASSERT_TRUE(h.choose("pur_prod_0", kProduct));
    }
    ASSERT_EQ(s().form.items.size(), 1u);
    EXPECT_EQ(s().form.items[0].product_id, product_id);
    EXPECT_DOUBLE_EQ(s().form.items[0].unit_price, c.rate);
    EXPECT_DOUBLE_EQ(s().form.taxable_total, c.rate);
  }
  // A supplier without a stored cost for the product leaves the catalogue price.
  ASSERT_TRUE(delete_supplier_price(h.db(), supplier_id, product_id));
  s().editing = false;
  h.settle();
  ASSERT_TRUE(h.click("+ New purchase bill"));
  ASSERT_TRUE(h.choose("pur_sup", kSupplier));
  ASSERT_TRUE(h.choose("pur_prod_0", kProduct));
  EXPECT_DOUBLE_EQ(s().form.items[0].unit_price, kRate);
}

TEST_F(PurchaseEditorTest, ASupplierOfAnotherStateTurnsTheBillToIgst) {
  other_state_supplier();
  start_new_bill();
  ASSERT_TRUE(h.choose("pur_prod_0", kProduct));
  EXPECT_TRUE(h.shows("CGST+SGST"));
  ASSERT_TRUE(h.choose("pur_sup", "Delhi Wires"));
  EXPECT_TRUE(h.shows("IGST"));
  EXPECT_FALSE(h.shows("CGST+SGST"));
  EXPECT_TRUE(s().form.inter_state);
  EXPECT_DOUBLE_EQ(s().form.igst_total, 45);
  EXPECT_DOUBLE_EQ(s().form.cgst_total, 0);
  EXPECT_TRUE(h.shows("Taxable ₹250.00  ·  Tax ₹45.00  ·  Grand ₹295.00"));
  ASSERT_TRUE(h.choose("pur_sup", kSupplier));
  EXPECT_TRUE(h.shows("CGST+SGST"));
  EXPECT_DOUBLE_EQ(s().form.cgst_total, 22.5);
  EXPECT_DOUBLE_EQ(s().form.igst_total, 0);
}

TEST_F(PurchaseEditorTest, TheOnlyLineStaysAndAnInvalidDateIsNotTaken) {
  start_new_bill();
  ASSERT_TRUE(h.click("Remove line"));
  EXPECT_EQ(s().form.items.size(), 1u);
  ASSERT_TRUE(h.type("pur_date", "2024-02-30"));
  EXPECT_EQ(ymd(s().form.bill_date), "2025-04-01");
  ASSERT_TRUE(h.type("pur_date", "2025-03-31"));
  EXPECT_EQ(ymd(s().form.bill_date), "2025-03-31");
}

TEST_F(PurchaseEditorTest, AStoredBillTakesAttachmentsInEveryStatus) {
  start_new_bill();
  EXPECT_TRUE(h.shows("Save the bill first, then attach supplier invoice scans, etc."));
  EXPECT_EQ(h.find(kAttach), nullptr);
  fill_goods_line(1);
  ASSERT_TRUE(h.click("Finalize"));
  EXPECT_TRUE(h.shows("No attachments yet."));

  const fs::path scan = h.env().root() / "picked" / "invoice-scan.pdf";
  fs::create_directories(scan.parent_path());
  write_file(scan, "supplier invoice");
  h.fakes().dialog_results.push_back(std::optional<fs::path>(scan));
  ASSERT_TRUE(h.click(kAttach));
  EXPECT_TRUE(h.shows("File attached."));
  ASSERT_EQ(s().attachments.size(), 1u);
  EXPECT_EQ(s().attachments[0].file_name, "invoice-scan.pdf");
  EXPECT_TRUE(h.shows("invoice-scan.pdf"));

  ASSERT_TRUE(h.click("Remove attachment"));
  EXPECT_TRUE(h.shows("Attachment removed."));
  EXPECT_TRUE(h.shows("No attachments yet."));
  EXPECT_TRUE(s().attachments.empty());
}

// Opening another bill shows only its own attachments.
TEST_F(PurchaseEditorTest, OpeningAnotherBillShowsOnlyItsAttachments) {
  const Id first = stored_bill(100, DocStatus::Draft);
  const Id second = stored_bill(200, DocStatus::Draft);
  const fs::path scan = h.env().root() / "picked" / "a.pdf";
  fs::create_directories(scan.parent_path());
  write_file(scan, "a");
  auto added = add_attachment(h.db(), "purchase", first, scan);
  ASSERT_TRUE(added) << added.error();
  start();
  open_purchase_bill(s(), h.db(), first);
  EXPECT_EQ(s().attachments.size(), 1u);
  open_purchase_bill(s(), h.db(), second);
  EXPECT_TRUE(s().attachments.empty());
}

}  // namespace
}  // namespace qv::test
