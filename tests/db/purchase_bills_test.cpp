/*
 * Checks how purchase bills are stored: a new bill takes its number from the purchase counter,
 * stock enters a godown only while a bill is Finalized, and a failed or refused save or delete
 * leaves the tables and the caller's bill as they were. It also covers the godown recorded on a
 * bill, refusal of a deleted supplier or godown, the listing order and search, the paid sums taken
 * from payment allocations, lenient reading of stored texts, and duplication. The tests build
 * bills with the helpers below and check the results through the fixture's count, qty, snapshot
 * and rows readers, with abort_on forcing a write to fail.
 */
#include "db/purchase_bills.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document_fixture.h"

namespace qv::test {
namespace {

class PurchaseBillsTest : public DocumentTest {
 protected:
  // Status defaults to Draft, so a bill moves no stock unless the test asks for Finalized.
  PurchaseBill bill(std::vector<LineItem> items, DocStatus status = DocStatus::Draft) {
    PurchaseBill b = PurchaseBill::make();
    b.supplier_name = "Deccan Metals";
    b.items = std::move(items);
    b.status = status;
    return b;
  }
  // The save writes the id, number and line ids back into b. A failure is recorded as a non-fatal
  // expectation and 0 is returned, so the test runs on.
  Id saved(PurchaseBill& b) {
    auto id = save_purchase_bill(db, b);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Goes around save_purchase_bill: the row takes no number from the counter, has no lines, and
  // every such bill shares one date. It suits the listing tests and a duplicate made from a bare
  // header.
  Id raw_bill(const std::string& number, const std::string& supplier = "", const std::string& gstin = "") {
    auto r = db.execute(
        "INSERT INTO purchase_bills (bill_no, bill_date, supplier_name, supplier_gstin) VALUES (?1, '2025-01-01', ?2, ?3)",
        number, supplier, gstin);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // Returns the bill numbers in the list's own order, or an empty vector after a recorded failure.
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_purchase_bills(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& b : *list) out.push_back(b.bill_no);
    }
    return out;
  }
};

// One line of 2 at 100 is 200 taxable; 18% adds 36, which gives the 236 grand total.
TEST_F(PurchaseBillsTest, ANewBillTakesThePurchaseSeries) {
  PurchaseBill b = bill({line(goods, 2, 100)});
  const Id id = saved(b);
  EXPECT_EQ(b.bill_no, "PUR-0001");
  // The purchase counter goes from 1 to 2 while the invoice counter stays at 1, so purchases keep
  // a series of their own.
  EXPECT_EQ(count("SELECT next_purchase_no FROM business"), 2);
  EXPECT_EQ(count("SELECT next_invoice_no FROM business"), 1);
  EXPECT_DOUBLE_EQ(b.grand_total, 236);
  auto back = get_purchase_bill(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->supplier_name, "Deccan Metals");
  EXPECT_EQ(back->bill_date, b.bill_date);
  EXPECT_DOUBLE_EQ(back->grand_total, 236);
  EXPECT_EQ(line_ids(back->items), line_ids(b.items));
  EXPECT_EQ(back->items[0].doc_id, id);
}

// The steps run in order on one bill, and each step checks the stock that remains. Only a
// Finalized bill holds its 10 goods. Saving it again unchanged does not add 10 more. Raising the
// line to 12 leaves 12, not 22. Draft, Cancelled and delete take the stock back out.
TEST_F(PurchaseBillsTest, StockFollowsTheStatusInwards) {
  PurchaseBill b = bill({line(goods, 10), line(service, 3), line(std::nullopt, 2)});
  struct Step {
    const char* what;
    std::function<void()> run;
    double expected;
  };
  const Step steps[] = {
      {"draft", [&] { saved(b); }, 0},
      {"finalize", [&] { b.status = DocStatus::Finalized; saved(b); }, 10},
      {"save again unchanged", [&] { saved(b); }, 10},
      {"reopen as draft", [&] { b.status = DocStatus::Draft; saved(b); }, 0},
      {"finalize again", [&] { b.status = DocStatus::Finalized; saved(b); }, 10},
      {"change 10 to 12", [&] { b.items[0].quantity = 12; saved(b); }, 12},
      {"cancel", [&] { b.status = DocStatus::Cancelled; saved(b); }, 0},
      {"finalize once more", [&] { b.status = DocStatus::Finalized; saved(b); }, 12},
      {"delete", [&] { ASSERT_TRUE(delete_purchase_bill(db, b.id)); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_DOUBLE_EQ(qty(goods), s.expected);
    // The service line, like the line with no product, never gets a warehouse_stock row at any
    // step.
    EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id = " + std::to_string(service)), 0);
  }
  // The delete removed the lines as well, and deleting an id with no row still succeeds.
  EXPECT_EQ(count("SELECT COUNT(*) FROM purchase_items"), 0);
  EXPECT_TRUE(delete_purchase_bill(db, 9999));
}

// A finalized bill saved with no godown records the main one. After a second godown is made with
// the flag set, deleting the bill takes its stock out of the recorded godown, and the new godown
// gains nothing. A later draft takes the new godown.
TEST_F(PurchaseBillsTest, FinalizingRecordsTheGodownTheGoodsEntered) {
  PurchaseBill b = bill({line(goods, 10)}, DocStatus::Finalized);
  saved(b);
  EXPECT_EQ(b.warehouse_id, main_wh);
  // count serves as a one-value reader here: the single bill's warehouse_id.
  EXPECT_EQ(count("SELECT warehouse_id FROM purchase_bills"), main_wh);
  const Id other = warehouse("Annexe", true);
  ASSERT_TRUE(delete_purchase_bill(db, b.id));
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  EXPECT_DOUBLE_EQ(qty(goods, other), 0);

  PurchaseBill draft = bill({line(goods, 1)});
  saved(draft);
  EXPECT_EQ(draft.warehouse_id, other);
  EXPECT_EQ(count("SELECT warehouse_id FROM purchase_bills"), other);
}

// Each case makes the named table event raise "forced failure" when its condition holds. Two cases
// save a new three-line bill. Three cases edit the stored bill, raising its second line from 5 to
// 8. In every case the save must leave the tables, and the bill's id, number, godown and line ids,
// unchanged.
TEST_F(PurchaseBillsTest, AFailedSaveChangesNothing) {
  PurchaseBill stored = bill({line(goods, 5), line(goods2, 5)}, DocStatus::Finalized);
  saved(stored);
  struct Case {
    const char* what;
    bool update;
    const char* event;
    std::string when;
  };
  const Case cases[] = {
      {"third line insert", false, "INSERT ON purchase_items",
       "(SELECT COUNT(*) FROM purchase_items WHERE purchase_id = NEW.purchase_id) = 2"},
      {"second line's product total", false, "UPDATE ON products", "NEW.id = " + std::to_string(goods2)},
      {"header update", true, "UPDATE ON purchase_bills", "1"},
      {"line rewrite", true, "DELETE ON purchase_items", "1"},
      {"stock of the edited bill", true, "UPDATE ON products", "NEW.id = " + std::to_string(goods2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = snapshot("purchase_bills", "purchase_items");
    // The new bill has three lines, so the "third line insert" condition sees two rows already
    // written for it.
    PurchaseBill b = c.update ? stored : bill({line(goods, 1), line(goods2, 2), line(goods, 3)}, DocStatus::Finalized);
    if (c.update) b.items[1].quantity = 8;
    const PurchaseBill original = b;
    abort_on(c.event, c.when);
    auto r = save_purchase_bill(db, b);
    // The forced failure is switched off before the asserts, so an early return cannot leave it in
    // place for the next case.
    stop_aborting();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "forced failure");
    EXPECT_EQ(snapshot("purchase_bills", "purchase_items"), before);
    EXPECT_EQ(b.id, original.id);
    EXPECT_EQ(b.bill_no, original.bill_no);
    EXPECT_EQ(b.warehouse_id, original.warehouse_id);
    EXPECT_EQ(line_ids(b.items), line_ids(original.items));
  }
  // goods2 still holds the stored bill's 5, not the 8 of the failed edits or the 2 of the failed
  // new bill.
  EXPECT_DOUBLE_EQ(qty(goods2), 5);
}

// First an update of an id with no row is refused. Then a non-numeric grand_total makes the stored
// bill unreadable, and both a save back to Draft and a delete fail before they write anything, so
// the 10 goods stay in stock.
TEST_F(PurchaseBillsTest, UpdatesOfAMissingOrUnreadableBillWriteNothing) {
  PurchaseBill b = bill({line(goods, 10)}, DocStatus::Finalized);
  saved(b);
  PurchaseBill ghost = b;
  ghost.id = 4242;
  auto r = save_purchase_bill(db, ghost);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Purchase bill no longer exists.");

  ASSERT_TRUE(db.execute("UPDATE purchase_bills SET grand_total = 'lots'"));
  const auto before = snapshot("purchase_bills", "purchase_items");
  b.status = DocStatus::Draft;
  EXPECT_FALSE(save_purchase_bill(db, b));
  EXPECT_FALSE(delete_purchase_bill(db, b.id));
  EXPECT_EQ(snapshot("purchase_bills", "purchase_items"), before);
  EXPECT_DOUBLE_EQ(qty(goods), 10);
}

// A supplier or godown deleted while the bill was being filled is named before anything is
// written, instead of a bare foreign-key failure halfway through; a Draft may still wait in a
// deleted godown, since it moves nothing.
TEST_F(PurchaseBillsTest, ASupplierOrGodownGoneIsRefusedBeforeAnythingIsWritten) {
  auto r = db.execute("INSERT INTO suppliers (name) VALUES ('Deccan Metals')");
  ASSERT_TRUE(r) << r.error();
  const Id supplier = db.last_insert_rowid();
  const Id annex = warehouse("Annex");
  struct Case {
    const char* what;
    bool supplier_gone;
    bool godown_gone;
    DocStatus status;
    const char* error;  // null: saved
  };
  const Case cases[] = {
      {"finalize, supplier gone", true, false, DocStatus::Finalized, kBillSupplierGone},
      {"draft, supplier gone", true, false, DocStatus::Draft, kBillSupplierGone},
      {"finalize, godown gone", false, true, DocStatus::Finalized, kBillGodownGone},
      {"draft, godown gone", false, true, DocStatus::Draft, nullptr},
      {"finalize, both there", false, false, DocStatus::Finalized, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PurchaseBill b = bill({line(goods, 3)}, c.status);
    // Adding 100 to an id points it at a row that does not exist.
    b.supplier_id = c.supplier_gone ? supplier + 100 : supplier;
    b.warehouse_id = c.godown_gone ? annex + 100 : annex;
    const auto before = snapshot("purchase_bills", "purchase_items");
    auto saved_id = save_purchase_bill(db, b);
    // A null refusal means this case must save.
    if (!c.error) {
      EXPECT_TRUE(saved_id) << saved_id.error();
      continue;
    }
    ASSERT_FALSE(saved_id);
    EXPECT_EQ(saved_id.error(), c.error);
    EXPECT_EQ(snapshot("purchase_bills", "purchase_items"), before);
    // The refused bill gets no id and no number, so nothing was taken from the counter.
    EXPECT_EQ(b.id, 0);
    EXPECT_EQ(b.bill_no, "");
  }
}

// A payment set against a deleted bill would count against nothing: the delete is refused.
TEST_F(PurchaseBillsTest, ABillWithAllocationsIsNotDeleted) {
  // An allocation of 25 against this bill blocks the delete. The 9 booked under the invoice kind,
  // on another id, is left in place, and the delete succeeds once only the purchase allocations
  // are gone, taking the 4 units back out.
  PurchaseBill b = bill({line(goods, 4)}, DocStatus::Finalized);
  saved(b);
  allocate("purchase", b.id, 25);
  allocate("invoice", b.id + 100, 9);
  const auto before = snapshot("purchase_bills", "purchase_items");
  auto refused = delete_purchase_bill(db, b.id);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Remove its payment allocations first.");
  EXPECT_EQ(snapshot("purchase_bills", "purchase_items"), before);
  EXPECT_DOUBLE_EQ(qty(goods), 4);

  ASSERT_TRUE(db.execute("DELETE FROM payment_allocations WHERE doc_kind = 'purchase'"));
  ASSERT_TRUE(delete_purchase_bill(db, b.id));
  EXPECT_DOUBLE_EQ(qty(goods), 0);
}

// The three raw bills share one date and come back in reverse order of insertion. The search
// ignores case and matches the supplier name ("deccan"), the GSTIN ("19e") and the number ("old").
TEST_F(PurchaseBillsTest, ListOrderSearchAndPaid) {
  const Id a = raw_bill("PUR-0099", "Deccan Metals", "27DDDDD");
  const Id b = raw_bill("PUR-0100", "Eastern Wires", "19EEEEE");
  raw_bill("OLD-0100", "Farooq & Sons", "");
  allocate("purchase", a, 40);
  allocate("purchase", a, 2.5);
  allocate("invoice", b, 99);
  EXPECT_EQ(listed(""), (std::vector<std::string>{"OLD-0100", "PUR-0100", "PUR-0099"}));
  EXPECT_EQ(listed("deccan"), (std::vector<std::string>{"PUR-0099"}));
  EXPECT_EQ(listed("19e"), (std::vector<std::string>{"PUR-0100"}));
  EXPECT_EQ(listed("old"), (std::vector<std::string>{"OLD-0100"}));

  auto list = list_purchase_bills(db, "");
  ASSERT_TRUE(list);
  // Entry 2 is PUR-0099: its two allocations add up to 40 + 2.5 = 42.5. The 99 booked as an
  // invoice against PUR-0100's id is not counted, so PUR-0100 shows 0 paid.
  EXPECT_DOUBLE_EQ((*list)[2].paid, 42.5);
  EXPECT_DOUBLE_EQ((*list)[1].paid, 0);
  auto got = get_purchase_bill(db, a);
  ASSERT_TRUE(got);
  EXPECT_DOUBLE_EQ(got->paid, 42.5);
  EXPECT_EQ(got->supplier_gstin, "27DDDDD");
}

// A date not in year-month-day form reads as today, and a non-numeric godown reads as 0. A
// non-numeric tax total, however, fails the whole read with an error that names the column.
TEST_F(PurchaseBillsTest, StoredTextsReadByTheirRules) {
  const Id id = raw_bill("PUR-0001");
  ASSERT_TRUE(db.execute("UPDATE purchase_bills SET bill_date = '01-02-2025', warehouse_id = 'x'"));
  auto b = get_purchase_bill(db, id);
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(b->bill_date, today());
  EXPECT_EQ(b->warehouse_id, 0);
  ASSERT_TRUE(db.execute("UPDATE purchase_bills SET bill_date = '2025-02-01', cgst_total = 'nil'"));
  auto bad = get_purchase_bill(db, id);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("cgst_total"), std::string::npos) << bad.error();
  EXPECT_EQ(get_purchase_bill(db, 4242).error(), "Query returned no rows");
}

// The copy of a finalized bill is a Draft dated today, numbered PUR-0002, with the GSTIN kept and
// new line ids. Because it is a draft, stock stays at 10.
TEST_F(PurchaseBillsTest, ADuplicateIsADraftDatedTodayWithTheNextNumber) {
  PurchaseBill b = bill({line(goods, 10)}, DocStatus::Finalized);
  b.bill_date = ymd_date(2025, 5, 2);
  b.supplier_gstin = "27DDDDD";
  saved(b);
  auto copy_id = duplicate_purchase_bill(db, b.id);
  ASSERT_TRUE(copy_id) << copy_id.error();
  auto copy = get_purchase_bill(db, *copy_id);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->bill_no, "PUR-0002");
  EXPECT_EQ(copy->status, DocStatus::Draft);
  EXPECT_EQ(copy->bill_date, today());
  EXPECT_EQ(copy->supplier_gstin, "27DDDDD");
  ASSERT_EQ(copy->items.size(), 1u);
  EXPECT_NE(copy->items[0].id, b.items[0].id);
  EXPECT_DOUBLE_EQ(qty(goods), 10);

  // A bill with no lines comes out with one line whose unit is "Nos".
  auto bare = duplicate_purchase_bill(db, raw_bill("PUR-0900"));
  ASSERT_TRUE(bare) << bare.error();
  auto lines = get_purchase_items(db, *bare);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].unit, "Nos");
}

}  // namespace
}  // namespace qv::test
