#pragma once
// The Customers screen: the customer master with its special selling prices. It is the party
// screen (ui/parties/party_screen.h) over the customer tables.
#include "db/sqlite.h"
#include "ui/kit/ui.h"
#include "ui/parties/party_screen.h"

namespace qv {

struct CustomersScreen {
  // An empty list view that has read nothing (the application's state before start-up).
  CustomersScreen() : state(kCustomerScreenKind) {}
  // The list view over a new customer, with the customers read (a failed read shows on the
  // error line; start-up goes on).
  explicit CustomersScreen(Db& db);

  PartyScreen state;
};

void show_customers(CustomersScreen& screen, Ui& ui, Db& db);
void reload_customers(CustomersScreen& screen, Db& db);
void reload_customer_prices(CustomersScreen& screen, Db& db);
void save_customer_form(CustomersScreen& screen, Db& db, Ui& ui);

}  // namespace qv
