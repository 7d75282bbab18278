/*
 * Checks how purchase orders are stored: line amounts are recomputed with the tax split into CGST
 * and SGST, discounts are held between 0 and 100, new orders are numbered from next_po_no, and an
 * update keeps its number but rewrites its lines. No status and no delete of an order moves stock.
 * The tests also cover the listing order and search, lenient reading of stored texts, and refusals
 * that leave everything unchanged: a failed save, a deleted order and a number already in use. The
 * save tests build orders with order and saved, and read the counter with counter.
 */
#include "db/purchase_orders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header_store_fixture.h"

namespace qv::test {
namespace {

class PurchaseOrdersTest : public HeaderStoreTest {
 protected:
  PurchaseOrder order(std::vector<LineItem> items) {
    PurchaseOrder o = PurchaseOrder::make();
    o.supplier_name = "Kiran Steel";
    o.items = std::move(items);
    return o;
  }
  Id saved(PurchaseOrder& o) {
    auto id = save_purchase_order(db, o);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_purchase_orders(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& o : *list) out.push_back(o.po_no);
    }
    return out;
  }
  // Reads the next order number kept on the business row with id 1.
  int64_t counter() { return count("SELECT next_po_no FROM business WHERE id = 1"); }
};

// An order has no inter-state flag: the tax is always split, whatever the supplier's state.
TEST_F(PurchaseOrdersTest, LinesAreAlwaysSplitIntoCentralAndStateTax) {
  // The same split holds for a supplier in state 27, in state 29 and with no state code.
  for (const char* state : {"27", "29", ""}) {
    SCOPED_TRACE(state);
    LineItem l = line(goods, 2, 25);
    l.discount_percent = 20;
    l.gst_rate = 18;
    PurchaseOrder o = order({l});
    o.supplier_state_code = state;
    saved(o);
    auto back = get_purchase_order(db, o.id);
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->items.size(), 1u);
    // The save recomputes the amounts in the caller's order as well as in the stored lines. Two
    // units at 25 is 50; the 20% discount leaves 40; 18% tax is 7.2, split 3.6 and 3.6, which
    // gives 47.2.
    for (const LineItem& got : {o.items[0], back->items[0]}) {
      EXPECT_DOUBLE_EQ(got.taxable_amount, 40);
      EXPECT_DOUBLE_EQ(got.cgst, 3.6);
      EXPECT_DOUBLE_EQ(got.sgst, 3.6);
      EXPECT_DOUBLE_EQ(got.igst, 0);
      EXPECT_DOUBLE_EQ(got.line_total, 47.2);
    }
  }
}

TEST_F(PurchaseOrdersTest, LineDiscountsAreStoredWithinNoneAndAll) {
  struct Case {
    double typed;
    double stored;
  };
  // A typed discount of 150 or 120 is stored as 100, -5 as 0, and 12.5 unchanged.
  for (const Case c : {Case{150, 100}, Case{120, 100}, Case{-5, 0}, Case{12.5, 12.5}}) {
    SCOPED_TRACE(c.typed);
    LineItem l = line(goods, 1, 100);
    l.discount_percent = c.typed;
    PurchaseOrder o = order({l});
    saved(o);
    EXPECT_DOUBLE_EQ(o.items[0].discount_percent, c.stored);
    auto back = get_purchase_order(db, o.id);
    ASSERT_TRUE(back) << back.error();
    EXPECT_DOUBLE_EQ(back->items[0].discount_percent, c.stored);
  }
}

TEST_F(PurchaseOrdersTest, ANewOrderIsNumberedAndAnUpdateKeepsItsNumber) {
  PurchaseOrder o = order({line(goods, 1), line(goods2, 2)});
  // Unlike a purchase bill, an order saved with no godown keeps 0 and is not given the main one.
  o.warehouse_id = 0;
  const Id id = saved(o);
  EXPECT_EQ(o.id, id);
  EXPECT_EQ(o.po_no, "PO-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_EQ(o.warehouse_id, 0);
  EXPECT_EQ(count("SELECT warehouse_id FROM purchase_orders"), 0);

  // The update keeps PO-0001 and leaves the counter at 2, but it deletes and rewrites the lines,
  // so the kept line gets a new id and only one row remains.
  const auto first_ids = line_ids(o.items);
  o.items.pop_back();
  o.status = PurchaseOrderStatus::Confirmed;
  o.notes = "urgent";
  saved(o);
  EXPECT_EQ(o.po_no, "PO-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_NE(o.items[0].id, first_ids[0]);
  EXPECT_EQ(count("SELECT COUNT(*) FROM po_items"), 1);

  auto back = get_purchase_order(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->status, PurchaseOrderStatus::Confirmed);
  EXPECT_EQ(back->notes, "urgent");
  EXPECT_EQ(back->supplier_name, "Kiran Steel");
  EXPECT_EQ(back->po_date, today());
  EXPECT_EQ(line_ids(back->items), line_ids(o.items));
}

// The same order is saved in each of the four statuses and then deleted, with the stock tables
// compared every time. Deleting an id with no row also succeeds.
TEST_F(PurchaseOrdersTest, NoStatusAndNoDeleteMovesStock) {
  PurchaseOrder o = order({line(goods, 5)});
  const auto before = std::vector{rows("warehouse_stock"), rows("products")};
  for (auto status : {PurchaseOrderStatus::Draft, PurchaseOrderStatus::Confirmed, PurchaseOrderStatus::Closed,
                      PurchaseOrderStatus::Cancelled}) {
    o.status = status;
    saved(o);
    EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), before);
  }
  ASSERT_TRUE(delete_purchase_order(db, o.id));
  EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_orders"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM po_items"), 0);
  EXPECT_TRUE(delete_purchase_order(db, 4242));
}

TEST_F(PurchaseOrdersTest, ListsNewestDateFirstAndSearchesNumberAndSupplier) {
  struct Row {
    const char* number;
    const char* date;
    const char* supplier;
    const char* gstin;
  };
  for (const Row& r : {Row{"PO-0001", "2024-02-15", "Kiran Steel", "27KIRAN"},
                       Row{"PO-0002", "2024-03-01", "Meera Paints", "29MEERA"},
                       Row{"PO-0003", "2024-02-15", "Kiran Steel", ""}}) {
    ASSERT_TRUE(db.execute("INSERT INTO purchase_orders (po_no, po_date, supplier_name, supplier_gstin) "
                           "VALUES (?1, ?2, ?3, ?4)",
                           r.number, r.date, r.supplier, r.gstin));
  }
  // PO-0002 has the latest date, so it comes first. PO-0003 and PO-0001 share a date, and the one
  // inserted later comes first.
  EXPECT_EQ(listed(""), (std::vector<std::string>{"PO-0002", "PO-0003", "PO-0001"}));
  EXPECT_EQ(listed("kiran"), (std::vector<std::string>{"PO-0003", "PO-0001"}));
  EXPECT_EQ(listed("po-0002"), (std::vector<std::string>{"PO-0002"}));
  // The GSTIN is not searched, while the number and the supplier name are, without regard to case.
  EXPECT_EQ(listed("29MEERA"), (std::vector<std::string>{}));
  // The underscore acts as a wildcard here, so the pattern matches all three numbers.
  EXPECT_EQ(listed("PO-000_"), (std::vector<std::string>{"PO-0002", "PO-0003", "PO-0001"}));
  auto list = list_purchase_orders(db, "");
  ASSERT_TRUE(list) << list.error();
  // Listed orders carry no lines.
  EXPECT_TRUE((*list)[0].items.empty());
}

// A slash date reads as today, the lowercase 'confirmed' is not recognised and reads as Draft, the
// text godown reads as 0, and a missing supplier id reads as empty. After the update, the exact
// 'Closed' and the number 7 read back as stored.
TEST_F(PurchaseOrdersTest, StoredTextsReadByTheirRules) {
  ASSERT_TRUE(db.execute("INSERT INTO purchase_orders (po_no, po_date, status, warehouse_id) "
                         "VALUES ('PO-9', '15/02/2024', 'confirmed', 'main')"));
  const Id id = db.last_insert_rowid();
  auto o = get_purchase_order(db, id);
  ASSERT_TRUE(o) << o.error();
  EXPECT_EQ(o->po_date, today());
  EXPECT_EQ(o->status, PurchaseOrderStatus::Draft);
  EXPECT_EQ(o->warehouse_id, 0);
  EXPECT_FALSE(o->supplier_id);

  ASSERT_TRUE(db.execute("UPDATE purchase_orders SET status = 'Closed', supplier_id = 7"));
  o = get_purchase_order(db, id);
  ASSERT_TRUE(o) << o.error();
  EXPECT_EQ(o->status, PurchaseOrderStatus::Closed);
  EXPECT_EQ(o->supplier_id, 7);

  auto none = get_purchase_order(db, 4242);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Query returned no rows");
}

// A save that fails anywhere leaves the tables, the counter and the caller's record as they were.
TEST_F(PurchaseOrdersTest, AFailedSaveChangesNothing) {
  PurchaseOrder stored = order({line(goods, 1), line(goods2, 1)});
  saved(stored);
  // The shared helper forces failures against both the stored two-line order and an empty new one,
  // comparing the tables and the po_no before and after.
  expect_failed_saves_change_nothing("purchase_orders", "po_items", stored, order({}),
                                     static_cast<Result<Id> (*)(Db&, PurchaseOrder&)>(save_purchase_order),
                                     [](const PurchaseOrder& o) { return o.po_no; });
}

// Saving the form of a deleted order is refused, and it creates no header row and no lines.
TEST_F(PurchaseOrdersTest, SavingAnOrderThatWasDeletedIsRefused) {
  PurchaseOrder o = order({line(goods, 1)});
  saved(o);
  ASSERT_TRUE(delete_purchase_order(db, o.id));
  auto r = save_purchase_order(db, o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Purchase order no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_orders"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM po_items"), 0);
}

// Taking a number held by another order is refused, with an error that names the number, before
// any row changes.
TEST_F(PurchaseOrdersTest, ANumberAlreadyTakenIsRefusedByName) {
  PurchaseOrder a = order({line(goods, 1)});
  saved(a);
  PurchaseOrder b = order({line(goods, 1)});
  saved(b);
  const auto before = snapshot("purchase_orders", "po_items");
  b.po_no = a.po_no;
  auto r = save_purchase_order(db, b);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Number " + a.po_no + " is already used.");
  EXPECT_EQ(snapshot("purchase_orders", "po_items"), before);
}

}  // namespace
}  // namespace qv::test
