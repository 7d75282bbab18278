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
  std::function<Result<Id>(Db&, Id product, DocStatus status)> make;
  std::function<Result<DocStatus>(Db&, Id id, DocStatus status)> save_as;  // the record's status after
  std::function<Result<void>(Db&, Id id)> remove;
};

template <class Doc>
PaidKind paid_kind(const char* doc_kind, const char* table, double factor, Result<Id> (*save)(Db&, Doc&),
                   Result<Doc> (*get)(Db&, Id), Result<void> (*remove)(Db&, Id)) {
  return PaidKind{doc_kind, table, factor,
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
                  remove};
}

const PaidKind kKinds[] = {
    paid_kind<Invoice>(kInvoiceDocKind, "invoices", -1, save_invoice, get_invoice, delete_invoice),
    paid_kind<PurchaseBill>(kPurchaseDocKind, "purchase_bills", +1, save_purchase_bill, get_purchase_bill,
                            delete_purchase_bill),
};

class PaidAndAttachedTest : public test::DocumentTest {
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
