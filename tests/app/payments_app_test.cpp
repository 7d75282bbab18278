// Receipts & payments inside the shell: "Receive payment" on the invoice list opens it in the
// next frame on a receipt for the open amount, its save settles the invoice, and "↻ Refresh"
// re-reads the entries, the parties and the open documents of the form.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/parties.h"
#include "db/payments.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

Id add_customer(Db& db, const std::string& name) {
  Party p;
  p.name = name;
  auto id = save_customer(db, p);
  EXPECT_TRUE(id) << id.error();
  return id ? *id : 0;
}

Id add_invoice(Db& db, const std::string& no, Id customer, double total) {
  auto r = db.execute("INSERT INTO invoices (invoice_no, invoice_date, customer_id, customer_name, status, grand_total) "
                      "VALUES (?1, '2025-06-01', ?2, 'Acme Traders', 'Finalized', ?3)",
                      no, customer, total);
  EXPECT_TRUE(r) << r.error();
  return db.last_insert_rowid();
}

TEST(PaymentsInTheShell, ReceivePaymentOnAnInvoiceOpensAReceiptThatSettlesIt) {
  test::TempEnv home;
  Id invoice = 0;
  {
    AppDriver first({1280, 820}, &home);
    Db& db = first.app().db;
    const Id acme = add_customer(db, "Acme Traders");
    invoice = add_invoice(db, "INV-0001", acme, 1180);
    Payment earlier = Payment::make();
    earlier.party_id = acme;
    earlier.party_name = "Acme Traders";
    earlier.amount = 180;
    earlier.allocations.push_back({.doc_id = invoice, .doc_no = "INV-0001", .amount = 180});
    auto saved = save_payment(db, earlier);
    ASSERT_TRUE(saved) << saved.error();
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  EXPECT_FALSE(app.made[static_cast<std::size_t>(Screen::Payments)]);  // made when first shown
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  EXPECT_TRUE(d.shows("Partial"));
  ASSERT_TRUE(d.click("Receive payment"));
  EXPECT_EQ(app.screen, Screen::Payments);
  EXPECT_TRUE(d.shows("New receipt / payment"));
  EXPECT_EQ(app.payments.form.amount, 1000.0);
  EXPECT_EQ(app.payments.form.notes, "Receipt against INV-0001");
  ASSERT_EQ(app.payments.open_documents.size(), 1u);
  EXPECT_EQ(app.payments.open_documents[0].allocate, 1000.0);
  EXPECT_TRUE(d.shows("Allocated ₹1000.00 of payment ₹1000.00"));

  d.frame(3);  // the new form's areas fit their contents before a user clicks in them
  ASSERT_TRUE(d.click("Save"));
  EXPECT_TRUE(d.shows("Receipt/payment saved."));
  EXPECT_TRUE(d.shows("Total receipts & payments: 2"));
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  EXPECT_TRUE(d.shows("Paid"));
  EXPECT_FALSE(d.shows("Receive payment"));
}

TEST(PaymentsInTheShell, RefreshReReadsTheEntriesThePartiesAndTheOpenDocuments) {
  AppDriver d;
  App& app = d.app();
  Db& db = app.db;
  const Id acme = add_customer(db, "Acme Traders");
  add_invoice(db, "INV-0001", acme, 500);
  ASSERT_TRUE(d.click(entry_text(Screen::Payments)));
  EXPECT_TRUE(d.shows("Receipts & payments"));
  ASSERT_EQ(app.payments.customers.size(), 1u);  // made on its first visit

  // A form open on the customer gains the invoice made meanwhile.
  ASSERT_TRUE(d.click("+ New entry"));
  app.payments.form.party_id = acme;
  app.payments.form.party_name = "Acme Traders";
  d.frame();
  add_invoice(db, "INV-0002", acme, 700);
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  ASSERT_EQ(app.payments.open_documents.size(), 2u);
  EXPECT_TRUE(d.shows("INV-0002"));
}

}  // namespace
}  // namespace qv
