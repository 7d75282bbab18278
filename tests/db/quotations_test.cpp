/*
 * Checks how quotations are stored: a new quotation takes the next number from next_quote_no
 * unless a number is typed, an update keeps its number and replaces the lines, and the amounts are
 * recomputed with discounts clamped between 0 and 100. The tests also check that every field reads
 * back, that no status moves stock, how stored texts are read, the listing order and search, and
 * that a failed save, a save of a deleted quotation or a failed delete leaves the tables as they
 * were. The helpers build a quotation for one customer, save it with the failure recorded, and
 * read the listed numbers and the counter.
 */
#include "db/quotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header_store_fixture.h"

namespace qv::test {
namespace {

class QuotationsTest : public HeaderStoreTest {
 protected:
  Quotation quotation(std::vector<LineItem> items) {
    Quotation q = Quotation::make();
    q.customer_name = "Asha Traders";
    q.items = std::move(items);
    return q;
  }
  Id saved(Quotation& q) {
    auto id = save_quotation(db, q);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_quotations(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& q : *list) out.push_back(q.quote_no);
    }
    return out;
  }
  // Reads the next quotation number from the business row with id 1.
  int64_t counter() { return count("SELECT next_quote_no FROM business WHERE id = 1"); }
};

TEST_F(QuotationsTest, ANewQuotationTakesTheNextNumberUnlessOneIsTyped) {
  Quotation q = quotation({line(goods, 1)});
  const Id id = saved(q);
  EXPECT_EQ(q.id, id);
  EXPECT_EQ(q.quote_no, "QT-0001");
  EXPECT_EQ(counter(), 2);
  for (const auto& l : q.items) EXPECT_EQ(l.doc_id, id);

  Quotation typed = quotation({line(goods, 1)});
  // A typed number is kept, and the counter stays at 2, so the series skips nothing.
  typed.quote_no = "SPECIAL-7";
  saved(typed);
  EXPECT_EQ(typed.quote_no, "SPECIAL-7");
  EXPECT_EQ(counter(), 2);

  // An update keeps the number and replaces the lines.
  const auto first_ids = line_ids(q.items);
  q.items.push_back(line(goods2, 3));
  saved(q);
  EXPECT_EQ(q.quote_no, "QT-0001");
  EXPECT_EQ(counter(), 2);
  EXPECT_NE(q.items[0].id, first_ids[0]);
  // The update deleted the old line rows and wrote both lines again with new ids.
  EXPECT_EQ(count("SELECT COUNT(*) FROM quotation_items WHERE quote_id = " + std::to_string(id)), 2);
}

// The stored amounts are the ones recomputed from the line's inputs at the save.
TEST_F(QuotationsTest, LinesAreRecomputedAndDiscountsClamped) {
  struct Case {
    double header_discount;
    double stored_header;
    double line_discount;
    double stored_line;
  };
  // The header discount is clamped like the line discount, 150 to 100 and -5 to 0, but only the
  // line's own discount reduces its taxable amount. With a line discount of 20, for example, 50
  // becomes 40 and then 47.2 after 18% tax.
  for (const Case c : {Case{150, 100, 120, 100}, Case{-5, 0, -1, 0}, Case{10, 10, 20, 20}}) {
    SCOPED_TRACE(c.header_discount);
    LineItem l = line(goods, 2, 25);
    l.discount_percent = c.line_discount;
    // These typed amounts are stale and are overwritten by the save.
    l.taxable_amount = 999;  // stale amounts typed in a form
    l.line_total = 999;
    Quotation q = quotation({l});
    q.discount_percent = c.header_discount;
    saved(q);
    auto back = get_quotation(db, q.id);
    ASSERT_TRUE(back) << back.error();
    EXPECT_DOUBLE_EQ(q.discount_percent, c.stored_header);
    EXPECT_DOUBLE_EQ(back->discount_percent, c.stored_header);
    EXPECT_DOUBLE_EQ(back->items[0].discount_percent, c.stored_line);
    const double taxable = 50 * (100 - c.stored_line) / 100;
    EXPECT_DOUBLE_EQ(back->items[0].taxable_amount, taxable);
    EXPECT_DOUBLE_EQ(back->items[0].line_total, taxable * 1.18);
  }

  // Inter-state quotations carry IGST only.
  Quotation q = quotation({line(goods, 1, 100)});
  // One unit at 100 taxed inter-state gives 18 of IGST and nothing in CGST.
  q.inter_state = true;
  saved(q);
  EXPECT_DOUBLE_EQ(q.items[0].igst, 18);
  EXPECT_DOUBLE_EQ(q.items[0].cgst, 0);
}

TEST_F(QuotationsTest, EveryFieldRoundTripsAndNoStatusMovesStock) {
  ASSERT_TRUE(db.execute("INSERT INTO customers (name) VALUES ('Asha Traders')"));
  Quotation q = quotation({line(goods, 4), line(std::nullopt, 1, 50, "Freight")});
  q.customer_id = db.last_insert_rowid();
  q.quote_date = ymd_date(2025, 5, 1);
  q.valid_until = ymd_date(2025, 5, 31);
  q.customer_gstin = "29AAAAA0000A1Z5";
  q.customer_address = "1 Road";
  q.customer_state_code = "29";
  q.customer_state_name = "Karnataka";
  q.place_of_supply = "29 - Karnataka";
  q.inter_state = true;
  q.notes = "n";
  q.discount_percent = 5;
  const auto stock = std::vector{rows("warehouse_stock"), rows("products")};
  // The loop ends on Draft, so the read below compares against a Draft. Each status is stored as
  // its to_text form, and none of them touches the stock tables.
  for (auto status : {QuotationStatus::Sent, QuotationStatus::Accepted, QuotationStatus::Converted,
                      QuotationStatus::Cancelled, QuotationStatus::Draft}) {
    SCOPED_TRACE(std::string(to_text(status)));
    q.status = status;
    saved(q);
    EXPECT_EQ(column("SELECT status FROM quotations WHERE id = " + std::to_string(q.id)),
              (std::vector<std::string>{std::string(to_text(status))}));
    EXPECT_EQ((std::vector{rows("warehouse_stock"), rows("products")}), stock);
  }
  auto back = get_quotation(db, q.id);
  ASSERT_TRUE(back) << back.error();
  const Quotation& b = *back;
  EXPECT_EQ(b.quote_no, q.quote_no);
  EXPECT_EQ(b.quote_date, q.quote_date);
  EXPECT_EQ(b.valid_until, q.valid_until);
  EXPECT_EQ(b.customer_id, q.customer_id);
  EXPECT_EQ(b.customer_name, q.customer_name);
  EXPECT_EQ(b.customer_gstin, q.customer_gstin);
  EXPECT_EQ(b.customer_address, q.customer_address);
  EXPECT_EQ(b.customer_state_code, q.customer_state_code);
  EXPECT_EQ(b.customer_state_name, q.customer_state_name);
  EXPECT_EQ(b.place_of_supply, q.place_of_supply);
  EXPECT_TRUE(b.inter_state);
  EXPECT_EQ(b.status, QuotationStatus::Draft);
  EXPECT_EQ(b.notes, "n");
  EXPECT_DOUBLE_EQ(b.discount_percent, 5);
  EXPECT_EQ(line_ids(b.items), line_ids(q.items));
  // The line without a product keeps its description and reads back with an empty product id.
  EXPECT_EQ(b.items[1].description, "Freight");
  EXPECT_FALSE(b.items[1].product_id);
  EXPECT_DOUBLE_EQ(b.grand_total(), q.grand_total());
}

TEST_F(QuotationsTest, StoredTextsReadByTheirRules) {
  ASSERT_TRUE(db.execute("INSERT INTO quotations (quote_no, quote_date, valid_until) VALUES ('QT-9', '', '')"));
  const Id id = db.last_insert_rowid();
  struct Case {
    const char* quote_date;
    const char* valid_until;
    const char* status;
    Date want_date;
    Date want_valid;
    QuotationStatus want_status;
  };
  // Each case rewrites the single row. An unreadable quote date reads as today, whether it has
  // slashes or is 30 February. An unreadable valid-until falls back to the quote date. A status is
  // recognised only when its text is exact, so "cancelled" and "Sent " with its trailing space
  // both read as Draft.
  const Case cases[] = {
      {"2025-03-10", "2025-04-09", "Sent", ymd_date(2025, 3, 10), ymd_date(2025, 4, 9), QuotationStatus::Sent},
      {"2025-03-10", "next month", "Accepted", ymd_date(2025, 3, 10), ymd_date(2025, 3, 10),
       QuotationStatus::Accepted},
      {"10/03/2025", "2025-04-09", "Converted", today(), ymd_date(2025, 4, 9), QuotationStatus::Converted},
      {"2025-02-30", "", "cancelled", today(), today(), QuotationStatus::Draft},
      {"2025-03-10", "2025-04-09", "Sent ", ymd_date(2025, 3, 10), ymd_date(2025, 4, 9), QuotationStatus::Draft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quote_date) + " / " + c.valid_until + " / " + c.status);
    ASSERT_TRUE(db.execute("UPDATE quotations SET quote_date = ?1, valid_until = ?2, status = ?3", c.quote_date,
                           c.valid_until, c.status));
    auto q = get_quotation(db, id);
    ASSERT_TRUE(q) << q.error();
    EXPECT_EQ(q->quote_date, c.want_date);
    EXPECT_EQ(q->valid_until, c.want_valid);
    EXPECT_EQ(q->status, c.want_status);
    EXPECT_TRUE(q->items.empty());
  }
  auto none = get_quotation(db, 4242);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Query returned no rows");
}

// Quotations list from the highest id down, each with its lines. The search ignores case and
// matches the number, the customer name and the GSTIN. _ and % act as wildcards: "a_Co" matches
// "Chitra_Co", and "M%s" matches "Mills".
TEST_F(QuotationsTest, ListsHighestIdFirstWithLinesAndSearchesNumberCustomerAndGstin) {
  Quotation a = quotation({line(goods, 1), line(goods2, 2)});
  a.customer_name = "Asha Traders";
  a.customer_gstin = "27ASHA";
  saved(a);
  Quotation b = quotation({});
  b.customer_name = "Bharat Mills";
  saved(b);
  Quotation c = quotation({line(goods, 3)});
  c.customer_name = "Chitra_Co";
  saved(c);

  EXPECT_EQ(listed(""), (std::vector<std::string>{"QT-0003", "QT-0002", "QT-0001"}));
  EXPECT_EQ(listed("asha"), (std::vector<std::string>{"QT-0001"}));
  EXPECT_EQ(listed("27asha"), (std::vector<std::string>{"QT-0001"}));
  EXPECT_EQ(listed("qt-0002"), (std::vector<std::string>{"QT-0002"}));
  EXPECT_EQ(listed("a_Co"), (std::vector<std::string>{"QT-0003"}));
  EXPECT_EQ(listed("M%s"), (std::vector<std::string>{"QT-0002"}));
  EXPECT_EQ(listed("nobody"), (std::vector<std::string>{}));

  auto list = list_quotations(db, "");
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(line_ids((*list)[2].items), line_ids(a.items));
  EXPECT_TRUE((*list)[1].items.empty());
  EXPECT_EQ(line_ids((*list)[0].items), line_ids(c.items));
}

// A save that fails anywhere leaves the tables, the counter and the caller's record as they were.
TEST_F(QuotationsTest, AFailedSaveChangesNothing) {
  Quotation stored = quotation({line(goods, 1), line(goods2, 1)});
  saved(stored);
  // The new quotation has no lines, and a discount of 150 that the save would clamp.
  Quotation fresh = quotation({});
  fresh.discount_percent = 150;
  expect_failed_saves_change_nothing("quotations", "quotation_items", stored, fresh,
                                     static_cast<Result<Id> (*)(Db&, Quotation&)>(save_quotation),
                                     [](const Quotation& q) { return q.quote_no; });
}

// The delete removes the lines too, and deleting an id with no row succeeds. After that, saving
// the stale quotation is refused, both with lines and without any, and it writes no lines.
TEST_F(QuotationsTest, SavingAQuotationThatWasDeletedIsRefused) {
  Quotation q = quotation({line(goods, 1)});
  saved(q);
  ASSERT_TRUE(delete_quotation(db, q.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM quotations"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM quotation_items"), 0);
  EXPECT_TRUE(delete_quotation(db, 4242));

  // Also without lines, where no foreign key would have stopped it.
  for (auto items : {std::vector<LineItem>{line(goods, 1)}, std::vector<LineItem>{}}) {
    q.items = items;
    auto r = save_quotation(db, q);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Quotation no longer exists.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM quotation_items"), 0);
  }
}

// When removing the header fails, the lines stay as well, so a quotation is never left without its
// lines.
TEST_F(QuotationsTest, AFailedDeleteKeepsTheQuotationWhole) {
  Quotation q = quotation({line(goods, 1), line(goods2, 1)});
  saved(q);
  const auto before = snapshot("quotations", "quotation_items");
  abort_on("DELETE ON quotations");
  auto r = delete_quotation(db, q.id);
  stop_aborting();
  ASSERT_FALSE(r);
  EXPECT_EQ(snapshot("quotations", "quotation_items"), before);
}

}  // namespace
}  // namespace qv::test
