#pragma once
// Customers and suppliers: one implementation over two twin tables, each with its own price
// list (a customer's special selling price, a supplier's purchase cost).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/party.h"

namespace qv {

enum class PartyKind { Customer, Supplier };

// The party-kind forms: every operation below runs the same statements on the kind's tables.
[[nodiscard]] Result<Party> get_party(Db& db, PartyKind kind, int64_t id);
// Parties whose name, GSTIN, phone or city contains the search text (LIKE, unescaped: "%" and
// "_" act as wildcards, ASCII letters in any case; empty lists all), by name ignoring ASCII case.
[[nodiscard]] Result<std::vector<Party>> list_parties(Db& db, PartyKind kind, std::string_view search);
// Inserts (id 0) and returns the new id, or updates the row; refuses an id with no row and a
// GSTIN whose state code is not the party's state (a blank GSTIN passes).
[[nodiscard]] Result<int64_t> save_party(Db& db, PartyKind kind, const Party& p);
// Refused, with the reason, while a Finalized or Cancelled document of its side or a payment
// of its kind names the party (it would leave a balance that belongs to nobody); drafts and the
// other kinds keep their copied details.
[[nodiscard]] Result<void> delete_party(Db& db, PartyKind kind, int64_t id);
// The stored price for the pair; none when there is none or it cannot be read.
[[nodiscard]] std::optional<double> party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id);
// A price whose product was deleted since it was picked is refused with this text.
inline constexpr const char* kPriceProductGone = "The product of the price row no longer exists.";
// Stores the price as given (0 allowed), replacing the pair's earlier one. The party and the
// product must still exist: a deleted one is refused by name (the party's "no longer exists",
// kPriceProductGone), never by the database's foreign key.
[[nodiscard]] Result<void> set_party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id,
                                           double price);
// The party's prices by product name ignoring ASCII case.
[[nodiscard]] Result<std::vector<PartyPrice>> list_party_prices(Db& db, PartyKind kind, int64_t party_id);
[[nodiscard]] Result<void> delete_party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id);

// Customers.
[[nodiscard]] inline Result<Party> get_customer(Db& db, int64_t id) { return get_party(db, PartyKind::Customer, id); }
[[nodiscard]] inline Result<std::vector<Party>> list_customers(Db& db, std::string_view search) {
  return list_parties(db, PartyKind::Customer, search);
}
[[nodiscard]] inline Result<int64_t> save_customer(Db& db, const Party& p) {
  return save_party(db, PartyKind::Customer, p);
}
[[nodiscard]] inline Result<void> delete_customer(Db& db, int64_t id) {
  return delete_party(db, PartyKind::Customer, id);
}
[[nodiscard]] inline std::optional<double> customer_price(Db& db, int64_t customer_id, int64_t product_id) {
  return party_price(db, PartyKind::Customer, customer_id, product_id);
}
[[nodiscard]] inline Result<void> set_customer_price(Db& db, int64_t customer_id, int64_t product_id, double price) {
  return set_party_price(db, PartyKind::Customer, customer_id, product_id, price);
}
[[nodiscard]] inline Result<std::vector<PartyPrice>> list_customer_prices(Db& db, int64_t customer_id) {
  return list_party_prices(db, PartyKind::Customer, customer_id);
}
[[nodiscard]] inline Result<void> delete_customer_price(Db& db, int64_t customer_id, int64_t product_id) {
  return delete_party_price(db, PartyKind::Customer, customer_id, product_id);
}

// Suppliers.
[[nodiscard]] inline Result<Party> get_supplier(Db& db, int64_t id) { return get_party(db, PartyKind::Supplier, id); }
[[nodiscard]] inline Result<std::vector<Party>> list_suppliers(Db& db, std::string_view search) {
  return list_parties(db, PartyKind::Supplier, search);
}
[[nodiscard]] inline Result<int64_t> save_supplier(Db& db, const Party& p) {
  return save_party(db, PartyKind::Supplier, p);
}
[[nodiscard]] inline Result<void> delete_supplier(Db& db, int64_t id) {
  return delete_party(db, PartyKind::Supplier, id);
}
[[nodiscard]] inline std::optional<double> supplier_price(Db& db, int64_t supplier_id, int64_t product_id) {
  return party_price(db, PartyKind::Supplier, supplier_id, product_id);
}
[[nodiscard]] inline Result<void> set_supplier_price(Db& db, int64_t supplier_id, int64_t product_id, double price) {
  return set_party_price(db, PartyKind::Supplier, supplier_id, product_id, price);
}
[[nodiscard]] inline Result<std::vector<PartyPrice>> list_supplier_prices(Db& db, int64_t supplier_id) {
  return list_party_prices(db, PartyKind::Supplier, supplier_id);
}
[[nodiscard]] inline Result<void> delete_supplier_price(Db& db, int64_t supplier_id, int64_t product_id) {
  return delete_party_price(db, PartyKind::Supplier, supplier_id, product_id);
}

}  // namespace qv
