#pragma once
// The credit / debit note as a kind of the shared document editor: its line grid (no
// discount, the line total and the delete button in the grid itself), its party (a customer
// or a supplier by the note's kind, at the catalogue price), its stored amounts and its PDF.
// Notes are shared without an e-mail address.
#include <string>

#include "db/notes.h"
#include "models/documents.h"
#include "models/money.h"
#include "pdf_invoice/document_builders.h"
#include "ui/documents/document_kind.h"
#include "ui/notes/notes_screen.h"

namespace qv {

inline const DocumentKind<CreditDebitNote> kNoteKind{
    .header = {.date_width = 110},
    .lines = {.area_id = "credit_debit_note_line_items",
              .grid_id = "note_items",
              .product_prefix = "n_p_",
              .gst_prefix = "n_g_",
              .field_prefix = "n_",
              .columns = kLineNumberColumn | kLineNoDiscountColumn | kLineTotalColumn,
              .hsn_head = "HSN",
              .hsn_width = 55,
              .delete_tooltip = "Remove line",
              .quantity = {.min = 0.001, .max = 1'000'000'000, .speed = 0.5f, .format = "%.2f", .width = 80},
              .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110}},
    .add_line = "+ Line",
    .pdf = {.opened = "PDF: "},
    .number = &CreditDebitNote::note_no,
    .party_id = &CreditDebitNote::party_id,
    .party_name = &CreditDebitNote::party_name,
    // The box names only a party of the list: a deleted one leaves it empty. Its placeholder is
    // the note kind's own ("— Customer —", "— Supplier —").
    .party_box = {.gone = GoneParty::Nothing},
    .inter_state = &CreditDebitNote::inter_state,
    .recalculate = &CreditDebitNote::recalculate,
    .write_pdf = write_note_pdf,
    .share_by_email = false,
    .no_party = kSelectNoteParty,
    .no_lines = kAddNoteLines,
    .store = save_note,
    .saved = [](const CreditDebitNote& f) {
      return std::string(note_kind_title(f.kind)) + " " + f.note_no + " saved (" + std::string(to_text(f.status)) + ")";
    },
};

// The pieces' view of the screen's state: the parties of the note's kind.
[[nodiscard]] inline DocumentDesk<CreditDebitNote> note_desk(NotesScreen& s) {
  return {s.form,     s,          s.products,      note_parties(s, s.form.kind), s.business, s.barcode_text,
          s.last_pdf_path, s.attachments};
}

}  // namespace qv
