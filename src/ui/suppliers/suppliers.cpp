/*
 * Each suppliers operation is passed on to the shared party-screen functions with the PartyScreen
 * built for kSupplierScreenKind.
 */
#include "ui/suppliers/suppliers.h"

namespace qv {

// Builds the party state for suppliers, which reads them from the database.
SuppliersScreen::SuppliersScreen(Db& db) : state(kSupplierScreenKind, db) {}

void show_suppliers(SuppliersScreen& screen, Ui& ui, Db& db) { show_party_screen(screen.state, ui, db); }
void reload_suppliers(SuppliersScreen& screen, Db& db) { reload_parties(screen.state, db); }
void reload_supplier_prices(SuppliersScreen& screen, Db& db) { reload_party_prices(screen.state, db); }
void save_supplier_form(SuppliersScreen& screen, Db& db, Ui& ui) { save_party_form(screen.state, db, ui); }

}  // namespace qv
