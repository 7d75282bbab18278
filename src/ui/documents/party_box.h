#pragma once
// The party box of a document editor: a combo box over the customers or the suppliers that
// shows the chosen party as the list has it now. What it shows while no party is picked, and
// for a picked party gone from the list (deleted since), is each kind's own (PartyBoxLook).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ids.h"
#include "models/party.h"
#include "ui/kit/ui.h"

namespace qv {

// What the closed box shows for a picked id that names no party of the list.
enum class GoneParty {
  StoredName,   // the name the document keeps of its party
  Placeholder,  // the placeholder, as while nothing is picked
  Nothing,      // an empty box
};

struct PartyBoxLook {
  const char* placeholder = "— Select —";  // while nothing is picked (id 0), whatever name is stored
  GoneParty gone = GoneParty::StoredName;
};

// The closed box's text: the placeholder while nothing is picked; the picked party's name
// while the list holds it; else what the kind's look says.
[[nodiscard]] std::string party_box_text(const PartyBoxLook& look, const std::vector<Party>& parties, Id picked,
                                         std::string_view stored_name);

// The combo box; the party clicked in this frame, if any (the caller copies it into the form
// and sets its picked id before anything that depends on the party is drawn).
[[nodiscard]] std::optional<Party> party_box(Ui& ui, std::string_view id, const PartyBoxLook& look,
                                             const std::vector<Party>& parties, Id picked,
                                             std::string_view stored_name, float width);

// The party of the list with this id; null when none or gone.
[[nodiscard]] const Party* find_party(const std::vector<Party>& parties, OptionalId id);

}  // namespace qv
