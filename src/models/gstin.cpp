#include "models/gstin.h"

#include "platform/text.h"

namespace qv {

Result<std::string> normalized_gstin(std::string_view typed) {
  std::string g = trim(typed);
  for (char& c : g) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!g.empty() && g.size() != 15) return fail("GSTIN must be 15 characters if provided.");
  return g;
}

Result<void> check_gstin_state(std::string_view gstin, std::string_view state_code, std::string_view state_name) {
  if (gstin.size() < 2) return {};
  const std::string_view prefix = gstin.substr(0, 2);
  if (prefix == trim(state_code)) return {};
  return fail("GSTIN state code " + std::string(prefix) + " does not match the state (" + trim(state_code) + " " +
              trim(state_name) + ").");
}

}  // namespace qv
