/*
 * Checks the delivery challan store against a fresh database from the header-store fixture:
 * numbering from the business row's counter, field round trips, status-only saves that never touch
 * stock, tolerant reading of raw stored text, newest-first search, and all-or-nothing saves and
 * deletes. The helpers build a challan, save it expecting success, and read back list order or the
 * counter. save_challan takes the record by reference and writes the assigned number, id, clamped
 * discount and computed line amounts back into it, so later checks read the caller's own object.
 */
#include "db/challans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header_store_fixture.h"

namespace qv::test {
namespace {

class ChallansTest : public HeaderStoreTest {
 protected:
  // Starts from DeliveryChallan::make() with a fixed customer name, so only the lines differ
  // between tests.
  DeliveryChallan challan(std::vector<LineItem> items) {
    DeliveryChallan c = DeliveryChallan::make();
    c.customer_name = "Asha Traders";
    c.items = std::move(items);
    return c;
  }
  // Returns 0 after a failed save so the test keeps running with the expectation already recorded.
  Id saved(DeliveryChallan& c) {
    auto id = save_challan(db, c);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Returns challan numbers in the order list_challans gives them, so tests can compare order and
  // filtering at once.
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_challans(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& c : *list) out.push_back(c.challan_no);
    }
    return out;
  }
  // Reads the next challan number held on business row 1; a save that issues a number moves it by
  // one.
  int64_t counter() { return count("SELECT next_dc_no FROM business WHERE id = 1"); }
};

TEST_F(ChallansTest, ANewChallanIsNumberedAndEveryFieldRoundTrips) {
  DeliveryChallan c = challan({line(goods, 2, 25), line(std::nullopt, 1, 50, "Packing")});
  c.challan_date = ymd_date(2025, 5, 2);
  c.customer_gstin = "27AAAAA0000A1Z5";
  c.customer_address = "1 Road";
  c.customer_state_code = "27";
  c.customer_state_name = "Maharashtra";
  c.place_of_supply = "27 - Maharashtra";
  c.notes = "fragile";
  c.vehicle_no = "MH12AB1234";
  c.transporter_name = "Swift Carriers";
  // An out-of-range header discount is clamped to 100 on save. The line's 20% discount still works
  // on its own amount: 2 x 25 = 50, less 20%, gives a taxable 40, and cgst 3.6 is 9% of that.
  c.discount_percent = 120;
  c.items[0].discount_percent = 20;
  const Id id = saved(c);
  EXPECT_EQ(c.challan_no, "DC-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_DOUBLE_EQ(c.discount_percent, 100);
  EXPECT_DOUBLE_EQ(c.items[0].taxable_amount, 40);
  EXPECT_DOUBLE_EQ(c.items[0].cgst, 3.6);

  auto back = get_challan(db, id);
  ASSERT_TRUE(back) << back.error();
  const DeliveryChallan& b = *back;
  EXPECT_EQ(b.challan_no, "DC-0001");
  EXPECT_EQ(b.challan_date, c.challan_date);
  EXPECT_EQ(b.customer_name, c.customer_name);
  EXPECT_EQ(b.customer_gstin, c.customer_gstin);
  EXPECT_EQ(b.customer_address, c.customer_address);
  EXPECT_EQ(b.customer_state_code, c.customer_state_code);
  EXPECT_EQ(b.customer_state_name, c.customer_state_name);
  EXPECT_EQ(b.place_of_supply, c.place_of_supply);
  EXPECT_FALSE(b.inter_state);
  EXPECT_EQ(b.notes, "fragile");
  EXPECT_EQ(b.vehicle_no, "MH12AB1234");
  EXPECT_EQ(b.transporter_name, "Swift Carriers");
  EXPECT_DOUBLE_EQ(b.discount_percent, 100);
  EXPECT_EQ(line_ids(b.items), line_ids(c.items));
  for (const auto& l : b.items) EXPECT_EQ(l.doc_id, id);

  // An update keeps the number.
  c.items.pop_back();
  // Saving an existing id keeps its number and counter and replaces the line set, so the popped
  // line's row is gone.
  saved(c);
  EXPECT_EQ(c.challan_no, "DC-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM challan_items"), 1);
}

TEST_F(ChallansTest, DispatchingOrDeliveringMovesNoStock) {
  DeliveryChallan c = challan({line(goods, 5), line(goods2, 1)});
  const auto stock = std::vector{rows("warehouse_stock"), rows("products")};
  // The same record is saved once per status, so each pass is an update that only changes the
  // status text.
  for (auto status : {ChallanStatus::Dispatched, ChallanStatus::Delivered, ChallanStatus::Converted,
                      ChallanStatus::Cancelled}) {
    SCOPED_TRACE(std::string(to_text(status)));
    c.status = status;
    saved(c);
    EXPECT_EQ(column("SELECT status FROM delivery_challans"), (std::vector<std::string>{std::string(to_text(status))}));
    EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), stock);
  }
  ASSERT_TRUE(delete_challan(db, c.id));
  EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), stock);
  EXPECT_EQ(count("SELECT COUNT(*) FROM delivery_challans"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM challan_items"), 0);
  // Deleting an id that does not exist still reports success.
  EXPECT_TRUE(delete_challan(db, 4242));
}

TEST_F(ChallansTest, StoredTextsReadByTheirRules) {
  // The raw row bypasses save_challan: a date not in year-month-day form and a status in the wrong
  // case. They read back as today and as Draft instead of failing.
  ASSERT_TRUE(db.execute("INSERT INTO delivery_challans (challan_no, challan_date, status) VALUES ('DC-9', "
                         "'02/05/2025', 'delivered')"));
  const Id id = db.last_insert_rowid();
  auto c = get_challan(db, id);
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->challan_date, today());
  EXPECT_EQ(c->status, ChallanStatus::Draft);
  EXPECT_TRUE(c->items.empty());

  ASSERT_TRUE(db.execute("UPDATE delivery_challans SET challan_date = '2025-05-02', status = 'Delivered'"));
  c = get_challan(db, id);
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->challan_date, ymd_date(2025, 5, 2));
  EXPECT_EQ(c->status, ChallanStatus::Delivered);

  auto none = get_challan(db, 4242);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Query returned no rows");
}

// Search matches challan number and customer name without regard to case but ignores the GSTIN.
// Listed challans carry their lines.
TEST_F(ChallansTest, ListsHighestIdFirstAndNeverSearchesTheGstin) {
  DeliveryChallan a = challan({line(goods, 1)});
  a.customer_gstin = "27ASHA";
  saved(a);
  DeliveryChallan b = challan({});
  b.customer_name = "Bharat Mills";
  saved(b);
  EXPECT_EQ(listed(""), (std::vector<std::string>{"DC-0002", "DC-0001"}));
  EXPECT_EQ(listed("BHARAT"), (std::vector<std::string>{"DC-0002"}));
  EXPECT_EQ(listed("dc-0001"), (std::vector<std::string>{"DC-0001"}));
  EXPECT_EQ(listed("27ASHA"), (std::vector<std::string>{}));
  auto list = list_challans(db, "");
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE((*list)[0].items.empty());
  EXPECT_EQ(line_ids((*list)[1].items), line_ids(a.items));
}

// A save that fails anywhere leaves the tables, the counter and the caller's record as they were.
TEST_F(ChallansTest, AFailedSaveOrDeleteChangesNothing) {
  DeliveryChallan stored = challan({line(goods, 1), line(goods2, 1)});
  saved(stored);
  // The cast picks the save_challan overload that takes a mutable record, which the shared helper
  // calls in each failure case.
  expect_failed_saves_change_nothing("delivery_challans", "challan_items", stored, challan({}),
                                     static_cast<Result<Id> (*)(Db&, DeliveryChallan&)>(save_challan),
                                     [](const DeliveryChallan& c) { return c.challan_no; });

  const auto before = snapshot("delivery_challans", "challan_items");
  // The trigger makes the header delete fail after any line delete, so an unchanged snapshot shows
  // the delete runs as one transaction.
  abort_on("DELETE ON delivery_challans");
  auto r = delete_challan(db, stored.id);
  stop_aborting();
  ASSERT_FALSE(r);
  EXPECT_EQ(snapshot("delivery_challans", "challan_items"), before);

  ASSERT_TRUE(delete_challan(db, stored.id));
  // stored still holds the deleted id, so this save must be refused instead of inserting it again,
  // and no lines may be written for it.
  auto gone = save_challan(db, stored);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "Delivery challan no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM challan_items"), 0);
}

}  // namespace
}  // namespace qv::test
