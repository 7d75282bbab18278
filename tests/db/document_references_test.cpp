/*
 * Checks that saving a document refuses a customer, supplier or godown that was deleted while the
 * form still named it, and that the refusal writes nothing. The fixture adds a helper that saves a
 * party and one that snapshots the tables. Each case creates a fresh party and godown, deletes one
 * of them, takes the snapshot, and runs a save closure. It then compares the error text and the
 * snapshot. A second test shows that a note already stored may be saved again while it still names
 * a party deleted since.
 */
#include "db/document_references.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/challans.h"
#include "db/invoices.h"
#include "db/notes.h"
#include "db/quotations.h"
#include "db/recurring.h"
#include "document_fixture.h"

namespace qv {
namespace {

class DocumentReferencesTest : public test::DocumentTest {
 protected:
  // Saves a party of the given kind under the given name. On failure the expectation reports the
  // store's error and 0 is returned, so the loop goes on and fails at its own checks.
  Id party(PartyKind kind, const std::string& name) {
    Party p = Party::make();
    p.name = name;
    auto id = save_party(db, kind, p);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  // Every table, for "nothing was written".
  std::vector<std::vector<std::string>> everything() {
    std::vector<std::vector<std::string>> out;
    // The backslash ESCAPE makes each "_" in the pattern literal, so only tables whose names
    // contain "_search_" are skipped. Without it, "_" would match any character. Ordering by name
    // keeps two snapshots comparable.
    for (const auto& t : column("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                "'%\\_search\\_%' ESCAPE '\\' ORDER BY name"))
      out.push_back(rows(t));
    return out;
  }
};

// A party or godown deleted while the form held it: the save is refused before it writes,
// naming what is gone, for every kind that names a customer, supplier or godown.
TEST_F(DocumentReferencesTest, APartyOrGodownDeletedMeanwhileIsNamedAndNothingIsWritten) {
  // Saves a document naming the party (and godown) given; the record must come back as it went.
  using Save = std::function<Result<Id>(Id party_id, const std::string& name, Id godown)>;
  // The status is captured by value because the closure outlives the call to invoice(). The
  // database and the goods product are captured by reference from the fixture.
  auto invoice = [&](DocStatus status) -> Save {
    return [&, status](Id party_id, const std::string& name, Id godown) {
      Invoice v = Invoice::make();
      v.customer_id = party_id;
      v.customer_name = name;
      v.warehouse_id = godown;
      v.status = status;
      v.items = {line(goods, 1)};
      // This copy lets the closure check that a refused save_invoice left the invoice number and
      // status on the record as they went in.
      const Invoice before = v;
      auto r = save_invoice(db, v);
      EXPECT_EQ(v.invoice_no, before.invoice_no);
      EXPECT_EQ(v.status, before.status);
      return r;
    };
  };
  auto note = [&](NoteKind kind, DocStatus status) -> Save {
    return [&, kind, status](Id party_id, const std::string& name, Id godown) {
      CreditDebitNote n = CreditDebitNote::make();
      n.kind = kind;
      n.party_id = party_id;
      n.party_name = name;
      n.warehouse_id = godown;
      n.status = status;
      n.items = {line(goods, 1)};
      return save_note(db, n);
    };
  };
  // Quotations, challans and recurring templates ignore the godown argument, so their cases can
  // only test a deleted party.
  const Save quotation = [&](Id party_id, const std::string& name, Id) {
    Quotation q = Quotation::make();
    q.customer_id = party_id;
    q.customer_name = name;
    q.items = {line(goods, 1)};
    return save_quotation(db, q);
  };
  const Save challan = [&](Id party_id, const std::string& name, Id) {
    DeliveryChallan c = DeliveryChallan::make();
    c.customer_id = party_id;
    c.customer_name = name;
    c.items = {line(goods, 1)};
    return save_challan(db, c);
  };
  const Save recurring = [&](Id party_id, const std::string& name, Id) {
    RecurringInvoice t = RecurringInvoice::make();
    t.title = "Rent";
    t.customer_id = party_id;
    t.customer_name = name;
    t.items = {line(goods, 1)};
    return save_recurring(db, t);
  };
  struct Case {
    const char* what;
    Save save;
    PartyKind party;
    // Picks which reference the case deletes before saving: the party when true, otherwise the
    // godown.
    bool party_gone;  // else the godown is gone
    const char* error;
  };
  const char* customer_gone = "The customer Acme Traders no longer exists. Choose another customer.";
  const char* godown_gone = "The chosen godown no longer exists. Choose another godown.";
  const Case cases[] = {
      {"draft invoice", invoice(DocStatus::Draft), PartyKind::Customer, true, customer_gone},
      {"finalized invoice, godown", invoice(DocStatus::Finalized), PartyKind::Customer, false, godown_gone},
      {"quotation", quotation, PartyKind::Customer, true, customer_gone},
      {"challan", challan, PartyKind::Customer, true, customer_gone},
      {"recurring template", recurring, PartyKind::Customer, true, customer_gone},
      {"sales credit note", note(NoteKind::SalesCredit, DocStatus::Draft), PartyKind::Customer, true, customer_gone},
      {"purchase debit note", note(NoteKind::PurchaseDebit, DocStatus::Draft), PartyKind::Supplier, true,
       "The supplier Acme Traders no longer exists. Choose another supplier."},
      {"finalized note, godown", note(NoteKind::SalesCredit, DocStatus::Finalized), PartyKind::Customer, false,
       godown_gone},
  };
  // Every iteration creates its own party, so an earlier case's deletion cannot decide a later
  // one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Id party_id = party(c.party, "Acme Traders");
    // The godown's name includes the case text, so each iteration's godown has a distinct name.
    const Id godown = warehouse(std::string("Side ") + c.what);
    if (c.party_gone) ASSERT_TRUE(delete_party(db, c.party, party_id));
    else ASSERT_TRUE(delete_warehouse(db, godown));
    // The snapshot is taken after the deletion, so the comparison covers only what the refused
    // save might have written.
    const auto before = everything();
    auto saved = c.save(party_id, "Acme Traders", godown);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), c.error);
    EXPECT_EQ(everything(), before);
  }
}

// A note's party column has no foreign key, so a stored note keeps naming a party deleted
// since; saving it again without changing the party is no refusal.
TEST_F(DocumentReferencesTest, AStoredNoteKeepsTheDeletedPartyItAlreadyNamed) {
  const Id party_id = party(PartyKind::Customer, "Acme Traders");
  CreditDebitNote n = CreditDebitNote::make();
  n.party_id = party_id;
  n.party_name = "Acme Traders";
  n.items = {line(goods, 1)};
  ASSERT_TRUE(save_note(db, n));
  // The note row still holds this party's id after the party is deleted. The next save keeps that
  // id unchanged and must still succeed.
  ASSERT_TRUE(delete_party(db, PartyKind::Customer, party_id));
  n.notes = "edited";
  auto saved = save_note(db, n);
  EXPECT_TRUE(saved) << saved.error();
}

}  // namespace
}  // namespace qv
