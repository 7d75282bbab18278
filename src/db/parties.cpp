/*
 * Stores, lists, saves and deletes customers and suppliers, and each party's price per product, by
 * running the same statements against the table set that tables() picks for the kind. Every party
 * read goes through read_party_row, whose read order must match kPartyColumns. delete_party first
 * asks what_holds, which counts the documents and payments naming the party, and refuses with a
 * sentence listing them. Price writes check, inside a transaction, that the party and the product
 * still exist before they insert or replace the pair's price.
 */
#include "db/parties.h"

#include <span>
#include <string>
#include <vector>

#include "db/number_checks.h"
#include "models/gstin.h"

namespace qv {
namespace {

// The fixed table and column names of each kind; statements are composed only from these,
// never from input.
struct PartyTables {
  const char* party_table;
  const char* price_table;
  // Named by price statements, which carry the party id in this column beside product_id.
  const char* party_column;  // in the price table
  // Prefixes every column in list_party_prices, for example "cp.unit_price".
  const char* alias;         // of the price table in the price list
  // Refusal text for set_party_price when either id is zero or negative.
  const char* missing_ids;
  // Refusal text when an update finds no row or a price names a party that was deleted.
  const char* gone;
};

constexpr PartyTables kCustomerTables{"customers", "customer_prices", "customer_id", "cp",
                                      "Customer and product required.", "Customer no longer exists."};
constexpr PartyTables kSupplierTables{"suppliers", "supplier_prices", "supplier_id", "sp",
                                      "Supplier and product required.", "Supplier no longer exists."};

// Customer picks the customer tables; Supplier, the only other kind, picks the supplier tables.
const PartyTables& tables(PartyKind kind) {
  return kind == PartyKind::Customer ? kCustomerTables : kSupplierTables;
}

// read_party_row reads the columns in exactly this order, so a new column goes in both places at
// the same position.
constexpr const char* kPartyColumns = "id, name, gstin, address, city, state_code, state_name, pincode, phone, email, notes";

// RowReader collects the first failed column instead of stopping, so the whole row is checked once
// at the end and no half-read party is returned.
Result<Party> read_party_row(const Stmt& st) {
  RowReader r(st);
  Party p;
  p.id = r.i64();
  p.name = r.text();
  p.gstin = r.text();
  p.address = r.text();
  p.city = r.text();
  p.state_code = r.text();
  p.state_name = r.text();
  p.pincode = r.text();
  p.phone = r.text();
  p.email = r.text();
  p.notes = r.text();
  if (r.error()) return fail(*r.error());
  return p;
}

}  // namespace

Result<Party> get_party(Db& db, PartyKind kind, int64_t id) {
  // Only the fixed table name is spliced into the text; the id is bound as ?1.
  QV_TRY(st, db.query_row(std::string("SELECT ") + kPartyColumns + " FROM " + tables(kind).party_table + " WHERE id = ?1", id));
  return read_party_row(st);
}

Result<std::vector<Party>> list_parties(Db& db, PartyKind kind, std::string_view search) {
  // A search for "ab" becomes "%ab%"; one bound ?1 serves all four LIKE tests.
  std::string pattern = "%" + std::string(search) + "%";
  QV_TRY(st, db.prepare(std::string("SELECT ") + kPartyColumns + " FROM " + tables(kind).party_table +
                            " WHERE name LIKE ?1 OR gstin LIKE ?1 OR phone LIKE ?1 OR city LIKE ?1 "
                            "ORDER BY name COLLATE NOCASE",
                        pattern));
  std::vector<Party> out;
  // A row that fails to read returns its error from the callback, and QV_CHECK hands that failure
  // back instead of the list.
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(p, read_party_row(row));
    out.push_back(std::move(p));
    return {};
  }));
  return out;
}

Result<int64_t> save_party(Db& db, PartyKind kind, const Party& p) {
  const PartyTables& t = tables(kind);
  // Checked before the insert or update branch, so both ways of saving keep the GSTIN and the
  // state consistent.
  QV_CHECK(check_gstin_state(p.gstin, p.state_code, p.state_name));
  if (p.id != 0) {
    QV_TRY(changed, db.execute(std::string("UPDATE ") + t.party_table +
                                   " SET name=?1, gstin=?2, address=?3, city=?4, state_code=?5, state_name=?6, "
                                   "pincode=?7, phone=?8, email=?9, notes=?10 WHERE id=?11",
                               p.name, p.gstin, p.address, p.city, p.state_code, p.state_name, p.pincode, p.phone,
                               p.email, p.notes, p.id));
    // Zero changed rows means no party has this id, for instance one deleted from another screen;
    // returning p.id would report a save that stored nothing.
    if (changed == 0) return fail(t.gone);
    return p.id;
  }
  QV_CHECK(db.execute(std::string("INSERT INTO ") + t.party_table +
                          " (name, gstin, address, city, state_code, state_name, pincode, phone, email, notes) "
                          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)",
                      p.name, p.gstin, p.address, p.city, p.state_code, p.state_name, p.pincode, p.phone, p.email,
                      p.notes));
  // The id of the row the INSERT just added, returned as the party's new id.
  return db.last_insert_rowid();
}

namespace {

// What keeps a party: the documents and money that count in its balance, its ledger and its
// ageing. Drafts, quotations, challans, templates and orders do not: they only copy the details.
struct Holder {
  // Each statement counts rows naming the party in one place; a count of 0 leaves that place out
  // of the message.
  const char* count_sql;  // ?1 = the party id
  // Used when the count is exactly 1; many is used for any other count.
  const char* one;
  const char* many;
};

// Credit/debit notes of both sides share one party_id column, so the kind filter keeps a
// supplier's notes from holding a customer of the same id.
constexpr Holder kCustomerHolders[] = {
    {"SELECT COUNT(*) FROM invoices WHERE customer_id = ?1 AND status = 'Finalized'", "finalized invoice",
     "finalized invoices"},
    {"SELECT COUNT(*) FROM invoices WHERE customer_id = ?1 AND status = 'Cancelled'", "cancelled invoice",
     "cancelled invoices"},
    {"SELECT COUNT(*) FROM credit_debit_notes WHERE party_id = ?1 AND kind IN ('SalesCredit', 'SalesDebit') "
     "AND status = 'Finalized'",
     "finalized credit/debit note", "finalized credit/debit notes"},
    {"SELECT COUNT(*) FROM credit_debit_notes WHERE party_id = ?1 AND kind IN ('SalesCredit', 'SalesDebit') "
     "AND status = 'Cancelled'",
     "cancelled credit/debit note", "cancelled credit/debit notes"},
    {"SELECT COUNT(*) FROM payments WHERE party_id = ?1 AND kind = 'Receipt'", "receipt", "receipts"},
};

// Same five checks as the customer list, for purchase bills, purchase-side notes and outgoing
// payments.
constexpr Holder kSupplierHolders[] = {
    {"SELECT COUNT(*) FROM purchase_bills WHERE supplier_id = ?1 AND status = 'Finalized'", "finalized purchase bill",
     "finalized purchase bills"},
    {"SELECT COUNT(*) FROM purchase_bills WHERE supplier_id = ?1 AND status = 'Cancelled'", "cancelled purchase bill",
     "cancelled purchase bills"},
    {"SELECT COUNT(*) FROM credit_debit_notes WHERE party_id = ?1 AND kind IN ('PurchaseDebit', 'PurchaseCredit') "
     "AND status = 'Finalized'",
     "finalized credit/debit note", "finalized credit/debit notes"},
    {"SELECT COUNT(*) FROM credit_debit_notes WHERE party_id = ?1 AND kind IN ('PurchaseDebit', 'PurchaseCredit') "
     "AND status = 'Cancelled'",
     "cancelled credit/debit note", "cancelled credit/debit notes"},
    {"SELECT COUNT(*) FROM payments WHERE party_id = ?1 AND kind = 'Payment'", "payment", "payments"},
};

// "1 finalized invoice and 2 receipts name this customer." or empty when nothing holds it.
Result<std::string> what_holds(Db& db, PartyKind kind, int64_t id) {
  // Counts 1 finalized invoice, 0 of the next three and 2 receipts give parts {"1 finalized
  // invoice", "2 receipts"} and total 3.
  std::vector<std::string> parts;
  int64_t total = 0;
  for (const Holder& h : kind == PartyKind::Customer ? std::span<const Holder>(kCustomerHolders)
                                                     : std::span<const Holder>(kSupplierHolders)) {
    QV_TRY(n, db.query_int(h.count_sql, id));
    if (n == 0) continue;
    parts.push_back(std::to_string(n) + " " + (n == 1 ? h.one : h.many));
    total += n;
  }
  if (parts.empty()) return std::string();
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Parts are joined by ", " except the last, which takes " and ": three parts a, b, c give "a,
    // b and c".
    if (i > 0) list += i + 1 == parts.size() ? " and " : ", ";
    list += parts[i];
  }
  // The verb agrees with the total: a total of 1 gives "names", 3 gives "name", so the example
  // reads "1 finalized invoice and 2 receipts name this customer."
  return list + (total == 1 ? " names" : " name") + " this " + (kind == PartyKind::Customer ? "customer." : "supplier.");
}

}  // namespace

Result<void> delete_party(Db& db, PartyKind kind, int64_t id) {
  const PartyTables& t = tables(kind);
  // The check and the delete run in one transaction, so nothing counted as free can gain a holder
  // between them.
  QV_TRY(txn, Txn::begin(db));
  QV_TRY(held, what_holds(db, kind, id));
  if (!held.empty()) {
    // The name is read only to lead the refusal; the function returns before commit.
    QV_TRY(st, db.query_row(std::string("SELECT name FROM ") + t.party_table + " WHERE id = ?1", id));
    QV_TRY(name, st.col_text(0));
    return fail(name + " stays: " + held);
  }
  QV_CHECK(db.execute(std::string("DELETE FROM ") + t.party_table + " WHERE id = ?1", id));
  return txn.commit();
}

std::optional<double> party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id) {
  // Zero or negative ids return none without a query.
  if (party_id <= 0 || product_id <= 0) return std::nullopt;
  const PartyTables& t = tables(kind);
  // Only the kind's fixed table and column names are spliced; both ids are bound.
  auto price = db.query_real(
      std::string("SELECT unit_price FROM ") + t.price_table + " WHERE " + t.party_column + "=?1 AND product_id=?2", party_id,
      product_id);
  if (!price) return std::nullopt;
  return *price;
}

Result<void> set_party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id, double price) {
  const PartyTables& t = tables(kind);
  // Checks run in this order, so missing ids are reported before a bad price.
  if (party_id <= 0 || product_id <= 0) return fail(t.missing_ids);
  if (price < 0) return fail("Price cannot be negative.");
  QV_CHECK(check_number("Price", price));
  // Either may have been deleted on its own screen since the row was picked; the refusal says
  // which, in the user's words, before the foreign key would refuse the row unnamed.
  QV_TRY(txn, Txn::begin(db));
  // Both existence counts run in the same transaction as the write, so the message names whichever
  // side is gone.
  QV_TRY(party_count, db.query_int(std::string("SELECT count(*) FROM ") + t.party_table + " WHERE id = ?1", party_id));
  if (party_count == 0) return fail(t.gone);
  QV_TRY(product_count, db.query_int("SELECT count(*) FROM products WHERE id = ?1", product_id));
  if (product_count == 0) return fail(kPriceProductGone);
  // The conflict target is the (party, product) pair, so a second price for the pair replaces
  // unit_price in place rather than adding a row.
  QV_CHECK(db.execute(std::string("INSERT INTO ") + t.price_table + " (" + t.party_column +
                          ", product_id, unit_price) VALUES (?1,?2,?3) ON CONFLICT(" + t.party_column +
                          ", product_id) DO UPDATE SET unit_price = excluded.unit_price",
                      party_id, product_id, price));
  return txn.commit();
}

Result<std::vector<PartyPrice>> list_party_prices(Db& db, PartyKind kind, int64_t party_id) {
  const PartyTables& t = tables(kind);
  const std::string a = t.alias;
  // The inner join keeps only prices whose product row exists and supplies the name the list is
  // sorted by.
  QV_TRY(st, db.prepare(std::string("SELECT ") + a + "." + t.party_column + ", " + a + ".product_id, p.name, " + a +
                            ".unit_price FROM " + t.price_table + " " + a + " JOIN products p ON p.id = " + a +
                            ".product_id WHERE " + a + "." + t.party_column + " = ?1 ORDER BY p.name COLLATE NOCASE",
                        party_id));
  std::vector<PartyPrice> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    PartyPrice pp;
    pp.party_id = r.i64();
    pp.product_id = r.i64();
    pp.product_name = r.text();
    pp.unit_price = r.real();
    // A failed column in any row ends the list with that error.
    if (r.error()) return fail(*r.error());
    out.push_back(std::move(pp));
    return {};
  }));
  return out;
}

Result<void> delete_party_price(Db& db, PartyKind kind, int64_t party_id, int64_t product_id) {
  const PartyTables& t = tables(kind);
  // A pair with no price row still returns success, since the changed count is not looked at.
  QV_CHECK(db.execute(std::string("DELETE FROM ") + t.price_table + " WHERE " + t.party_column + "=?1 AND product_id=?2",
                      party_id, product_id));
  return {};
}

}  // namespace qv
