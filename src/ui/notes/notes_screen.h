#pragma once
// The Credit / debit notes screen: the list of the four kinds of note with search and row
// actions, and the editor of one note with its status flow (Draft, Finalized) and its PDF. The
// stock a Finalized note moves is moved by the store inside the save, so a status change
// either happens whole or not at all. The editor's body is in notes_editor.h.
#include <string>
#include <string_view>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/enums.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "ui/documents/document_list.h"
#include "ui/documents/document_screen.h"
#include "ui/kit/navigation.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// What the screen shows of each kind; the title comes from note_kind_title, the party list
// from is_sales_note.
struct NoteKindView {
  NoteKind kind;
  std::string_view new_button;   // the list header's button that starts a note of this kind
  std::string_view party_combo;  // the editor's party box id
  const char* no_party;          // the party box's text while no party is picked
};

// In NoteKind order; the header adds them in this order, so the first stands at its right edge.
inline constexpr NoteKindView kNoteKindViews[] = {
    {NoteKind::SalesCredit, "+ Sales CN", "note_cust", "\xE2\x80\x94 Customer \xE2\x80\x94"},
    {NoteKind::SalesDebit, "+ Sales DN", "note_cust", "\xE2\x80\x94 Customer \xE2\x80\x94"},
    {NoteKind::PurchaseDebit, "+ Purchase DN", "note_sup", "\xE2\x80\x94 Supplier \xE2\x80\x94"},
    {NoteKind::PurchaseCredit, "+ Purchase CN", "note_sup", "\xE2\x80\x94 Supplier \xE2\x80\x94"},
};
[[nodiscard]] const NoteKindView& note_kind_view(NoteKind kind);

inline constexpr const char* kSelectNoteParty = "Select a party.";
inline constexpr const char* kAddNoteLines = "Add line items.";

struct NotesScreen : DocumentScreen<CreditDebitNote> {
  // The state before anything is read: a new note in the form, the built-in profile, empty
  // lists, the list view.
  NotesScreen() = default;
  // The same, then the list and the masters read (a list that cannot be read says why).
  explicit NotesScreen(Db& db);

  // The notes for `search`, newest first, read a page at a time: its count is read when it
  // is made, its pages as they come into view.
  NoteList list = note_list({});
  std::vector<Party> customers;       // the parties of the sales kinds
  std::vector<Party> suppliers;       // the parties of the purchase kinds
  Id picked_party_id = 0;             // the party shown in the editor's box; 0 = none
  std::string list_error;             // what the last failed list read put on the error line
};

// The parties a note of this kind is written to: customers or suppliers.
[[nodiscard]] const std::vector<Party>& note_parties(const NotesScreen& s, NoteKind kind);

// Re-reads the notes (search as typed), the customers, the suppliers, the products, the
// godowns and the business profile. The notes that cannot be read stay as shown and the error
// line says why; a master list that cannot be read is left empty without a message; a failed
// profile read keeps the previous one. A form without a godown is given the default one (no
// edit: same_form counts 0 and the default as one godown). A search, a save or a delete re-reads
// the notes alone (count and the pages in view), never the masters.
void reload_notes(NotesScreen& s, Db& db);
// Re-reads the notes alone (count and the pages in view): the editor's "Back" and a good save.
void reload_notes_list(NotesScreen& s, Db& db);

// Starts a new note of the kind in the editor: its series' next number (empty when none can be
// proposed), the default godown, no party, the status lines emptied.
void new_note(NotesScreen& s, Db& db, NoteKind kind);
// Loads a stored note into the editor (a note without lines gets the default line); a failed
// read shows the error and leaves the list as it was.
void open_note(NotesScreen& s, Db& db, Id id);

// Validates (party, then a line worth keeping) and stores the form with the status it holds.
// Success: "{kind title} {no} saved ({status})", the error line emptied, the list reloaded; the
// editor stays on the saved note. Failure: the reason on the error line. True when stored.
bool save_note_form(NotesScreen& s, Db& db);
// Writes `status` into the form and saves it; when the save fails the form gets back the
// status it had, so a note that was not stored never shows a status it does not have.
bool save_note_form_as(NotesScreen& s, Db& db, DocStatus status);

// The description of the list page.
[[nodiscard]] const DocumentList<NoteListRow>& note_listing();

// The per-frame body: the editor while `editing`, else the list.
Navigation show_notes(NotesScreen& s, Ui& ui, Db& db);

}  // namespace qv
