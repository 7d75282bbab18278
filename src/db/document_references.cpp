#include "db/document_references.h"

#include <string>

#include "platform/text.h"

namespace qv {

Result<void> check_party_exists(Db& db, PartyKind kind, const OptionalId& id, std::string_view name) {
  if (!id) return {};
  const bool customer = kind == PartyKind::Customer;
  QV_TRY(n, db.query_int(customer ? "SELECT COUNT(*) FROM customers WHERE id = ?1"
                                  : "SELECT COUNT(*) FROM suppliers WHERE id = ?1",
                         *id));
  if (n != 0) return {};
  const std::string role = customer ? "customer" : "supplier";
  const std::string shown = trim(name);
  return fail("The " + role + (shown.empty() ? "" : " " + shown) + " no longer exists. Choose another " + role + ".");
}

Result<void> check_godown_exists(Db& db, Id warehouse_id) {
  if (warehouse_id <= 0) return {};
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM warehouses WHERE id = ?1", warehouse_id));
  if (n != 0) return {};
  return fail("The chosen godown no longer exists. Choose another godown.");
}

}  // namespace qv
