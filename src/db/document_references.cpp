/*
 * Checks that the party or godown a document names still has a row, and otherwise fails with a
 * text that names what is gone and asks for another.
 */
#include "db/document_references.h"

#include <string>

#include "platform/text.h"

namespace qv {

std::string party_gone_text(PartyKind kind, std::string_view name) {
  const std::string role = kind == PartyKind::Customer ? "customer" : "supplier";
  const std::string shown = trim(name);
  // For a blank or all-space name, trim leaves it empty and the name is dropped without a doubled
  // space.
  return "The " + role + (shown.empty() ? "" : " " + shown) + " no longer exists. Choose another " + role + ".";
}

Result<void> check_party_exists(Db& db, PartyKind kind, const OptionalId& id, std::string_view name) {
  if (!id) return {};
  QV_TRY(n, db.query_int(kind == PartyKind::Customer ? "SELECT COUNT(*) FROM customers WHERE id = ?1"
                                                     : "SELECT COUNT(*) FROM suppliers WHERE id = ?1",
                         *id));
  if (n != 0) return {};
  return fail(party_gone_text(kind, name));
}

Result<void> check_party_named(Db& db, PartyKind kind, const OptionalId& id, std::string_view name) {
  // An absent id fails without any query.
  if (!id) return fail(party_gone_text(kind, name));
  return check_party_exists(db, kind, id, name);
}

Result<void> check_godown_exists(Db& db, Id warehouse_id) {
  // A warehouse id of 0 or below passes without a query.
  if (warehouse_id <= 0) return {};
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM warehouses WHERE id = ?1", warehouse_id));
  if (n != 0) return {};
  return fail("The chosen godown no longer exists. Choose another godown.");
}

}  // namespace qv
