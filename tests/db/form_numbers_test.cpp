// A form's number against other saves: the six numbered kinds run the same table of cases
// through their real stores.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/challans.h"
#include "db/invoices.h"
#include "db/notes.h"
#include "db/numbering.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "store_checks.h"

namespace qv {
namespace {

// One kind seen through its number: a new document holding `number` saved as `entry` says,
// and a stored one renumbered; `number_out` and `id_out` are what the record holds afterwards.
struct NumberedKind {
  const char* name;
  std::function<Result<DocumentNumber>(Db&)> propose;
  std::function<Result<FormSave>(Db&, const DocumentNumber& number, NumberEntry entry, DocumentNumber& number_out,
                                 Id& id_out)>
      save_new;
  std::function<Result<FormSave>(Db&, Id id, const DocumentNumber& number, DocumentNumber& number_out)> renumber;
};

template <class Doc, class Save, class Get>
NumberedKind numbered(const char* name, Result<DocumentNumber> (*propose)(Db&), DocumentNumber Doc::*field,
                      Save save, Get get) {
  return NumberedKind{
      name,
      propose,
      [=](Db& db, const DocumentNumber& number, NumberEntry entry, DocumentNumber& out, Id& id) {
        Doc doc = Doc::make();
        doc.*field = number;
        doc.items.emplace_back();
        auto saved = save(db, doc, entry);
        out = doc.*field;
        id = doc.id;
        return saved;
      },
      [=](Db& db, Id id, const DocumentNumber& number, DocumentNumber& out) -> Result<FormSave> {
        QV_TRY(doc, get(db, id));
        doc.*field = number;
        auto saved = save(db, doc, NumberEntry::Typed);
        out = doc.*field;
        return saved;
      }};
}

Result<DocumentNumber> next_credit_no(Db& db) { return next_note_no(db, NoteKind::SalesCredit); }

const NumberedKind kKinds[] = {
    numbered("invoice", next_invoice_no, &Invoice::invoice_no,
             [](Db& db, Invoice& d, NumberEntry e) { return save_invoice(db, d, e); }, get_invoice),
    numbered("purchase bill", next_purchase_no, &PurchaseBill::bill_no,
             [](Db& db, PurchaseBill& d, NumberEntry e) { return save_purchase_bill(db, d, e); }, get_purchase_bill),
    numbered("purchase order", next_po_no, &PurchaseOrder::po_no,
             [](Db& db, PurchaseOrder& d, NumberEntry e) { return save_purchase_order(db, d, e); },
             get_purchase_order),
    numbered("credit note", next_credit_no, &CreditDebitNote::note_no,
             [](Db& db, CreditDebitNote& d, NumberEntry e) { return save_note(db, d, e); }, get_note),
    numbered("quotation", next_quote_no, &Quotation::quote_no,
             [](Db& db, Quotation& d, NumberEntry e) { return save_quotation(db, d, e); }, get_quotation),
    numbered("delivery challan", next_challan_no, &DeliveryChallan::challan_no,
             [](Db& db, DeliveryChallan& d, NumberEntry e) { return save_challan(db, d, e); }, get_challan),
};

class FormNumbersTest : public test::StoreTest {};

// A form opens with the proposal; another save (a recurring run, a second window) takes it.
// The untouched proposal gives way to the next free number and says so; the same number typed
// by the user is refused and nothing is stored; a stored document renumbered onto a used
// number is refused too.
TEST_F(FormNumbersTest, AProposalTakenMeanwhileGivesWayAndATypedOneIsRefused) {
  for (const NumberedKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    auto proposal = k.propose(db);
    ASSERT_TRUE(proposal) << proposal.error();
    DocumentNumber first;
    Id first_id = 0;
    ASSERT_TRUE(k.save_new(db, "", NumberEntry::Typed, first, first_id));  // the other save
    ASSERT_EQ(first, *proposal);

    const auto before = whole_database();
    DocumentNumber held;
    Id id = 0;
    auto typed = k.save_new(db, *proposal, NumberEntry::Typed, held, id);
    ASSERT_FALSE(typed);
    EXPECT_EQ(typed.error(), "Number " + *proposal + " is already used.");
    EXPECT_EQ(held, *proposal);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(whole_database(), before);

    auto next = k.propose(db);
    ASSERT_TRUE(next) << next.error();
    auto proposed = k.save_new(db, *proposal, NumberEntry::Proposed, held, id);
    ASSERT_TRUE(proposed) << proposed.error();
    EXPECT_EQ(held, *next);
    EXPECT_EQ(proposed->taken, *proposal);
    EXPECT_EQ(renumbered_note(*proposed, held), "Saved as " + *next + ": " + *proposal + " was taken meanwhile.");

    // A proposal nobody took is stored as it stands and reports nothing.
    auto third = k.propose(db);
    ASSERT_TRUE(third);
    auto untouched = k.save_new(db, *third, NumberEntry::Proposed, held, id);
    ASSERT_TRUE(untouched) << untouched.error();
    EXPECT_EQ(held, *third);
    EXPECT_TRUE(untouched->taken.empty());
    EXPECT_EQ(renumbered_note(*untouched, held), "");

    const auto stored = whole_database();
    auto renumbered = k.renumber(db, id, first, held);
    ASSERT_FALSE(renumbered);
    EXPECT_EQ(renumbered.error(), "Number " + first + " is already used.");
    EXPECT_EQ(held, first);  // the record as it was passed in
    EXPECT_EQ(whole_database(), stored);
    EXPECT_TRUE(k.renumber(db, id, *third + "-B", held));  // a free number is kept as typed
  }
}

}  // namespace
}  // namespace qv
