#pragma once
// The save and delete shared by the kinds that store a header and lines but move no stock
// (purchase orders, quotations, delivery challans, recurring templates). The order of the
// steps and the all-or-nothing rule live here once; each kind supplies its statements.
#include <string_view>
#include <utility>
#include <vector>

#include "db/document_lines.h"
#include "db/number_checks.h"
#include "db/numbering.h"
#include "db/sqlite.h"

namespace qv::detail {

// Kind is a struct of static members:
//   LineTable lines;  const char* gone  (the text of an update that found no row)
//   void prepare(Doc&)                    recalculates the lines, clamps the discount
//   Result<int> update(Db&, const Doc&)   rows changed by the header update; refuses a number
//                                         another document holds
//   Result<void> insert(Db&, Doc&, NumberEntry, DocumentNumber& taken)
//                                         numbers the record when its kind is numbered (see
//                                         assign_document_number), inserts the header, sets the id
//
// Header and lines are written in one transaction (a savepoint inside the caller's). A failed
// save leaves the database as it was and the caller's record as it came in, so a retry never
// updates a row that was rolled away; an update that finds no row is refused.
template <class Kind, class Doc>
Result<FormSave> save_header_and_lines(Db& db, Doc& doc, NumberEntry entry = NumberEntry::Typed) {
  Doc before = doc;
  FormSave out;
  auto saved = [&]() -> Result<Id> {
    QV_CHECK(check_document_numbers(doc));
    Kind::prepare(doc);
    QV_TRY(txn, Txn::begin(db));
    const bool update = doc.id != 0;
    if (update) {
      QV_TRY(changed, Kind::update(db, doc));
      if (changed == 0) return fail(Kind::gone);
    } else {
      QV_CHECK(Kind::insert(db, doc, entry, out.taken));
    }
    QV_CHECK(write_lines(db, Kind::lines, doc.id, doc.items, update));
    QV_CHECK(txn.commit());
    return doc.id;
  }();
  if (!saved) {
    doc = std::move(before);
    return fail(saved.error());
  }
  out.id = *saved;
  return out;
}

// Removes the lines, then the header, together. An id with no row deletes nothing.
template <class Kind>
Result<void> delete_header_and_lines(Db& db, Id id) {
  QV_TRY(txn, Txn::begin(db));
  std::vector<LineItem> none;
  QV_CHECK(write_lines(db, Kind::lines, id, none, true));
  QV_CHECK(db.execute(Kind::delete_sql, id));
  return txn.commit();
}

// The header read by `select_by_id` (one ?1) with the document's lines.
template <class Doc, class Read>
Result<Doc> get_header_and_lines(Db& db, std::string_view select_by_id, LineTable lines, Id id, Read read) {
  QV_TRY(st, db.query_row(select_by_id, id));
  QV_TRY(doc, read(st));
  QV_TRY(items, read_lines(db, lines, id));
  doc.items = std::move(items);
  return doc;
}

// Every row of a prepared query, mapped by `read`; the first failing row fails the list.
template <class Doc, class Read>
Result<std::vector<Doc>> read_all(Stmt& st, Read read) {
  std::vector<Doc> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(doc, read(row));
    out.push_back(std::move(doc));
    return {};
  }));
  return out;
}

// Fills the lines of every listed document, one query each, in list order.
template <class Doc>
Result<void> fill_lines(Db& db, LineTable lines, std::vector<Doc>& docs) {
  for (auto& d : docs) {
    QV_TRY(items, read_lines(db, lines, d.id));
    d.items = std::move(items);
  }
  return {};
}

// Calls each(doc) for every document the prepared `headers` gives (in ascending id order),
// with its lines, read in one pass over the line table beside it rather than one query each.
template <class Doc, class Read, class Each>
Result<void> each_with_lines(Db& db, Stmt& headers, LineTable lines, Read read, Each each) {
  QV_TRY(items, all_lines_by_owner(db, lines));
  QV_TRY(more, items.step());
  return headers.each([&](Stmt& row) -> Result<void> {
    QV_TRY(doc, read(row));
    // Lines of documents the headers leave out come before and are passed over.
    while (more) {
      QV_TRY(owner, items.col_int(1));
      if (owner > doc.id) break;
      if (owner == doc.id) {
        QV_TRY(line, read_line_item_row(items));
        doc.items.push_back(std::move(line));
      }
      QV_TRY(next, items.step());
      more = next;
    }
    return each(doc);
  });
}

}  // namespace qv::detail
