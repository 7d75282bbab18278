#pragma once
// The PDF layout of invoices and the declaration printed on the classic tax invoice, both
// chosen from the business profile.
#include <string>
#include <string_view>

#include "models/business.h"

namespace qv {

enum class InvoiceTemplate { Modern, Classic, Compact };

// The built-in GST declaration, used when the profile has none.
extern const std::string_view kBuiltinDeclaration;

// The stored template text trimmed and in ASCII lower case: "classic", "compact", anything
// else Modern.
[[nodiscard]] InvoiceTemplate choose_invoice_template(const BusinessProfile& business);

// The profile's declaration trimmed, or the built-in one when that is empty.
[[nodiscard]] std::string declaration_for_invoice(const BusinessProfile& business);

}  // namespace qv
