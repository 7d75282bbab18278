/*
 * Draws the cells of a document header grid. Each cell function first moves to the next cell of
 * the current row, then draws either an editor or, when read-only, a label lowered by frame
 * padding so it sits level with the framed widgets beside it. The row functions call next_row and
 * then their cells in a fixed order, so callers only open the grid and ask for rows. The godown
 * cell looks its warehouse up by id in the given list and hands the drop-down rows to one of two
 * pickers, which write the clicked id straight into the caller's warehouse_id.
 */
#include "ui/documents/header_cells.h"

#include <imgui.h>

#include <algorithm>

#include "platform/dates.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// The star is appended only when the caller asks for marking and this warehouse is the default;
// every other case gives the plain name.
std::string godown_name(const Warehouse& w, bool mark_default) {
  return mark_default && w.is_default ? w.name + " ★" : w.name;
}

// A linear search by id. Null when no warehouse in the list has that id, which the godown cell
// shows as a dash or the select prompt.
const Warehouse* find_warehouse(const std::vector<Warehouse>& warehouses, std::int64_t id) {
  auto it = std::find_if(warehouses.begin(), warehouses.end(), [&](const Warehouse& w) { return w.id == id; });
  return it == warehouses.end() ? nullptr : &*it;
}

// A label in the current cell, level with the framed widgets of the row.
void level_text(Ui& ui, std::string_view text_view) {
  // Lowers the text baseline by the frame padding so the plain label lines up with framed fields
  // in neighbouring cells.
  ImGui::AlignTextToFramePadding();
  text(ui, text_view);
}

}  // namespace

void header_text_cell(Ui& ui, std::string_view text_view) { text_cell(ui, text_view); }

void header_note_cell(Ui& ui, std::string_view note, bool small) {
  next_cell();
  ImGui::AlignTextToFramePadding();
  if (small) small_weak_text(ui, note);
  else weak_text(ui, note);
}

void header_number_cell(Ui& ui, std::string_view number) {
  next_cell();
  ImGui::AlignTextToFramePadding();
  label(ui, ink_text(ui, std::string(number)).make_strong());
}

bool header_date_cell(Ui& ui, std::string_view id, Date& date, float width, bool read_only, const char* hint) {
  next_cell();
  // When editable, the field's own result says whether the date changed. A read-only date shows as
  // ymd text and never reports a change.
  if (!read_only) return date_field(ui, id, date, width, true, hint);
  level_text(ui, ymd(date));
  return false;
}

void header_godown_cell(Ui& ui, const GodownBoxLook& look, const std::vector<Warehouse>& warehouses,
                        std::int64_t& warehouse_id, bool read_only) {
  next_cell();
  const Warehouse* chosen = find_warehouse(warehouses, warehouse_id);
  if (read_only) {
    level_text(ui, chosen ? chosen->name : "—");
    return;
  }
  // The preview is the chosen name (starred when marking) or the select prompt. When the combo is
  // closed the picker rows are skipped, and end_combo runs only for a combo that opened.
  if (!begin_combo(ui, look.id, chosen ? godown_name(*chosen, look.mark_default) : "— Select —", look.width)) return;
  if (look.mark_default) marked_godown_picker(ui, warehouses, warehouse_id);
  else godown_picker(ui, warehouses, warehouse_id);
  end_combo(ui);
}

bool header_number_date_row(Ui& ui, const HeaderLook& header, std::string_view number_caption,
                            std::string_view number, std::string_view date_id, Date& date, bool read_only) {
  next_row();
  header_text_cell(ui, number_caption);
  header_number_cell(ui, number);
  header_text_cell(ui, "Date");
  // Only the date cell can report a change, so its result is the whole row's result.
  return header_date_cell(ui, date_id, date, header.date_width, read_only, header.date_hint);
}

void header_godown_row(Ui& ui, const HeaderLook& header, const GodownBoxLook& look, std::string_view note,
                       const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id, bool read_only) {
  next_row();
  header_text_cell(ui, "Godown");
  header_godown_cell(ui, look, warehouses, warehouse_id, read_only);
  header_note_cell(ui, note, header.small_godown_note);
}

void marked_godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id) {
  for (std::size_t i = 0; i < warehouses.size(); ++i) {
    const Warehouse& w = warehouses[i];
    // The index is pushed as the id scope, which keeps each selectable distinct even when two
    // warehouses share a name and so a label.
    ImGui::PushID(static_cast<int>(i));
    // The row whose id equals warehouse_id shows as selected; a click overwrites warehouse_id with
    // that row's id.
    if (selectable(ui, godown_name(w, true), w.id == warehouse_id)) warehouse_id = w.id;
    ImGui::PopID();
  }
}

std::optional<Party> header_party_cell(Ui& ui, std::string_view id, const PartyBoxLook& look,
                                       const std::vector<Party>& parties, Id picked, std::string_view stored_name,
                                       float width, bool read_only) {
  next_cell();
  // Read-only shows the stored name as a label and never reports a pick.
  if (read_only) {
    level_text(ui, stored_name);
    return std::nullopt;
  }
  return party_box(ui, id, look, parties, picked, stored_name, width);
}

}  // namespace qv
