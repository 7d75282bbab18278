#pragma once
// Payment terms from the business profile and the due date they give a new invoice.
#include <cstdint>
#include <string>
#include <string_view>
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

// The due date terms give a document dated `date`: the days of the first term named exactly
// `terms_name` (trimmed; blank means the profile's default term, "Net 30" when that is blank),
// or the first term's days when no term has that name.
[[nodiscard]] Date due_date_for_terms(const BusinessProfile& business, std::string_view terms_name, Date date);

// While the user has not typed a due date of their own, an invoice's due date follows its date
// and terms: an editor calls this after every change of the date or the terms, with whether
// the due-date field itself was edited (a typed due date is left alone).
void follow_due_date(const BusinessProfile& business, Invoice& invoice, bool due_date_typed);

// The date a term of `days` gives an invoice dated `invoice_date`; a date past the last day
// that can be stored ("9999-12-31") is that last day. An unset date stays unset.
[[nodiscard]] Date due_date_for_term(Date invoice_date, std::int64_t days);

}  // namespace qv
