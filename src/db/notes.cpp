/*
 * Reads, lists, saves and deletes credit and debit notes with their lines. kSelect and
 * read_note_row share a 21-column positional layout, and kColumns and bind_header share a
 * 20-column one. NoteKindRules gives the generic save and stock-moving delete the note table,
 * messages and stock direction. It takes its number series from each note's kind and has no
 * allocation kind. save_note checks the party and godown first, then hands over to
 * detail::save_or_restore. Notes carry no paid amount, and list_notes returns them without lines.
 */
#include "db/notes.h"

#include <string>

#include "db/business_store.h"
#include "db/document_references.h"
#include "db/numbering.h"
#include "db/stock_document.h"
#include "platform/dates.h"

namespace qv {
namespace {

// Only warehouse_id is COALESCEd here; it becomes 0 when NULL. The column order must match
// read_note_row's reads.
constexpr const char* kSelect =
    "SELECT id, note_no, note_date, kind, party_id, party_name, party_gstin, party_address, party_state_code, "
    "party_state_name, place_of_supply, inter_state, status, ref_doc_no, notes, taxable_total, cgst_total, "
    "sgst_total, igst_total, grand_total, COALESCE(warehouse_id,0) FROM credit_debit_notes ";

// The id is left out; this order binds ?1..?20 for the INSERT and the UPDATE, whose WHERE takes
// ?21.
constexpr const char* kColumns =
    "note_no, note_date, kind, party_id, party_name, party_gstin, party_address, party_state_code, "
    "party_state_name, place_of_supply, inter_state, status, ref_doc_no, notes, taxable_total, cgst_total, "
    "sgst_total, igst_total, grand_total, warehouse_id";

// Binds the 20 written columns to ?1..?20 in the order of kColumns.
Result<void> bind_header(Stmt& st, const CreditDebitNote& v) {
  // The kind and status are written as text, which are the forms read_note_row parses back.
  return st.bind_all(v.note_no, ymd(v.note_date), to_text(v.kind), v.party_id, v.party_name, v.party_gstin,
                     v.party_address, v.party_state_code, v.party_state_name, v.place_of_supply, v.inter_state,
                     to_text(v.status), v.ref_doc_no, v.notes, v.taxable_total, v.cgst_total, v.sgst_total,
                     v.igst_total, v.grand_total, v.warehouse_id);
}

// Passed as the template argument to detail::save_or_restore and detail::delete_moving_stock. With
// paid_kind null, this note type takes no payment allocations.
struct NoteKindRules {
  using Doc = CreditDebitNote;
  static constexpr LineTable lines = LineTable::Note;
  static constexpr const char* gone = "Credit/debit note no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM credit_debit_notes WHERE id = ?1";
  static constexpr const char* paid_kind = nullptr;  // notes take no allocations

  // Loads through get_note, so the stored copy comes with its lines.
  static Result<CreditDebitNote> load(Db& db, Id id) { return get_note(db, id); }

  static Result<int> update(Db& db, const CreditDebitNote& v) {
    // The series follows the note's kind, so the used-number check looks within that kind's series
    // only.
    QV_CHECK(refuse_used_number(db, v.note_no, note_series(v.kind), v.id));
    QV_TRY(st, db.prepare("UPDATE credit_debit_notes SET note_no=?1, note_date=?2, kind=?3, party_id=?4, "
                          "party_name=?5, party_gstin=?6, party_address=?7, party_state_code=?8, "
                          "party_state_name=?9, place_of_supply=?10, inter_state=?11, status=?12, ref_doc_no=?13, "
                          "notes=?14, taxable_total=?15, cgst_total=?16, sgst_total=?17, igst_total=?18, "
                          "grand_total=?19, warehouse_id=?20 WHERE id=?21"));
    QV_CHECK(bind_header(st, v));
    // bind_header stops at ?20, so the row id is bound on its own to ?21.
    QV_CHECK(st.bind(21, v.id));
    return st.run();
  }

  static Result<void> insert(Db& db, CreditDebitNote& v, NumberEntry entry, DocumentNumber& taken) {
    // As with invoices, the settled number may replace the one entered, and `taken` then names the
    // replacement.
    QV_TRY(number, settle_new_document_number(db, v.note_no, entry, note_series(v.kind)));
    v.note_no = std::move(number.number);
    taken = std::move(number.taken);
    QV_TRY(st, db.prepare(std::string("INSERT INTO credit_debit_notes (") + kColumns +
                          ") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)"));
    QV_CHECK(bind_header(st, v));
    QV_CHECK(st.run());
    v.id = db.last_insert_rowid();
    return {};
  }

  // Credit kinds bring goods back into stock; debit kinds take them out.
  static double factor(const CreditDebitNote& v) { return is_credit_note(v.kind) ? +1 : -1; }
};

// The note's party column has no foreign key, so a stored note may still name a party deleted
// since; only a party the stored note does not already name is checked.
Result<void> check_references(Db& db, const CreditDebitNote& v) {
  // A note without a party skips the party check altogether; only the godown rule below still
  // applies.
  if (v.party_id) {
    OptionalId stored;
    // A new note (id 0) has no stored party, so any party it names is checked.
    if (v.id != 0) {
      QV_TRY(st, db.prepare("SELECT party_id FROM credit_debit_notes WHERE id = ?1", v.id));
      QV_TRY(row, st.step());
      // An id with no stored row leaves `stored` empty, so the party is checked as if the note
      // were new.
      if (row) {
        RowReader r(st);
        stored = r.opt_i64();
        if (r.error()) return fail(*r.error());
      }
    }
    // A Draft may keep a party deleted since; a note that counts needs one that exists.
    if (stored != v.party_id || v.status == DocStatus::Finalized) {
      // Sales kinds name a customer and purchase kinds a supplier, so the existence check looks in
      // the matching party kind.
      const PartyKind kind = is_sales_note(v.kind) ? PartyKind::Customer : PartyKind::Supplier;
      QV_CHECK(check_party_exists(db, kind, v.party_id, v.party_name));
    }
  }
  // The godown is needed only for a Finalized note, the status whose goods move stock.
  if (v.status == DocStatus::Finalized) QV_CHECK(check_godown_exists(db, v.warehouse_id));
  return {};
}

}  // namespace

// Reads strictly by column position in kSelect's order. The kind and status texts are parsed into
// enums.
Result<CreditDebitNote> read_note_row(const Stmt& st) {
  RowReader r(st);
  CreditDebitNote v;
  v.id = r.i64();
  v.note_no = r.text();
  const std::string date = r.text();
  v.kind = parse_note_kind(r.text());
  v.party_id = r.opt_i64();
  v.party_name = r.text();
  v.party_gstin = r.text();
  v.party_address = r.text();
  v.party_state_code = r.text();
  v.party_state_name = r.text();
  v.place_of_supply = r.text();
  v.inter_state = r.flag();
  v.status = parse_document_status(r.text());
  v.ref_doc_no = r.text();
  v.notes = r.text();
  v.taxable_total = r.real();
  v.cgst_total = r.real();
  v.sgst_total = r.real();
  v.igst_total = r.real();
  v.grand_total = r.real();
  v.warehouse_id = r.i64_or(0);
  if (r.error()) return fail(*r.error());
  // Parsed only after the reader reports no error; an unreadable note date becomes today.
  v.note_date = parse_ymd_or(date, today());
  return v;
}

Result<CreditDebitNote> query_note_row(Stmt& st) {
  QV_TRY(row, st.step());
  if (!row) return fail(kNoRows);
  return read_note_row(st);
}

Result<CreditDebitNote> get_note(Db& db, Id id) {
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE id = ?1", id));
  QV_TRY(note, query_note_row(st));
  // Lines come from the note line table, through the same read_lines that takes the table as its
  // argument.
  QV_TRY(items, read_lines(db, LineTable::Note, id));
  note.items = std::move(items);
  return note;
}

Result<std::vector<CreditDebitNote>> list_notes(Db& db, std::string_view search) {
  // The search also matches the kind text and the referenced document number. Results are ordered
  // newest note date first, then newest id.
  const std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string(kSelect) +
                            "WHERE note_no LIKE ?1 OR party_name LIKE ?1 OR kind LIKE ?1 OR ref_doc_no LIKE ?1 "
                            "ORDER BY note_date DESC, id DESC",
                        pattern));
  std::vector<CreditDebitNote> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(note, read_note_row(row));
    out.push_back(std::move(note));
    return {};
  }));
  return out;
}

// The reference checks run before the generic save begins.
Result<FormSave> save_note(Db& db, CreditDebitNote& note, NumberEntry entry) {
  QV_CHECK(check_references(db, note));
  return detail::save_or_restore<NoteKindRules>(db, note, entry);
}

// Treats the number as typed and returns only the id.
Result<Id> save_note(Db& db, CreditDebitNote& note) {
  QV_TRY(saved, save_note(db, note, NumberEntry::Typed));
  return saved.id;
}

// Uses the stock-moving delete rather than the paid-document delete, since notes take no
// allocations to refuse on.
Result<void> delete_note(Db& db, Id id) { return detail::delete_moving_stock<NoteKindRules>(db, id); }

}  // namespace qv
