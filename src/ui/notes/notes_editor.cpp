/*
 * Draws the credit / debit note editor by handing the shared document editor a description of the
 * note: its header rows, its total line, its action row and the order of its body sections.
 * header_rows fills the details grid row by row from the screen's form. The party box offers the
 * list that matches the form's kind, and a pick is written into the note at once. The action row
 * turns a click into a save with a status, a PDF or a return to the list.
 */
#include "ui/notes/notes_editor.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/header_cells.h"
#include "ui/documents/party_box.h"
#include "ui/documents/document_editor.h"
#include "ui/notes/note_kind.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Shown as weak text by hint_section, the last section of the body.
constexpr const char* kStockHint =
    "Finalize adjusts stock: sales CN = goods return in; sales DN = extra out; purchase DN = return to supplier; "
    "purchase CN = extra stock in.";

enum class NoteAction { None, SaveDraft, Finalize, Reopen, Pdf, Back };

void caption(Ui& ui, std::string_view text) { text_cell(ui, text); }

// Steps to the next grid cell and aligns the text with framed widgets, so a label sits level with
// the editors in the other cells.
void value_cell(Ui& ui, std::string_view text) {
  next_cell();
  ImGui::AlignTextToFramePadding();
  qv::text(ui, text);
}

void header_row_party(Ui& ui, CreditDebitNote& note, const std::vector<Party>& parties,
                      const BusinessProfile& business, Id& picked_party_id, bool read_only) {
  next_row();
  caption(ui, "Party *");
  const NoteKindView& view = note_kind_view(note.kind);
  // Applied before the tax type beside it is drawn, so this frame already shows its effect.
  const PartyBoxLook look{.placeholder = view.no_party, .gone = kNoteKind.party_box.gone};
  // When the cell hands back a party, both the box's id and the note's party change, and set_party
  // gets the business's state code.
  if (auto chosen =
          header_party_cell(ui, view.party_combo, look, parties, picked_party_id, note.party_name, 240, read_only)) {
    picked_party_id = chosen->id;
    note.set_party(*chosen, business.state_code);
  }
  value_cell(ui, note.inter_state ? "IGST" : "CGST+SGST");
}

void header_row_reference(Ui& ui, CreditDebitNote& note, bool read_only) {
  next_row();
  caption(ui, "Against doc");
  // A note that is not a Draft shows the reference as plain text; otherwise it is a free text
  // field.
  if (read_only) {
    value_cell(ui, note.ref_doc_no);
    return;
  }
  next_cell();
  FieldOptions ref;
  ref.width = 160;
  ref.hint = "Invoice / bill no";
  text_field(ui, "note_ref", note.ref_doc_no, ref);
}

using Frame = EditorFrame<NotesScreen>;

void header_rows(Frame& f) {
  NotesScreen& s = f.s;
  const HeaderLook& look = f.editor.kind->header;
  (void)header_number_date_row(f.ui, look, "Note No", s.form.note_no, "note_date", s.form.note_date, f.read_only);
  header_godown_row(f.ui, look, {.id = "note_wh", .width = 180}, "Stock effect on this godown", s.warehouses,
                    s.form.warehouse_id, f.read_only);
  // The list is chosen from the form's kind on every frame, so the box always offers the parties
  // of the note's own kind.
  header_row_party(f.ui, s.form, note_parties(s, s.form.kind), s.business, s.picked_party_id, f.read_only);
  header_row_reference(f.ui, s.form, f.read_only);
}

// The business profile is not used: the line is the note's stored grand total as rupee text.
std::string grand_total_line(const CreditDebitNote& note, const BusinessProfile&) {
  return "Grand total " + rupee_text(note.grand_total);
}

void hint_section(Frame& f) { small_weak_text(f.ui, kStockHint); }

void note_actions(Frame& f) {
  // Laid out from the state at the start of the frame; a click is carried out after the bar.
  const bool read_only = f.read_only;
  const bool finalized = f.s.form.status == DocStatus::Finalized;
  // Save draft and Finalize are enabled only while the note is editable, and Reopen only on a
  // Finalized note shown read-only; PDF and Back are always enabled.
  const int action = action_bar(f.ui, {
                                          {"Save draft", int(NoteAction::SaveDraft), !read_only, BarLook::Save},
                                          {"Finalize", int(NoteAction::Finalize), !read_only, BarLook::Confirm},
                                          {"Reopen draft", int(NoteAction::Reopen), read_only && finalized},
                                          {"PDF", int(NoteAction::Pdf)},
                                          {"Back", int(NoteAction::Back)},
                                      });
  switch (static_cast<NoteAction>(action)) {
    case NoteAction::None: break;
    case NoteAction::SaveDraft:
    // Reopen stores the note as a Draft again, which is the same save as Save draft; when the save
    // fails, the form keeps its old status and the reason goes on the error line.
    case NoteAction::Reopen: (void)save_note_form_as(f.s, f.db, DocStatus::Draft); break;
    case NoteAction::Finalize: (void)save_note_form_as(f.s, f.db, DocStatus::Finalized); break;
    case NoteAction::Pdf: editor_pdf(f); break;
    case NoteAction::Back: leave_document_editor(f); break;
  }
}

// The editor body, top to bottom.
constexpr EditorSection<Frame> kNoteEditorSections[] = {
    {0, false, editor_header<NotesScreen>},      {8, false, editor_lines<NotesScreen>},
    {0, true, editor_add_line<NotesScreen>},     {0, false, editor_total_line<NotesScreen>},
    {10, false, editor_actions<NotesScreen>},    {0, false, editor_share_row<NotesScreen>},
    {0, false, hint_section},
};

// Ties the note pieces to the shared editor: the kind supplies the line grid and the store,
// note_desk supplies the screen state, and reload_notes_list refreshes the list alone.
const DocumentEditor<NotesScreen> kNoteEditor{
    .scope = "note",
    .kind = &kNoteKind,
    .desk = note_desk,
    .reload_list = reload_notes_list,
    .details_area = "credit_debit_note_details",
    .header_grid = "note_hdr",
    .header_spacing = kThemeCellSpacing,
    .header_rows = header_rows,
    .total_line = grand_total_line,
    .actions = note_actions,
    .sections = kNoteEditorSections,
};

}  // namespace

// Draws one frame of the body with kNoteEditor; the result it returns is not used here.
void note_editor(NotesScreen& s, Ui& ui, Db& db, bool read_only) {
  (void)document_editor(kNoteEditor, s, ui, db, read_only);
}

}  // namespace qv
