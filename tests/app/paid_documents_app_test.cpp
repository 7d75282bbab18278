// Invoices and purchase bills with money set against them, through the whole application: the
// open editor's payment line follows receipts and payments recorded elsewhere, and a total cut
// below what is paid is refused until the payment is lowered on Receipts & payments.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/payments.h"
#include "db/purchase_bills.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

// What differs between the two kinds a payment is set against.
struct PaidKind {
  const char* name;
  Screen screen;
  PaymentKind payment;
  const char* doc_kind;
  const char* edit_tip;
  const char* reopen;
  const char* finalize;
  const char* qty_field;
  const char* number;     // of the first document stored
  const char* refusal;    // the refusal of a cut below what is paid
  const char* lines;      // the line table
  // Stores the party and a Finalized document of `quantity` x 100 at 18 %; its id.
  std::function<Id(Db&, double quantity)> store;
  // A check that the editor's form is still the one now, its paid amount aside.
  std::function<std::function<bool(App&)>(App&)> form_kept;
  // The editor's status and its first line's quantity: "Draft 1".
  std::function<std::string(App&)> typed;
  std::function<double(App&)> paid;
};

template <class Doc>
Id store_document(Db& db, double quantity, Result<int64_t> (*save_party)(Db&, const Party&),
                  OptionalId Doc::*party_id, std::string Doc::*party_name, Result<Id> (*save)(Db&, Doc&)) {
  Party party;
  party.name = "Acme Traders";
  auto pid = save_party(db, party);
  EXPECT_TRUE(pid) << pid.error();
  Doc doc = Doc::make();
  doc.*party_id = pid.value_or(0);
  doc.*party_name = party.name;
  doc.items[0].description = "Steel rod";
  doc.items[0].quantity = quantity;
  doc.items[0].unit_price = 100;
  doc.status = DocStatus::Finalized;
  auto id = save(db, doc);
  EXPECT_TRUE(id) << id.error();
  return id.value_or(0);
}

template <class Doc>
std::string typed_text(const Doc& form) {
  return std::string(to_text(form.status)) + " " + std::to_string(static_cast<int>(form.items.at(0).quantity));
}

const PaidKind kKinds[] = {
    {"invoice", Screen::SalesInvoices, PaymentKind::Receipt, kInvoiceDocKind, "Edit invoice", "Reopen as Draft",
     "Finalize Invoice", "inv_qty_0", "INV-0001",
     "Receipts of ₹236.00 are set against this invoice; lower them in Receipts & payments first.", "invoice_items",
     [](Db& db, double q) {
       return store_document<Invoice>(db, q, save_customer, &Invoice::customer_id, &Invoice::customer_name,
                                      save_invoice);
     },
     [](App& a) {
       Invoice before = a.invoices.form;
       before.paid = 0;
       return std::function<bool(App&)>([before](App& b) {
         Invoice now = b.invoices.form;
         now.paid = 0;
         return now == before;
       });
     },
     [](App& a) { return typed_text(a.invoices.form); }, [](App& a) { return a.invoices.form.paid; }},
    {"purchase bill", Screen::PurchaseBills, PaymentKind::Payment, kPurchaseDocKind, "Edit this purchase bill",
     "Reopen as draft", "Finalize", "pur_qty_0", "PUR-0001",
     "Payments of ₹236.00 are set against this bill; lower them in Receipts & payments first.", "purchase_items",
     [](Db& db, double q) {
       return store_document<PurchaseBill>(db, q, save_supplier, &PurchaseBill::supplier_id,
                                           &PurchaseBill::supplier_name, save_purchase_bill);
     },
     [](App& a) {
       PurchaseBill before = a.purchases.form;
       before.paid = 0;
       return std::function<bool(App&)>([before](App& b) {
         PurchaseBill now = b.purchases.form;
         now.paid = 0;
         return now == before;
       });
     },
     [](App& a) { return typed_text(a.purchases.form); }, [](App& a) { return a.purchases.form.paid; }},
};

// A receipt or payment of `amount` from the document's party (the first of its kind), set
// against it in full.
void pay(Db& db, const PaidKind& k, Id doc, double amount) {
  Payment p = Payment::make();
  p.kind = k.payment;
  p.party_id = 1;
  p.party_name = "Acme Traders";
  p.amount = amount;
  p.allocations.push_back({.doc_kind = k.doc_kind, .doc_id = doc, .doc_no = k.number, .amount = amount});
  auto saved = save_payment(db, p);
  ASSERT_TRUE(saved) << saved.error();
}

// The whole application over a fresh book holding the kind's Finalized document.
struct Shell {
  Shell(const PaidKind& k, double quantity) {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-06-20"), 10, 0, 0});
    doc = k.store(app->db, quantity);
    h.show([this](Ui& ui) { app->update(ui); });
    h.frame(2);
  }
  ~Shell() { set_fixed_now(std::nullopt); }
  void open_editor(const PaidKind& k) {
    ASSERT_TRUE(h.click(nav_item_text(k.screen)));
    ASSERT_TRUE(h.click(k.edit_tip));
    h.settle();
  }

  Harness h{whole_application()};
  HeadlessApp whole;
  App* app = whole.app.get();
  Id doc = 0;
};

// A receipt or payment recorded while the document stands open: its line is read again when
// its screen is shown after the book changed, and on "↻ Refresh"; nothing else of the form
// changes and it is no unsaved edit.
TEST(PaidDocumentsInTheShell, TheOpenEditorsPaymentLineFollowsTheBook) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    Shell s(k, 10);
    s.open_editor(k);
    EXPECT_TRUE(s.h.shows("Unpaid"));
    EXPECT_TRUE(s.h.shows("Paid ₹0.00 · Due ₹1180.00"));
    const auto kept = k.form_kept(*s.app);

    ASSERT_TRUE(s.h.click(nav_item_text(Screen::Payments)));
    pay(s.app->db, k, s.doc, 500);
    ASSERT_TRUE(s.h.click(nav_item_text(k.screen)));
    s.h.settle();
    EXPECT_EQ(k.paid(*s.app), 500);
    EXPECT_TRUE(s.h.shows("Partial"));
    EXPECT_TRUE(s.h.shows("Paid ₹500.00 · Due ₹680.00"));
    EXPECT_TRUE(kept(*s.app));
    EXPECT_TRUE(unsaved_forms(*s.app).empty());

    pay(s.app->db, k, s.doc, 680);
    ASSERT_TRUE(s.h.click("\u21BB Refresh"));
    s.h.settle();
    EXPECT_TRUE(s.h.shows("Paid ₹1180.00 · Due ₹0.00"));
    EXPECT_TRUE(kept(*s.app));
    EXPECT_TRUE(unsaved_forms(*s.app).empty());
    EXPECT_TRUE(request_close(*s.app));
  }
}

// A paid document reopened and cut below what is paid is refused, the form as typed; lowering
// the payment on Receipts & payments (its row there although the document is a Draft) lets it
// through.
TEST(PaidDocumentsInTheShell, ACutBelowWhatIsPaidWaitsForThePaymentToBeLowered) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    Shell s(k, 2);
    pay(s.app->db, k, s.doc, 236);
    s.open_editor(k);
    ASSERT_TRUE(s.h.click(k.reopen));
    s.h.settle();
    ASSERT_TRUE(s.h.type(k.qty_field, "1"));
    ASSERT_TRUE(s.h.click(k.finalize));
    EXPECT_TRUE(s.h.shows(k.refusal));
    EXPECT_EQ(k.typed(*s.app), "Draft 1");
    auto stored = s.app->db.query_real(std::string("SELECT quantity FROM ") + k.lines);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(*stored, 2);

    ASSERT_TRUE(s.h.click(nav_item_text(Screen::Payments)));
    ASSERT_TRUE(s.h.click("Edit payment"));
    s.h.settle();
    ASSERT_TRUE(s.h.type(std::string("alloc_") + k.number, "118"));
    ASSERT_TRUE(s.h.click("Save"));
    EXPECT_TRUE(s.h.shows("Receipt/payment saved.")) << s.app->payments.error;

    ASSERT_TRUE(s.h.click(nav_item_text(k.screen)));
    s.h.settle();
    EXPECT_EQ(k.typed(*s.app), "Draft 1") << "the typed form waited";
    ASSERT_TRUE(s.h.click(k.finalize));
    s.h.settle();
    EXPECT_EQ(k.typed(*s.app), "Finalized 1") << s.app->invoices.error << s.app->purchases.error;
    EXPECT_TRUE(s.h.shows("Paid ₹118.00 · Due ₹0.00"));
  }
}

}  // namespace
}  // namespace qv::test
