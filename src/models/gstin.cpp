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
  // The stores keep the GSTIN as typed, so spaces around it must not shift the code read.
  const std::string g = trim(gstin);
  const std::string code = trim(state_code);
  if (g.size() < 2 || g == kUnregisteredGstin || code.empty()) return {};
  const std::string prefix = g.substr(0, 2);
  if (prefix == code) return {};
  return fail("GSTIN state code " + prefix + " does not match the state (" + code + " " + trim(state_name) + ").");
}

}  // namespace qv
