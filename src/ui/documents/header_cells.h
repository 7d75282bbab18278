#pragma once
// The cells of a document editor's header grid, each drawn into the next cell of the grid's
// current row: captions and values level with the framed widgets beside them, the document
// number, its date, its godown and its party. While the document is read-only every editor is
// a plain label.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/warehouses.h"
#include "models/ids.h"
#include "models/party.h"
#include "platform/clock.h"
#include "ui/documents/party_box.h"
#include "ui/kit/ui.h"

namespace qv {

// The header cells a kind draws its own way.
struct HeaderLook {
  float date_width = 120;          // the document date's field
  const char* date_hint = nullptr;  // shown in a date field emptied while typed in; null: none
  bool small_godown_note = false;  // the note beside the godown box small and weak (else weak)
};

// A text in the next cell, level with the framed widgets of the row.
void header_text_cell(Ui& ui, std::string_view text);
// A weak note in the next cell ("Stock received into"), level with the framed widgets; small
// when asked.
void header_note_cell(Ui& ui, std::string_view note, bool small = false);
// The document number in strong ink; it is never edited in the header.
void header_number_cell(Ui& ui, std::string_view number);
// The document date: the date field `id`, `width` wide, made afresh from the date every frame.
// Its `hint` (null: none) shows while it is emptied in typing.
bool header_date_cell(Ui& ui, std::string_view id, Date& date, float width, bool read_only,
                      const char* hint = nullptr);

// A new row: the number's caption and the number, then "Date" and the date field `date_id`
// as wide as the kind's look says. True when the date was changed.
bool header_number_date_row(Ui& ui, const HeaderLook& header, std::string_view number_caption,
                            std::string_view number, std::string_view date_id, Date& date, bool read_only);

struct GodownBoxLook {
  const char* id;              // e.g. "inv_wh"
  float width;
  bool mark_default = false;   // " ★" after the default godown's name
};
// The godown box: the chosen warehouse's name, "— Select —" while the id names none of the
// list; read-only, the name or "—". A click sets the id.
void header_godown_cell(Ui& ui, const GodownBoxLook& look, const std::vector<Warehouse>& warehouses,
                        std::int64_t& warehouse_id, bool read_only);
// A new row: "Godown", the godown box and the note beside it in the kind's look.
void header_godown_row(Ui& ui, const HeaderLook& header, const GodownBoxLook& look, std::string_view note,
                       const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id, bool read_only);
// The drop-down rows of a godown box whose default godown is marked " ★".
void marked_godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id);

// The party: read-only, the stored name; else the party box (party_box.h). The party clicked
// in this frame, if any; the caller copies it into the form before anything that depends on
// the party is drawn.
[[nodiscard]] std::optional<Party> header_party_cell(Ui& ui, std::string_view id, const PartyBoxLook& look,
                                                     const std::vector<Party>& parties, Id picked,
                                                     std::string_view stored_name, float width, bool read_only);

}  // namespace qv
