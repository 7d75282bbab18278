#pragma once
// The navigation targets in sidebar order, with the texts the sidebar and the top bar show
// for each, read from the screen's row of the screen table (app.h).
#include <array>
#include <cstddef>
#include <string_view>

namespace qv {

enum class Screen {
  Dashboard,
  SalesInvoices,
  Quotations,
  DeliveryChallans,
  Recurring,
  PurchaseBills,
  PurchaseOrders,
  CreditDebitNotes,
  Customers,
  Suppliers,
  ProductsServices,
  Godowns,
  Payments,
  Expenses,
  CashBank,
  PartyLedger,
  Reports,
  Export,
  Settings,
};

inline constexpr std::size_t kScreenCount = 19;

// Every screen in Screen order.
[[nodiscard]] const std::array<Screen, kScreenCount>& all_screens();

// The sidebar label ("Sales invoices").
[[nodiscard]] std::string_view screen_label(Screen s);
// The section name of the top bar's breadcrumb ("Overview" for the Dashboard).
[[nodiscard]] std::string_view screen_section(Screen s);
// The one-line description under the breadcrumb.
[[nodiscard]] std::string_view screen_description(Screen s);

}  // namespace qv
