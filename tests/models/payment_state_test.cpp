/*
 * Checks how a document's total and paid amount give its payment state and amount due, and which
 * finalized invoices and purchase bills can still take a payment. Both document kinds are run
 * through the same cases, so their answers must agree.
 */
#include "models/payment_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

TEST(PaymentState, StateAndAmountDue) {
  struct Case {
    double total, paid;
    PaymentState state;
    double due;
  };
  // Paid above 0.01 makes Partial, so 0.01 stays Unpaid and 0.02 is Partial. Within 0.05 of the
  // total counts as Paid, though 0.05 is still shown as due. An overpayment leaves 0 due.
  const Case cases[] = {
      {1180, 0, PaymentState::Unpaid, 1180},
      {1180, 0.01, PaymentState::Unpaid, 1179.99},  // a paisa allocated is not a payment
      {1180, 0.02, PaymentState::Partial, 1179.98},
      {1180, 1000, PaymentState::Partial, 180},
      {1180, 1179.94, PaymentState::Partial, 0.06},
      {1180, 1179.95, PaymentState::Paid, 0.05},  // within five paise of the total
      {1180, 1180, PaymentState::Paid, 0},
      {1180, 1300, PaymentState::Paid, 0},  // overpaid: nothing due, never negative
      {0.1 + 0.2, 0.3, PaymentState::Paid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " paid " << c.paid);
    EXPECT_EQ(payment_state(c.total, c.paid), c.state);
    // 0.1 + 0.2 exceeds 0.3 by a tiny residue, yet the due amount must compare equal to 0 under
    // DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(amount_due(c.total, c.paid), c.due);
    // signbit also rejects -0.0 as a due amount.
    EXPECT_FALSE(std::signbit(amount_due(c.total, c.paid)));
  }
  EXPECT_EQ(to_text(PaymentState::Unpaid), "Unpaid");
  EXPECT_EQ(to_text(PaymentState::Partial), "Partial");
  EXPECT_EQ(to_text(PaymentState::Paid), "Paid");
}

TEST(PaymentState, OnlyFinalizedDocumentsWithMoneyDueTakePayments) {
  struct Case {
    DocStatus status;
    double total, paid;
    bool takes;
  };
  // A finalized document takes payment while more than a paisa is due: 0.02 due takes it and 0.01
  // due does not. Draft and cancelled documents never take payment.
  const Case cases[] = {
      {DocStatus::Finalized, 500, 0, true},      {DocStatus::Finalized, 500, 499.98, true},
      {DocStatus::Finalized, 500, 499.99, false}, {DocStatus::Finalized, 500, 500, false},
      {DocStatus::Draft, 500, 0, false},         {DocStatus::Cancelled, 500, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << to_text(c.status) << " " << c.total << " paid " << c.paid);
    Invoice inv;
    inv.status = c.status, inv.grand_total = c.total, inv.paid = c.paid;
    PurchaseBill bill;
    bill.status = c.status, bill.grand_total = c.total, bill.paid = c.paid;
    EXPECT_EQ(can_receive_payment(inv), c.takes);
    EXPECT_EQ(can_pay_supplier(bill), c.takes);
    EXPECT_EQ(payment_state(inv), payment_state(bill));
  }
}

}  // namespace
}  // namespace qv
