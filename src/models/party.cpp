/*
 * Formats a party's address and place of supply as joined text, and decides inter-state supply by
 * comparing state codes.
 */
#include "models/party.h"

namespace qv {

std::string party_address_text(const Party& p) {
  std::string out;
  // The 7 covers the two ", " separators and the " - " separator, so the appends need no further
  // growth.
  out.reserve(p.address.size() + p.city.size() + p.state_name.size() + p.pincode.size() + 7);
  out.append(p.address).append(", ").append(p.city).append(", ").append(p.state_name).append(" - ").append(p.pincode);
  return out;
}

std::string place_of_supply_text(std::string_view state_code, std::string_view state_name) {
  std::string out(state_code);
  out.append(" - ").append(state_name);
  return out;
}

bool is_inter_state(std::string_view party_state_code, std::string_view business_state_code) {
  return party_state_code != business_state_code;
}

}  // namespace qv
