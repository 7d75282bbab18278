#include "ui/notes/notes_editor.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "models/money.h"
#include "platform/dates.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kFinalizeFill = rgb(30, 120, 70);
constexpr const char* kStockHint =
    "Finalize adjusts stock: sales CN = goods return in; sales DN = extra out; purchase DN = return to supplier; "
    "purchase CN = extra stock in.";

enum class NoteAction { None, SaveDraft, Finalize, Reopen, Pdf, Back };

// What the line grid asks for while it is drawn; applied right after it, in field order.
struct NoteLineRequests {
  PendingPick pick;                   // (line index, product id) from a product box
  std::optional<std::size_t> remove;  // a line's delete button
  bool changed = false;               // a quantity, rate or GST rate changed
};

std::string row_id(const char* prefix, std::size_t i) { return prefix + std::to_string(i); }

const Warehouse* find_warehouse(const std::vector<Warehouse>& warehouses, std::int64_t id) {
  auto it = std::find_if(warehouses.begin(), warehouses.end(), [&](const Warehouse& w) { return w.id == id; });
  return it == warehouses.end() ? nullptr : &*it;
}

const Party* find_party(const std::vector<Party>& parties, Id id) {
  auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == id; });
  return it == parties.end() ? nullptr : &*it;
}

void caption(Ui& ui, std::string_view text) { text_cell(ui, text); }

void value_cell(Ui& ui, std::string_view text) {
  next_cell();
  ImGui::AlignTextToFramePadding();
  qv::text(ui, text);
}

void header_row_number_and_date(Ui& ui, CreditDebitNote& note, bool read_only) {
  next_row();
  caption(ui, "Note No");
  next_cell();
  ImGui::AlignTextToFramePadding();
  label(ui, ink_text(ui, note.note_no).make_strong());
  caption(ui, "Date");
  if (read_only) {
    value_cell(ui, ymd(note.note_date));
    return;
  }
  next_cell();
  date_field(ui, "note_date", note.note_date, 110);
}

void header_row_godown(Ui& ui, CreditDebitNote& note, const std::vector<Warehouse>& warehouses, bool read_only) {
  next_row();
  caption(ui, "Godown");
  const Warehouse* chosen = find_warehouse(warehouses, note.warehouse_id);
  if (read_only) {
    value_cell(ui, chosen ? chosen->name : "\xE2\x80\x94");
  } else {
    next_cell();
    if (begin_combo(ui, "note_wh", chosen ? chosen->name : "\xE2\x80\x94 Select \xE2\x80\x94", 180)) {
      godown_picker(ui, warehouses, note.warehouse_id);
      end_combo(ui);
    }
  }
  next_cell();
  ImGui::AlignTextToFramePadding();
  weak_text(ui, "Stock effect on this godown");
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
    const Party* shown = find_party(parties, picked_party_id);
    const std::string box = picked_party_id == 0 ? std::string(view.no_party) : shown ? shown->name : std::string();
    if (begin_combo(ui, view.party_combo, box, 240)) {
      Party chosen;
      chosen.id = -1;  // stays -1 unless a row is clicked
      party_picker(ui, parties, picked_party_id, chosen);
      end_combo(ui);
      // Applied before the tax type beside it is drawn, so this frame already shows its effect.
      if (chosen.id != -1) {
        picked_party_id = chosen.id;
        note.set_party(chosen, business.state_code);
      }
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

void details_section(NotesScreen& s, Ui& ui, bool read_only) {
  begin_hscroll(ui, "credit_debit_note_details");
  if (begin_grid("note_hdr", 4, {.striped = false, .spacing = kThemeCellSpacing})) {
    note_header_grid(ui, s.form, note_parties(s, s.form.kind), s.warehouses, s.business, s.picked_party_id,
                     read_only);
    end_grid();
  }
  end_hscroll(ui);
}

void editable_line_cells(Ui& ui, std::size_t i, LineItem& line, const std::vector<Product>& products,
                         NoteLineRequests& req) {
  next_cell();
  if (begin_combo(ui, row_id("n_p_", i), product_combo_text(products, line.product_id, line.description), 180)) {
    product_picker(ui, products, line.product_id, line.description, req.pick, i);
    end_combo(ui);
  }
  next_cell();
  FieldOptions hsn;
  hsn.width = 55;
  text_field(ui, row_id("n_hsn_", i), line.hsn_sac, hsn);
  next_cell();
  if (number_field(ui, row_id("n_qty_", i), line.quantity,
                   {.min = 0.001, .max = 1'000'000'000, .speed = 0.5f, .format = "%.2f", .width = 80}))
    req.changed = true;
  next_cell();
  if (number_field(ui, row_id("n_rate_", i), line.unit_price,
                   {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "\xE2\x82\xB9%.2f", .width = 110}))
    req.changed = true;
  next_cell();
  const double rate_before = line.gst_rate;
  gst_rate_combo(ui, row_id("n_g_", i), line.gst_rate);
  if (std::fabs(line.gst_rate - rate_before) > std::numeric_limits<double>::epsilon()) req.changed = true;
}

void read_only_line_cells(Ui& ui, const LineItem& line) {
  text_cell(ui, line.description);
  text_cell(ui, line.hsn_sac);
  text_cell(ui, format_value("%.2f", line.quantity));
  text_cell(ui, format_value("%.2f", line.unit_price));
  text_cell(ui, rate_text(line.gst_rate));
}

void note_items_grid(Ui& ui, std::vector<LineItem>& lines, const std::vector<Product>& products, bool read_only,
                     NoteLineRequests& req) {
  head_row(ui, {"#", "Product", "HSN", "Qty", "Rate", "GST%", "Total", ""});
  visible_rows(lines.size(), kMinInteractHeight, [&](std::size_t i) {
    LineItem& line = lines[i];
    text_cell(ui, std::to_string(i + 1));
    if (read_only) read_only_line_cells(ui, line);
    else editable_line_cells(ui, i, line, products, req);
    text_cell(ui, format_value("%.2f", line.line_total));
    next_cell();
    if (!read_only && delete_icon_button(ui, "Remove line")) req.remove = i;
  });
}

void apply_line_requests(CreditDebitNote& note, const std::vector<Product>& products, const NoteLineRequests& req) {
  if (req.pick) {
    auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == req.pick->second; });
    if (it != products.end()) note.apply_product(req.pick->first, *it);
  }
  // The last line is never removed: a note always has one line to fill.
  if (req.remove && note.items.size() > 1 && *req.remove < note.items.size()) {
    note.items.erase(note.items.begin() + static_cast<std::ptrdiff_t>(*req.remove));
    note.recalculate();
  }
  if (req.changed) note.recalculate();
}

void lines_section(NotesScreen& s, Ui& ui, bool read_only) {
  NoteLineRequests req;
  begin_hscroll(ui, "credit_debit_note_line_items");
  if (begin_grid("note_items", 8, {.striped = true, .spacing = ImVec2(6, 4)})) {
    note_items_grid(ui, s.form.items, s.products, read_only, req);
    end_grid();
  }
  end_hscroll(ui);
  apply_line_requests(s.form, s.products, req);
  // The default line adds nothing to the totals.
  if (!read_only && button(ui, "+ Line")) s.form.items.push_back(LineItem{});
}

void grand_total_section(NotesScreen& s, Ui& ui) {
  label(ui, ink_text(ui, "Grand total " + rupee_text(s.form.grand_total)).make_strong());
}

// The phone of the note's party as the loaded list has it now; empty when none or gone.
std::string party_phone(const NotesScreen& s) {
  if (!s.form.party_id) return {};
  const Party* p = find_party(note_parties(s, s.form.kind), *s.form.party_id);
  return p ? p->phone : std::string();
}

void share_section(NotesScreen& s, Ui& ui) {
  // The panel writes its outcome into the success line; a new text gets the usual 4 seconds.
  if (show_pdf_share_panel(ui, s.last_pdf_path, party_phone(s), s.flash) && !s.flash.empty()) {
    s.flash_until = mono_now() + kFlashDuration;
  }
}

ButtonOptions filled(const Ui& ui, std::optional<Color32> fill) {
  ButtonOptions o;
  o.strong = true;
  o.fill = fill;
  if (!ui.dark) o.text_color = kWhite;
  return o;
}

}  // namespace

void note_editor(NotesScreen& s, Ui& ui, Db& db, bool read_only) {
  details_section(s, ui, read_only);
  space(ui, 8);
  lines_section(s, ui, read_only);
  grand_total_section(s, ui);
  space(ui, 10);
  begin_row(ui);
  note_actions(ui, s, db, read_only);
  end_row(ui);
  share_section(s, ui);
  small_weak_text(ui, kStockHint);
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
  // Laid out from the state at the start of the frame; a click changes it only after every
  // button is drawn.
  NoteAction action = NoteAction::None;
  if (!read_only) {
    ButtonOptions save = filled(ui, ui.dark ? std::nullopt : std::optional<Color32>(kAccent));
    if (button(ui, "Save draft", save)) action = NoteAction::SaveDraft;
    if (button(ui, "Finalize", filled(ui, kFinalizeFill))) action = NoteAction::Finalize;
  } else if (s.form.status == DocStatus::Finalized) {
    if (button(ui, "Reopen draft")) action = NoteAction::Reopen;
  }
  if (button(ui, "PDF")) action = NoteAction::Pdf;
  if (button(ui, "Back")) action = NoteAction::Back;

  switch (action) {
    case NoteAction::None: break;
    case NoteAction::SaveDraft:
    case NoteAction::Reopen: (void)save_note_form_as(s, db, DocStatus::Draft); break;
    case NoteAction::Finalize: (void)save_note_form_as(s, db, DocStatus::Finalized); break;
    case NoteAction::Pdf: export_note_pdf(s, ui); break;
    case NoteAction::Back:
      s.editing = false;
      reload_notes(s, db);
      break;
  }
}

}  // namespace qv
