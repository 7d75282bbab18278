#pragma once
// Payment terms from the business profile and the due date they give a new invoice.
#include <cstdint>
#include <string>
#include <vector>

#include "models/business.h"
#include "models/documents.h"

namespace qv {

struct PaymentTerm {
  std::string name;
  std::int64_t days = 0;  // always 0..3650
};

// "Due on receipt" 0, "Net 7" 7, "Net 15" 15, "Net 30" 30, "Net 45" 45, "Net 60" 60, "Net 90" 90.
[[nodiscard]] std::vector<PaymentTerm> builtin_payment_terms();

// The user's term list, one "name|days" (or "name,days") per line; lines that do not parse
// are skipped, "#" starts a comment, days are limited to 0..3650. Never empty: when nothing
// parses, the built-in list.
[[nodiscard]] std::vector<PaymentTerm> parse_payment_terms(const BusinessProfile& business);

// Sets the invoice's terms to the profile's default term name ("Net 30" when blank) and its
// due date to the invoice date plus that term's days (the first term's when the name matches
// none).
void apply_default_payment_terms(const BusinessProfile& business, Invoice& invoice);

// The date a term of `days` gives an invoice dated `invoice_date`; a date past the last day
// that can be stored ("9999-12-31") is that last day. An unset date stays unset.
[[nodiscard]] Date due_date_for_term(Date invoice_date, std::int64_t days);

}  // namespace qv
