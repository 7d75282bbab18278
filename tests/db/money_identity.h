#pragma once
// The identity the money screens rest on, checked party by party: what a party's ageing holds
// open is its balance plus its money not set against a document, and its ledger closes at its
// balance. A receipt set above what a document owes, or money for a party that is gone, breaks it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "db/aging.h"
#include "db/ledger.h"
#include "db/sqlite.h"

namespace qv::test {

inline void expect_money_identity(Db& db, bool customers) {
  SCOPED_TRACE(customers ? "customers" : "suppliers");
  auto report = customers ? receivables_aging(db) : payables_aging(db);
  ASSERT_TRUE(report) << report.error();
  auto balances = customers ? customer_balances(db) : supplier_balances(db);
  ASSERT_TRUE(balances) << balances.error();
  std::map<std::string, double> ageing;  // the open amounts by the party name the documents hold
  for (const AgingRow& row : report->rows) ageing[row.party_name] += row.outstanding;
  for (const PartyBalance& b : *balances) {
    SCOPED_TRACE(b.name);
    auto unallocated = db.query_real(
        "SELECT COALESCE(SUM(p.amount - COALESCE((SELECT SUM(a.amount) FROM payment_allocations a "
        "WHERE a.payment_id = p.id), 0)), 0) FROM payments p WHERE p.kind = ?1 AND p.party_id = ?2",
        customers ? "Receipt" : "Payment", b.party_id);
    ASSERT_TRUE(unallocated) << unallocated.error();
    EXPECT_NEAR(ageing[b.name], b.balance + *unallocated, 0.005);
    auto ledger = party_ledger(db, b.party_id, customers);
    ASSERT_TRUE(ledger) << ledger.error();
    EXPECT_NEAR(ledger->empty() ? 0.0 : ledger->back().balance, b.balance, 0.005);
  }
}

}  // namespace qv::test
