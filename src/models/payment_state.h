#pragma once
// How much of a Finalized invoice or purchase bill has been settled, written once for every
// list, editor and payment request.
#include <string_view>

#include "models/documents.h"

namespace qv {

enum class PaymentState { Unpaid, Partial, Paid };

// "Unpaid", "Partial", "Paid".
[[nodiscard]] std::string_view to_text(PaymentState v);

// Unpaid when 0.01 or less is allocated, Paid when the total is at most 0.05 above the
// allocated sum, else Partial.
[[nodiscard]] PaymentState payment_state(double grand_total, double paid);
// The total less the allocated sum, to the paisa, never below 0 (and never -0.00).
[[nodiscard]] double amount_due(double grand_total, double paid);

// The same for a stored document or a list row of one: anything with its status, grand total
// and allocated sum.
template <class Doc>
concept SettledDocument = requires(const Doc& d) {
  d.status;
  d.grand_total;
  d.paid;
};

template <SettledDocument Doc>
[[nodiscard]] PaymentState payment_state(const Doc& d) {
  return payment_state(d.grand_total, d.paid);
}
template <SettledDocument Doc>
[[nodiscard]] double amount_due(const Doc& d) {
  return amount_due(d.grand_total, d.paid);
}
// A Finalized document with more than 0.01 due can be handed to Payments.
template <SettledDocument Doc>
[[nodiscard]] bool has_amount_due(const Doc& d) {
  return d.status == DocStatus::Finalized && amount_due(d) > 0.01;
}
[[nodiscard]] inline bool can_receive_payment(const Invoice& inv) { return has_amount_due(inv); }
[[nodiscard]] inline bool can_pay_supplier(const PurchaseBill& bill) { return has_amount_due(bill); }

}  // namespace qv
