/*
 * Runs the notes screen: show_notes draws either the shared document list set up by kNoteList,
 * with one new-note button per kind, or the editor of the screen's form. A new note or an opened
 * note fills the form and sets editing, while saves reload the list alone. reload_notes reads the
 * list and the master lists the editor picks from. Once the godowns are known, it gives the form
 * its default godown.
 */
#include "ui/notes/notes_screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "db/business_store.h"
#include "db/notes.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "models/line_filters.h"
#include "models/money.h"
#include "pdf_invoice/document_builders.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/pdf_card.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/document_list.h"
#include "ui/kit/kit.h"
#include "ui/notes/note_kind.h"
#include "ui/notes/notes_editor.h"

namespace qv {
namespace {

// The notes alone, their count and first page.
void reload_note_list(NotesScreen& s, Db& db) { reread_list(s.list, note_list(s.search), db, s, s.list_error); }

// A Finalized note has moved stock: it is reopened, not deleted.
bool note_deletable(const NoteListRow& n) { return n.status != DocStatus::Finalized; }

// Finalized rows offer no delete, because note_deletable rejects them; the other rows are removed
// with delete_note.
const DocumentList<NoteListRow> kNoteList{
    .name = "note",
    .title = "Credit / debit notes",
    .search_area = "credit_debit_note_search",
    .search_look = {.label = {}, .width = 240, .clear = false},
    .total_label = "Total credit/debit notes: ",
    .waiting_text = "Putting the credit/debit notes in order\u2026",
    .list_area = "credit_debit_note_list",
    .grid_id = "notes_list",
    .columns =
        {
            {"No.", ink_of<NoteListRow, &NoteListRow::note_no>},
            {"Date", date_of<NoteListRow, &NoteListRow::note_date>},
            {"Type",
             [](const ListCellContext&, const NoteListRow& r) { return plain_cell(std::string(note_kind_title(r.kind))); }},
            {"Party", text_of<NoteListRow, &NoteListRow::party_name>},
            {"Amount", amount_of<NoteListRow, &NoteListRow::grand_total>},
        },
    .edit_tip = "Edit this credit/debit note",
    .delete_tip = "Delete note",
    .deletable = note_deletable,
    .remove = delete_note,
    .deleted = "Credit/debit note deleted.",
};

// One "+ New" button per kind of note, each starting its kind right after the header.
void notes_list_view(NotesScreen& s, Ui& ui, Db& db) {
  (void)document_list(s, ui, db, kNoteList,
                      {.more_actions =
                           [&](Ui& area) {
                             for (const NoteKindView& k : kNoteKindViews) {
                               // A click re-reads the masters and switches to the editor;
                               // show_notes has already chosen the list for this frame, so the
                               // editor appears on the next one.
                               if (button(area, k.new_button)) new_note(s, db, k.kind);
                             }
                           },
                       .reload = [&] { reload_note_list(s, db); },
                       .open = [&](Id id) { open_note(s, db, id); }});
}

void notes_editor_view(NotesScreen& s, Ui& ui, Db& db) {
  section_heading(ui, note_kind_title(s.form.kind));
  const std::string_view status = to_text(s.form.status);
  begin_row(ui);
  pill(ui, status, doc_status_colors(status));
  end_row(ui);
  // The status lines show the last save's message or error above the scrolling body.
  show_status_lines(ui, s);
  // Decided once per frame: a status button pressed below changes the look from the next frame.
  const bool read_only = s.form.status != DocStatus::Draft;
  begin_vscroll(ui, "note_editor_scroll");
  note_editor(s, ui, db, read_only);
  end_vscroll(ui);
}

}  // namespace

const NoteKindView& note_kind_view(NoteKind kind) {
  for (const NoteKindView& k : kNoteKindViews)
    if (k.kind == kind) return k;
  // A kind that is not in the table falls back to the first entry, the sales credit note's view.
  return kNoteKindViews[0];
}

// Only this constructor reads the book; the default constructor leaves the lists empty.
NotesScreen::NotesScreen(Db& db) { reload_notes(*this, db); }

const std::vector<Party>& note_parties(const NotesScreen& s, NoteKind kind) {
  return is_sales_note(kind) ? s.customers : s.suppliers;
}

// The notes list is read first and then each master; the godown default comes last because it
// needs the godowns just read.
void reload_notes(NotesScreen& s, Db& db) {
  reload_note_list(s, db);
  auto customers = list_customers(db, "");
  // A failed read replaces the previous list with an empty one rather than keeping it.
  s.customers = customers ? std::move(*customers) : std::vector<Party>{};
  auto suppliers = list_suppliers(db, "");
  s.suppliers = suppliers ? std::move(*suppliers) : std::vector<Party>{};
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
  auto warehouses = list_warehouses(db);
  s.warehouses = warehouses ? std::move(*warehouses) : std::vector<Warehouse>{};
  if (auto b = get_business(db)) s.business = std::move(*b);
  // A note stored without a godown (an older book) moves its stock on the default one: its box
  // names that one, which is no edit.
  give_default_godown(s.form.warehouse_id, s.warehouses);
}

void reload_notes_list(NotesScreen& s, Db& db) { reload_note_list(s, db); }

void new_note(NotesScreen& s, Db& db, NoteKind kind) {
  // The masters are read before the form is replaced, so the party and product lists match the
  // book; reload_notes gives the old form a godown, so the new form needs one again below.
  reload_notes(s, db);
  start_form(s, CreditDebitNote::make());
  s.form.kind = kind;
  // Without a proposal the number is given by the first save.
  propose_number(s, &CreditDebitNote::note_no, next_note_no(db, kind));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  // A value of 0 leaves the party box on its placeholder.
  s.picked_party_id = 0;
  s.editing = true;
  s.clear_status();
}

void open_note(NotesScreen& s, Db& db, Id id) {
  auto note = get_note(db, id);
  // On a failed read, the form and the editing flag stay as they were.
  if (!note) {
    s.error = note.error();
    return;
  }
  take_into_editor(s, std::move(*note), s.picked_party_id, &CreditDebitNote::party_id);
  // The re-read comes after the note is taken, so a stored note without a godown is given the
  // default one.
  reload_notes(s, db);
}

bool save_note_form(NotesScreen& s, Db& db) {
  // kNoteKind supplies the validation messages, the store and the saved message; the callback
  // re-reads the notes alone.
  return save_document_form(s, db, kNoteKind, [&] { reload_note_list(s, db); });
}

bool save_note_form_as(NotesScreen& s, Db& db, DocStatus status) {
  // save_with_status gets the form's status by reference and the plain save as a callback.
  return save_with_status(s.form.status, status, [&] { return save_note_form(s, db); });
}


const DocumentList<NoteListRow>& note_listing() { return kNoteList; }

Navigation show_notes(NotesScreen& s, Ui& ui, Db& db) {
  if (s.editing) notes_editor_view(s, ui, db);
  else notes_list_view(s, ui, db);
  // This screen never asks to navigate away.
  return Navigation::stay();
}

}  // namespace qv
