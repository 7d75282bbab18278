#pragma once
// A customer or supplier (both tables share the record) and a per-party product price.
// A default-constructed Party is the one the screens start a new party from.
#include <string>
#include <string_view>

#include "models/ids.h"

namespace qv {

struct Party {
  Id id = 0;
  std::string name;
  std::string gstin;
  std::string address;
  std::string city;
  std::string state_code = "27";
  std::string state_name = "Maharashtra";
  std::string pincode;
  std::string phone;
  std::string email;
  std::string notes;

  [[nodiscard]] static Party make() { return Party{}; }
  friend bool operator==(const Party&, const Party&) = default;
};

// A customer's special selling price, or a supplier's purchase cost, for one product.
struct PartyPrice {
  Id party_id = 0;
  Id product_id = 0;
  std::string product_name;  // joined from products, read only
  double unit_price = 0;
};

// "{address}, {city}, {state name} - {pincode}"; empty parts stay, so a party without any of
// them gives ", ,  - ".
[[nodiscard]] std::string party_address_text(const Party& p);
// "{state code} - {state name}", " - " for a party without state.
[[nodiscard]] std::string place_of_supply_text(std::string_view state_code, std::string_view state_name);
// Inter-state (IGST) unless the two state codes are the same text byte for byte.
[[nodiscard]] bool is_inter_state(std::string_view party_state_code, std::string_view business_state_code);

}  // namespace qv
