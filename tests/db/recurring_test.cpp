/*
 * Tests for recurring invoice templates: saving and reading them back, listing and searching, and
 * turning due templates into draft invoices. The fixture's helpers wrap save_recurring,
 * run_due_recurring, get_recurring, get_invoice and list_recurring, and record a failed call as a
 * test failure while still returning a usable value. Tests that depend on dates pin the clock with
 * set_today before storing templates, because a template is due when its next run is on or before
 * today. The invoice counter lives in the business row, so each run's numbering follows from the
 * runs before it.
 */
#include "db/recurring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/invoices.h"
#include "document_fixture.h"
#include "platform/dates.h"

namespace qv::test {
namespace {

class RecurringTest : public DocumentTest {
 protected:
  // Pins the clock at 09:00 on the given day, so today() and every due check read that date.
  static void set_today(Date d) { set_fixed_now(LocalDateTime{d, 9, 0, 0}); }
  // Saves a template for "Asha Traders" with one line of 1 unit of the fixture's goods at 1000.
  // The returned copy carries the id that save_recurring wrote into it, so later saves of the copy
  // replace the stored template rather than adding one.
  RecurringInvoice stored(const std::string& title, Date next_run,
                          RecurrenceFrequency frequency = RecurrenceFrequency::Monthly, bool active = true) {
    RecurringInvoice t = RecurringInvoice::make();
    t.title = title;
    t.customer_name = "Asha Traders";
    t.customer_id = customer_named("Asha Traders");
    t.next_run = next_run;
    t.frequency = frequency;
    t.active = active;
    t.items = {line(goods, 1, 1000, "Rent")};
    auto id = save_recurring(db, t);
    EXPECT_TRUE(id) << id.error();
    return t;
  }
  // Returns the ids of the invoices made, in run order. A reported error fails the test, but any
  // ids made before the error are still returned.
  std::vector<Id> run() {
    auto r = run_due_recurring(db);
    EXPECT_FALSE(r.error) << *r.error;
    return r.invoice_ids;
  }
  // Falls back to a default Date when the read fails, so the test goes on after the failure is
  // recorded.
  Date next_run_of(Id id) {
    auto t = get_recurring(db, id);
    EXPECT_TRUE(t) << t.error();
    return t ? t->next_run : Date{};
  }
  Invoice invoice(Id id) {
    auto inv = get_invoice(db, id);
    EXPECT_TRUE(inv) << inv.error();
    return inv ? *inv : Invoice{};
  }
  std::vector<std::string> listed(const std::string& search) {
    std::vector<std::string> out;
    auto list = list_recurring(db, search);
    EXPECT_TRUE(list) << list.error();
    if (list) {
      for (const auto& t : *list) out.push_back(t.title);
    }
    return out;
  }
  // After the first invoice, INV-0001, this reads 2.
  int64_t counter() { return count("SELECT next_invoice_no FROM business WHERE id = 1"); }
};

// Besides the round trip, this checks that save writes back into the caller's template: the
// clamped discount, the line's tax and the new line ids.
TEST_F(RecurringTest, ATemplateRoundTripsAndASecondSaveReplacesItsLines) {
  RecurringInvoice t = RecurringInvoice::make();
  t.title = "Rent";
  t.customer_name = "Asha Traders";
  t.customer_gstin = "29ASHA";
  t.customer_address = "1 Road";
  t.customer_state_code = "29";
  t.customer_state_name = "Karnataka";
  t.place_of_supply = "29 - Karnataka";
  t.inter_state = true;
  t.frequency = RecurrenceFrequency::Quarterly;
  t.next_run = ymd_date(2025, 7, 1);
  t.active = false;
  t.notes = "July";
  t.discount_percent = 150;
  t.due_days = 15;
  t.items = {line(goods, 1, 1000, "Rent")};
  auto id = save_recurring(db, t);
  ASSERT_TRUE(id) << id.error();
  EXPECT_EQ(t.id, *id);
  // A discount of 150 percent is stored, and left in t, as 100.
  EXPECT_DOUBLE_EQ(t.discount_percent, 100);
  // The template is inter-state, so the 1000 line's 180 of tax is all IGST.
  EXPECT_DOUBLE_EQ(t.items[0].igst, 180);
  // The first line is numbered from 0.
  EXPECT_EQ(column("SELECT sort_order FROM recurring_items"), (std::vector<std::string>{"0"}));

  auto back = get_recurring(db, t.id);
  ASSERT_TRUE(back) << back.error();
  const RecurringInvoice& b = *back;
  EXPECT_EQ(b.title, "Rent");
  EXPECT_EQ(b.customer_name, t.customer_name);
  EXPECT_EQ(b.customer_gstin, t.customer_gstin);
  EXPECT_EQ(b.customer_address, t.customer_address);
  EXPECT_EQ(b.customer_state_code, t.customer_state_code);
  EXPECT_EQ(b.customer_state_name, t.customer_state_name);
  EXPECT_EQ(b.place_of_supply, t.place_of_supply);
  EXPECT_TRUE(b.inter_state);
  EXPECT_EQ(b.frequency, RecurrenceFrequency::Quarterly);
  EXPECT_EQ(b.next_run, ymd_date(2025, 7, 1));
  EXPECT_FALSE(b.active);
  EXPECT_EQ(b.notes, "July");
  EXPECT_DOUBLE_EQ(b.discount_percent, 100);
  EXPECT_EQ(b.due_days, 15);
  EXPECT_EQ(line_ids(b.items), line_ids(t.items));

  // A second save deletes and re-inserts the lines, so each line gets a new id and the table still
  // holds a single line.
  const Id first_line = t.items[0].id;
  ASSERT_TRUE(save_recurring(db, t));
  EXPECT_NE(t.items[0].id, first_line);
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_items"), 1);

  // Deleting also removes the lines. A second delete of the same id still succeeds.
  ASSERT_TRUE(delete_recurring(db, t.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_items"), 0);
  EXPECT_TRUE(delete_recurring(db, t.id));
  auto none = get_recurring(db, t.id);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Query returned no rows");
  // Once deleted, a template cannot be saved again, whether or not it has lines, and no orphan
  // lines are written.
  for (auto items : {t.items, std::vector<LineItem>{}}) {
    t.items = items;
    auto gone = save_recurring(db, t);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "Recurring template no longer exists.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_items"), 0);
}

// Raw stored text falls back on read: the lower-case 'weekly' is not recognised and reads as
// Monthly; the unparseable '1 July' reads as today; a row without due days reads as 30. 'Weekly',
// spelt as the enum names it, reads as Weekly.
TEST_F(RecurringTest, StoredTextsReadByTheirRules) {
  ASSERT_TRUE(db.execute("INSERT INTO recurring_invoices (title, frequency, next_run) VALUES ('Rent', 'weekly', "
                         "'1 July')"));
  const Id id = db.last_insert_rowid();
  auto t = get_recurring(db, id);
  ASSERT_TRUE(t) << t.error();
  EXPECT_EQ(t->frequency, RecurrenceFrequency::Monthly);
  EXPECT_EQ(t->next_run, today());
  EXPECT_EQ(t->due_days, 30);
  ASSERT_TRUE(db.execute("UPDATE recurring_invoices SET frequency = 'Weekly'"));
  EXPECT_EQ(get_recurring(db, id)->frequency, RecurrenceFrequency::Weekly);
}

// Listing is by next run, so both February templates come before March. A search matches title or
// customer name without regard to case: "AB" finds "Cabin" by its title and "Maintenance" through
// its customer "Fabrics Ltd".
TEST_F(RecurringTest, ListsByNextRunAndSearchesTitleAndCustomer) {
  stored("Office rent", ymd_date(2025, 3, 1));
  stored("Cabin rent", ymd_date(2025, 2, 1));
  RecurringInvoice t = stored("Maintenance", ymd_date(2025, 2, 1));
  t.customer_name = "Fabrics Ltd";
  ASSERT_TRUE(save_recurring(db, t));
  EXPECT_EQ(listed(""), (std::vector<std::string>{"Cabin rent", "Maintenance", "Office rent"}));
  // A lone "%" lists the same as an empty search.
  EXPECT_EQ(listed("%"), listed(""));
  EXPECT_EQ(listed("AB"), (std::vector<std::string>{"Cabin rent", "Maintenance"}));
  EXPECT_EQ(listed("office"), (std::vector<std::string>{"Office rent"}));
  auto list = list_recurring(db, "");
  ASSERT_TRUE(list) << list.error();
  // Listed templates come without their lines.
  EXPECT_TRUE((*list)[0].items.empty());
}

// The next run from 31 January is 28 February, the last day of the shorter month. A second run on
// the same day finds nothing due.
TEST_F(RecurringTest, AMonthlyTemplateOnTheLastDayOfJanuary) {
  set_today(ymd_date(2025, 1, 31));
  RecurringInvoice t = stored("Rent", ymd_date(2025, 1, 31));
  const auto made = run();
  ASSERT_EQ(made.size(), 1u);
  const Invoice inv = invoice(made[0]);
  EXPECT_EQ(inv.invoice_date, ymd_date(2025, 1, 31));
  EXPECT_EQ(inv.invoice_no, "INV-0001");
  EXPECT_EQ(inv.status, DocStatus::Draft);
  EXPECT_EQ(inv.notes, "Recurring: Rent");
  EXPECT_EQ(inv.customer_name, "Asha Traders");
  ASSERT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.items[0].description, "Rent");
  EXPECT_EQ(next_run_of(t.id), ymd_date(2025, 2, 28));

  EXPECT_TRUE(run().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
}

// Neither template is due, so the run changes no row at all, not even the invoice counter in
// business.
TEST_F(RecurringTest, InactiveOrNotYetDueTemplatesMakeNothing) {
  set_today(ymd_date(2025, 1, 31));
  stored("Tomorrow", ymd_date(2025, 2, 1));
  stored("Stopped", ymd_date(2024, 12, 1), RecurrenceFrequency::Monthly, false);
  const auto before = std::vector{rows("recurring_invoices"), rows("recurring_items"), rows("business")};
  EXPECT_TRUE(run().empty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 0);
  EXPECT_EQ((std::vector{rows("recurring_invoices"), rows("recurring_items"), rows("business")}), before);
}

// Missed periods make no invoices of their own: one invoice on the oldest due date, and the
// next run moves to the first date of the sequence after today.
TEST_F(RecurringTest, AWeeklyTemplateFiveWeeksBehindMakesOneInvoice) {
  // With a start 35 days back, the dates run now-35, now-28, … now. Today itself is not after
  // today, so the next run is now+7.
  const Date now = today();
  RecurringInvoice t = stored("Cleaning", add_days(now, -35), RecurrenceFrequency::Weekly);
  const auto made = run();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(invoice(made[0]).invoice_date, add_days(now, -35));
  EXPECT_EQ(next_run_of(t.id), add_days(now, 7));

  // With a start 36 days back, the sequence is now-36+7k; the first date after today is k=6, which
  // is now+6.
  ASSERT_TRUE(db.execute("UPDATE recurring_invoices SET next_run = ?1", ymd(add_days(now, -36))));
  ASSERT_EQ(run().size(), 1u);
  EXPECT_EQ(next_run_of(t.id), add_days(now, 6));
}

// February runs first because its next run is older, although March has the lower id. It therefore
// takes INV-0001 and the lower invoice id.
TEST_F(RecurringTest, TheOldestDueTemplateRunsFirst) {
  set_today(ymd_date(2025, 3, 10));
  RecurringInvoice march = stored("March", ymd_date(2025, 3, 1));
  RecurringInvoice february = stored("February", ymd_date(2025, 2, 1));
  ASSERT_LT(march.id, february.id);
  const auto made = run();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(invoice(made[0]).notes, "Recurring: February");
  EXPECT_EQ(invoice(made[0]).invoice_no, "INV-0001");
  EXPECT_EQ(invoice(made[1]).notes, "Recurring: March");
  EXPECT_LT(made[0], made[1]);
}

// The due date is the invoice date plus due_days, never earlier: -3 gives 1 March, 15 gives 16
// March and 0 gives 1 March. Each pass stores a fresh template; the earlier one has already moved
// on to 1 April, so only the new one is due.
TEST_F(RecurringTest, DueDaysSetTheDueDateAndTheTermsStayNet30) {
  set_today(ymd_date(2025, 3, 1));
  struct Case {
    int64_t due_days;
    Date due;
  };
  for (const Case c : {Case{-3, ymd_date(2025, 3, 1)}, Case{15, ymd_date(2025, 3, 16)}, Case{0, ymd_date(2025, 3, 1)}}) {
    SCOPED_TRACE(c.due_days);
    RecurringInvoice t = stored("Rent", ymd_date(2025, 3, 1));
    t.due_days = c.due_days;
    ASSERT_TRUE(save_recurring(db, t));
    const auto made = run();
    ASSERT_EQ(made.size(), 1u);
    const Invoice inv = invoice(made[0]);
    EXPECT_EQ(inv.invoice_date, ymd_date(2025, 3, 1));
    EXPECT_EQ(inv.due_date, c.due);
    EXPECT_EQ(inv.payment_terms, "Net 30");
  }
}

// A stored next run that does not parse counts as today and is written back as a real date.
TEST_F(RecurringTest, AnUnreadableNextRunIsDueToday) {
  // The expected next run is one month after the fixture's today, the date the unreadable value
  // was read as.
  RecurringInvoice t = stored("Rent", today());
  ASSERT_TRUE(db.execute("UPDATE recurring_invoices SET next_run = 'someday'"));
  const auto made = run();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(invoice(made[0]).invoice_date, today());
  EXPECT_EQ(column("SELECT next_run FROM recurring_invoices"),
            (std::vector<std::string>{ymd(ymd_date(2025, 7, 15))}));
}

// Each template's invoice and the advance of its next run are one step: a failure never leaves
// an invoice that the next run would make again, and what was made before it stays.
TEST_F(RecurringTest, AFailureKeepsEarlierInvoicesAndNeverRepeatsOne) {
  // Today is 10 March. First (1 February, monthly) skips 1 March, which is before today, and moves
  // to 1 April.
  set_today(ymd_date(2025, 3, 10));
  RecurringInvoice first = stored("First", ymd_date(2025, 2, 1));
  RecurringInvoice second = stored("Second", ymd_date(2025, 3, 1));
  struct Case {
    const char* what;
    const char* event;
    std::string when;
  };
  // Each case forces an error during the second template's step: advancing its next run, rewriting
  // its template lines during the run, or writing the second invoice's line, which is spotted by
  // the invoice count reaching 2.
  const Case cases[] = {
      {"second template's advance", "UPDATE ON recurring_invoices", "NEW.id = " + std::to_string(second.id)},
      {"second template's lines", "INSERT ON recurring_items", "NEW.recurring_id = " + std::to_string(second.id)},
      {"second invoice's line", "INSERT ON invoice_items", "(SELECT COUNT(*) FROM invoices) = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets each case: no invoices, the counter back at 1, and both templates saved again with
    // their original next runs so that both are due.
    ASSERT_TRUE(db.execute("DELETE FROM invoices"));
    ASSERT_TRUE(db.execute("UPDATE business SET next_invoice_no = 1"));
    for (RecurringInvoice* t : {&first, &second}) {
      t->next_run = t == &first ? ymd_date(2025, 2, 1) : ymd_date(2025, 3, 1);
      ASSERT_TRUE(save_recurring(db, *t));
    }
    abort_on(c.event, c.when);
    const auto lines_before = rows("recurring_items");
    auto r = run_due_recurring(db);
    stop_aborting();
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "forced failure");
    // The first template's invoice stays, is reported beside the failure, and its template
    // moved on; the second made nothing.
    EXPECT_EQ(column("SELECT notes FROM invoices"), (std::vector<std::string>{"Recurring: First"}));
    ASSERT_EQ(r.invoice_ids.size(), 1u);
    EXPECT_EQ(invoice(r.invoice_ids[0]).notes, "Recurring: First");
    // The second template's failed step gave its number back, so the retry takes INV-0002.
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(next_run_of(first.id), ymd_date(2025, 4, 1));
    EXPECT_EQ(next_run_of(second.id), ymd_date(2025, 3, 1));
    EXPECT_EQ(rows("recurring_items").size(), lines_before.size());

    // The next run makes the second invoice once.
    const auto made = run();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(invoice(made[0]).notes, "Recurring: Second");
    EXPECT_EQ(invoice(made[0]).invoice_no, "INV-0002");
    EXPECT_TRUE(run().empty());
  }
}

// The line keeps its description but loses its product link; the product's stock rows are removed
// before the product itself.
TEST_F(RecurringTest, ALineWhoseProductWasDeletedRunsWithoutIt) {
  RecurringInvoice t = stored("Rent", today());
  ASSERT_TRUE(db.execute("DELETE FROM warehouse_stock WHERE product_id = ?1", goods));
  ASSERT_TRUE(db.execute("DELETE FROM products WHERE id = ?1", goods));
  const auto made = run();
  ASSERT_EQ(made.size(), 1u);
  const Invoice inv = invoice(made[0]);
  ASSERT_EQ(inv.items.size(), 1u);
  EXPECT_EQ(inv.items[0].description, "Rent");
  EXPECT_FALSE(inv.items[0].product_id);
}

}  // namespace
}  // namespace qv::test
