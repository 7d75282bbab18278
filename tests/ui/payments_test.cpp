// The Receipts & payments screen over a real book: the list with search and row actions, the
// form with its kind switch and party box, the allocation rows and their save, and the two
// requests from the invoice and purchase bill lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/parties.h"
#include "db/payments.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/payments/payments.h"

namespace qv {
namespace {

class PaymentsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { set_fixed_now(LocalDateTime{*parse_ymd("2025-06-10"), 10, 0, 0}); }
  void TearDown() override { set_fixed_now(std::nullopt); }

  Db& db() { return h.db(); }
  void start() {
    screen = PaymentsScreen(db());
    h.show([&](Ui& ui) { show_payments(screen, ui, db()); });
    h.frame(2);
  }
  void sql(const std::string& statement) {
    auto r = db().execute(statement);
    ASSERT_TRUE(r) << r.error();
  }
  Id customer(const std::string& name) {
    Party p;
    p.name = name;
    auto id = save_customer(db(), p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  Id supplier(const std::string& name) {
    Party p;
    p.name = name;
    auto id = save_supplier(db(), p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // A document as its store keeps it; `party` 0 = no linked party.
  Id invoice(const std::string& no, double total, Id party, const std::string& status = "Finalized",
             const std::string& date = "2025-06-01") {
    auto r = db().execute("INSERT INTO invoices (invoice_no, invoice_date, customer_id, customer_name, status, "
                          "grand_total) VALUES (?1, ?2, NULLIF(?3, 0), 'Acme Traders', ?4, ?5)",
                          no, date, party, status, total);
    EXPECT_TRUE(r) << r.error();
    return db().last_insert_rowid();
  }
  Id bill(const std::string& no, double total, Id party) {
    auto r = db().execute("INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, supplier_name, status, "
                          "grand_total) VALUES (?1, '2025-06-01', NULLIF(?2, 0), 'Deccan Metals', 'Finalized', ?3)",
                          no, party, total);
    EXPECT_TRUE(r) << r.error();
    return db().last_insert_rowid();
  }
  // A document's status changed after money was set against it (a reopen or cancel of an older
  // book): the store takes money only against Finalized documents.
  void set_status(Id doc, const std::string& status) {
    sql("UPDATE invoices SET status = '" + status + "' WHERE id = " + std::to_string(doc));
  }
  // A stored receipt of `amount` for the customer, allocated as given.
  Id receipt(Id party, double amount, std::vector<std::pair<Id, double>> allocations = {},
             const std::string& reference = "") {
    Payment p = Payment::make();
    p.party_id = party;
    p.party_name = "Acme Traders";
    p.amount = amount;
    p.reference = reference;
    for (auto [doc, value] : allocations) {
      PaymentAllocation a;
      a.doc_id = doc;
      a.doc_no = "INV";
      a.amount = value;
      p.allocations.push_back(a);
    }
    auto id = save_payment(db(), p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // The stored allocations as "doc_id:amount", in row order.
  std::vector<std::string> stored_allocations() {
    std::vector<std::string> out;
    auto st = db().prepare("SELECT doc_kind || ':' || doc_id || ':' || printf('%.2f', amount) FROM payment_allocations "
                           "ORDER BY id");
    EXPECT_TRUE(st) << st.error();
    if (!st) return out;
    auto r = st->each([&](Stmt& row) -> Result<void> {
      auto t = row.col_text(0);
      if (!t) return fail(t.error());
      out.push_back(*t);
      return {};
    });
    EXPECT_TRUE(r) << r.error();
    return out;
  }
  std::vector<double> row_amounts() const {
    std::vector<double> out;
    for (const OpenDocument& d : screen.open_documents) out.push_back(d.allocate);
    return out;
  }
  // "+ New entry", the customer chosen and the amount typed.
  void new_receipt(const std::string& party, const std::string& amount) {
    ASSERT_TRUE(h.click("+ New entry"));
    ASSERT_TRUE(h.choose("pay_cust", party));
    ASSERT_TRUE(h.type("pay_amount", amount));
  }

  test::Harness h;
  PaymentsScreen screen;
};

TEST_F(PaymentsScreenTest, TheListCountsSearchesAndShowsEveryColumn) {
  start();
  EXPECT_TRUE(h.shows("Total receipts & payments: 0"));
  EXPECT_TRUE(h.shows("S.No."));
  const Id acme = customer("Acme Traders");
  receipt(acme, 250.5, {}, "UTR-77");
  receipt(acme, 99, {});
  start();
  EXPECT_TRUE(h.shows("Total receipts & payments: 2"));
  EXPECT_TRUE(h.shows("₹250.50"));
  EXPECT_TRUE(h.shows("UTR-77"));
  EXPECT_TRUE(h.shows("—"));  // the second one has no reference
  EXPECT_TRUE(h.shows("2025-06-10"));
  // "Search:" and the field, 260 wide without a hint; no "Clear".
  const ProbeItem* field = h.find_id("pay_search");
  const ProbeItem* label = h.find("Search:");
  ASSERT_NE(field, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(field->label, "");
  EXPECT_NEAR(field->max.x - field->min.x, 260, 0.5f);
  EXPECT_LE(label->max.x, field->min.x);
  EXPECT_EQ(h.find("Clear"), nullptr);
  struct Case {
    const char* search;
    const char* count;
  } cases[] = {{"utr", "Search results: 1"}, {"   ", "Total receipts & payments: 0"}, {"rec", "Search results: 2"},
               {"", "Total receipts & payments: 2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    ASSERT_TRUE(h.type("pay_search", c.search));
    EXPECT_TRUE(h.shows(c.count));
  }
}

TEST_F(PaymentsScreenTest, ANewReceiptWithoutAllocationsIsSavedAndListed) {
  customer("Acme Traders");
  start();
  ASSERT_TRUE(h.click("+ New entry"));
  EXPECT_TRUE(h.shows("New receipt / payment"));
  EXPECT_TRUE(h.shows("— Select customer —"));
  EXPECT_FALSE(h.shows("Allocate to documents (optional)"));  // no party yet
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Select a party."));
  ASSERT_TRUE(h.choose("pay_cust", "Acme Traders"));
  EXPECT_TRUE(h.shows("No open documents for this party."));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Amount must be greater than zero."));
  ASSERT_TRUE(h.type("pay_amount", "500"));
  ASSERT_TRUE(h.choose("pay_mode", "UPI"));
  ASSERT_TRUE(h.type("pay_ref", "UTR-1"));
  ASSERT_TRUE(h.type("pay_date", "2025-06-0"));  // not a whole date: kept as it was
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Receipt/payment saved."));
  EXPECT_TRUE(h.shows("Total receipts & payments: 1"));
  auto stored = list_payments(db(), "");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].mode, "UPI");
  EXPECT_EQ((*stored)[0].amount, 500.0);
  EXPECT_EQ(ymd((*stored)[0].entry_date), "2025-06-10");
  EXPECT_TRUE((*stored)[0].allocations.empty());
  h.advance(4.1);
  EXPECT_FALSE(h.shows("Receipt/payment saved."));
}

// A customer's id saved under a payment would name a supplier that may not exist, and its
// rows would be invoices set against a supplier payment.
TEST_F(PaymentsScreenTest, SwitchingTheKindEmptiesThePartyAndTheRows) {
  const Id acme = customer("Acme Traders");
  supplier("Deccan Metals");
  invoice("INV-0001", 1180, acme);
  start();
  ASSERT_TRUE(h.click("+ New entry"));
  ASSERT_TRUE(h.choose("pay_cust", "Acme Traders"));
  ASSERT_EQ(screen.open_documents.size(), 1u);
  ASSERT_TRUE(h.click("Full"));
  ASSERT_TRUE(h.click("Payment (supplier)"));
  EXPECT_EQ(screen.form.kind, PaymentKind::Payment);
  EXPECT_FALSE(screen.form.party_id.has_value());
  EXPECT_EQ(screen.form.party_name, "");
  EXPECT_TRUE(screen.form.allocations.empty());
  EXPECT_TRUE(screen.open_documents.empty());
  EXPECT_TRUE(h.shows("— Select supplier —"));
  EXPECT_FALSE(h.shows("Allocate to documents (optional)"));
  ASSERT_TRUE(h.click("Payment (supplier)"));  // the chosen one again changes nothing
  EXPECT_EQ(screen.form.kind, PaymentKind::Payment);
  ASSERT_TRUE(h.choose("pay_sup", "Deccan Metals"));
  ASSERT_TRUE(h.click("Receipt (customer)"));
  EXPECT_FALSE(screen.form.party_id.has_value());
  EXPECT_TRUE(h.shows("— Select customer —"));
}

// Rows give allocations of their amount to the paisa; a half paisa or less gives none; the
// store refuses more than the amount + 0.05.
// The entry's amount and each row's amount move by ten rupees per point dragged, as expenses
// do; prices elsewhere keep their own speed.
TEST_F(PaymentsScreenTest, TheAmountAndEachRowDragByTenRupeesAPoint) {
  const Id acme = customer("Acme Traders");
  invoice("INV-0001", 1180, acme);
  invoice("INV-0002", 500, acme);
  start();
  new_receipt("Acme Traders", "100");
  for (const char* id : {"pay_amount", "alloc_INV-0001", "alloc_INV-0002"}) {
    SCOPED_TRACE(id);
    const ProbeItem* field = h.find_id(id);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->drag_speed);
    EXPECT_EQ(*field->drag_speed, 10.0f);
  }
}

TEST_F(PaymentsScreenTest, RowAmountsBecomeAllocationsToThePaisa) {
  const Id acme = customer("Acme Traders");
  const Id a = invoice("INV-0001", 1180, acme, "Finalized", "2025-06-01");
  const Id b = invoice("INV-0002", 1180, acme, "Finalized", "2025-06-02");
  struct Case {
    const char* first;
    const char* second;
    std::string error;  // empty = saved
    std::vector<std::string> stored;
  } cases[] = {
      {"0.004", "0", "", {}},
      {"0.006", "0", "", {"invoice:" + std::to_string(a) + ":0.01"}},
      {"600", "500", "Allocations (1100.00) exceed payment amount (1000.00).", {}},
      {"600", "400.04", "", {"invoice:" + std::to_string(a) + ":600.00", "invoice:" + std::to_string(b) + ":400.04"}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " + " + c.second);
    sql("DELETE FROM payment_allocations");
    sql("DELETE FROM payments");
    new_receipt("Acme Traders", "1000");
    ASSERT_EQ(screen.open_documents.size(), 2u);
    ASSERT_TRUE(h.type("alloc_INV-0001", c.first));
    ASSERT_TRUE(h.type("alloc_INV-0002", c.second));
    ASSERT_TRUE(h.click("Save"));
    if (c.error.empty()) {
      EXPECT_TRUE(h.shows("Receipt/payment saved."));
    } else {
      EXPECT_TRUE(h.shows(c.error));
      EXPECT_TRUE(screen.editing);
      ASSERT_TRUE(h.click("Cancel"));
    }
    EXPECT_EQ(stored_allocations(), c.stored);
  }
}

TEST_F(PaymentsScreenTest, RowsStayWithinTheirRemainingAmountAndFillTheEntryAmount) {
  const Id acme = customer("Acme Traders");
  invoice("INV-0001", 1180, acme);
  const Id b = invoice("INV-0002", 450.5, acme);
  receipt(acme, 50.25, {{b, 50.25}});
  start();
  new_receipt("Acme Traders", "3");
  EXPECT_TRUE(h.shows("₹400.25"));  // the second one's remaining amount
  ASSERT_TRUE(h.type("alloc_INV-0002", "5000"));
  EXPECT_EQ(row_amounts(), (std::vector<double>{0, 400.25}));
  ASSERT_TRUE(h.type("alloc_INV-0002", "-20"));
  EXPECT_EQ(row_amounts(), (std::vector<double>{0, 0}));
  ASSERT_TRUE(h.click_nth("Full", 1));
  EXPECT_EQ(row_amounts(), (std::vector<double>{0, 400.25}));
  ASSERT_TRUE(h.type("alloc_INV-0001", "599.75"));
  EXPECT_TRUE(h.shows("Allocated ₹1000.00 of payment ₹3.00"));
  ASSERT_TRUE(h.click("Auto-fill amount from allocations"));
  EXPECT_EQ(screen.form.amount, 1000.0);
  EXPECT_TRUE(h.shows("Allocated ₹1000.00 of payment ₹1000.00"));
  ASSERT_TRUE(h.click("Reload open docs"));  // a new entry has no stored amounts
  EXPECT_EQ(row_amounts(), (std::vector<double>{0, 0}));
}

// The store saves all or nothing; the form must not lose what was typed, nor what is stored.
TEST_F(PaymentsScreenTest, AnEditedReceiptKeepsItsAllocationsAndARefusedSaveKeepsTheForm) {
  const Id acme = customer("Acme Traders");
  const Id a = invoice("INV-0001", 1180, acme);
  const Id b = invoice("INV-0002", 1180, acme);
  receipt(acme, 300, {{b, 100}});  // another receipt's share of the second
  receipt(acme, 1000, {{a, 300}, {b, 200}});
  start();
  ASSERT_TRUE(h.click_nth("Edit payment", 0));  // the latest first
  EXPECT_TRUE(h.shows("Edit entry"));
  EXPECT_TRUE(h.shows("Acme Traders"));
  EXPECT_EQ(row_amounts(), (std::vector<double>{300, 200}));
  EXPECT_TRUE(h.shows("₹1180.00"));  // this receipt's own share counts as remaining
  EXPECT_TRUE(h.shows("₹1080.00"));
  const auto before = stored_allocations();

  ASSERT_TRUE(h.type("alloc_INV-0001", "600"));
  ASSERT_TRUE(h.type("alloc_INV-0002", "500"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Allocations (1100.00) exceed payment amount (1000.00)."));
  EXPECT_EQ(row_amounts(), (std::vector<double>{600, 500}));
  EXPECT_EQ(stored_allocations(), before);
  ASSERT_EQ(screen.form.allocations.size(), 2u);
  ASSERT_TRUE(h.click("Reload open docs"));  // back to what is stored
  EXPECT_EQ(row_amounts(), (std::vector<double>{300, 200}));

  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Receipt/payment saved."));
  EXPECT_EQ(stored_allocations(), before);
  EXPECT_EQ(screen.form.id, 2);
}

// A receipt set against an invoice that was reopened as a Draft (or paid in full by others)
// shows that allocation as a row of its form, so it can be lowered or removed; a save keeps
// what the rows say and never drops an allocation the form did not show.
TEST_F(PaymentsScreenTest, AnEditedReceiptShowsItsAllocationsToDocumentsNoLongerOpen) {
  const Id acme = customer("Acme Traders");
  const Id open = invoice("INV-0001", 1180, acme);
  const Id reopened = invoice("INV-0002", 500, acme);
  const Id paid_by_others = invoice("INV-0003", 100, acme);
  receipt(acme, 100, {{paid_by_others, 100}});
  const std::string a = "invoice:" + std::to_string(open) + ":";
  const std::string d = "invoice:" + std::to_string(reopened) + ":";
  struct Case {
    const char* what;
    const char* typed;  // into the reopened invoice's row; null: left as shown
    std::vector<std::string> stored;  // this receipt's allocations after its save
  } cases[] = {
      {"saved as shown", nullptr, {a + "300.00", d + "500.00"}},
      {"lowered", "200", {a + "300.00", d + "200.00"}},
      {"removed", "0", {a + "300.00"}},
      {"not raised above its total", "900", {a + "300.00", d + "500.00"}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sql("DELETE FROM payment_allocations WHERE payment_id != 1");
    sql("DELETE FROM payments WHERE id != 1");
    set_status(reopened, "Finalized");
    const Id edited = receipt(acme, 1000, {{open, 300}, {reopened, 500}});
    set_status(reopened, "Draft");
    start();
    ASSERT_TRUE(h.click_nth("Edit payment", 0));  // the latest first
    EXPECT_TRUE(h.shows("INV-0002"));
    EXPECT_EQ(row_amounts(), (std::vector<double>{300, 500}));
    if (c.typed) {
      ASSERT_TRUE(h.type("alloc_INV-0002", c.typed));
    }
    ASSERT_TRUE(h.click("Save"));
    EXPECT_TRUE(h.shows("Receipt/payment saved.")) << screen.error;
    std::vector<std::string> own;
    auto stored = payment_allocations_of(db(), edited);
    ASSERT_TRUE(stored) << stored.error();
    for (const PaymentAllocation& x : *stored) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", x.amount);
      own.push_back(x.doc_kind + ":" + std::to_string(x.doc_id) + ":" + amount);
    }
    EXPECT_EQ(own, c.stored);
  }

  // A share of an invoice that others paid in full is shown at what is left of it: nothing, so
  // no form sets more against a document than its total.
  sql("DELETE FROM payments WHERE id != 1");
  sql("DELETE FROM payment_allocations WHERE payment_id != 1");
  // An older book's share, stored before the invoice was cut to what the first receipt paid.
  sql("UPDATE invoices SET grand_total = 150 WHERE id = " + std::to_string(paid_by_others));
  receipt(acme, 50, {{paid_by_others, 50}});
  sql("UPDATE invoices SET grand_total = 100 WHERE id = " + std::to_string(paid_by_others));
  start();
  ASSERT_TRUE(h.click_nth("Edit payment", 0));
  EXPECT_TRUE(h.shows("INV-0003"));
  EXPECT_EQ(row_amounts(), (std::vector<double>{0, 0}));
}

// When the rows cannot be read, the form shows why, and its save keeps every stored allocation.
TEST_F(PaymentsScreenTest, ASaveWhoseRowsCouldNotBeReadKeepsTheStoredAllocations) {
  const Id acme = customer("Acme Traders");
  const Id a = invoice("INV-0001", 1180, acme);
  const Id reopened = invoice("INV-0002", 500, acme);
  receipt(acme, 1000, {{a, 300}, {reopened, 500}});
  set_status(reopened, "Draft");
  const auto before = stored_allocations();
  sql("UPDATE invoices SET grand_total = 'much' WHERE id = " + std::to_string(a));
  start();
  ASSERT_TRUE(h.click("Edit payment"));
  EXPECT_FALSE(screen.error.empty());
  EXPECT_TRUE(screen.open_documents.empty());
  ASSERT_TRUE(h.type("pay_ref", "UTR-9"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Receipt/payment saved.")) << screen.error;
  EXPECT_EQ(stored_allocations(), before);
}

TEST_F(PaymentsScreenTest, DeletingAReceiptOpensItsInvoicesAgain) {
  const Id acme = customer("Acme Traders");
  const Id a = invoice("INV-0001", 1180, acme);
  receipt(acme, 1180, {{a, 1180}});
  start();
  ASSERT_TRUE(h.click("Delete payment"));
  EXPECT_TRUE(h.shows("Receipt/payment deleted."));
  EXPECT_TRUE(h.shows("Total receipts & payments: 0"));
  auto open = open_invoices_for_customer(db(), acme, 0);
  ASSERT_TRUE(open);
  ASSERT_EQ(open->size(), 1u);
  EXPECT_EQ((*open)[0].outstanding, 1180.0);
  h.advance(4.1);
  EXPECT_FALSE(h.shows("Receipt/payment deleted."));
}

TEST_F(PaymentsScreenTest, AnInvoiceWithAReceiptAgainstItIsNotDeletedFromItsList) {
  const Id acme = customer("Acme Traders");
  const Id a = invoice("INV-0001", 1180, acme);
  receipt(acme, 100, {{a, 100}});
  set_status(a, "Cancelled");
  InvoicesScreen invoices = InvoicesScreen::make(db());
  h.show([&](Ui& ui) { show_invoices(invoices, ui, db()); });
  h.frame(2);
  ASSERT_TRUE(h.click("Delete this invoice"));
  EXPECT_TRUE(h.shows("Remove its payment allocations first."));
  EXPECT_TRUE(h.shows("Total invoices: 1"));
}

// What the invoice and bill lists hand over: the open amount allocated to that document, or a
// blank receipt with the reason.
TEST_F(PaymentsScreenTest, ARequestOpensTheFormForOneDocument) {
  const Id acme = customer("Acme Traders");
  const Id deccan = supplier("Deccan Metals");
  const Id part_paid = invoice("INV-0001", 1180, acme);
  receipt(acme, 180, {{part_paid, 180}});
  const Id paid = invoice("INV-0002", 100.01, acme);
  receipt(acme, 100, {{paid, 100}});
  const Id orphan = invoice("INV-0003", 500, 0);
  const Id draft = invoice("INV-0004", 500, acme, "Draft");
  const Id open_bill = bill("PUR-0001", 2360, deccan);
  const Id orphan_bill = bill("PUR-0002", 10, 0);
  struct Case {
    const char* name;
    bool is_bill;
    Id id;
    std::string error;  // empty = the form is filled
    PaymentKind kind;
    double amount;
    std::string notes;
    std::vector<double> rows;
  } cases[] = {
      {"part paid", false, part_paid, "", PaymentKind::Receipt, 1000, "Receipt against INV-0001", {1000}},
      {"paid", false, paid, "This invoice is already fully paid.", PaymentKind::Receipt, 0, "", {}},
      {"no customer", false, orphan, "This invoice has no linked customer.", PaymentKind::Receipt, 0, "", {}},
      {"missing", false, 9999, "Query returned no rows", PaymentKind::Receipt, 0, "", {}},
      {"draft", false, draft, "The selected invoice is not available for payment allocation.", PaymentKind::Receipt,
       500, "Receipt against INV-0004", {0}},
      {"bill", true, open_bill, "", PaymentKind::Payment, 2360, "Payment against PUR-0001", {2360}},
      {"no supplier", true, orphan_bill, "This purchase bill has no linked supplier.", PaymentKind::Receipt, 0, "",
       {}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.error = "old error";
    screen.set_flash("old flash");
    screen.editing = false;
    if (c.is_bill)
      pay_for_bill(screen, db(), c.id);
    else
      receive_for_invoice(screen, db(), c.id);
    h.frame();
    EXPECT_TRUE(screen.editing);
    EXPECT_EQ(screen.error, c.error);
    EXPECT_TRUE(screen.flash.empty());
    EXPECT_EQ(screen.form.id, 0);
    EXPECT_EQ(screen.form.kind, c.kind);
    EXPECT_EQ(screen.form.amount, c.amount);
    EXPECT_EQ(screen.form.notes, c.notes);
    EXPECT_EQ(screen.form.reference, "");
    EXPECT_EQ(row_amounts(), c.rows);
    EXPECT_TRUE(h.shows("New receipt / payment"));
  }

  receive_for_invoice(screen, db(), part_paid);
  h.frame();
  EXPECT_TRUE(h.shows("Acme Traders"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Receipt/payment saved."));
  auto settled = get_invoice(db(), part_paid);
  ASSERT_TRUE(settled);
  EXPECT_DOUBLE_EQ(settled->paid, 1180);

  pay_for_bill(screen, db(), open_bill);
  ASSERT_TRUE(h.click("Save"));
  auto open = open_bills_for_supplier(db(), deccan, 0);
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->empty());
  pay_for_bill(screen, db(), open_bill);
  EXPECT_EQ(screen.error, "This purchase bill is already fully paid.");
  EXPECT_EQ(screen.form.kind, PaymentKind::Receipt);
}

}  // namespace
}  // namespace qv
