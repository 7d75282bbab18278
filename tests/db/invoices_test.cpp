/*
 * Tests the invoice store: saving, reading, listing, searching, deleting and duplicating invoices,
 * and how stock follows their status. Records are built with invoice() and saved with saved(), on
 * top of DocumentTest's database, products (goods, goods2, service), main godown and helpers.
 * raw_invoice() writes rows by SQL instead, for the listing and reading rules. The checks read the
 * stored rows, stock through qty(), the counter in business and the caller's record. The failure
 * tests make one chosen statement fail with "forced failure" and compare a snapshot of the invoice
 * tables taken before the save.
 */
#include "db/invoices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/products.h"
#include "document_fixture.h"

namespace qv::test {
namespace {

// Adds record builders and readers to DocumentTest; every helper works on the fixture's one
// database.
class InvoicesTest : public DocumentTest {
 protected:
  // Builds an unsaved record from Invoice::make() with a fixed customer; the Draft default moves
  // no stock unless a test asks for another status.
  Invoice invoice(std::vector<LineItem> items, DocStatus status = DocStatus::Draft) {
    Invoice inv = Invoice::make();
    inv.customer_name = "Asha Traders";
    inv.items = std::move(items);
    inv.status = status;
    return inv;
  }
  // A failed save marks the test failed but still returns 0, so the test goes on; a successful
  // save also writes the id, number and line ids back into inv.
  Id saved(Invoice& inv) {
    auto id = save_invoice(db, inv);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Skips save_invoice: no numbering, no counter step, no lines, no recalculated totals, and a
  // fixed date, so the rows hold exactly the given texts.
  Id raw_invoice(const std::string& number, const std::string& customer = "", const std::string& gstin = "") {
    auto r = db.execute(
        "INSERT INTO invoices (invoice_no, invoice_date, customer_name, customer_gstin) VALUES (?1, '2025-01-01', ?2, ?3)",
        number, customer, gstin);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // Gives the invoice numbers in the order list_invoices returns them; on failure it records the
  // error and gives an empty list.
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_invoices(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& inv : *list) out.push_back(inv.invoice_no);
    }
    return out;
  }
  // The counter holds the next number to hand out, not the last one used.
  int64_t counter() { return count("SELECT next_invoice_no FROM business WHERE id = 1"); }
};

TEST_F(InvoicesTest, ANewInvoiceIsNumberedRecalculatedAndStored) {
  Invoice inv = invoice({line(goods, 2, 100), line(std::nullopt, 1, 50, "Freight")});
  // 295 is the 250 of the lines (2 × 100 + 1 × 50) with 18 % tax, not the 12345 that was set.
  inv.grand_total = 12345;  // whatever the form held, the stored totals are recalculated
  const Id id = saved(inv);
  EXPECT_EQ(inv.id, id);
  EXPECT_EQ(inv.invoice_no, "INV-0001");
  // The first save used INV-0001, so the counter now stands at 2.
  EXPECT_EQ(counter(), 2);
  EXPECT_DOUBLE_EQ(inv.grand_total, 295);
  for (const auto& l : inv.items) {
    EXPECT_GT(l.id, 0);
    EXPECT_EQ(l.doc_id, id);
  }

  auto back = get_invoice(db, id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->invoice_no, "INV-0001");
  EXPECT_EQ(back->customer_name, "Asha Traders");
  EXPECT_EQ(back->invoice_date, inv.invoice_date);
  EXPECT_EQ(back->due_date, inv.due_date);
  EXPECT_EQ(back->payment_terms, "Net 30");
  EXPECT_DOUBLE_EQ(back->grand_total, 295);
  // The lines read back in their stored order, with the same ids the save wrote into the caller's
  // record.
  EXPECT_EQ(line_ids(back->items), line_ids(inv.items));

  Invoice second = invoice({line(goods, 1)});
  saved(second);
  EXPECT_EQ(second.invoice_no, "INV-0002");
  EXPECT_EQ(counter(), 3);
}

TEST_F(InvoicesTest, AnUpdateNeverRenumbersAndReplacesTheLines) {
  Invoice inv = invoice({line(goods, 1), line(goods2, 1)});
  saved(inv);
  const auto first_ids = line_ids(inv.items);
  inv.items.pop_back();
  inv.notes = "second";
  saved(inv);
  EXPECT_EQ(inv.invoice_no, "INV-0001");
  EXPECT_EQ(counter(), 2);
  // The kept line has a new id: an update deletes the old lines and inserts the form's again.
  EXPECT_NE(inv.items[0].id, first_ids[0]);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
}

// Each step's expected value is the stock of goods in the default godown after that step. Only a
// Finalized invoice takes stock. The service line and the line without a product never move any.
TEST_F(InvoicesTest, StockFollowsTheStatus) {
  Invoice inv = invoice({line(goods, 10), line(service, 3), line(std::nullopt, 2)});
  struct Step {
    const char* what;
    std::function<void()> run;
    double expected;
  };
  // Editing a finalized invoice from 10 to 4 undoes the old effect before applying the new one, so
  // stock ends at -4, not -14. Cancelling restores stock just as a return to Draft does.
  const Step steps[] = {
      {"draft", [&] { saved(inv); }, 0},
      {"finalize", [&] { inv.status = DocStatus::Finalized; saved(inv); }, -10},
      {"save again unchanged", [&] { saved(inv); }, -10},
      {"reopen as draft", [&] { inv.status = DocStatus::Draft; saved(inv); }, 0},
      {"finalize again", [&] { inv.status = DocStatus::Finalized; saved(inv); }, -10},
      {"change 10 to 4", [&] { inv.items[0].quantity = 4; saved(inv); }, -4},
      {"cancel", [&] { inv.status = DocStatus::Cancelled; saved(inv); }, 0},
      {"finalize once more", [&] { inv.status = DocStatus::Finalized; saved(inv); }, -4},
      {"delete", [&] { ASSERT_TRUE(delete_invoice(db, inv.id)); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_DOUBLE_EQ(qty(goods), s.expected);
    // At no step does the service product get a stock row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id = " + std::to_string(service)), 0);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items"), 0);
  // The product's own stock_qty follows the same moves as its godown rows and ends back at 0.
  EXPECT_DOUBLE_EQ(*db.query_real("SELECT stock_qty FROM products WHERE id = ?1", goods), 0);
}

TEST_F(InvoicesTest, DeletingADraftMovesNothingAndAnUnknownIdIsNoError) {
  Invoice inv = invoice({line(goods, 10)});
  saved(inv);
  ASSERT_TRUE(delete_invoice(db, inv.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock"), 0);
  // Deleting an id that was never stored succeeds and changes nothing.
  EXPECT_TRUE(delete_invoice(db, 9999));
}

// Finalizing without a chosen godown records the default one, so the goods come back to the
// godown they left even after the default changed. Rows stored with 0 keep meaning "default".
TEST_F(InvoicesTest, FinalizingRecordsTheGodownTheGoodsLeft) {
  Invoice inv = invoice({line(goods, 10)}, DocStatus::Finalized);
  inv.warehouse_id = 0;
  saved(inv);
  // The default godown replaces 0 both in the caller's record and in the stored row.
  EXPECT_EQ(inv.warehouse_id, main_wh);
  EXPECT_EQ(count("SELECT warehouse_id FROM invoices"), main_wh);
  EXPECT_DOUBLE_EQ(qty(goods), -10);

  const Id other = warehouse("Annexe", true);
  inv.status = DocStatus::Draft;
  // Back to Draft, the goods return to main_wh, where they left, and not to the newly added
  // Annexe.
  saved(inv);
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  EXPECT_DOUBLE_EQ(qty(goods, other), 0);

  // A row finalized by an older release with warehouse 0 is undone in today's default.
  inv.status = DocStatus::Finalized;
  inv.warehouse_id = other;
  saved(inv);
  ASSERT_TRUE(db.execute("UPDATE invoices SET warehouse_id = 0"));
  ASSERT_TRUE(delete_invoice(db, inv.id));
  EXPECT_DOUBLE_EQ(qty(goods, other), 0);
}

TEST_F(InvoicesTest, ADraftWithoutGodownStoresTheDefaultOne) {
  Invoice inv = invoice({line(goods, 1)});
  inv.warehouse_id = 0;
  saved(inv);
  EXPECT_EQ(inv.warehouse_id, main_wh);
  EXPECT_EQ(count("SELECT warehouse_id FROM invoices"), main_wh);
}

// A finalized invoice takes stock only from the godown it names.
TEST_F(InvoicesTest, AChosenGodownIsTheOneThatMoves) {
  const Id other = warehouse("Annexe");
  Invoice inv = invoice({line(goods, 3)}, DocStatus::Finalized);
  inv.warehouse_id = other;
  saved(inv);
  EXPECT_DOUBLE_EQ(qty(goods, other), -3);
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  // Moving a Finalized invoice to another godown returns the goods to the first one.
  inv.warehouse_id = main_wh;
  saved(inv);
  EXPECT_DOUBLE_EQ(qty(goods, other), 0);
  EXPECT_DOUBLE_EQ(qty(goods), -3);
}

// A save that fails anywhere leaves every table and the caller's record as they were.
TEST_F(InvoicesTest, AFailedNewSaveChangesNothing) {
  // Each case fails one statement of a save that would write three lines and move stock for goods
  // and goods2. The when-clause picks the row that fails: the third line once two exist, or the
  // second line's stock row or product total. Every write that came before it must roll back.
  struct Case {
    const char* what;
    const char* event;
    std::string when;
  };
  const Case cases[] = {
      {"third line insert", "INSERT ON invoice_items",
       "(SELECT COUNT(*) FROM invoice_items WHERE invoice_id = NEW.invoice_id) = 2"},
      {"second line's stock row", "INSERT ON warehouse_stock", "NEW.product_id = " + std::to_string(goods2)},
      {"second line's product total", "UPDATE ON products", "NEW.id = " + std::to_string(goods2)},
      {"header insert", "INSERT ON invoices", "1"},
      {"counter", "UPDATE ON business", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case takes its own snapshot, so it also checks that the previous case's rollback left
    // nothing behind.
    const auto before = snapshot("invoices", "invoice_items");
    Invoice inv = invoice({line(goods, 1), line(goods2, 2), line(goods, 3)}, DocStatus::Finalized);
    inv.warehouse_id = 0;
    const Invoice original = inv;
    abort_on(c.event, c.when);
    auto r = save_invoice(db, inv);
    stop_aborting();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "forced failure");
    EXPECT_EQ(snapshot("invoices", "invoice_items"), before);
    // The id stays 0, so a retry of the same record inserts instead of trying to update a row that
    // was never written.
    EXPECT_EQ(inv.id, 0);
    EXPECT_EQ(inv.invoice_no, original.invoice_no);
    EXPECT_EQ(inv.warehouse_id, 0);
    EXPECT_EQ(line_ids(inv.items), line_ids(original.items));
  }
  // The same record then saves as the first invoice.
  Invoice inv = invoice({line(goods, 1)});
  saved(inv);
  // None of the failed saves used up a number, because the counter step rolled back each time.
  EXPECT_EQ(inv.invoice_no, "INV-0001");
}

// The update has to undo -5 and -5 before applying -2 and -7. Goods2's stock write fails, and the
// stock checks show that goods' earlier undo rolled back too.
TEST_F(InvoicesTest, AFailedUpdateOfAFinalizedInvoiceChangesNothing) {
  Invoice inv = invoice({line(goods, 5), line(goods2, 5)}, DocStatus::Finalized);
  saved(inv);
  const auto before = snapshot("invoices", "invoice_items");
  inv.items[0].quantity = 2;
  inv.items[1].quantity = 7;
  const Invoice edited = inv;
  abort_on("INSERT ON warehouse_stock", "NEW.product_id = " + std::to_string(goods2));
  // Both products already have rows, so the upsert updates; fail that too.
  ASSERT_TRUE(db.exec_batch("CREATE TEMP TRIGGER qv_fail_upd BEFORE UPDATE ON warehouse_stock WHEN NEW.product_id = " +
                            std::to_string(goods2) + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END;"));
  auto r = save_invoice(db, inv);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "forced failure");
  EXPECT_EQ(snapshot("invoices", "invoice_items"), before);
  EXPECT_EQ(line_ids(inv.items), line_ids(edited.items));
  EXPECT_DOUBLE_EQ(qty(goods), -5);
  EXPECT_DOUBLE_EQ(qty(goods2), -5);
}

// A nonzero id is always taken as an update. An id whose row is gone, or never existed (4242), is
// refused and never inserted under that id.
TEST_F(InvoicesTest, SavingAnInvoiceThatWasDeletedFailsAndWritesNothing) {
  Invoice inv = invoice({line(goods, 1)}, DocStatus::Finalized);
  saved(inv);
  ASSERT_TRUE(delete_invoice(db, inv.id));
  const auto before = snapshot("invoices", "invoice_items");
  auto r = save_invoice(db, inv);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Invoice no longer exists.");
  EXPECT_EQ(snapshot("invoices", "invoice_items"), before);

  Invoice empty = invoice({});
  empty.id = 4242;
  auto e = save_invoice(db, empty);
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error(), "Invoice no longer exists.");
}

// A stored copy that cannot be read would leave its stock effect in place: stop first.
TEST_F(InvoicesTest, AnUnreadableStoredCopyStopsSaveAndDelete) {
  Invoice inv = invoice({line(goods, 10)}, DocStatus::Finalized);
  saved(inv);
  // The stored quantity 'ten' cannot be read as a number, so the stored copy's stock effect cannot
  // be worked out.
  ASSERT_TRUE(db.execute("UPDATE invoice_items SET quantity = 'ten'"));
  const auto before = snapshot("invoices", "invoice_items");
  inv.status = DocStatus::Draft;
  auto r = save_invoice(db, inv);
  ASSERT_FALSE(r);
  // The error names the column that could not be read.
  EXPECT_NE(r.error().find("quantity"), std::string::npos) << r.error();
  auto d = delete_invoice(db, inv.id);
  ASSERT_FALSE(d);
  EXPECT_EQ(snapshot("invoices", "invoice_items"), before);
  // Neither the refused save nor the refused delete undid the -10.
  EXPECT_DOUBLE_EQ(qty(goods), -10);
}

// delete_product runs after the sale, so the invoice still points at a product that no longer
// exists.
TEST_F(InvoicesTest, ALineWhoseProductWasDeletedSavesWithoutItAndMovesNothing) {
  const Id gone = product("Discontinued");
  Invoice inv = invoice({line(goods, 1), line(gone, 4)}, DocStatus::Finalized);
  saved(inv);
  // Before the product is deleted, its line takes stock like any other.
  EXPECT_DOUBLE_EQ(qty(gone), -4);
  ASSERT_TRUE(delete_product(db, gone));

  // The form still holds the deleted product's id.
  inv.items[1].quantity = 6;
  saved(inv);
  // The dead product id is cleared in the caller's record as well as in the stored line.
  EXPECT_FALSE(inv.items[1].product_id.has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items WHERE product_id IS NULL"), 1);
  // Only goods moved (-1); the line for the deleted product moved nothing.
  EXPECT_DOUBLE_EQ(qty(goods), -1);

  inv.status = DocStatus::Draft;
  saved(inv);
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  inv.status = DocStatus::Finalized;
  saved(inv);
  ASSERT_TRUE(delete_invoice(db, inv.id));
  // Reopening, finalizing and deleting all work with only goods' stock; the line without a product
  // never takes part.
  EXPECT_DOUBLE_EQ(qty(goods), 0);

  Invoice fresh = invoice({line(gone, 2, 10, "Old stock")}, DocStatus::Finalized);
  saved(fresh);
  EXPECT_FALSE(fresh.items[0].product_id.has_value());
  // The only stock row is the one goods got from the earlier invoice; the fresh invoice's line
  // lost its product and moved nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock"), 1);  // goods' row only
}

// A typed number that is already taken is refused by name, not through the unique index's error.
// The record keeps its id 0 and the typed number.
TEST_F(InvoicesTest, ANumberAlreadyTakenIsRefusedByName) {
  Invoice a = invoice({line(goods, 1)});
  saved(a);
  Invoice b = invoice({line(goods, 1)});
  b.invoice_no = "INV-0001";
  const auto before = snapshot("invoices", "invoice_items");
  // INV-0001 is taken and was typed: refused before the insert would meet the unique index.
  auto r = save_invoice(db, b);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Number INV-0001 is already used.");
  EXPECT_EQ(snapshot("invoices", "invoice_items"), before);
  EXPECT_EQ(b.id, 0);
  EXPECT_EQ(b.invoice_no, "INV-0001");
}

TEST_F(InvoicesTest, ListsByTheNumberAfterTheFirstDash) {
  raw_invoice("INV-0009");
  raw_invoice("INV-0100");
  raw_invoice("INV-0010");
  raw_invoice("X-0010");  // equal value: the newer id first
  raw_invoice("0050");    // no dash: the whole number
  raw_invoice("7A");      // leading digits only
  raw_invoice("A-B");     // no digits after the dash: 0
  // Newest first by the number after the first dash: 100, 50 (no dash: the whole text), 10 twice
  // with X-0010 first as the newer id, then 9, 7 from "7A", and 0 from "A-B".
  EXPECT_EQ(listed(""), (std::vector<std::string>{"INV-0100", "0050", "X-0010", "INV-0010", "INV-0009", "7A", "A-B"}));
}

// Search ignores ASCII case and matches part of the number, the customer name or the GSTIN. "%"
// and "_" keep their LIKE meaning, so "t_n" finds "Chetan_Co".
TEST_F(InvoicesTest, SearchMatchesNumberCustomerAndGstin) {
  raw_invoice("INV-0001", "Asha Traders", "27AAAAA0000A1Z5");
  raw_invoice("INV-0002", "Bharat Steel", "29BBBBB1111B1Z1");
  raw_invoice("INV-0003", "Chetan_Co", "");
  struct Case {
    const char* search;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"", {"INV-0003", "INV-0002", "INV-0001"}},
      {"0002", {"INV-0002"}},
      {"asha", {"INV-0001"}},
      {"29bbb", {"INV-0002"}},
      {"t_n", {"INV-0003"}},  // "_" is a wildcard, not escaped
      {"%steel", {"INV-0002"}},
      {"nobody", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(listed(c.search), c.numbers);
  }
}

// A receipt set against a deleted invoice would count against nothing: the delete is refused
// and changes nothing until the allocation is gone; an allocation to a bill with the same id
// does not hold the invoice.
TEST_F(InvoicesTest, AnInvoiceWithAllocationsIsNotDeleted) {
  // Both a Cancelled and a Finalized invoice are refused while they have allocations.
  Invoice inv = invoice({line(goods, 3)}, DocStatus::Cancelled);
  saved(inv);
  Invoice finalized = invoice({line(goods, 2)}, DocStatus::Finalized);
  saved(finalized);
  allocate("invoice", inv.id, 10);
  allocate("invoice", finalized.id, 5);
  allocate("purchase", inv.id + 100, 7);
  const auto before = snapshot("invoices", "invoice_items");
  for (const Id id : {inv.id, finalized.id}) {
    auto refused = delete_invoice(db, id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Remove its payment allocations first.");
  }
  EXPECT_EQ(snapshot("invoices", "invoice_items"), before);
  // Only the finalized invoice took stock (-2); the cancelled one moved nothing.
  EXPECT_DOUBLE_EQ(qty(goods), -2);

  ASSERT_TRUE(db.execute("DELETE FROM payment_allocations WHERE doc_kind = 'invoice'"));
  // The purchase-kind allocation is still there and does not block the delete; the stock of the
  // deleted invoice comes back.
  ASSERT_TRUE(delete_invoice(db, finalized.id));
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
}

TEST_F(InvoicesTest, PaidComesFromTheAllocations) {
  Invoice a = invoice({line(goods, 1, 1000)});
  Invoice b = invoice({line(goods, 1, 1000)});
  saved(a);
  saved(b);
  allocate("invoice", a.id, 100.25);
  allocate("invoice", a.id, 50.5);
  allocate("purchase", b.id, 70);  // another kind with the same id does not count

  auto got = get_invoice(db, a.id);
  ASSERT_TRUE(got) << got.error();
  // Paid is the sum of this invoice's invoice-kind allocations: 100.25 + 50.5 = 150.75.
  EXPECT_DOUBLE_EQ(got->paid, 150.75);
  auto other = get_invoice(db, b.id);
  ASSERT_TRUE(other);
  EXPECT_DOUBLE_EQ(other->paid, 0);

  auto list = list_invoices(db, "");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 2u);
  // The list puts the newer invoice b first, so a is at index 1.
  EXPECT_EQ((*list)[1].id, a.id);
  EXPECT_DOUBLE_EQ((*list)[1].paid, 150.75);
  EXPECT_DOUBLE_EQ((*list)[0].paid, 0);
  // Listed invoices carry no lines.
  EXPECT_TRUE((*list)[0].items.empty());

  // A save never writes paid; the allocations stay the only source.
  got->paid = 999;
  ASSERT_TRUE(save_invoice(db, *got));
  EXPECT_DOUBLE_EQ(get_invoice(db, a.id)->paid, 150.75);
}

// The stored dates are read as follows. A valid ISO date is kept. An empty or unreadable due date
// takes the invoice date. An invoice date that is not ISO, or is not a real day (30 February),
// reads as today(), and the due date then follows it.
TEST_F(InvoicesTest, StoredTextsReadByTheirRules) {
  const Id id = raw_invoice("INV-0001");
  struct Case {
    const char* invoice_date;
    const char* due_date;
    Date want_date;
    Date want_due;
  };
  const Case cases[] = {
      {"2025-03-10", "", ymd_date(2025, 3, 10), ymd_date(2025, 3, 10)},
      {"2025-03-10", "2025-04-09", ymd_date(2025, 3, 10), ymd_date(2025, 4, 9)},
      {"10/03/2025", "", today(), today()},
      {"2025-03-10", "soon", ymd_date(2025, 3, 10), ymd_date(2025, 3, 10)},
      {"2025-02-30", "2025-02-31", today(), today()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.invoice_date) + " / " + c.due_date);
    ASSERT_TRUE(db.execute("UPDATE invoices SET invoice_date = ?1, due_date = ?2", c.invoice_date, c.due_date));
    auto inv = get_invoice(db, id);
    ASSERT_TRUE(inv) << inv.error();
    EXPECT_EQ(inv->invoice_date, c.want_date);
    EXPECT_EQ(inv->due_date, c.want_due);
  }

  // A row from before the later columns reads their defaults; a warehouse that is not a
  // number reads as 0; an unknown status reads as Draft.
  ASSERT_TRUE(db.execute("UPDATE invoices SET warehouse_id = 'main', status = 'finalized'"));
  auto inv = get_invoice(db, id);
  ASSERT_TRUE(inv) << inv.error();
  EXPECT_EQ(inv->warehouse_id, 0);
  EXPECT_EQ(inv->status, DocStatus::Draft);
  EXPECT_EQ(inv->payment_terms, "");
  EXPECT_EQ(inv->transporter_name, "");
  EXPECT_DOUBLE_EQ(inv->distance_km, 0);
  EXPECT_TRUE(inv->items.empty());

  auto none = get_invoice(db, 4242);
  ASSERT_FALSE(none);
  // A missing id fails with the reader's own message.
  EXPECT_EQ(none.error(), "Query returned no rows");
}

TEST_F(InvoicesTest, EveryFieldRoundTrips) {
  Invoice inv = invoice({line(goods, 2, 10)}, DocStatus::Cancelled);
  inv.invoice_date = ymd_date(2025, 5, 1);
  inv.due_date = ymd_date(2025, 5, 31);
  inv.customer_gstin = "27AAAAA0000A1Z5";
  inv.customer_address = "1 Road";
  inv.customer_state_code = "29";
  inv.customer_state_name = "Karnataka";
  inv.place_of_supply = "Karnataka";
  inv.inter_state = true;
  inv.notes = "n";
  inv.discount_percent = 10;
  inv.transporter_name = "TN";
  inv.transporter_id = "TID";
  inv.vehicle_no = "MH01";
  inv.transport_mode = "Road";
  inv.distance_km = 12.5;
  inv.eway_bill_no = "EW1";
  inv.eway_bill_date = "soon";
  inv.payment_terms = "Net 15";
  inv.po_no = "PO-7";
  inv.po_date = "2025-04-01";
  inv.challan_no = "DC-3";
  inv.challan_date = "yesterday";
  inv.warehouse_id = warehouse("Annexe");
  // customer_id has to name a real customers row, so one is added first.
  ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Asha Traders')"));
  inv.customer_id = db.last_insert_rowid();
  saved(inv);
  auto back = get_invoice(db, inv.id);
  ASSERT_TRUE(back) << back.error();
  const Invoice& b = *back;
  EXPECT_EQ(b.invoice_date, inv.invoice_date);
  EXPECT_EQ(b.due_date, inv.due_date);
  EXPECT_EQ(b.customer_id, inv.customer_id);
  EXPECT_EQ(b.customer_gstin, inv.customer_gstin);
  EXPECT_EQ(b.customer_address, inv.customer_address);
  EXPECT_EQ(b.customer_state_code, inv.customer_state_code);
  EXPECT_EQ(b.customer_state_name, inv.customer_state_name);
  EXPECT_EQ(b.place_of_supply, inv.place_of_supply);
  EXPECT_TRUE(b.inter_state);
  EXPECT_EQ(b.status, DocStatus::Cancelled);
  EXPECT_EQ(b.notes, "n");
  EXPECT_DOUBLE_EQ(b.discount_percent, 10);
  EXPECT_DOUBLE_EQ(b.discount_amount, inv.discount_amount);
  EXPECT_DOUBLE_EQ(b.taxable_total, inv.taxable_total);
  EXPECT_DOUBLE_EQ(b.igst_total, inv.igst_total);
  EXPECT_DOUBLE_EQ(b.grand_total, inv.grand_total);
  EXPECT_EQ(b.transporter_name, "TN");
  EXPECT_EQ(b.transporter_id, "TID");
  EXPECT_EQ(b.vehicle_no, "MH01");
  EXPECT_EQ(b.transport_mode, "Road");
  EXPECT_DOUBLE_EQ(b.distance_km, 12.5);
  EXPECT_EQ(b.eway_bill_no, "EW1");
  EXPECT_EQ(b.eway_bill_date, "soon");
  EXPECT_EQ(b.warehouse_id, inv.warehouse_id);
  EXPECT_EQ(b.payment_terms, "Net 15");
  EXPECT_EQ(b.po_no, "PO-7");
  EXPECT_EQ(b.po_date, "2025-04-01");
  EXPECT_EQ(b.challan_no, "DC-3");
  EXPECT_EQ(b.challan_date, "yesterday");
  // With inter_state set, the tax is stored as IGST and CGST stays 0.
  EXPECT_GT(b.igst_total, 0);
  EXPECT_DOUBLE_EQ(b.cgst_total, 0);
}

TEST_F(InvoicesTest, ADuplicateIsADraftDatedTodayWithTheNextNumber) {
  Invoice inv = invoice({line(goods, 10), line(goods2, 1)}, DocStatus::Finalized);
  inv.invoice_date = ymd_date(2025, 5, 10);
  inv.due_date = ymd_date(2025, 6, 9);
  inv.notes = "repeat";
  saved(inv);
  // The allocation stays with the original; the copy reads paid 0.
  allocate("invoice", inv.id, 20);
  ASSERT_DOUBLE_EQ(qty(goods), -10);

  auto copy_id = duplicate_invoice(db, inv.id);
  ASSERT_TRUE(copy_id) << copy_id.error();
  auto copy = get_invoice(db, *copy_id);
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(copy->invoice_no, "INV-0002");
  EXPECT_EQ(copy->status, DocStatus::Draft);
  EXPECT_EQ(copy->invoice_date, today());
  EXPECT_EQ(copy->due_date, ymd_date(2025, 7, 15));  // Net 30 from its own date, not the old due date
  EXPECT_EQ(copy->notes, "repeat");
  EXPECT_EQ(copy->warehouse_id, inv.warehouse_id);
  EXPECT_DOUBLE_EQ(copy->paid, 0);
  ASSERT_EQ(copy->items.size(), 2u);
  EXPECT_DOUBLE_EQ(copy->items[0].quantity, 10);
  // The copied lines are new rows with new ids.
  EXPECT_NE(copy->items[0].id, inv.items[0].id);
  EXPECT_DOUBLE_EQ(qty(goods), -10);

  // An invoice stored with no lines duplicates into a copy with one default line: Nos, quantity 1,
  // 18 % and no product.
  const Id bare = raw_invoice("INV-0500");
  auto bare_copy = duplicate_invoice(db, bare);
  ASSERT_TRUE(bare_copy) << bare_copy.error();
  auto lines = get_invoice_items(db, *bare_copy);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].unit, "Nos");
  EXPECT_DOUBLE_EQ((*lines)[0].quantity, 1);
  EXPECT_DOUBLE_EQ((*lines)[0].gst_rate, 18);
  EXPECT_FALSE((*lines)[0].product_id.has_value());

  auto missing = duplicate_invoice(db, 4242);
  ASSERT_FALSE(missing);
  // Duplicating an id that does not exist fails with the reader's "Query returned no rows".
  EXPECT_EQ(missing.error(), "Query returned no rows");
}

}  // namespace
}  // namespace qv::test
