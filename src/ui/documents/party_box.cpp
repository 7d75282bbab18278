#include "ui/documents/party_box.h"

#include <algorithm>

#include "ui/kit/kit.h"

namespace qv {

std::string party_box_text(const std::vector<Party>& parties, Id picked, std::string_view stored_name,
                           std::string_view placeholder) {
  if (picked == 0) return std::string(stored_name.empty() ? placeholder : stored_name);
  auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == picked; });
  return it != parties.end() ? it->name : std::string(stored_name);
}

std::optional<Party> party_box(Ui& ui, std::string_view id, const std::vector<Party>& parties, Id picked,
                               std::string_view stored_name, std::string_view placeholder, float width) {
  if (!begin_combo(ui, id, party_box_text(parties, picked, stored_name, placeholder), width)) return std::nullopt;
  Party chosen;
  chosen.id = -1;  // stays -1 unless a row is clicked
  party_picker(ui, parties, picked, chosen);
  end_combo(ui);
  if (chosen.id == -1) return std::nullopt;
  return chosen;
}

const Party* find_party(const std::vector<Party>& parties, OptionalId id) {
  if (!id) return nullptr;
  auto it = std::find_if(parties.begin(), parties.end(), [&](const Party& p) { return p.id == *id; });
  return it == parties.end() ? nullptr : &*it;
}

}  // namespace qv
