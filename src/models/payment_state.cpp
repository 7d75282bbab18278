/*
 * Classifies how far a document is settled from its grand total and allocated sum, and decides
 * which Finalized documents Payments may take.
 */
#include "models/payment_state.h"

#include <array>

#include "models/money.h"

namespace qv {
namespace {

constexpr std::array<std::string_view, 3> kPaymentStateTexts = {"Unpaid", "Partial", "Paid"};
static_assert(kPaymentStateTexts.size() == static_cast<std::size_t>(PaymentState::Paid) + 1);

}  // namespace

std::string_view to_text(PaymentState v) { return kPaymentStateTexts[static_cast<std::size_t>(v)]; }

PaymentState payment_state(double grand_total, double paid) {
  if (paid <= 0.01) return PaymentState::Unpaid;
  // Example: a total of 100.00 with 99.96 paid is Paid, since 100.00 <= 100.01; with 99.90 paid it
  // is Partial.
  if (grand_total <= paid + 0.05) return PaymentState::Paid;
  return PaymentState::Partial;
}

double amount_due(double grand_total, double paid) {
  // A small overpayment rounds to -0.0, which fails "> 0", so a plain 0.0 is returned.
  const double due = round2(grand_total - paid);
  return due > 0 ? due : 0.0;
}

bool can_receive_payment(const Invoice& inv) {
  return inv.status == DocStatus::Finalized && amount_due(inv) > 0.01;
}

bool can_pay_supplier(const PurchaseBill& bill) {
  return bill.status == DocStatus::Finalized && amount_due(bill) > 0.01;
}

}  // namespace qv
