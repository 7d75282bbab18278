#include "ui/notes/notes_screen.h"

#include <algorithm>
#include <optional>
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
#include "ui/kit/kit.h"
#include "ui/notes/note_kind.h"
#include "ui/notes/notes_editor.h"

namespace qv {
namespace {

constexpr float kListColumnMin = 60.0f;
// Every list row holds the 32-point icon buttons; all rows are this high, as the clipper needs.
constexpr float kListRowHeight = kMinInteractHeight;

void note_row_menu(Ui& ui, const NoteListRow& n, std::size_t i, RowRequest& req) {
  begin_row(ui);
  if (edit_icon_button(ui, "Edit this credit/debit note")) req.ask(RowAction::Edit, i, n.id);
  // A Finalized note has moved stock: it is reopened, not deleted.
  if (n.status != DocStatus::Finalized) {
    if (delete_icon_button(ui, "Delete note")) req.ask(RowAction::Remove, i, n.id);
  }
  end_row(ui);
}

void notes_list_row(Ui& ui, const NoteListRow& n, std::size_t i, RowRequest& req) {
  text_cell(ui, std::to_string(i + 1), kListColumnMin);
  text_cell(ui, ink_text(ui, n.note_no), kListColumnMin);
  text_cell(ui, ymd(n.note_date), kListColumnMin);
  text_cell(ui, note_kind_title(n.kind), kListColumnMin);
  text_cell(ui, n.party_name, kListColumnMin);
  text_cell(ui, rupee_text(n.grand_total), kListColumnMin);
  next_cell(kListColumnMin);
  note_row_menu(ui, n, i, req);
}

// The notes alone, their count and first page; a failed read leaves the list empty.
void reload_note_list(NotesScreen& s, Db& db) {
  NoteList fresh = note_list(s.search);
  s.list = fresh.open(db) ? std::move(fresh) : note_list({});
}

void delete_listed_note(NotesScreen& s, Db& db, Id id) {
  if (auto done = delete_note(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Credit/debit note deleted.");
  reload_note_list(s, db);
}

void notes_list_view(NotesScreen& s, Ui& ui, Db& db) {
  std::optional<NoteKind> chosen;
  const ListPage page{
      .title = "Credit / debit notes",
      .more_actions =
          [&](Ui& area) {
            for (const NoteKindView& k : kNoteKindViews) {
              if (button(area, k.new_button)) chosen = k.kind;
            }
          },
      .search_area = "credit_debit_note_search",
      .search_id = "note_search",
      .total_label = "Total credit/debit notes: ",
      .list_area = "credit_debit_note_list",
      .grid_id = "notes_list",
      .heads = {"S.No.", "No.", "Date", "Type", "Party", "Amount", "Action"},
      .column_min = kListColumnMin,
      .row_height = kListRowHeight,
  };
  // Rows are read from the paged list as they come into view.
  PagedView<NoteList, Db> view{s.list, db, s.error};
  const RowRequest req =
      list_page(ui, page, s.search, s, paged_source(view, notes_list_row), {.on_search = [&] { reload_note_list(s, db); }});
  advance_paged(ui, view, ListPager::kWalkBudget);
  // Carried out after the whole list, on the list as it was drawn.
  if (chosen) new_note(s, db, *chosen);
  if (req.is(RowAction::Edit)) open_note(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_note(s, db, req.id);
}

void notes_editor_view(NotesScreen& s, Ui& ui, Db& db) {
  section_heading(ui, note_kind_title(s.form.kind));
  const std::string_view status = to_text(s.form.status);
  begin_row(ui);
  pill(ui, status, doc_status_colors(status));
  end_row(ui);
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
  return kNoteKindViews[0];
}

NotesScreen::NotesScreen(Db& db) { reload_notes(*this, db); }

const std::vector<Party>& note_parties(const NotesScreen& s, NoteKind kind) {
  return is_sales_note(kind) ? s.customers : s.suppliers;
}

void reload_notes(NotesScreen& s, Db& db) {
  reload_note_list(s, db);
  auto customers = list_customers(db, "");
  s.customers = customers ? std::move(*customers) : std::vector<Party>{};
  auto suppliers = list_suppliers(db, "");
  s.suppliers = suppliers ? std::move(*suppliers) : std::vector<Party>{};
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
  auto warehouses = list_warehouses(db);
  s.warehouses = warehouses ? std::move(*warehouses) : std::vector<Warehouse>{};
  if (auto b = get_business(db)) s.business = std::move(*b);
}

void reload_notes_list(NotesScreen& s, Db& db) { reload_note_list(s, db); }

void new_note(NotesScreen& s, Db& db, NoteKind kind) {
  reload_notes(s, db);
  s.form = CreditDebitNote::make();
  s.form.kind = kind;
  // Without a proposal the number is given by the first save.
  propose_number(s, &CreditDebitNote::note_no, next_note_no(db, kind));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  s.picked_party_id = 0;
  s.editing = true;
  s.clear_status();
}

void open_note(NotesScreen& s, Db& db, Id id) {
  auto note = get_note(db, id);
  if (!note) {
    s.error = note.error();
    return;
  }
  take_into_editor(s, std::move(*note), s.picked_party_id, &CreditDebitNote::party_id);
  reload_notes(s, db);
}

bool save_note_form(NotesScreen& s, Db& db) {
  return save_document_form(s, db, kNoteKind, [&] { reload_note_list(s, db); });
}

bool save_note_form_as(NotesScreen& s, Db& db, DocStatus status) {
  return save_with_status(s.form.status, status, [&] { return save_note_form(s, db); });
}


Navigation show_notes(NotesScreen& s, Ui& ui, Db& db) {
  if (s.editing) notes_editor_view(s, ui, db);
  else notes_list_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
