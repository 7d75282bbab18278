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

[[nodiscard]] inline PaymentState payment_state(const Invoice& inv) { return payment_state(inv.grand_total, inv.paid); }
[[nodiscard]] inline PaymentState payment_state(const PurchaseBill& bill) {
  return payment_state(bill.grand_total, bill.paid);
}
[[nodiscard]] inline double amount_due(const Invoice& inv) { return amount_due(inv.grand_total, inv.paid); }
[[nodiscard]] inline double amount_due(const PurchaseBill& bill) { return amount_due(bill.grand_total, bill.paid); }

// A Finalized document with more than 0.01 due can be handed to Payments.
[[nodiscard]] bool can_receive_payment(const Invoice& inv);
[[nodiscard]] bool can_pay_supplier(const PurchaseBill& bill);

}  // namespace qv
