// What invoices and purchase bills share beyond stock: payments set against them and files
// attached to them. Both kinds run each case.
#include "db/stock_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/attachments.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "document_fixture.h"
#include "store_checks.h"
#include "support/temp_env.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// A kind seen through a record of its own: make a Finalized document of one line, save it with
// a status, read its status back, delete it.
struct PaidKind {
  const char* doc_kind;  // as in payment allocations and attachments
  const char* table;
  double stock_factor;  // what a Finalized document does to stock
  const char* paid_above;  // the refusal of a total below its allocations, before the sum
  std::function<Result<Id>(Db&, Id product, DocStatus status)> make;
  std::function<Result<DocStatus>(Db&, Id id, DocStatus status)> save_as;  // the record's status after
  // The stored document saved with a status and its one line's quantity (`before_save` runs
  // between the read and the save); a failure's text is followed by the record's status and
  // quantity after it.
  std::function<Result<void>(Db&, Id id, DocStatus status, double quantity, std::function<void()> before_save)>
      save_with;
  std::function<Result<void>(Db&, Id id)> remove;
  const char* party_table;   // "customers" / "suppliers"
  const char* payment_kind;  // the stored kind text of the money set against it
  // The stored document saved naming another party (none when absent).
  std::function<Result<void>(Db&, Id id, OptionalId party, const std::string& name)> save_party;
};

template <class Doc>
PaidKind paid_kind(const char* doc_kind, const char* table, double factor, const char* paid_above,
                   Result<Id> (*save)(Db&, Doc&), Result<Doc> (*get)(Db&, Id), Result<void> (*remove)(Db&, Id),
                   const char* party_table, const char* payment_kind, OptionalId Doc::*party,
                   std::string Doc::*party_name) {
  return PaidKind{doc_kind, table, factor, paid_above,
                  [=](Db& db, Id product, DocStatus status) {
                    Doc d = Doc::make();
                    d.status = status;
                    LineItem l;
                    l.product_id = product;
                    l.quantity = 2;
                    l.unit_price = 100;
                    d.items = {l};
                    return save(db, d);
                  },
                  [=](Db& db, Id id, DocStatus status) -> Result<DocStatus> {
                    QV_TRY(d, get(db, id));
                    d.status = status;
                    auto saved = save(db, d);
                    if (!saved) return fail(saved.error() + "|" + std::string(to_text(d.status)));
                    return d.status;
                  },
                  [=](Db& db, Id id, DocStatus status, double quantity,
                      std::function<void()> before_save) -> Result<void> {
                    QV_TRY(d, get(db, id));
                    d.status = status;
                    d.items.at(0).quantity = quantity;
                    if (before_save) before_save();
                    auto saved = save(db, d);
                    if (!saved)
                      return fail(saved.error() + "|" + std::string(to_text(d.status)) + "|" +
                                  std::to_string(d.items.at(0).quantity));
                    return {};
                  },
                  remove,
                  party_table,
                  payment_kind,
                  [=](Db& db, Id id, OptionalId party_id, const std::string& name) -> Result<void> {
                    QV_TRY(d, get(db, id));
                    d.*party = party_id;
                    d.*party_name = name;
                    QV_CHECK(save(db, d));
                    return {};
                  }};
}

const PaidKind kKinds[] = {
    paid_kind<Invoice>(kInvoiceDocKind, "invoices", -1, "Receipts of ", save_invoice, get_invoice,
                       delete_invoice, "customers", "Receipt", &Invoice::customer_id, &Invoice::customer_name),
    paid_kind<PurchaseBill>(kPurchaseDocKind, "purchase_bills", +1, "Payments of ", save_purchase_bill,
                            get_purchase_bill, delete_purchase_bill, "suppliers", "Payment",
                            &PurchaseBill::supplier_id, &PurchaseBill::supplier_name),
};

class PaidAndAttachedTest : public test::StoreTestOver<test::DocumentTest> {
 protected:
  std::vector<std::vector<std::string>> state(const PaidKind& k) {
    return {rows(k.table), rows("warehouse_stock"), rows("payment_allocations"), rows("document_attachments")};
  }
};

// Cancelling a document that payments are allocated to would leave money set against a
// document that can neither be used nor deleted: refused inside the save, the record back at
// its stored status, nothing moved. Reopening to Draft stays allowed, and so does cancelling
// once the allocation is gone.
TEST_F(PaidAndAttachedTest, CancellingAPaidDocumentIsRefusedAndReopeningIsNot) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.doc_kind);
    auto id = k.make(db, goods, DocStatus::Finalized);
    ASSERT_TRUE(id) << id.error();
    allocate(k.doc_kind, *id, 236);
    const double stock = qty(goods);
    EXPECT_EQ(stock, 2 * k.stock_factor);
    const auto before = state(k);

    auto cancelled = k.save_as(db, *id, DocStatus::Cancelled);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), "Remove its payment allocations first.|Finalized");
    EXPECT_EQ(state(k), before);

    auto reopened = k.save_as(db, *id, DocStatus::Draft);
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_EQ(qty(goods), 0);
    auto draft_cancel = k.save_as(db, *id, DocStatus::Cancelled);
    ASSERT_FALSE(draft_cancel);
    EXPECT_EQ(draft_cancel.error(), "Remove its payment allocations first.|Draft");

    ASSERT_TRUE(db.execute("DELETE FROM payment_allocations"));
    EXPECT_EQ(k.save_as(db, *id, DocStatus::Cancelled).value_or(DocStatus::Draft), DocStatus::Cancelled);
  }
}

// A document never stands paid above its total: a save in any status whose total falls below
// what is allocated to it by more than half a paisa is refused before anything is written
// (header, lines, stock, counter), the record as typed. A total that still covers them saves.
TEST_F(PaidAndAttachedTest, ASaveBelowTheAllocatedSumIsRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    DocStatus stored;  // one line of 2 x 100 at 18 %: 236.00
    double allocated;  // 0: none
    DocStatus status;
    double quantity;
    const char* refused_sum;  // null: saved
  };
  const Case cases[] = {
      {"finalized cut to one unit", DocStatus::Finalized, 236, DocStatus::Finalized, 1, "₹236.00"},
      {"finalized reopened and cut", DocStatus::Finalized, 236, DocStatus::Draft, 1, "₹236.00"},
      {"draft cut", DocStatus::Draft, 236, DocStatus::Draft, 1, "₹236.00"},
      {"draft cut and finalized", DocStatus::Draft, 236, DocStatus::Finalized, 1, "₹236.00"},
      {"more than half a paisa over", DocStatus::Finalized, 236.006, DocStatus::Finalized, 2, "₹236.01"},
      {"reopened as it stands", DocStatus::Finalized, 236, DocStatus::Draft, 2, nullptr},
      {"half a paisa over", DocStatus::Finalized, 236.004, DocStatus::Finalized, 2, nullptr},
      {"cut to what is allocated", DocStatus::Finalized, 118, DocStatus::Finalized, 1, nullptr},
      {"raised", DocStatus::Draft, 236, DocStatus::Finalized, 3, nullptr},
      {"cut without allocations", DocStatus::Finalized, 0, DocStatus::Finalized, 1, nullptr},
  };
  for (const PaidKind& k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.doc_kind) + ": " + c.what);
      auto id = k.make(db, goods, c.stored);
      ASSERT_TRUE(id) << id.error();
      if (c.allocated > 0) allocate(k.doc_kind, *id, c.allocated);
      const auto before = whole_database();
      auto saved = k.save_with(db, *id, c.status, c.quantity, nullptr);
      if (!c.refused_sum) {
        EXPECT_TRUE(saved) << saved.error();
        continue;
      }
      ASSERT_FALSE(saved);
      const std::string noun = std::string(k.doc_kind) == kInvoiceDocKind ? "invoice" : "bill";
      EXPECT_EQ(saved.error(), k.paid_above + std::string(c.refused_sum) + " are set against this " + noun +
                                   "; lower them in Receipts & payments first.|" +
                                   std::string(to_text(c.status)) + "|" + std::to_string(c.quantity));
      EXPECT_EQ(whole_database(), before);
    }
  }
}

// With nothing set against it a document saves whatever its total: an older book's return
// typed as a negative line can still be reopened and finalized again.
TEST_F(PaidAndAttachedTest, ADocumentWithNothingSetAgainstItSavesBelowZero) {
  for (const PaidKind& k : kKinds) {
    for (const DocStatus stored : {DocStatus::Finalized, DocStatus::Draft}) {
      SCOPED_TRACE(std::string(k.doc_kind) + " from " + std::string(to_text(stored)));
      auto id = k.make(db, goods, stored);
      ASSERT_TRUE(id) << id.error();
      auto negative = k.save_with(db, *id, DocStatus::Finalized, -2, nullptr);
      ASSERT_TRUE(negative) << negative.error();
      auto reopened = k.save_with(db, *id, DocStatus::Draft, -2, nullptr);
      ASSERT_TRUE(reopened) << reopened.error();
      auto again = k.save_with(db, *id, DocStatus::Finalized, -2, nullptr);
      EXPECT_TRUE(again) << again.error();
    }
  }
}

// Money a party paid against a document stays that party's: moving the document to another
// party (or to none) is refused while such a payment is set against it, with nothing written;
// keeping the party, moving it back to the party that paid, or a document whose payments name
// no party id, stays allowed.
TEST_F(PaidAndAttachedTest, APaidDocumentKeepsThePartyThatPaidIt) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.doc_kind);
    const bool invoice = std::string(k.doc_kind) == kInvoiceDocKind;
    auto party = [&](const std::string& name) {
      EXPECT_TRUE(db.execute(std::string("INSERT INTO ") + k.party_table + " (name) VALUES (?1)", name));
      return db.last_insert_rowid();
    };
    const Id acme = party("Acme Traders");
    const Id bharat = party("Bharat Stores");
    auto pay = [&](OptionalId from, const std::string& name, Id doc, double amount) {
      ASSERT_TRUE(db.execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount) "
                             "VALUES (?1, '2025-06-01', ?2, ?3, ?4)",
                             k.payment_kind, from, name, amount));
      ASSERT_TRUE(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) "
                             "VALUES (?1, ?2, ?3, ?4)",
                             db.last_insert_rowid(), k.doc_kind, doc, amount));
    };
    const std::string refused = invoice ? "Receipts of ₹236.00 from Acme Traders are set against this invoice; "
                                          "remove them in Receipts & payments first."
                                        : "Payments of ₹236.00 to Acme Traders are set against this bill; "
                                          "remove them in Receipts & payments first.";

    auto paid = k.make(db, goods, DocStatus::Finalized);
    ASSERT_TRUE(paid) << paid.error();
    ASSERT_TRUE(k.save_party(db, *paid, acme, "Acme Traders"));
    pay(acme, "Acme Traders", *paid, 236);
    for (const OptionalId to : {OptionalId(bharat), OptionalId()}) {
      SCOPED_TRACE(to ? "to another party" : "to no party");
      const auto before = whole_database();
      auto moved = k.save_party(db, *paid, to, to ? "Bharat Stores" : "");
      ASSERT_FALSE(moved);
      EXPECT_EQ(moved.error(), refused);
      EXPECT_EQ(whole_database(), before);
    }
    EXPECT_TRUE(k.save_party(db, *paid, acme, "Acme Traders"));  // the same party re-saves

    // Paid by Acme while it named no party: it may go to Acme, never then to Bharat.
    auto unnamed = k.make(db, goods, DocStatus::Finalized);
    ASSERT_TRUE(unnamed) << unnamed.error();
    pay(acme, "Acme Traders", *unnamed, 236);
    EXPECT_TRUE(k.save_party(db, *unnamed, acme, "Acme Traders"));
    auto away = k.save_party(db, *unnamed, bharat, "Bharat Stores");
    ASSERT_FALSE(away);
    EXPECT_EQ(away.error(), refused);

    // Money that names its party by text alone does not hold the document.
    auto by_name = k.make(db, goods, DocStatus::Finalized);
    ASSERT_TRUE(by_name) << by_name.error();
    ASSERT_TRUE(k.save_party(db, *by_name, acme, "Acme Traders"));
    pay(std::nullopt, "Walk-in", *by_name, 236);
    EXPECT_TRUE(k.save_party(db, *by_name, bharat, "Bharat Stores"));
  }
}

// The check reads the allocations inside the save: when they cannot be read the save stops
// there, with nothing written.
TEST_F(PaidAndAttachedTest, ASaveWhoseAllocationsCannotBeReadWritesNothing) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.doc_kind);
    auto id = k.make(db, goods, DocStatus::Finalized);
    ASSERT_TRUE(id) << id.error();
    allocate(k.doc_kind, *id, 236);
    const auto before = whole_database();
    auto saved = k.save_with(db, *id, DocStatus::Finalized, 1, [&] { deny_reading("payment_allocations"); });
    allow_all();
    ASSERT_FALSE(saved);
    EXPECT_EQ(whole_database(), before);
  }
}

// Deleting a document takes its attachment rows in the same transaction and their copies
// after it: a copy another row still names stays, and a delete that fails keeps everything.
TEST_F(PaidAndAttachedTest, DeletingADocumentRemovesItsAttachmentsAndTheirCopies) {
  for (const PaidKind& k : kKinds) {
    SCOPED_TRACE(k.doc_kind);
    auto id = k.make(db, goods, DocStatus::Draft);
    auto other = k.make(db, goods, DocStatus::Draft);
    ASSERT_TRUE(id && other);
    const fs::path picked = env.root() / "picked" / k.doc_kind / "po.pdf";
    test::write_file(picked, "scan");
    auto own = add_attachment(db, k.doc_kind, *id, picked);
    auto second = add_attachment(db, k.doc_kind, *id, picked);
    auto kept = add_attachment(db, k.doc_kind, *other, picked);
    ASSERT_TRUE(own && second && kept);
    // A row of the other document naming the same copy (an edited book) keeps that copy.
    ASSERT_TRUE(db.execute("INSERT INTO document_attachments (doc_kind, doc_id, file_name, file_path) "
                           "VALUES (?1, ?2, 'po.pdf', ?3)",
                           k.doc_kind, *other, second->file_path));

    abort_on(std::string("DELETE ON ") + k.table);
    ASSERT_FALSE(k.remove(db, *id));
    stop_aborting();
    const std::string of_kind = std::string("SELECT COUNT(*) FROM document_attachments WHERE doc_kind = '") +
                                k.doc_kind + "'";
    EXPECT_EQ(count(of_kind), 4);
    EXPECT_TRUE(fs::exists(own->file_path));

    ASSERT_TRUE(k.remove(db, *id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM document_attachments WHERE doc_id = " + std::to_string(*id)), 0);
    EXPECT_EQ(count(of_kind), 2);
    EXPECT_FALSE(fs::exists(own->file_path));
    EXPECT_TRUE(fs::exists(second->file_path));
    EXPECT_TRUE(fs::exists(kept->file_path));
  }
}

}  // namespace
}  // namespace qv
