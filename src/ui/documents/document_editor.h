#pragma once
// The one editor body of every document screen, drawn from a description per kind: the
// header grid (its rows the kind's), the barcode row, the items heading, the line grid, the
// add-line button, the totals, the kind's own sections, the action bar, the PDF card or the
// share row and the attachments, in the order and with the spacing the kind's table gives.
// The shared sections read everything they need from the kind's DocumentKind; a kind's own
// parts (the invoice's transport, the order's conversion, the template's schedule, the note's
// kind switch) are section functions in its folder that the table names. Every widget of the
// editor sits in the kind's own id scope.
//
//   inline constexpr EditorSection<EditorFrame<NotesScreen>> kNoteSections[] = {
//       {0, false, editor_header<NotesScreen>}, {8, false, editor_lines<NotesScreen>}, ...};
//   const DocumentEditor<NotesScreen> kNoteEditor{.scope = "note", .kind = &kNoteKind, ...};
#include <imgui.h>

#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "db/sqlite.h"
#include "ui/documents/document_kind.h"
#include "ui/documents/sections.h"
#include "ui/kit/kit.h"
#include "ui/kit/layout.h"
#include "ui/kit/navigation.h"

namespace qv {

template <class Screen>
struct DocumentEditor;

// The record a screen edits (Invoice for InvoicesScreen).
template <class Screen>
using EditedDoc = std::remove_cvref_t<decltype(std::declval<Screen&>().form)>;

// One frame of an editor: made by document_editor, handed to every section, dropped at the end
// of the frame.
template <class Screen>
struct EditorFrame {
  Screen& s;
  Ui& ui;
  Db& db;
  bool read_only;  // decided once per frame from the form's status
  const DocumentEditor<Screen>& editor;
  DocumentDesk<EditedDoc<Screen>> desk;
  Navigation next = Navigation::stay();  // what a section asked for (a conversion opens its document)
};

template <class Screen>
struct DocumentEditor {
  using Doc = EditedDoc<Screen>;
  using Frame = EditorFrame<Screen>;
  const char* scope;                    // the id scope of every widget of the editor ("invoice")
  const DocumentKind<Doc>* kind;        // the shared pieces' description
  DocumentDesk<Doc> (*desk)(Screen&);   // the pieces' view of the screen's state
  // Re-reads the list's page and count (never the masters): after "Back" and a good save.
  void (*reload_list)(Screen&, Db&);
  // "Back" itself empties both status lines (the invoice); else they stay on the list.
  bool back_empties_status = false;
  // The header grid: its scroll area, grid id, cell spacing and the kind's rows.
  const char* details_area;
  const char* header_grid;
  ImVec2 header_spacing{10, 6};
  void (*header_rows)(Frame&);
  const char* items_heading = "Items";
  // The one-line total under the lines of the kinds without a totals block ("Grand total …",
  // "Est. total incl. tax ≈ …"); null: none.
  std::string (*total_line)(const Doc&, const BusinessProfile&) = nullptr;
  // The kind's action bar, drawn in the row the editor opened for it.
  void (*actions)(Frame&);
  std::span<const EditorSection<Frame>> sections;
};

// Draws the editor body for one frame in the kind's id scope and returns what it asked for.
template <class Screen>
Navigation document_editor(const DocumentEditor<Screen>& editor, Screen& s, Ui& ui, Db& db, bool read_only) {
  EditorFrame<Screen> f{s, ui, db, read_only, editor, editor.desk(s)};
  IdScope scope(ui, editor.scope);
  draw_sections<EditorFrame<Screen>>(f, ui, read_only, editor.sections);
  return f.next;
}

// "Back" of every editor: leaves it without saving, the list read again; the status lines go
// only where the kind says so.
template <class Screen>
void leave_document_editor(EditorFrame<Screen>& f) {
  leave_editor(f.s, f.editor.back_empties_status, [&] { f.editor.reload_list(f.s, f.db); });
}

// "PDF" of the action bars: the form as it stands (saved or not), written and opened.
template <class Screen>
void editor_pdf(EditorFrame<Screen>& f) {
  export_document_pdf(*f.editor.kind, f.desk, f.ui, f.db, true);
}

// ---- The shared sections ------------------------------------------------------------------

template <class Screen>
void editor_header(EditorFrame<Screen>& f) {
  const DocumentEditor<Screen>& e = f.editor;
  begin_hscroll(f.ui, e.details_area);
  if (begin_grid(e.header_grid, 4, {.striped = false, .spacing = e.header_spacing})) {
    e.header_rows(f);
    end_grid();
  }
  end_hscroll(f.ui);
}

template <class Screen>
void editor_items_heading(EditorFrame<Screen>& f) {
  section_heading(f.ui, f.editor.items_heading);
}

template <class Screen>
void editor_barcode(EditorFrame<Screen>& f) {
  document_barcode(*f.editor.kind, f.desk, f.ui, f.db);
}

template <class Screen>
void editor_lines(EditorFrame<Screen>& f) {
  document_lines(*f.editor.kind, f.desk, f.ui, f.db, f.read_only);
}

template <class Screen>
void editor_add_line(EditorFrame<Screen>& f) {
  add_line_button(f.ui, f.editor.kind->add_line, f.s.form.items);
}

template <class Screen>
void editor_totals(EditorFrame<Screen>& f) {
  document_totals(*f.editor.kind, f.desk, f.ui, f.read_only);
}

template <class Screen>
void editor_total_line(EditorFrame<Screen>& f) {
  label(f.ui, styled(f.editor.total_line(f.s.form, f.s.business))
                  .make_strong()
                  .colored(f.ui.dark ? palette(true).text : kInk));
}

template <class Screen>
void editor_actions(EditorFrame<Screen>& f) {
  begin_row(f.ui);
  f.editor.actions(f);
  end_row(f.ui);
}

template <class Screen>
void editor_pdf_card(EditorFrame<Screen>& f) {
  document_pdf_card(*f.editor.kind, f.desk, f.ui, f.db);
}

template <class Screen>
void editor_share_row(EditorFrame<Screen>& f) {
  document_share_row(*f.editor.kind, f.desk, f.ui, row_space_left(f.ui));
}

template <class Screen>
void editor_attachments(EditorFrame<Screen>& f) {
  document_attachments(*f.editor.kind, f.desk, f.ui, f.db);
}

}  // namespace qv
