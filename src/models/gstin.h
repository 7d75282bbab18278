#pragma once
// The GSTIN rules of every party and of the business profile.
#include <string>
#include <string_view>

#include "platform/result.h"

namespace qv {

// A GSTIN as typed, trimmed and in upper case; "GSTIN must be 15 characters if provided." when
// it is then neither empty nor 15 bytes long.
[[nodiscard]] Result<std::string> normalized_gstin(std::string_view typed);

// What an unregistered party's GSTIN field holds.
inline constexpr std::string_view kUnregisteredGstin = "URP";

// A GSTIN opens with the two-digit code of the state it was issued in; one that names another
// state than the party's would print CGST + SGST where IGST is owed. The GSTIN is compared
// trimmed; a blank GSTIN, "URP" (unregistered) or a party without a state passes.
// "GSTIN state code 29 does not match the state (27 Maharashtra)."
[[nodiscard]] Result<void> check_gstin_state(std::string_view gstin, std::string_view state_code,
                                             std::string_view state_name);

}  // namespace qv
