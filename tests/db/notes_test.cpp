/*
 * Checks save_note, get_note, list_notes and delete_note for credit and debit notes on the
 * DocumentTest fixture's db. The helpers build a note in memory, save it while recording any
 * failure, insert a raw row that skips save_note, list note numbers for a search, and read the
 * business row's two number counters. The tests cover which counter each kind takes and how
 * finalized notes move stock and undo it on reopen, edit, cancel or delete. They also check that a
 * failed save leaves the tables and the caller's note as they were, how stored texts read back,
 * and how the list is searched and ordered.
 */
#include "db/notes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document_fixture.h"

namespace qv::test {
namespace {

class NotesTest : public DocumentTest {
 protected:
  // Notes start as drafts for a fixed party name with the given lines; a draft moves no stock.
  CreditDebitNote note(NoteKind kind, std::vector<LineItem> items, DocStatus status = DocStatus::Draft) {
    CreditDebitNote n = CreditDebitNote::make();
    n.kind = kind;
    n.party_name = "Asha Traders";
    n.items = std::move(items);
    n.status = status;
    return n;
  }
  // On failure it returns 0 after recording the error, so later checks on the id or on stock show
  // what went wrong.
  Id saved(CreditDebitNote& n) {
    auto id = save_note(db, n);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Inserts a header row straight into the table, skipping save_note's numbering and counters, so
  // tests can store texts that save_note would not write; the row has no lines.
  Id raw_note(const std::string& number, const std::string& date, const std::string& kind,
              const std::string& party = "", const std::string& ref = "") {
    auto r = db.execute(
        "INSERT INTO credit_debit_notes (note_no, note_date, kind, party_name, ref_doc_no) VALUES (?1,?2,?3,?4,?5)",
        number, date, kind, party, ref);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_notes(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& n : *list) out.push_back(n.note_no);
    }
    return out;
  }
  // The next credit-note and debit-note numbers kept on the business row, as a (credit, debit)
  // pair.
  std::pair<int64_t, int64_t> counters() {
    return {count("SELECT next_cn_no FROM business"), count("SELECT next_dn_no FROM business")};
  }
};

// Credit kinds of both sides share the CN series and debit kinds the DN series. From (1, 1),
// SalesCredit takes CN-0001 and leaves (2, 1), then PurchaseDebit takes DN-0001 and leaves (2, 2).
TEST_F(NotesTest, EachKindTakesItsSeries) {
  struct Case {
    NoteKind kind;
    const char* number;
    std::pair<int64_t, int64_t> counters_after;
  };
  const Case cases[] = {
      {NoteKind::SalesCredit, "CN-0001", {2, 1}},
      {NoteKind::PurchaseDebit, "DN-0001", {2, 2}},
      {NoteKind::PurchaseCredit, "CN-0002", {3, 2}},
      {NoteKind::SalesDebit, "DN-0002", {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    CreditDebitNote n = note(c.kind, {line(goods, 1)});
    saved(n);
    EXPECT_EQ(n.note_no, c.number);
    EXPECT_EQ(counters(), c.counters_after);
  }
  // An update never renumbers, whatever the kind becomes.
  CreditDebitNote n = note(NoteKind::SalesCredit, {line(goods, 1)});
  // The first save numbers it CN-0003, the third credit note; the re-save as SalesDebit keeps that
  // number and takes no DN number.
  saved(n);
  n.kind = NoteKind::SalesDebit;
  saved(n);
  EXPECT_EQ(n.note_no, "CN-0003");
  auto back = get_note(db, n.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->note_no, "CN-0003");
  EXPECT_EQ(back->kind, NoteKind::SalesDebit);
}

// SalesCredit and PurchaseCredit raise stock by the line quantity, and SalesDebit and
// PurchaseDebit lower it; the service line and the line with no product move nothing.
TEST_F(NotesTest, AFinalizedNoteMovesStockInItsKindsDirection) {
  struct Case {
    NoteKind kind;
    double moved;
  };
  const Case cases[] = {
      {NoteKind::SalesCredit, 5},
      {NoteKind::SalesDebit, -5},
      {NoteKind::PurchaseDebit, -5},
      {NoteKind::PurchaseCredit, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(to_text(c.kind)));
    const double start = qty(goods);
    CreditDebitNote n = note(c.kind, {line(goods, 5), line(service, 2), line(std::nullopt, 1)}, DocStatus::Finalized);
    // On save, a warehouse of 0 is replaced by the main warehouse, both in the caller's note and
    // in the stored row.
    n.warehouse_id = 0;
    saved(n);
    EXPECT_DOUBLE_EQ(qty(goods), start + c.moved);
    EXPECT_EQ(n.warehouse_id, main_wh);
    EXPECT_EQ(count("SELECT warehouse_id FROM credit_debit_notes WHERE id = " + std::to_string(n.id)), main_wh);

    // Going back to draft must undo the movement, and finalizing again must redo it exactly once.
    n.status = DocStatus::Draft;  // "Reopen draft"
    saved(n);
    EXPECT_DOUBLE_EQ(qty(goods), start);
    n.status = DocStatus::Finalized;
    saved(n);
    EXPECT_DOUBLE_EQ(qty(goods), start + c.moved);
    ASSERT_TRUE(delete_note(db, n.id));
    EXPECT_DOUBLE_EQ(qty(goods), start);
  }
  // No stock row was ever made for the service, so its lines never reach warehouse_stock.
  EXPECT_EQ(count("SELECT COUNT(*) FROM warehouse_stock WHERE product_id = " + std::to_string(service)), 0);
}

// A re-save undoes the stored copy by its own kind, lines and warehouse, then applies the new one.
TEST_F(NotesTest, ChangingAFinalizedNoteMovesExactlyTheDifference) {
  // Each step edits the same finalized note and re-saves it; the quantities are the totals after
  // that step, with no other stock in either warehouse.
  const Id other = warehouse("Annexe");
  CreditDebitNote n = note(NoteKind::SalesCredit, {line(goods, 5)}, DocStatus::Finalized);
  struct Step {
    const char* what;
    std::function<void()> change;
    double main_qty;
    double other_qty;
  };
  // Switching the kind turns +5 into -5 in the main warehouse. Moving to the Annexe undoes the -5
  // in main, bringing it back to 0, and applies -5 to the Annexe. Cancelling then undoes that too.
  const Step steps[] = {
      {"finalize 5 as sales credit", [] {}, 5, 0},
      {"quantity 5 to 3", [&] { n.items[0].quantity = 3; }, 3, 0},
      {"quantity back to 5", [&] { n.items[0].quantity = 5; }, 5, 0},
      {"sales credit to sales debit", [&] { n.kind = NoteKind::SalesDebit; }, -5, 0},
      {"into another godown", [&] { n.warehouse_id = other; }, 0, -5},
      {"cancel", [&] { n.status = DocStatus::Cancelled; }, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    saved(n);
    EXPECT_DOUBLE_EQ(qty(goods), s.main_qty);
    EXPECT_DOUBLE_EQ(qty(goods, other), s.other_qty);
  }
  // Deleting after the cancel moves nothing more and removes the note's lines.
  ASSERT_TRUE(delete_note(db, n.id));
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  EXPECT_DOUBLE_EQ(qty(goods, other), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_items"), 0);
}

// Each case makes one write inside save_note fail, then checks that the tables, counters, stock
// and the caller's note are all as before.
TEST_F(NotesTest, AFailedSaveChangesNothing) {
  CreditDebitNote stored = note(NoteKind::SalesCredit, {line(goods, 5), line(goods2, 5)}, DocStatus::Finalized);
  saved(stored);
  const Id fresh = product("Fresh");  // no stock row yet, so its first movement inserts one
  struct Case {
    const char* what;
    bool update;
    const char* event;
    std::string when;
  };
  // New notes fail at the third line insert, at the fresh product's stock row, or at the counter
  // update for a new PurchaseDebit. Updates fail at the undo of the stored copy or at the first
  // new line insert.
  const Case cases[] = {
      {"third line insert", false, "INSERT ON note_items",
       "(SELECT COUNT(*) FROM note_items WHERE note_id = NEW.note_id) = 2"},
      {"second line's stock row", false, "INSERT ON warehouse_stock", "NEW.product_id = " + std::to_string(fresh)},
      {"debit counter", false, "UPDATE ON business", "1"},
      {"undo of the stored copy", true, "UPDATE ON products", "NEW.id = " + std::to_string(goods2)},
      {"line insert of the edited note", true, "INSERT ON note_items", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = snapshot("credit_debit_notes", "note_items");
    // New cases save a fresh PurchaseDebit note with three lines; update cases change the stored
    // note's quantity so that a stock change is needed.
    CreditDebitNote n = c.update ? stored
                                 : note(NoteKind::PurchaseDebit, {line(goods, 1), line(fresh, 2), line(goods, 3)},
                                        DocStatus::Finalized);
    if (c.update) n.items[0].quantity = 1;
    // A copy taken before the save, so the id, number, warehouse and line ids can be shown
    // unchanged after it fails.
    const CreditDebitNote original = n;
    abort_on(c.event, c.when);
    auto r = save_note(db, n);
    // Turned off before the checks, so the next case starts with no forced failure.
    stop_aborting();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "forced failure");
    EXPECT_EQ(snapshot("credit_debit_notes", "note_items"), before);
    EXPECT_EQ(n.id, original.id);
    EXPECT_EQ(n.note_no, original.note_no);
    EXPECT_EQ(n.warehouse_id, original.warehouse_id);
    EXPECT_EQ(line_ids(n.items), line_ids(original.items));
  }
  // Only the stored note ever took a number, a CN; no failed new note moved the DN counter off 1.
  EXPECT_EQ(counters(), (std::pair<int64_t, int64_t>{2, 1}));
  // The stored copy's 5 units of goods are still in stock after every failed update.
  EXPECT_DOUBLE_EQ(qty(goods), 5);
}

// Saving a note that was deleted fails with its message and recreates neither lines nor stock.
TEST_F(NotesTest, UpdatesOfAMissingOrUnreadableNoteWriteNothing) {
  CreditDebitNote n = note(NoteKind::SalesCredit, {line(goods, 5)}, DocStatus::Finalized);
  saved(n);
  ASSERT_TRUE(delete_note(db, n.id));
  auto r = save_note(db, n);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Credit/debit note no longer exists.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_items"), 0);
  EXPECT_DOUBLE_EQ(qty(goods), 0);

  CreditDebitNote m = note(NoteKind::SalesCredit, {line(goods, 5)}, DocStatus::Finalized);
  m.warehouse_id = 0;
  saved(m);
  // A text in a stored price makes the stored lines unreadable, so both a save that must undo them
  // and a delete fail without writing anything.
  ASSERT_TRUE(db.execute("UPDATE note_items SET unit_price = 'cheap'"));
  const auto before = snapshot("credit_debit_notes", "note_items");
  m.status = DocStatus::Draft;
  EXPECT_FALSE(save_note(db, m));
  EXPECT_FALSE(delete_note(db, m.id));
  EXPECT_EQ(snapshot("credit_debit_notes", "note_items"), before);
  EXPECT_DOUBLE_EQ(qty(goods), 5);
}

// note_items has no foreign key on the product, so without the check a deleted product's id
// would be stored and named by the line for ever.
TEST_F(NotesTest, ALineWhoseProductWasDeletedSavesWithoutIt) {
  const Id gone = product("Discontinued");
  CreditDebitNote n = note(NoteKind::SalesDebit, {line(goods, 1), line(gone, 4)}, DocStatus::Finalized);
  saved(n);
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", gone));
  // Reopening undoes the goods line and saves the deleted product's line with no product id, which
  // the stored row confirms.
  n.status = DocStatus::Draft;
  saved(n);
  EXPECT_DOUBLE_EQ(qty(goods), 0);
  EXPECT_FALSE(n.items[1].product_id.has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_items WHERE product_id IS NULL"), 1);
  // Finalizing and deleting again move only the goods line, leaving goods at 0.
  n.status = DocStatus::Finalized;
  saved(n);
  ASSERT_TRUE(delete_note(db, n.id));
  EXPECT_DOUBLE_EQ(qty(goods), 0);
}

// Kind texts must match exactly; a different case, an empty text or an unknown kind all read as
// SalesCredit.
TEST_F(NotesTest, StoredTextsReadByTheirRules) {
  struct Case {
    const char* kind;
    NoteKind want;
  };
  const Case cases[] = {
      {"SalesCredit", NoteKind::SalesCredit},     {"SalesDebit", NoteKind::SalesDebit},
      {"PurchaseDebit", NoteKind::PurchaseDebit}, {"PurchaseCredit", NoteKind::PurchaseCredit},
      {"salesdebit", NoteKind::SalesCredit},      {"", NoteKind::SalesCredit},
      {"Refund", NoteKind::SalesCredit},
  };
  const Id id = raw_note("CN-0001", "2025-03-01", "SalesCredit");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(db.execute("UPDATE credit_debit_notes SET kind = ?1", c.kind));
    auto n = get_note(db, id);
    ASSERT_TRUE(n) << n.error();
    EXPECT_EQ(n->kind, c.want);
  }
  // Odd stored values fall back: an unparsable date reads as today, a text warehouse as 0, and a
  // nonzero inter_state as true. raw_note stored no party id.
  ASSERT_TRUE(db.execute("UPDATE credit_debit_notes SET note_date = '31-01-2025', warehouse_id = 'x', "
                         "status = 'Finalized', inter_state = 7"));
  auto n = get_note(db, id);
  ASSERT_TRUE(n) << n.error();
  EXPECT_EQ(n->note_date, today());
  EXPECT_EQ(n->warehouse_id, 0);
  EXPECT_EQ(n->status, DocStatus::Finalized);
  EXPECT_TRUE(n->inter_state);
  EXPECT_FALSE(n->party_id.has_value());
  // A text in a total has no fallback, so the whole read fails.
  ASSERT_TRUE(db.execute("UPDATE credit_debit_notes SET taxable_total = 'some'"));
  EXPECT_FALSE(get_note(db, id));
  // An id with no row gives the query's no-rows error.
  EXPECT_EQ(get_note(db, 4242).error(), "Query returned no rows");
}

// The taxable total is 2 × 50 + 1 × 10 = 110. Being inter-state, all the tax goes to IGST (19.8)
// and CGST is 0, for a grand total of 129.8. PurchaseCredit takes the CN series, hence CN-0001.
TEST_F(NotesTest, EveryFieldRoundTrips) {
  CreditDebitNote n = note(NoteKind::PurchaseCredit, {line(goods, 2, 50), line(std::nullopt, 1, 10, "Freight")});
  ASSERT_TRUE(db.execute("INSERT INTO suppliers (name) VALUES ('Deccan Metals')"));
  n.party_id = db.last_insert_rowid();
  n.note_date = ymd_date(2025, 4, 30);
  n.party_gstin = "27DDDDD";
  n.party_address = "2 Lane";
  n.party_state_code = "29";
  n.party_state_name = "Karnataka";
  n.place_of_supply = "Karnataka";
  n.inter_state = true;
  n.ref_doc_no = "PUR-0007";
  n.notes = "damaged";
  n.warehouse_id = warehouse("Annexe");
  saved(n);
  auto back = get_note(db, n.id);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->note_no, "CN-0001");
  EXPECT_EQ(back->note_date, n.note_date);
  EXPECT_EQ(back->kind, NoteKind::PurchaseCredit);
  EXPECT_EQ(back->party_id, n.party_id);
  EXPECT_EQ(back->party_name, "Asha Traders");
  EXPECT_EQ(back->party_gstin, "27DDDDD");
  EXPECT_EQ(back->party_address, "2 Lane");
  EXPECT_EQ(back->party_state_code, "29");
  EXPECT_EQ(back->party_state_name, "Karnataka");
  EXPECT_EQ(back->place_of_supply, "Karnataka");
  EXPECT_TRUE(back->inter_state);
  // The note was built as a draft and nothing finalized it.
  EXPECT_EQ(back->status, DocStatus::Draft);
  EXPECT_EQ(back->ref_doc_no, "PUR-0007");
  EXPECT_EQ(back->notes, "damaged");
  EXPECT_DOUBLE_EQ(back->taxable_total, 110);
  EXPECT_DOUBLE_EQ(back->igst_total, 19.8);
  EXPECT_DOUBLE_EQ(back->cgst_total, 0);
  EXPECT_DOUBLE_EQ(back->grand_total, 129.8);
  EXPECT_EQ(back->warehouse_id, n.warehouse_id);
  EXPECT_EQ(line_ids(back->items), line_ids(n.items));
  EXPECT_EQ(back->items[1].description, "Freight");
}

// Raw rows let the list be tested on stored texts alone. The search matches the number, party
// name, kind text or reference, in any letter case.
TEST_F(NotesTest, ListSearchesNumberPartyKindAndReference) {
  raw_note("CN-0001", "2025-03-01", "SalesCredit", "Asha Traders", "INV-0004");
  raw_note("DN-0001", "2025-03-05", "PurchaseDebit", "Deccan Metals", "PUR-0002");
  raw_note("CN-0002", "2025-03-05", "PurchaseCredit", "Eastern_Wires", "");
  raw_note("DN-0002", "2025-02-20", "SalesDebit", "Bharat Steel", "");
  struct Case {
    const char* search;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"", {"CN-0002", "DN-0001", "CN-0001", "DN-0002"}},  // newest date first, then higher id
      {"CN", {"CN-0002", "CN-0001"}},
      {"Sales", {"CN-0001", "DN-0002"}},
      {"purchase", {"CN-0002", "DN-0001"}},
      {"inv-0004", {"CN-0001"}},
      {"a_h", {"CN-0001"}},  // "_" is a wildcard: "Ash"
      {"deccan%", {"DN-0001"}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    EXPECT_EQ(listed(c.search), c.numbers);
  }
  // Listed notes come without their lines.
  auto list = list_notes(db, "");
  ASSERT_TRUE(list);
  for (const auto& n : *list) EXPECT_TRUE(n.items.empty());
}

}  // namespace
}  // namespace qv::test
