#pragma once
// The save and delete shared by the three stock-moving kinds (invoices, purchase bills,
// credit/debit notes). Each kind supplies its header statements, its number series and its
// stock direction; the order of the steps and the all-or-nothing rule live here once.
#include <optional>
#include <string>
#include <vector>

#include "db/attachments.h"
#include "db/document_lines.h"
#include "db/number_checks.h"
#include "db/numbering.h"
#include "db/payments.h"
#include "db/sqlite.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "models/enums.h"

namespace qv::detail {

// The stored copy a save or delete must undo: absent when the id has no row; any other read
// failure is an error, so the operation stops before it writes.
template <class Doc, class Load>
Result<std::optional<Doc>> read_stored(Db& db, Id id, Load load) {
  auto stored = load(db, id);
  if (stored) return std::optional<Doc>(std::move(*stored));
  if (stored.error() == kNoRows) return std::optional<Doc>();
  return fail(stored.error());
}

// Kind is a struct of static members:
//   using Doc;  LineTable lines;  const char* gone  (the text of an update that found no row);
//   const char* delete_sql  (removes the header by ?1)
//   const char* paid_kind                 the payment allocations' doc_kind, nullptr when none
//   const char* paid_by, paid_noun        "Receipts" / "invoice": what the refusal of a total
//                                         below its allocations names (kinds with a paid_kind)
//   const char* paid_party_word           "from" / "to": how that refusal names the payer
//   party                                 the Doc's party id member (kinds with a paid_kind)
//   Result<Doc> load(Db&, Id)             header and lines, no paid amount
//   Result<int> update(Db&, const Doc&)   rows changed by the header update; refuses a number
//                                         another document holds
//   Result<void> insert(Db&, Doc&, NumberEntry, DocumentNumber& taken)
//                                         numbers the record (see assign_document_number),
//                                         inserts the header, sets the id
//   double factor(const Doc&)             +1 when a Finalized document brings goods in, -1 out
//
// `cancel_refused` is set when the save was refused because it would cancel a document that
// payments are allocated to: money would stay set against a document that can neither be
// used nor deleted. Reopening to Draft stays allowed.
template <class Kind, class Doc>
Result<Id> save_moving_stock(Db& db, Doc& doc, NumberEntry entry, DocumentNumber& taken,
                             std::optional<DocStatus>& cancel_refused) {
  QV_CHECK(check_document_numbers(doc));
  doc.recalculate();
  QV_TRY(txn, Txn::begin(db));
  std::optional<Doc> stored;
  if (doc.id != 0) {
    QV_TRY(s, read_stored<Doc>(db, doc.id, Kind::load));
    stored = std::move(s);
  }
  if constexpr (Kind::paid_kind != nullptr) {
    if (stored && doc.status == DocStatus::Cancelled && stored->status != DocStatus::Cancelled) {
      if (auto free = refuse_if_allocated(db, Kind::paid_kind, doc.id); !free) {
        cancel_refused = stored->status;
        return fail(free.error());
      }
    }
    // In any status: a Draft reopened from Finalized keeps its allocations.
    if (stored)
      QV_CHECK(refuse_if_paid_above(db, Kind::paid_kind, doc.id, doc.grand_total, Kind::paid_by, Kind::paid_noun));
    // Money a party paid against the document must stay with that party: moving the document
    // to another would make one party's receipt settle another's debt.
    if (stored && doc.*Kind::party != (*stored).*Kind::party)
      QV_CHECK(refuse_if_paid_by_other_party(db, Kind::paid_kind, doc.id, doc.*Kind::party, Kind::paid_by,
                                             Kind::paid_party_word, Kind::paid_noun));
  }
  // A line naming a deleted product is kept as text without a product, as its stored rows are.
  QV_CHECK(drop_missing_products(db, doc.items));
  const bool finalized = doc.status == DocStatus::Finalized;
  // The goods of a Finalized document leave or enter a known godown, recorded in the header,
  // so undoing them later finds the same one even after the default changed.
  // A Draft records it too, so it reopens naming the godown it would be finalized from.
  if (doc.warehouse_id <= 0) {
    auto wh = default_warehouse_id(db);
    if (wh) doc.warehouse_id = *wh;
    else if (finalized) return fail(wh.error());
  }
  const bool update = doc.id != 0;
  if (update) {
    QV_TRY(changed, Kind::update(db, doc));
    if (changed == 0) return fail(Kind::gone);
  } else {
    QV_CHECK(Kind::insert(db, doc, entry, taken));
  }
  QV_CHECK(write_lines(db, Kind::lines, doc.id, doc.items, update));
  if (stored && stored->status == DocStatus::Finalized) {
    QV_CHECK(apply_line_stock(db, stored->items, -Kind::factor(*stored), stored->warehouse_id));
  }
  if (finalized) QV_CHECK(apply_line_stock(db, doc.items, Kind::factor(doc), doc.warehouse_id));
  QV_CHECK(txn.commit());
  return doc.id;
}

// A failed save leaves the caller's record exactly as it came in (id, number, line ids,
// warehouse), so a retry does not update a row that was rolled away; a refused cancel also
// gives it back the status it is stored with, so the form is not left showing "Cancelled".
template <class Kind, class Doc>
Result<FormSave> save_or_restore(Db& db, Doc& doc, NumberEntry entry = NumberEntry::Typed) {
  Doc before = doc;
  FormSave out;
  std::optional<DocStatus> cancel_refused;
  auto saved = save_moving_stock<Kind>(db, doc, entry, out.taken, cancel_refused);
  if (!saved) {
    doc = std::move(before);
    if (cancel_refused) doc.status = *cancel_refused;
    return fail(saved.error());
  }
  out.id = *saved;
  return out;
}

// Undoes a Finalized document's stock, then removes the header (its lines go by cascade).
template <class Kind>
Result<void> delete_moving_stock(Db& db, Id id) {
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(stored, read_stored<typename Kind::Doc>(db, id, Kind::load));
  if (stored && stored->status == DocStatus::Finalized) {
    QV_CHECK(apply_line_stock(db, stored->items, -Kind::factor(*stored), stored->warehouse_id));
  }
  QV_CHECK(db.execute(Kind::delete_sql, id));
  return txn.commit();
}

// The delete of a kind that payments are set against and files attached to (Kind::paid_kind
// names both): refused while an allocation names it; the stock undone, the header and the
// attachment rows removed together; the attachments' copied files only after the commit.
template <class Kind>
Result<void> delete_paid_document(Db& db, Id id) {
  std::vector<std::string> files;
  {
    QV_TRY(txn, Txn::begin(db));
    QV_CHECK(refuse_if_allocated(db, Kind::paid_kind, id));
    QV_CHECK(delete_moving_stock<Kind>(db, id));
    QV_TRY(paths, delete_attachment_rows(db, Kind::paid_kind, id));
    files = std::move(paths);
    QV_CHECK(txn.commit());
  }
  remove_unnamed_attachment_files(db, files);
  return {};
}

}  // namespace qv::detail
