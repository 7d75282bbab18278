#pragma once
// The party box of a document editor: a combo box over the customers or the suppliers that
// shows the chosen party as the list has it now. A party gone from the list (deleted since)
// shows the name stored on the document, which keeps its snapshot of the party.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/ids.h"
#include "models/party.h"
#include "ui/kit/ui.h"

namespace qv {

// The closed box's text: the picked party's name in the list, else the stored name, else the
// placeholder (such as "— Select customer —").
[[nodiscard]] std::string party_box_text(const std::vector<Party>& parties, Id picked, std::string_view stored_name,
                                         std::string_view placeholder);

// The combo box; the party clicked in this frame, if any (the caller copies it into the form
// and sets its picked id before anything that depends on the party is drawn).
[[nodiscard]] std::optional<Party> party_box(Ui& ui, std::string_view id, const std::vector<Party>& parties, Id picked,
                                             std::string_view stored_name, std::string_view placeholder, float width);

// The party of the list with this id; null when none or gone.
[[nodiscard]] const Party* find_party(const std::vector<Party>& parties, OptionalId id);

}  // namespace qv
