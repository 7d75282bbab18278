// Money rules through the whole application, frame by frame by the real App::update: an open
// Receipts & payments form whose documents changed elsewhere rebuilds its rows when shown
// again, and "Generate due" says which templates waited beside the invoices it made.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/payments.h"
#include "db/purchase_bills.h"
#include "db/recurring.h"
#include "db/money_identity.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

std::string entry_text(Screen s) { return nav_item_text(s); }

LineItem service_line(double quantity) {
  LineItem l;
  l.description = "Fitting work";
  l.quantity = quantity;
  l.unit_price = 1000;
  l.gst_rate = 18;
  return l;
}

// A template of one service line, due since 2025-06-01.
void due_template(Db& db, const char* title, OptionalId customer, const char* name) {
  RecurringInvoice t = RecurringInvoice::make();
  t.title = title;
  t.customer_id = customer;
  t.customer_name = name;
  t.next_run = *parse_ymd("2025-06-01");
  t.items = {service_line(1)};
  auto saved = save_recurring(db, t);
  ASSERT_TRUE(saved) << saved.error();
}

// One side of the book: how its document is made, cut and reopened through its own store.
struct Side {
  const char* what;
  bool customer;
  const char* party_box;  // the form's party combo
  const char* no;         // the first number of the kind
  // Saves the side's document for the party: one service line of `quantity` x ₹1000 at 18 %.
  std::function<Result<Id>(Db&, Id party, Id id, double quantity, DocStatus)> save;
};

template <class Doc>
Side side(const char* what, bool customer, const char* box, const char* no, Result<Doc> (*get)(Db&, Id),
          Result<Id> (*store)(Db&, Doc&), OptionalId Doc::*party, std::string Doc::*party_name) {
  return Side{what, customer, box, no, [=](Db& db, Id party_id, Id id, double quantity, DocStatus status) -> Result<Id> {
                Doc d = Doc::make();
                if (id != 0) {
                  QV_TRY(stored, get(db, id));
                  d = std::move(stored);
                }
                d.*party = party_id;
                d.*party_name = "Acme Traders";
                d.items = {service_line(quantity)};
                d.status = status;
                return store(db, d);
              }};
}

const Side kSides[] = {
    side<Invoice>("invoice", true, "pay_cust", "INV-0001", get_invoice, save_invoice, &Invoice::customer_id,
                  &Invoice::customer_name),
    side<PurchaseBill>("bill", false, "pay_sup", "PUR-0001", get_purchase_bill, save_purchase_bill,
                       &PurchaseBill::supplier_id, &PurchaseBill::supplier_name),
};

class MoneyRulesApp : public ::testing::Test {
 protected:
  void SetUp() override { set_fixed_now(LocalDateTime{*parse_ymd("2025-06-20"), 10, 0, 0}); }
  void TearDown() override { set_fixed_now(std::nullopt); }

  // The whole program on the book as it stands, showing `screen` chosen in the sidebar.
  static App& start_on(Harness& h, HeadlessApp& whole, Screen screen) {
    App& app = *whole.app;
    h.show([&app](Ui& ui) { app.update(ui); });
    h.frame(2);
    EXPECT_TRUE(h.click(entry_text(screen)));
    return app;
  }
  // The same on Recurring, with "Generate due" pressed.
  static App& press_generate_due(Harness& h, HeadlessApp& whole) {
    App& app = start_on(h, whole, Screen::Recurring);
    EXPECT_TRUE(h.click("Generate due"));
    h.frame(2);
    return app;
  }
};

// A form opened with "Full" against a document of ₹1180, then the document is cut to ₹118, or
// reopened, or paid by another entry, while the form waits: back on Receipts & payments the
// row is lowered to what the document can still take, or taken away, and the error line says
// which; the save that follows keeps every document within its total.
TEST_F(MoneyRulesApp, AnOpenFormsRowsFollowTheBookWhenShownAgain) {
  struct Change {
    const char* what;
    double quantity;  // the document's one line afterwards
    DocStatus status;
    bool paid_elsewhere;  // another entry sets ₹1180 against it
    const char* line;     // after the number
    double row;           // the row's amount after the revisit; -1: no row
  };
  const Change changes[] = {
      {"cut to 118", 0.1, DocStatus::Finalized, false, " can take ₹118.00 more; its row was lowered.", 118},
      {"reopened", 1, DocStatus::Draft, false, " is no longer open; its row was taken away.", -1},
      {"paid by another entry", 1, DocStatus::Finalized, true, " is no longer open; its row was taken away.", -1},
  };
  for (const Side& s : kSides) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(s.what) + ": " + c.what);
      Harness h(whole_application());
      Id party = 0, doc = 0;
      {
        auto db = open_database();
        ASSERT_TRUE(db) << db.error();
        party = stored_party_named(*db, s.customer, "Acme Traders");
        auto made = s.save(*db, party, 0, 1, DocStatus::Finalized);
        ASSERT_TRUE(made) << made.error();
        doc = *made;
      }
      HeadlessApp whole;
      App* app = &start_on(h, whole, Screen::Payments);
      ASSERT_TRUE(h.click("+ New entry"));
      if (!s.customer) {
        ASSERT_TRUE(h.click("Payment (supplier)"));
      }
      ASSERT_TRUE(h.choose(s.party_box, "Acme Traders"));
      ASSERT_TRUE(h.type("pay_amount", "1180"));
      ASSERT_TRUE(h.click("Full"));
      ASSERT_EQ(app->payments.open_documents.size(), 1u);
      EXPECT_EQ(app->payments.open_documents[0].allocate, 1180);

      // Elsewhere, while the form waits.
      ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
      auto draft = s.save(app->db, party, doc, 1, DocStatus::Draft);
      ASSERT_TRUE(draft) << draft.error();
      auto changed = s.save(app->db, party, doc, c.quantity, c.status);
      ASSERT_TRUE(changed) << changed.error();
      if (c.paid_elsewhere) {
        Payment other = Payment::make();
        other.kind = s.customer ? PaymentKind::Receipt : PaymentKind::Payment;
        other.party_id = party;
        other.party_name = "Acme Traders";
        other.amount = 1180;
        other.allocations.push_back({.doc_kind = s.customer ? kInvoiceDocKind : kPurchaseDocKind,
                                     .doc_id = doc, .doc_no = s.no, .amount = 1180});
        auto saved = save_payment(app->db, other);
        ASSERT_TRUE(saved) << saved.error();
      }

      ASSERT_TRUE(h.click(entry_text(Screen::Payments)));
      EXPECT_TRUE(h.shows(std::string(s.no) + c.line));
      if (c.row < 0) {
        EXPECT_TRUE(app->payments.open_documents.empty());
      } else {
        ASSERT_EQ(app->payments.open_documents.size(), 1u);
        EXPECT_EQ(app->payments.open_documents[0].allocate, c.row);
      }
      ASSERT_TRUE(h.click("Save"));
      EXPECT_TRUE(h.shows("Receipt/payment saved."));
      auto total = app->db.query_real(std::string("SELECT grand_total FROM ") +
                                          (s.customer ? "invoices" : "purchase_bills") + " WHERE id = ?1",
                                      doc);
      auto paid = allocated_amount(app->db, s.customer ? kInvoiceDocKind : kPurchaseDocKind, doc);
      ASSERT_TRUE(total && paid);
      EXPECT_LE(*paid, *total + 0.005);
      expect_money_identity(app->db, s.customer);
    }
  }
}

// "↻ Refresh" keeps its own rule: the rows are read again from what is stored, typed amounts
// set back.
TEST_F(MoneyRulesApp, RefreshSetsTheRowsBackToWhatIsStored) {
  Harness h(whole_application());
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    const Id acme = stored_party_named(*db, true, "Acme Traders");
    ASSERT_TRUE(kSides[0].save(*db, acme, 0, 1, DocStatus::Finalized));
  }
  HeadlessApp whole;
  App* app = &start_on(h, whole, Screen::Payments);
  ASSERT_TRUE(h.click("+ New entry"));
  ASSERT_TRUE(h.choose("pay_cust", "Acme Traders"));
  ASSERT_TRUE(h.click("Full"));
  ASSERT_TRUE(h.click("\u21BB Refresh"));
  ASSERT_EQ(app->payments.open_documents.size(), 1u);
  EXPECT_EQ(app->payments.open_documents[0].allocate, 0);
}

// Two templates due, the first one's customer deleted (a third never had a customer id): the
// run made the second one's invoice and the screen says so, names the two that wait on the
// error line, and stays on Recurring so both lines are read; with nothing made, the error line
// stands alone.
TEST_F(MoneyRulesApp, GenerateDueSaysWhatWaitedBesideWhatItMade) {
  struct Case {
    const char* what;
    bool kept_template;  // a template whose customer is there
    bool no_id_template;
    const char* flash;  // nullptr: none
    const char* error;
  };
  const Case cases[] = {
      {"one made, one waited", true, false, "Generated 1 draft invoice(s).",
       "1 template(s) wait, their customer no longer exists: \u201CRent\u201D. Choose another customer."},
      {"one made, two waited", true, true, "Generated 1 draft invoice(s).",
       "2 template(s) wait, their customer no longer exists: \u201CRent\u201D, \u201CAMC\u201D. Choose another "
       "customer."},
      {"nothing made", false, false, nullptr,
       "1 template(s) wait, their customer no longer exists: \u201CRent\u201D. Choose another customer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h(whole_application());
    {
      auto db = open_database();
      ASSERT_TRUE(db) << db.error();
      const Id gone = stored_party_named(*db, true, "Asha Traders");
      const Id kept = stored_party_named(*db, true, "Kaveri");
      due_template(*db, "Rent", gone, "Asha Traders");
      if (c.kept_template) due_template(*db, "Hosting", kept, "Kaveri");
      if (c.no_id_template) due_template(*db, "AMC", std::nullopt, "Walk-in");
      ASSERT_TRUE(delete_customer(*db, gone));
    }
    HeadlessApp whole;
    App& app = press_generate_due(h, whole);
    EXPECT_EQ(app.screen, Screen::Recurring);
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_FALSE(h.shows_containing("Then the run stopped"));
    EXPECT_FALSE(h.shows("No templates were due."));
    if (c.flash) {
      EXPECT_TRUE(h.shows(c.flash));
    } else {
      EXPECT_FALSE(h.shows_containing("Generated"));
    }
  }
}

// With nothing waiting, the one invoice made opens in the Sales invoices editor, as before.
TEST_F(MoneyRulesApp, GenerateDueOpensTheOneInvoiceWhenNothingWaited) {
  Harness h(whole_application());
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    due_template(*db, "Hosting", stored_party_named(*db, true, "Kaveri"), "Kaveri");
  }
  HeadlessApp whole;
  App& app = press_generate_due(h, whole);
  EXPECT_EQ(app.screen, Screen::SalesInvoices);
  EXPECT_TRUE(app.invoices.editing);
}

}  // namespace
}  // namespace qv::test
