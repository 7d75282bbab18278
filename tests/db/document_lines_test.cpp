/*
 * Tests the shared line store behind every document kind: write_lines and read_lines for each
 * LineTable, the order reads return, type checks on read, rollback of a failed rewrite, and
 * drop_missing_products. kKinds pairs each table with an insert for its header row, and parent()
 * runs that insert so lines always have a document to belong to. DocumentLinesTest builds on
 * DocumentTest, whose SetUp creates the goods product used here. Each case makes its own parent
 * before writing any lines.
 */
#include "db/document_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixture.h"

namespace qv::test {
namespace {

// One line table together with the SQL that creates a header row it can hang lines on.
struct Kind {
  LineTable table;
  const char* parent_insert;  // inserts one header row of the kind
};

const Kind kKinds[] = {
    {LineTable::Invoice, "INSERT INTO invoices (invoice_no, invoice_date) VALUES ('D-1', '2025-01-01')"},
    {LineTable::Purchase, "INSERT INTO purchase_bills (bill_no, bill_date) VALUES ('D-1', '2025-01-01')"},
    {LineTable::PurchaseOrder, "INSERT INTO purchase_orders (po_no, po_date) VALUES ('D-1', '2025-01-01')"},
    {LineTable::Note, "INSERT INTO credit_debit_notes (note_no, note_date) VALUES ('D-1', '2025-01-01')"},
    {LineTable::Quotation,
     "INSERT INTO quotations (quote_no, quote_date, valid_until) VALUES ('D-1', '2025-01-01', '2025-01-31')"},
    {LineTable::Challan, "INSERT INTO delivery_challans (challan_no, challan_date) VALUES ('D-1', '2025-01-01')"},
    {LineTable::Recurring, "INSERT INTO recurring_invoices (next_run) VALUES ('2025-01-01')"},
};

class DocumentLinesTest : public DocumentTest {
 protected:
  Id parent(const Kind& k) {
    auto r = db.execute(k.parent_insert);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // Relies on kKinds[0] being the Invoice kind, since the tests that use it read back through
  // get_invoice_items and invoice_items.
  Id invoice_parent() { return parent(kKinds[0]); }

  // Every field gets a distinct non-default value, so a column dropped on either write or read
  // shows up as a mismatch.
  LineItem full_line(const std::string& text) {
    LineItem l = line(goods, 2.5, 99.99, text);
    l.hsn_sac = "7318";
    l.unit = "Kg";
    l.gst_rate = 12;
    l.discount_percent = 7.5;
    l.taxable_amount = 231.23;
    l.cgst = 13.87;
    l.sgst = 13.88;
    l.igst = 0.01;
    l.line_total = 258.99;
    return l;
  }
};

// Every kind writes and reads through the same rule: record order kept, every field round
// trips, a rewrite replaces all rows and all ids, and an empty list leaves no line.
TEST_F(DocumentLinesTest, EveryKindRoundTripsAndRewritesItsLines) {
  for (const Kind& k : kKinds) {
    const LineTableNames names = line_table_names(k.table);
    SCOPED_TRACE(names.table);
    const Id id = parent(k);
    // C, A, B is not alphabetical, so a read sorted by description would fail the order checks.
    // The middle line has no product, to check that a null product_id round trips.
    std::vector<LineItem> lines = {full_line("C"), line(std::nullopt, 1, 5, "A"), full_line("B")};
    ASSERT_TRUE(write_lines(db, k.table, id, lines, false));
    for (const auto& l : lines) {
      EXPECT_GT(l.id, 0);
      // write_lines stores the new ids back into the caller's vector. doc_id is filled in only for
      // tables whose names set sets_doc_id and otherwise stays 0.
      EXPECT_EQ(l.doc_id, names.sets_doc_id ? id : 0);
    }

    auto read = read_lines(db, k.table, id);
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].description, "C");
    EXPECT_EQ((*read)[1].description, "A");
    EXPECT_EQ((*read)[2].description, "B");
    EXPECT_EQ(line_ids(*read), line_ids(lines));
    const LineItem& c = (*read)[0];
    // A read reports doc_id for every kind, even those whose write left it at 0.
    EXPECT_EQ(c.doc_id, id);
    EXPECT_EQ(c.product_id, goods);
    EXPECT_EQ(c.hsn_sac, "7318");
    EXPECT_EQ(c.unit, "Kg");
    EXPECT_DOUBLE_EQ(c.quantity, 2.5);
    EXPECT_DOUBLE_EQ(c.unit_price, 99.99);
    EXPECT_DOUBLE_EQ(c.gst_rate, 12);
    EXPECT_DOUBLE_EQ(c.discount_percent, 7.5);
    EXPECT_DOUBLE_EQ(c.taxable_amount, 231.23);
    EXPECT_DOUBLE_EQ(c.cgst, 13.87);
    EXPECT_DOUBLE_EQ(c.sgst, 13.88);
    EXPECT_DOUBLE_EQ(c.igst, 0.01);
    EXPECT_DOUBLE_EQ(c.line_total, 258.99);
    EXPECT_FALSE((*read)[1].product_id.has_value());

    const std::vector<Id> first_ids = line_ids(lines);
    // With the last argument true, the existing lines are replaced. Every line receiving a new id
    // shows the rows were deleted and reinserted, not updated in place.
    ASSERT_TRUE(write_lines(db, k.table, id, lines, true));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].id, first_ids[i]);
    auto reread = read_lines(db, k.table, id);
    ASSERT_TRUE(reread);
    EXPECT_EQ(line_ids(*reread), line_ids(lines));

    std::vector<LineItem> none;
    // A rewrite with an empty list removes every line of the document.
    ASSERT_TRUE(write_lines(db, k.table, id, none, true));
    auto empty = read_lines(db, k.table, id);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
  }
}

TEST_F(DocumentLinesTest, EqualPositionsReadInRowIdOrder) {
  const Id id = invoice_parent();
  for (const char* text : {"first", "second", "third"}) {
    ASSERT_TRUE(db.execute("INSERT INTO invoice_items (invoice_id, description, sort_order) VALUES (?1, ?2, 0)", id,
                           text));
  }
  // Inserted last but given sort_order -1, this row reads first. The three rows tied at 0 then
  // come back in insertion (rowid) order.
  ASSERT_TRUE(db.execute("INSERT INTO invoice_items (invoice_id, description, sort_order) VALUES (?1, 'zero', -1)",
                         id));
  auto read = get_invoice_items(db, id);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->size(), 4u);
  EXPECT_EQ((*read)[0].description, "zero");
  EXPECT_EQ((*read)[1].description, "first");
  EXPECT_EQ((*read)[2].description, "second");
  EXPECT_EQ((*read)[3].description, "third");
}

TEST_F(DocumentLinesTest, AValueOfTheWrongKindFailsTheRead) {
  const Id id = invoice_parent();
  std::vector<LineItem> lines = {line(goods, 1)};
  ASSERT_TRUE(write_lines(db, LineTable::Invoice, id, lines, false));
  // Text in a REAL column must fail the read, with an error that names the column.
  ASSERT_TRUE(db.execute("UPDATE invoice_items SET quantity = 'many'"));
  auto read = get_invoice_items(db, id);
  ASSERT_FALSE(read);
  EXPECT_NE(read.error().find("quantity"), std::string::npos) << read.error();

  // A whole number stored in a REAL column reads as that number.
  ASSERT_TRUE(db.execute("UPDATE invoice_items SET quantity = 4, unit_price = CAST(7 AS INTEGER)"));
  auto fixed = get_invoice_items(db, id);
  ASSERT_TRUE(fixed) << fixed.error();
  EXPECT_DOUBLE_EQ((*fixed)[0].quantity, 4);
  EXPECT_DOUBLE_EQ((*fixed)[0].unit_price, 7);
}

// A failing insert in the middle of a rewrite leaves the document's old lines exactly as they
// were, not a half-written list.
TEST_F(DocumentLinesTest, AFailedRewriteLeavesTheOldLines) {
  const Id id = invoice_parent();
  std::vector<LineItem> old_lines = {line(goods, 1, 1, "old 1"), line(goods, 2, 1, "old 2")};
  ASSERT_TRUE(write_lines(db, LineTable::Invoice, id, old_lines, false));
  const auto before = rows("invoice_items");

  // Makes the third new insert fail. The old lines were already removed and two new ones written
  // by then, so an unchanged table proves the whole rewrite was rolled back.
  abort_on("INSERT ON invoice_items", "NEW.description = 'new 3'");
  std::vector<LineItem> lines;
  for (int i = 1; i <= 5; ++i) lines.push_back(line(goods, i, 1, "new " + std::to_string(i)));
  auto r = write_lines(db, LineTable::Invoice, id, lines, true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "forced failure");
  EXPECT_EQ(rows("invoice_items"), before);
}

TEST_F(DocumentLinesTest, LinesOfADeletedProductLoseTheirProduct) {
  const Id gone = product("Discontinued");
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", gone));
  std::vector<LineItem> lines = {line(goods, 1), line(gone, 2), line(std::nullopt, 3)};
  // Only the line whose product row is gone loses its product_id. Lines with a live product keep
  // theirs, a null stays null, and the other fields such as quantity are untouched.
  ASSERT_TRUE(drop_missing_products(db, lines));
  EXPECT_EQ(lines[0].product_id, goods);
  EXPECT_FALSE(lines[1].product_id.has_value());
  EXPECT_FALSE(lines[2].product_id.has_value());
  EXPECT_DOUBLE_EQ(lines[1].quantity, 2);
}

}  // namespace
}  // namespace qv::test
