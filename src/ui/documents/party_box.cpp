/*
 * Turns a picked party id into the closed combo box's text, and draws the party combo, returning
 * the row clicked in this frame. party_box_text tries three things in order: id 0 gives the
 * placeholder, then it looks in the live list through find_party, then it falls back to the look's
 * GoneParty rule. party_box fills the list only while the combo is open, and it uses an id of -1
 * to mean that no row was clicked.
 */
#include "ui/documents/party_box.h"

#include <algorithm>

#include "ui/kit/kit.h"

namespace qv {

std::string party_box_text(const PartyBoxLook& look, const std::vector<Party>& parties, Id picked,
                           std::string_view stored_name) {
  if (picked == 0) return look.placeholder;
  if (const Party* party = find_party(parties, picked)) return party->name;
  switch (look.gone) {
    case GoneParty::StoredName: return std::string(stored_name);
    case GoneParty::Placeholder: return look.placeholder;
    case GoneParty::Nothing: return {};
  }
  // This is reached only when look.gone holds a value that none of the three cases name, and the
  // box then shows empty.
  return {};
}

std::optional<Party> party_box(Ui& ui, std::string_view id, const PartyBoxLook& look,
                               const std::vector<Party>& parties, Id picked, std::string_view stored_name,
                               float width) {
  if (!begin_combo(ui, id, party_box_text(look, parties, picked, stored_name), width)) return std::nullopt;
  Party chosen;
  chosen.id = -1;  // stays -1 unless a row is clicked
  party_picker(ui, parties, picked, chosen);
  end_combo(ui);
  if (chosen.id == -1) return std::nullopt;
  return chosen;
}

const Party* find_party(const std::vector<Party>& parties, OptionalId id) {
  if (!id) return nullptr;
  // This is a linear scan, and it returns the first party whose id matches, so a duplicate id
  // later in the list is never found.
  auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == *id; });
  return it == parties.end() ? nullptr : &*it;
}

}  // namespace qv
