// A party deleted while only drafts, offers, plans or orders named it: none of those is made to
// count for nobody later.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/conversions_store.h"
#include "db/document_references.h"
#include "db/notes.h"
#include "db/parties.h"
#include "db/purchase_order_conversion.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "db/challans.h"
#include "db/recurring.h"
#include "document_fixture.h"

namespace qv::test {
namespace {

class PartyGoneTest : public DocumentTest {
 protected:
  // Every table the steps below may write, for "nothing changed" checks.
  std::vector<std::vector<std::string>> everything() {
    return {rows("invoices"), rows("invoice_items"), rows("purchase_bills"), rows("quotations"),
            rows("delivery_challans"), rows("purchase_orders"), rows("recurring_invoices"),
            rows("credit_debit_notes"), rows("business"), rows("warehouse_stock")};
  }
};

TEST_F(PartyGoneTest, ConvertingRunningOrFinalizingForADeletedPartyIsRefused) {
  struct Case {
    const char* step;
    // Stores the document naming the party (id given), and returns the step to try after the
    // party is deleted.
    std::function<std::function<Result<void>()>(Id)> arrange;
    bool supplier;
  };
  const std::string customer_gone = "The customer Asha Traders no longer exists. Choose another customer.";
  const std::string supplier_gone = "The supplier Asha Traders no longer exists. Choose another supplier.";
  const Case cases[] = {
      {"convert a quotation",
       [&](Id party) -> std::function<Result<void>()> {
         Quotation q = Quotation::make();
         q.customer_id = party;
         q.customer_name = "Asha Traders";
         q.items = {line(goods, 1, 100, "Bolt")};
         EXPECT_TRUE(save_quotation(db, q));
         return [this, id = q.id]() -> Result<void> {
           QV_CHECK(convert_quotation_to_invoice(db, id));
           return {};
         };
       },
       false},
      {"convert a challan",
       [&](Id party) -> std::function<Result<void>()> {
         DeliveryChallan c = DeliveryChallan::make();
         c.customer_id = party;
         c.customer_name = "Asha Traders";
         c.items = {line(goods, 1, 100, "Bolt")};
         EXPECT_TRUE(save_challan(db, c));
         return [this, id = c.id]() -> Result<void> {
           QV_CHECK(convert_challan_to_invoice(db, id));
           return {};
         };
       },
       false},
      {"convert an order",
       [&](Id party) -> std::function<Result<void>()> {
         PurchaseOrder o = PurchaseOrder::make();
         o.supplier_id = party;
         o.supplier_name = "Asha Traders";
         o.status = PurchaseOrderStatus::Confirmed;
         o.items = {line(goods, 1, 100, "Bolt")};
         EXPECT_TRUE(save_purchase_order(db, o));
         return [this, o]() mutable -> Result<void> {
           QV_CHECK(convert_purchase_order_to_bill(db, o));
           return {};
         };
       },
       true},
      {"run a due template",
       [&](Id party) -> std::function<Result<void>()> {
         RecurringInvoice t = RecurringInvoice::make();
         t.title = "Rent";
         t.customer_id = party;
         t.customer_name = "Asha Traders";
         t.next_run = ymd_date(2025, 6, 1);
         t.items = {line(goods, 1, 1000, "Rent")};
         EXPECT_TRUE(save_recurring(db, t));
         // The template waits, which is no failure of the run: it reads here as its customer's
         // refusal, so the case checks that nothing was written.
         return [this]() -> Result<void> {
           RecurringRun run = run_due_recurring(db);
           EXPECT_TRUE(run.invoice_ids.empty());
           if (run.error) return fail(*run.error);
           EXPECT_EQ(run.waited, std::vector<std::string>{"Rent"});
           if (!run.waited.empty()) return fail(party_gone_text(PartyKind::Customer, "Asha Traders"));
           return {};
         };
       },
       false},
      {"finalize a draft note",
       [&](Id party) -> std::function<Result<void>()> {
         CreditDebitNote n = CreditDebitNote::make();
         n.kind = NoteKind::SalesCredit;
         n.party_id = party;
         n.party_name = "Asha Traders";
         n.items = {line(goods, 1, 100, "Bolt")};
         EXPECT_TRUE(save_note(db, n));
         return [this, n]() mutable -> Result<void> {
           n.status = DocStatus::Finalized;
           QV_CHECK(save_note(db, n));
           return {};
         };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    ASSERT_TRUE(db.exec_batch("DELETE FROM customers; DELETE FROM suppliers;"));
    const Id party = c.supplier ? supplier_named("Asha Traders") : customer_named("Asha Traders");
    auto step = c.arrange(party);
    auto deleted = c.supplier ? delete_supplier(db, party) : delete_customer(db, party);
    ASSERT_TRUE(deleted) << deleted.error();
    const auto before = everything();
    auto done = step();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), c.supplier ? supplier_gone : customer_gone);
    EXPECT_EQ(everything(), before);
  }
}

// The templates whose customer is gone, or that never had a customer id, wait and are named;
// that is no failure of the run, and the others of the same run still make invoices.
TEST_F(PartyGoneTest, ARunSkipsOnlyTheTemplatesWhoseCustomerIsGone) {
  const Id gone = customer_named("Asha Traders");
  const Id kept = customer_named("Kaveri");
  for (const auto& [title, party, name] :
       {std::tuple{"Rent", OptionalId(gone), "Asha Traders"}, std::tuple{"Hosting", OptionalId(kept), "Kaveri"},
        std::tuple{"AMC", OptionalId(), "Walk-in"}}) {
    RecurringInvoice t = RecurringInvoice::make();
    t.title = title;
    t.customer_id = party;
    t.customer_name = name;
    t.next_run = ymd_date(2025, 6, 1);
    t.items = {line(goods, 1, 1000, "Rent")};
    ASSERT_TRUE(save_recurring(db, t));
  }
  ASSERT_TRUE(delete_customer(db, gone));
  RecurringRun run = run_due_recurring(db);
  EXPECT_FALSE(run.error) << *run.error;
  EXPECT_EQ(run.waited, (std::vector<std::string>{"Rent", "AMC"}));
  ASSERT_EQ(run.invoice_ids.size(), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices WHERE customer_name = 'Kaveri'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_invoices WHERE next_run = '2025-06-01'"), 2);
}

}  // namespace
}  // namespace qv
