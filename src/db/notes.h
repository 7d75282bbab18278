#pragma once
// Credit and debit notes with their lines. The two credit kinds are numbered in the
// credit-note series and a Finalized one brings its goods into stock; the two debit kinds use
// the debit-note series and take them out. Every write is one transaction.
#include <string_view>
#include <vector>

#include "db/document_lines.h"
#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 21 note columns; the note has no lines. A kind text that is not one of
// the four reads as SalesCredit, a warehouse that is not an integer as 0.
[[nodiscard]] Result<CreditDebitNote> read_note_row(const Stmt& st);
// Steps a prepared note SELECT once and maps its row; "Query returned no rows" when none.
[[nodiscard]] Result<CreditDebitNote> query_note_row(Stmt& st);

// The note with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<CreditDebitNote> get_note(Db& db, Id id);
// Notes whose number, party name, kind text or reference contains the search text (LIKE,
// unescaped), newest date first, then highest id; no lines.
[[nodiscard]] Result<std::vector<CreditDebitNote>> list_notes(Db& db, std::string_view search);

// Recalculates, numbers a new note in its kind's series, writes header and lines and moves
// the stock: the stored Finalized copy is undone by its stored kind, lines and warehouse, then
// the record applied by its own. On failure nothing is stored and the record is as it came
// in. "Credit/debit note no longer exists." when an update finds no row; "Number CN-0001 is
// already used." for a number another note holds; before anything is written, "The customer
// Acme Traders no longer exists. Choose another customer." (a supplier for purchase notes)
// for a party the stored note does not already name, and "The chosen godown no longer
// exists. Choose another godown." for a Finalized note. The number is treated as typed.
[[nodiscard]] Result<Id> save_note(Db& db, CreditDebitNote& note);
// The same for a form that says whether its number is the untouched proposal: a proposal
// another save took meanwhile gives way to the next free number, named in `taken`.
[[nodiscard]] Result<FormSave> save_note(Db& db, CreditDebitNote& note, NumberEntry entry);
// Undoes a Finalized note's stock, then removes it with its lines. An id with no row deletes
// nothing and succeeds.
[[nodiscard]] Result<void> delete_note(Db& db, Id id);

}  // namespace qv
