/*
 * Adapts the generic party screen to customers. The constructor builds its state with the customer
 * kind and the Db, and each function forwards to its party counterpart.
 */
#include "ui/customers/customers.h"

namespace qv {

CustomersScreen::CustomersScreen(Db& db) : state(kCustomerScreenKind, db) {}

void show_customers(CustomersScreen& screen, Ui& ui, Db& db) { show_party_screen(screen.state, ui, db); }
void reload_customers(CustomersScreen& screen, Db& db) { reload_parties(screen.state, db); }
void reload_customer_prices(CustomersScreen& screen, Db& db) { reload_party_prices(screen.state, db); }
void save_customer_form(CustomersScreen& screen, Db& db, Ui& ui) { save_party_form(screen.state, db, ui); }

}  // namespace qv
