/*
 * Defines the GST state table and the list bodies of combo boxes: each picker scopes every row's
 * ImGui id by its index, highlights the row matching the current value, and on a click writes the
 * choice through its reference parameter. product_combo_text reuses the product matching for the
 * closed caption.
 */
#include "ui/kit/pickers.h"

#include <imgui.h>

#include <cmath>
#include <limits>

#include "ui/kit/shared_widgets.h"
#include "ui/kit/widgets.h"

namespace qv {

const std::array<GstState, 37> kGstStates = {{
    {"01", "Jammu and Kashmir"},
    {"02", "Himachal Pradesh"},
    {"03", "Punjab"},
    {"04", "Chandigarh"},
    {"05", "Uttarakhand"},
    {"06", "Haryana"},
    {"07", "Delhi"},
    {"08", "Rajasthan"},
    {"09", "Uttar Pradesh"},
    {"10", "Bihar"},
    {"11", "Sikkim"},
    {"12", "Arunachal Pradesh"},
    {"13", "Nagaland"},
    {"14", "Manipur"},
    {"15", "Mizoram"},
    {"16", "Tripura"},
    {"17", "Meghalaya"},
    {"18", "Assam"},
    {"19", "West Bengal"},
    {"20", "Jharkhand"},
    {"21", "Odisha"},
    {"22", "Chhattisgarh"},
    {"23", "Madhya Pradesh"},
    {"24", "Gujarat"},
    {"26", "Dadra and Nagar Haveli and Daman and Diu"},
    {"27", "Maharashtra"},
    {"29", "Karnataka"},
    {"30", "Goa"},
    {"31", "Lakshadweep"},
    {"32", "Kerala"},
    {"33", "Tamil Nadu"},
    {"34", "Puducherry"},
    {"35", "Andaman and Nicobar Islands"},
    {"36", "Telangana"},
    {"37", "Andhra Pradesh"},
    {"38", "Ladakh"},
    {"97", "Other Territory"},
}};

bool eq_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only A-Z is folded, so bytes of non-ASCII letters must match exactly.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Rows get their index as id scope, so two rows with the same text stay two widgets.
void party_picker(Ui& ui, const std::vector<Party>& parties, Id current_id, Party& target) {
  for (std::size_t i = 0; i < parties.size(); ++i) {
    const Party& p = parties[i];
    ImGui::PushID(static_cast<int>(i));
    // Highlighting is by id alone, so of two rows with the same name only the one with current_id
    // lights up.
    if (selectable(ui, p.name, p.id == current_id)) target = p;
    ImGui::PopID();
  }
}

void product_picker(Ui& ui, const std::vector<Product>& products, OptionalId line_product_id,
                    std::string_view line_description, PendingPick& pending, std::size_t line_index) {
  for (std::size_t i = 0; i < products.size(); ++i) {
    const Product& p = products[i];
    // Either test marks a row, so two rows can light up: one with the line's id and another whose
    // name matches the description.
    bool selected = (line_product_id && *line_product_id == p.id) || eq_ignore_ascii_case(p.name, line_description);
    ImGui::PushID(static_cast<int>(i));
    // The click only records the pick; no line field is changed here.
    if (selectable(ui, p.name, selected)) pending = std::make_pair(line_index, p.id);
    ImGui::PopID();
  }
}

void state_picker(Ui& ui, std::string& state_code, std::string& state_name) {
  for (std::size_t i = 0; i < kGstStates.size(); ++i) {
    const GstState& s = kGstStates[i];
    // Rows read like "27 - Maharashtra".
    std::string row = std::string(s.code) + " - " + std::string(s.name);
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, row, state_code == s.code)) {
      // Code and name are written together, so they stay a pair from the table.
      state_code = std::string(s.code);
      state_name = std::string(s.name);
    }
    ImGui::PopID();
  }
}

void godown_picker(Ui& ui, const std::vector<Warehouse>& warehouses, std::int64_t& warehouse_id) {
  for (std::size_t i = 0; i < warehouses.size(); ++i) {
    const Warehouse& w = warehouses[i];
    ImGui::PushID(static_cast<int>(i));
    if (selectable(ui, w.name, w.id == warehouse_id)) warehouse_id = w.id;
    ImGui::PopID();
  }
}

void gst_rate_picker(Ui& ui, double& rate) {
  for (std::size_t i = 0; i < kGstRates.size(); ++i) {
    double r = kGstRates[i];
    ImGui::PushID(static_cast<int>(i));
    // The table's rates are whole numbers, so a stored 18 highlights its row, while 17.5
    // highlights none.
    if (selectable(ui, rate_text(r), std::fabs(rate - r) < std::numeric_limits<double>::epsilon())) rate = r;
    ImGui::PopID();
  }
}

std::string product_combo_text(const std::vector<Product>& products, OptionalId line_product_id,
                               std::string_view line_description) {
  if (line_product_id) {
    for (const auto& p : products) {
      // An id match wins: if the id names product A and the description matches B, the caption is
      // A's name.
      if (p.id == *line_product_id) return p.name;
    }
  }
  // Also reached when the id names no listed product, falling back to the description.
  for (const auto& p : products) {
    if (eq_ignore_ascii_case(p.name, line_description)) return p.name;
  }
  return "Pick product";
}

}  // namespace qv
