#include "ui/notes/notes_editor.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/header_cells.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/party_box.h"
#include "ui/documents/pdf_card.h"
#include "ui/documents/sections.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr const char* kStockHint =
    "Finalize adjusts stock: sales CN = goods return in; sales DN = extra out; purchase DN = return to supplier; "
    "purchase CN = extra stock in.";

enum class NoteAction { None, SaveDraft, Finalize, Reopen, Pdf, Back };

void caption(Ui& ui, std::string_view text) { text_cell(ui, text); }

void value_cell(Ui& ui, std::string_view text) {
  next_cell();
  ImGui::AlignTextToFramePadding();
  qv::text(ui, text);
}

void header_row_number_and_date(Ui& ui, CreditDebitNote& note, bool read_only) {
  next_row();
  caption(ui, "Note No");
  header_number_cell(ui, note.note_no);
  caption(ui, "Date");
  header_date_cell(ui, "note_date", note.note_date, read_only);
}

void header_row_godown(Ui& ui, CreditDebitNote& note, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  caption(ui, "Godown");
  header_godown_cell(ui, {.id = "note_wh", .width = 180}, warehouses, note.warehouse_id, read_only);
  header_note_cell(ui, "Stock effect on this godown");
}

void header_row_party(Ui& ui, CreditDebitNote& note, const std::vector<Party>& parties,
                      const BusinessProfile& business, Id& picked_party_id, bool read_only) {
  next_row();
  caption(ui, "Party *");
  if (read_only) {
    value_cell(ui, note.party_name);
  } else {
    next_cell();
    const NoteKindView& view = note_kind_view(note.kind);
    // Applied before the tax type beside it is drawn, so this frame already shows its effect.
    if (auto chosen = party_box(ui, view.party_combo, parties, picked_party_id, note.party_name, view.no_party, 240)) {
      picked_party_id = chosen->id;
      note.set_party(*chosen, business.state_code);
    }
  }
  value_cell(ui, note.inter_state ? "IGST" : "CGST+SGST");
}

void header_row_reference(Ui& ui, CreditDebitNote& note, bool read_only) {
  next_row();
  caption(ui, "Against doc");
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

// The note's line grid: no discount and no side grid, the line total and the delete button in
// the grid itself.
constexpr LineGridLook kNoteLines{
    .area_id = "credit_debit_note_line_items",
    .grid_id = "note_items",
    .product_prefix = "n_p_",
    .gst_prefix = "n_g_",
    .field_prefix = "n_",
    .columns = kLineNumberColumn | kLineNoDiscountColumn | kLineTotalColumn,
    .hsn_head = "HSN",
    .hsn_width = 55,
    .delete_tooltip = "Remove line",
    .quantity = {.min = 0.001, .max = 1'000'000'000, .speed = 0.5f, .format = "%.2f", .width = 80},
    .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110},
};

// One frame of the editor, handed to every section.
struct NoteEditorFrame {
  NotesScreen& s;
  Ui& ui;
  Db& db;
  bool read_only;
};

void details_section(NoteEditorFrame& f) {
  NotesScreen& s = f.s;
  begin_hscroll(f.ui, "credit_debit_note_details");
  if (begin_grid("note_hdr", 4, {.striped = false, .spacing = kThemeCellSpacing})) {
    note_header_grid(f.ui, s.form, note_parties(s, s.form.kind), s.warehouses, s.business, s.picked_party_id,
                     f.read_only);
    end_grid();
  }
  end_hscroll(f.ui);
}

// A pick fills the line at the catalogue price; a removal and an edited amount recompute the note.
void lines_section(NoteEditorFrame& f) {
  LineRequests req;
  line_grid(f.ui, kNoteLines, f.read_only, f.s.form.inter_state, f.s.form.items, f.s.products, req);
  apply_line_requests(f.s.form, f.s.products, req, {}, f.s, nullptr);
}

// The default line adds nothing to the totals.
void add_line_section(NoteEditorFrame& f) { add_line_button(f.ui, "+ Line", f.s.form.items); }

void grand_total_section(NoteEditorFrame& f) {
  label(f.ui, ink_text(f.ui, "Grand total " + rupee_text(f.s.form.grand_total)).make_strong());
}

// The phone of the note's party as the loaded list has it now; empty when none or gone.
std::string party_phone(const NotesScreen& s) {
  const Party* p = find_party(note_parties(s, s.form.kind), s.form.party_id);
  return p ? p->phone : std::string();
}

// Notes are shared without an e-mail address.
void share_section(NoteEditorFrame& f) { pdf_share_row(f.ui, f.s.last_pdf_path, party_phone(f.s), nullptr, f.s); }

void actions_section(NoteEditorFrame& f) {
  begin_row(f.ui);
  note_actions(f.ui, f.s, f.db, f.read_only);
  end_row(f.ui);
}

void hint_section(NoteEditorFrame& f) { small_weak_text(f.ui, kStockHint); }

// The editor body, top to bottom.
constexpr EditorSection<NoteEditorFrame> kNoteEditorSections[] = {
    {0, false, details_section},  {8, false, lines_section},   {0, true, add_line_section},
    {0, false, grand_total_section}, {10, false, actions_section}, {0, false, share_section},
    {0, false, hint_section},
};

}  // namespace

void note_editor(NotesScreen& s, Ui& ui, Db& db, bool read_only) {
  NoteEditorFrame f{s, ui, db, read_only};
  draw_sections<NoteEditorFrame>(f, ui, read_only, kNoteEditorSections);
}

void note_header_grid(Ui& ui, CreditDebitNote& note, const std::vector<Party>& parties,
                      const std::vector<Warehouse>& warehouses, const BusinessProfile& business,
                      Id& picked_party_id, bool read_only) {
  header_row_number_and_date(ui, note, read_only);
  header_row_godown(ui, note, warehouses, read_only);
  header_row_party(ui, note, parties, business, picked_party_id, read_only);
  header_row_reference(ui, note, read_only);
}

void note_actions(Ui& ui, NotesScreen& s, Db& db, bool read_only) {
  // Laid out from the state at the start of the frame; a click is carried out after the bar.
  const bool finalized = s.form.status == DocStatus::Finalized;
  const int action = action_bar(ui, {
                                        {"Save draft", int(NoteAction::SaveDraft), !read_only, BarLook::Save},
                                        {"Finalize", int(NoteAction::Finalize), !read_only, BarLook::Confirm},
                                        {"Reopen draft", int(NoteAction::Reopen), read_only && finalized},
                                        {"PDF", int(NoteAction::Pdf)},
                                        {"Back", int(NoteAction::Back)},
                                    });
  switch (static_cast<NoteAction>(action)) {
    case NoteAction::None: break;
    case NoteAction::SaveDraft:
    case NoteAction::Reopen: (void)save_note_form_as(s, db, DocStatus::Draft); break;
    case NoteAction::Finalize: (void)save_note_form_as(s, db, DocStatus::Finalized); break;
    case NoteAction::Pdf: export_note_pdf(s, ui); break;
    case NoteAction::Back: leave_editor(s, [&] { reload_notes(s, db); }); break;
  }
}

}  // namespace qv
