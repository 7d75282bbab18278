#pragma once
// The business profile: the one row of the table business. A default-constructed profile is
// the built-in record (BusinessProfile::defaults()); a freshly seeded row differs from it
// only in an empty payment_terms_config.
#include <cstdint>
#include <string>
#include <string_view>

#include "models/ids.h"

namespace qv {

// The seven built-in payment terms, one "name|days" per line, no line feed after the last.
inline constexpr std::string_view kDefaultPaymentTermsConfig =
    "Due on receipt|0\nNet 7|7\nNet 15|15\nNet 30|30\nNet 45|45\nNet 60|60\nNet 90|90";

struct BusinessProfile {
  Id id = 1;
  std::string name = "My Business";
  std::string gstin;
  std::string address;
  std::string city;
  std::string state_code = "27";
  std::string state_name = "Maharashtra";
  std::string pincode;
  std::string phone;
  std::string email;
  std::string bank_name;
  std::string bank_account;
  std::string bank_ifsc;
  std::string invoice_prefix = "INV";
  std::int64_t next_invoice_no = 1;
  std::string logo_path;
  std::string purchase_prefix = "PUR";
  std::int64_t next_purchase_no = 1;
  std::string po_prefix = "PO";
  std::int64_t next_po_no = 1;
  std::string cn_prefix = "CN";
  std::int64_t next_cn_no = 1;
  std::string dn_prefix = "DN";
  std::int64_t next_dn_no = 1;
  std::string quote_prefix = "QT";
  std::int64_t next_quote_no = 1;
  std::string dc_prefix = "DC";
  std::int64_t next_dc_no = 1;
  double opening_cash = 0;
  double opening_bank = 0;
  std::string opening_as_of;  // a date or empty
  std::string payment_terms_config{kDefaultPaymentTermsConfig};
  std::string default_payment_terms = "Net 30";
  std::string pan;
  std::string invoice_template = "classic";
  std::string invoice_declaration;

  [[nodiscard]] static BusinessProfile defaults() { return BusinessProfile{}; }
  friend bool operator==(const BusinessProfile&, const BusinessProfile&) = default;
};

}  // namespace qv
