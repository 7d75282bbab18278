// The Recurring invoices screen driven as a user would, over a real database: the "(due)"
// marker, "Generate due" with none, some and a failing run, the template editor's checks and
// its line grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/recurring.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/kit/colors.h"
#include "ui/recurring/recurring_screen.h"

namespace qv::test {
namespace {

// Dereferences the parsed date without a check, so every caller passes a valid YYYY-MM-DD text.
Date day(const char* text) { return *parse_ymd(text); }

// The fixed clock's day: with it, a next run of 2025-04-10 or earlier counts as due and 2025-04-11
// does not.
constexpr const char* kToday = "2025-04-10";
constexpr const char* kCustomer = "Acme Traders";
constexpr const char* kProduct = "AMC Visit";

class RecurringScreenTest : public ::testing::Test {
 protected:
  // Pins the clock to 10:00 on kToday so the due checks and a new template's next run are stable,
  // then stores the customer and a product priced at 1000 that the editor tests pick by name.
  RecurringScreenTest() {
    set_fixed_now(LocalDateTime{day(kToday), 10, 0, 0});
    Party c;
    c.name = kCustomer;
    c.state_code = "27";
    c.state_name = "Maharashtra";
    auto cid = save_customer(h.db(), c);
    EXPECT_TRUE(cid) << cid.error();
    // The customer is kept with its stored id so stored() can set it as a template's party.
    customer = c;
    customer.id = cid.value_or(0);
    Product p = Product::make();
    p.name = kProduct;
    p.unit_price = 1000;
    p.hsn_sac = "9987";
    auto pid = save_product(h.db(), p);
    EXPECT_TRUE(pid) << pid.error();
  }
  // Releases the fixed clock so later tests see real time again.
  ~RecurringScreenTest() override { set_fixed_now(std::nullopt); }

  // Saves a template for the fixture's customer whose first line is a 500 visit; it writes to
  // items[0] without adding one, relying on make() to give a line. A failed save is reported and
  // returns 0.
  Id stored(const std::string& title, const std::string& next_run, bool active = true) {
    RecurringInvoice t = RecurringInvoice::make();
    t.title = title;
    t.set_party(customer, "27");
    t.next_run = day(next_run.c_str());
    t.active = active;
    t.items[0].description = "Service visit";
    t.items[0].unit_price = 500;
    auto id = save_recurring(h.db(), t);
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }

  // A fresh screen each call; the draw callback keeps only navigations that leave the screen in
  // next, and settle() runs frames until the first list is drawn.
  RecurringScreen& start() {
    screen_ = RecurringScreen(h.db());
    h.show([this](Ui& ui) {
      if (const Navigation n = show_recurring(screen_, ui, h.db()); !n.stays()) next = n;
    });
    h.settle();
    return screen_;
  }
  RecurringScreen& s() { return screen_; }
  // An empty search lists every invoice, so this is the total; a failed read is reported and
  // counts as 0.
  std::size_t invoices() {
    auto list = list_invoices(h.db(), "");
    EXPECT_TRUE(list) << list.error();
    return list ? list->size() : 0;
  }

  Harness h;
  Party customer;
  Navigation next;  // what the screen last asked to be shown next

 private:
  RecurringScreen screen_;
};

// The note under the title row stays small weak text (the Expenses screen's help text is at
// body size).
TEST_F(RecurringScreenTest, TheNoteUnderTheTitleIsSmallWeakText) {
  start();
  const ProbeItem* note = h.find(
      "Templates create draft tax invoices on a schedule. Run \u201CGenerate due\u201D when next run \u2264 today.");
  const ProbeItem* count = h.find("Total recurring invoices: 0");
  ASSERT_NE(note, nullptr);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(note->text_color, palette(h.dark()).weak_text);
  // The heights of the two drawn boxes stand in for the font size: the note's box must be shorter
  // than the body-size count label.
  EXPECT_LT(note->max.y - note->min.y, count->max.y - count->min.y) << "smaller than body text";
}

TEST_F(RecurringScreenTest, OnlyActiveTemplatesDueTodayOrEarlierAreMarkedDue) {
  struct Case {
    const char* title;
    const char* next_run;
    bool active;
    bool due;
  };
  // Due means active and a next run of 2025-04-10 or earlier; an inactive template is never due,
  // even one long past.
  const Case cases[] = {
      {"Today", "2025-04-10", true, true},
      {"Last month", "2025-03-10", true, true},
      {"Tomorrow", "2025-04-11", true, false},
      {"Inactive today", "2025-04-09", false, false},
      {"Inactive long ago", "2024-01-01", false, false},
  };
  for (const Case& c : cases) stored(c.title, c.next_run, c.active);
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string marked = std::string(c.next_run) + " (due)";
    EXPECT_EQ(h.shows(marked), c.due);
    // Each date shows in exactly one form, with the marker or bare, never both.
    EXPECT_EQ(h.shows(c.next_run), !c.due);
  }
}

TEST_F(RecurringScreenTest, GenerateDueSaysWhatItMadeAndHandsTheIdsOn) {
  struct Case {
    const char* what;
    int due;
    const char* message;
  };
  const Case cases[] = {
      {"none due", 0, "No templates were due."},
      {"one due", 1, "Generated 1 draft invoice(s)."},
      {"three due", 3, "Generated 3 draft invoice(s)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one database, so both tables are emptied to count only this run's invoices.
    ASSERT_TRUE(h.db().execute("DELETE FROM recurring_invoices"));
    ASSERT_TRUE(h.db().execute("DELETE FROM invoices"));
    // 2025-05-01 is after today, so this template must be skipped in every case.
    stored("Not yet", "2025-05-01");
    // Due dates 2025-04-01, 04-02 and 04-03, all before today; the single-digit day text holds
    // while due stays under 10.
    for (int i = 0; i < c.due; ++i) stored("Due " + std::to_string(i), "2025-04-0" + std::to_string(i + 1));
    start();
    // Clears any earlier case's navigation and plants an old error, which a successful run must
    // wipe.
    next = {};
    s().error = "an older failure";
    ASSERT_TRUE(h.click("Generate due"));
    EXPECT_TRUE(h.shows(c.message));
    EXPECT_EQ(s().error, "");
    // Exactly one invoice is opened at once; none or several leave the screen as it is.
    if (c.due == 1) {
      // Exactly one invoice exists here, so reading a single id picks it.
      auto made = h.db().query_int("SELECT id FROM invoices");
      ASSERT_TRUE(made);
      EXPECT_EQ(next, Navigation::open_made_invoice(*made));
    } else {
      EXPECT_TRUE(next.stays());
    }
    EXPECT_EQ(invoices(), static_cast<std::size_t>(c.due));
    // "Not yet" was never due and every run template moved its next run past today, so no marker
    // is left.
    EXPECT_FALSE(h.shows_containing("(due)")) << "the list is read again after the run";
    EXPECT_TRUE(h.shows("Recurring invoices"));
  }
}

// A run that stops part-way has made invoices: the screen says so beside the failure, never a
// success alone, and the list shows the templates that moved on.
TEST_F(RecurringScreenTest, ARunThatStopsPartWaySaysHowManyInvoicesItMadeBeforeTheFailure) {
  struct Case {
    const char* what;
    const char* when;  // the invoice insert that fails
    const char* error;
    std::size_t made;
  };
  // The WHEN clause picks which insert aborts: a count of at least 0 is true at once, so the first
  // fails; at least 1 lets the first invoice through and stops the second.
  const Case cases[] = {
      {"first template fails", "(SELECT COUNT(*) FROM invoices) >= 0", "forced failure", 0},
      {"second template fails", "(SELECT COUNT(*) FROM invoices) >= 1",
       "Generated 1 draft invoice(s). Then the run stopped: forced failure", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(h.db().execute("DELETE FROM recurring_invoices"));
    ASSERT_TRUE(h.db().execute("DELETE FROM invoices"));
    stored("First", "2025-04-01");
    stored("Second", "2025-04-02");
    start();
    ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER fail_invoice BEFORE INSERT ON invoices WHEN ") +
                               c.when + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    ASSERT_TRUE(h.click("Generate due"));
    // The TEMP trigger is dropped right after the click so the next case's run starts without it.
    ASSERT_TRUE(h.db().execute("DROP TRIGGER fail_invoice"));
    EXPECT_EQ(s().error, c.error);
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_EQ(s().flash, "") << "no success line beside the failure";
    EXPECT_TRUE(next.stays()) << "nothing is opened after a failed run";
    EXPECT_EQ(invoices(), c.made);
    // The template that ran is no longer due; the one that failed still is.
    EXPECT_EQ(h.shows("2025-04-01 (due)"), c.made == 0);
    EXPECT_TRUE(h.shows("2025-04-02 (due)"));
  }
}

TEST_F(RecurringScreenTest, SavingChecksTitleThenCustomerThenALine) {
  start();
  ASSERT_TRUE(h.click("+ New template"));
  EXPECT_TRUE(h.shows("New recurring template"));
  // Title and customer are both empty here, so this checks which rule is reported first.
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Title is required.")) << "both missing: the title is named first";

  ASSERT_TRUE(h.type("rec_title", "Monthly AMC"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Select a customer."));

  ASSERT_TRUE(h.choose("rec_cust", kCustomer));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Add at least one line item."));
  // The failed line check leaves one blank line to fill, and id 0 shows nothing was stored.
  ASSERT_EQ(s().form.items.size(), 1u) << "a fresh default line to fill";
  EXPECT_EQ(s().form.id, 0);

  ASSERT_TRUE(h.choose("rec_p_0", kProduct));
  // Picking a product fills the line's description with the product's name.
  EXPECT_EQ(s().form.items[0].description, kProduct);
  ASSERT_TRUE(h.choose("rec_freq", "Quarterly"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Recurring invoice saved."));
  EXPECT_FALSE(h.shows("Add at least one line item."));
  EXPECT_TRUE(h.shows("Edit recurring template"));
  auto stored_tpl = get_recurring(h.db(), s().form.id);
  ASSERT_TRUE(stored_tpl) << stored_tpl.error();
  EXPECT_EQ(stored_tpl->customer_name, kCustomer);
  EXPECT_EQ(stored_tpl->frequency, RecurrenceFrequency::Quarterly);
  ASSERT_EQ(stored_tpl->items.size(), 1u);
  // The estimate is the invoice a run would make: 1000 and 18 % GST.
  EXPECT_TRUE(h.shows("Est. draft total \xE2\x89\x88 \xE2\x82\xB9" "1180.00"));
}

TEST_F(RecurringScreenTest, TheLastLineStaysAndAnUnparsableNextRunChangesNothing) {
  start();
  ASSERT_TRUE(h.click("+ New template"));
  // With a single line the remove button leaves it in place.
  ASSERT_TRUE(h.click("Remove line"));
  EXPECT_EQ(s().form.items.size(), 1u) << "the only line is never removed";
  ASSERT_TRUE(h.click("+ Line"));
  ASSERT_EQ(s().form.items.size(), 2u);
  // Index 1 removes the added second line, returning to one.
  ASSERT_TRUE(h.click_nth("Remove line", 1));
  EXPECT_EQ(s().form.items.size(), 1u);

  // Day-first text does not parse as YYYY-MM-DD, so the form keeps the fixed clock's day as the
  // next run.
  ASSERT_TRUE(h.type("rec_next", "31-12-2025"));
  EXPECT_EQ(s().form.next_run, day(kToday));
  ASSERT_TRUE(h.type("rec_next", "2025-12-31"));
  EXPECT_EQ(s().form.next_run, day("2025-12-31"));
}

TEST_F(RecurringScreenTest, OpeningAndDeletingFromTheList) {
  const Id id = stored("Rent", "2025-06-01");
  // The template is left with no lines so opening it goes through the default-line path.
  ASSERT_TRUE(h.db().execute("DELETE FROM recurring_items"));
  start();
  ASSERT_TRUE(h.click("Edit this recurring invoice"));
  EXPECT_TRUE(h.shows("Edit recurring template"));
  EXPECT_EQ(s().form.id, id);
  EXPECT_EQ(s().form.items.size(), 1u) << "a template without lines opens with the default line";
  // The customer box is set from the stored template's customer id.
  EXPECT_EQ(s().picked_customer_id, customer.id);
  EXPECT_TRUE(h.shows(kCustomer));
  ASSERT_TRUE(h.click("Back"));
  // The only row's bin; afterwards the list is empty and the count reads 0.
  ASSERT_TRUE(h.click("Delete recurring invoice"));
  EXPECT_TRUE(h.shows("Recurring invoice deleted."));
  EXPECT_TRUE(h.shows("No recurring templates yet."));
  EXPECT_TRUE(h.shows("Total recurring invoices: 0"));
}

}  // namespace
}  // namespace qv::test
