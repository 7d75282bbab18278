/*
 * Picks the invoice PDF layout and the declaration text from the business profile, trimming each
 * stored text first; neither function changes the profile.
 */
#include "models/invoice_template.h"

#include "platform/text.h"

namespace qv {

const std::string_view kBuiltinDeclaration =
    "I hereby certify that my registration certificate under the GST Act 2017 is in force on the date on which "
    "the sale of goods specified in this tax invoice is made by me and that the transaction of sale covered by "
    "this tax invoice has been effected by me and it shall be accounted for in the turnover of sales while filing "
    "of return and the due tax, if any payable on the sales has been paid or shall be paid.";

InvoiceTemplate choose_invoice_template(const BusinessProfile& business) {
  std::string t = trim(business.invoice_template);
  // Only ASCII A to Z are lowered, so "CLASSIC" or " Classic " match, and every other byte stays
  // as typed.
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (t == "classic") return InvoiceTemplate::Classic;
  if (t == "compact") return InvoiceTemplate::Compact;
  // Empty, unknown or misspelled text falls back to Modern, so a stored value never fails to
  // choose a layout.
  return InvoiceTemplate::Modern;
}

std::string declaration_for_invoice(const BusinessProfile& business) {
  std::string d = trim(business.invoice_declaration);
  if (d.empty()) return std::string(kBuiltinDeclaration);
  return d;
}

}  // namespace qv
