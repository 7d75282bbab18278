#pragma once
// The drop-down bodies of the document forms' combo boxes: one selectable row per choice, the
// current one highlighted, a click writes the choice back. They know nothing of the combo box
// around them.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/warehouses.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "ui/kit/ui.h"

namespace qv {

struct GstState {
  std::string_view code;
  std::string_view name;
};

// The GST state codes offered, in this order (25 and 28 are not offered).
extern const std::array<GstState, 37> kGstStates;

// The GST rates offered (percent).
inline constexpr std::array<double, 5> kGstRates = {0, 5, 12, 18, 28};

// The line-item grids' pending product pick: (line index, product id).
using PendingPick = std::optional<std::pair<std::size_t, Id>>;

// True when the texts have the same length and match byte for byte after mapping A-Z to a-z;
// other bytes must match exactly.
[[nodiscard]] bool eq_ignore_ascii_case(std::string_view a, std::string_view b);

// A click copies the party over `target`.
void party_picker(Ui& ui, const std::vector<Party>& parties, Id current_id, Party& target);
// A row is selected when the line's product id is its id, or when the line's description
// equals its name ignoring ASCII case; a click sets `pending` to (line index, product id).
void product_picker(Ui& ui, const std::vector<Product>& products, OptionalId line_product_id,
                    std::string_view line_description, PendingPick& pending, std::size_t line_index);
void state_picker(Ui& ui, std::string& state_code, std::string& state_name);
void godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id);
void gst_rate_picker(Ui& ui, double& rate);

// The text of a line's closed product combo box: the name of the product with the line's id;
// failing that, the first product whose name equals the description ignoring ASCII case;
// failing that, "Pick product".
[[nodiscard]] std::string product_combo_text(const std::vector<Product>& products, OptionalId line_product_id,
                                             std::string_view line_description);

}  // namespace qv
