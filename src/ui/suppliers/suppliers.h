#pragma once
// The Suppliers screen: the supplier master with its purchase costs. It is the party
// screen (ui/parties/party_screen.h) over the supplier tables.
#include "db/sqlite.h"
#include "ui/kit/ui.h"
#include "ui/parties/party_screen.h"

namespace qv {

struct SuppliersScreen {
  // An empty list view that has read nothing (the application's state before start-up).
  SuppliersScreen() : state(kSupplierScreenKind) {}
  // The list view over a new supplier, with the suppliers read (a failed read shows on the
  // error line; start-up goes on).
  explicit SuppliersScreen(Db& db);

  PartyScreen state;
};

void show_suppliers(SuppliersScreen& screen, Ui& ui, Db& db);
void reload_suppliers(SuppliersScreen& screen, Db& db);
void reload_supplier_prices(SuppliersScreen& screen, Db& db);
void save_supplier_form(SuppliersScreen& screen, Db& db, Ui& ui);

}  // namespace qv
