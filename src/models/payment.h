#pragma once
// Money that changed hands with a party: a receipt from a customer or a payment to a supplier,
// with the parts of it set against invoices or purchase bills.
#include <string>
#include <string_view>
#include <vector>

#include "models/ids.h"
#include "platform/clock.h"

namespace qv {

enum class PaymentKind { Receipt, Payment };

// "Receipt" or "Payment".
[[nodiscard]] std::string_view to_text(PaymentKind v);
// Exactly "Payment" reads as Payment; every other text (lower case and empty included) as
// Receipt.
[[nodiscard]] PaymentKind parse_payment_kind(std::string_view text);

// The allocation kind texts: a receipt settles invoices, a payment settles purchase bills.
inline constexpr const char* kInvoiceDocKind = "invoice";
inline constexpr const char* kPurchaseDocKind = "purchase";

struct PaymentAllocation {
  Id id = 0;          // new at every save of the owning payment
  Id payment_id = 0;  // always the saved payment's id
  std::string doc_kind = kInvoiceDocKind;
  Id doc_id = 0;
  std::string doc_no;  // the number at the time of allocation, for display
  double amount = 0;   // only amounts above 0 are stored
  friend bool operator==(const PaymentAllocation&, const PaymentAllocation&) = default;
};

struct Payment {
  Id id = 0;  // 0 = not saved yet
  PaymentKind kind = PaymentKind::Receipt;
  Date entry_date{};
  OptionalId party_id;  // no foreign key; the name alone may identify the party
  std::string party_name;
  double amount = 0;
  std::string mode = "Cash";
  std::string reference;
  std::string notes;
  std::vector<PaymentAllocation> allocations;

  // A new receipt dated today, paid in cash.
  [[nodiscard]] static Payment make() {
    Payment p;
    p.entry_date = today();
    return p;
  }
  friend bool operator==(const Payment&, const Payment&) = default;
};

}  // namespace qv
