/*
 * Maps PaymentKind to and from its stored text through one table indexed by the enum's value.
 */
#include "models/payment.h"

#include <array>

namespace qv {
namespace {

constexpr std::array<std::string_view, 2> kPaymentKind{"Receipt", "Payment"};
static_assert(kPaymentKind.size() == static_cast<std::size_t>(PaymentKind::Payment) + 1);

}  // namespace

std::string_view to_text(PaymentKind v) {
  auto i = static_cast<std::size_t>(v);
  // A value outside the table, as from a cast, reads as "Receipt" rather than indexing past the
  // end.
  return i < kPaymentKind.size() ? kPaymentKind[i] : kPaymentKind[0];
}

PaymentKind parse_payment_kind(std::string_view text) {
  return text == kPaymentKind[1] ? PaymentKind::Payment : PaymentKind::Receipt;
}

}  // namespace qv
