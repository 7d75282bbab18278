#pragma once
// What a screen wants shown next, returned by its draw function and carried out by the
// application after the frame's page is drawn, in one place: a screen never changes another
// screen's state itself.
#include "models/ids.h"

namespace qv {

struct Navigation {
  enum class To {
    Stay,              // nothing: the screen stays as it is
    NewInvoice,        // Sales invoices, on a new invoice
    OpenInvoice,       // Sales invoices, on the stored invoice `id`
    OpenMadeInvoice,   // the same, for the Draft invoice `id` a conversion or a run just made
    OpenPurchaseBill,  // Purchase bills, on the stored bill `id`
    ReceivePayment,    // Payments, on a new receipt for the invoice `id`
    PayBill,           // Payments, on a new payment for the purchase bill `id`
    Customers,         // the Customers screen as it was
    Products,          // the Products & services screen as it was
  };
  To to = To::Stay;
  Id id = 0;

  [[nodiscard]] static Navigation stay() { return {}; }
  [[nodiscard]] static Navigation open_invoice(Id invoice) { return {To::OpenInvoice, invoice}; }
  [[nodiscard]] static Navigation open_made_invoice(Id invoice) { return {To::OpenMadeInvoice, invoice}; }
  [[nodiscard]] bool stays() const { return to == To::Stay; }
  friend bool operator==(const Navigation&, const Navigation&) = default;
};

}  // namespace qv
