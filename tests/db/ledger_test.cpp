#include "db/ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"

namespace qv {
namespace {

class LedgerTest : public test::ReportTest {
 protected:
  std::vector<LedgerRow> ledger(int64_t party, bool customer) {
    auto l = party_ledger(db, party, customer);
    EXPECT_TRUE(l) << l.error();
    return l ? *l : std::vector<LedgerRow>{};
  }
  // "type number debit credit balance" per row.
  static std::vector<std::string> lines(const std::vector<LedgerRow>& rows) {
    std::vector<std::string> out;
    char buf[160];
    for (const auto& r : rows) {
      std::snprintf(buf, sizeof buf, "%s %s %s %.3f %.3f %.2f", ymd(r.date).c_str(), r.type.c_str(),
                    r.number.c_str(), r.debit, r.credit, r.balance);
      out.emplace_back(buf);
    }
    return out;
  }
  using Texts = std::vector<std::string>;
};

TEST_F(LedgerTest, SameDayReceiptComesBeforeTheInvoice) {
  const int64_t c = customer("Asha");
  invoice({.no = "INV-1", .date = "2025-03-01", .grand = 1000, .party = c});
  payment({.date = "2025-03-01", .amount = 400, .party = c, .reference = "UTR9"});
  EXPECT_EQ(lines(ledger(c, true)), (Texts{"2025-03-01 Receipt UTR9 0.000 400.000 -400.00",
                                          "2025-03-01 Sales INV-1 1000.000 0.000 600.00"}));
}

TEST_F(LedgerTest, SupplierBillThenPaymentSettlesToZero) {
  const int64_t s = supplier("Steel Co");
  bill({.no = "B-1", .date = "2025-03-01", .grand = 500, .party = s, .notes = "march"});
  payment({.kind = "Payment", .date = "2025-03-02", .amount = 500, .party = s});
  const auto rows = ledger(s, false);
  EXPECT_EQ(lines(rows), (Texts{"2025-03-01 Purchase B-1 0.000 500.000 500.00",
                                "2025-03-02 Payment  500.000 0.000 0.00"}));
  EXPECT_EQ(rows[0].notes, "march");
}

TEST_F(LedgerTest, BalanceRoundsTheExactRunningSum) {
  const int64_t c = customer("Tiny");
  for (const char* no : {"A", "B", "C"}) invoice({.no = no, .date = "2025-03-01", .grand = 0.004, .party = c});
  std::vector<double> balances;
  for (const auto& r : ledger(c, true)) balances.push_back(r.balance);
  EXPECT_EQ(balances, (std::vector<double>{0.00, 0.01, 0.01}));
}

TEST_F(LedgerTest, OnlyFinalizedDocumentsAndThePartysOwnKindOfPayment) {
  const int64_t c = customer("Ravi");
  invoice({.no = "D", .date = "2025-03-01", .grand = 10, .status = "Draft", .party = c});
  invoice({.no = "X", .date = "2025-03-01", .grand = 20, .status = "Cancelled", .party = c});
  invoice({.no = "I-2", .date = "2025-03-05", .grand = 30, .party = c});
  invoice({.no = "I-1", .date = "2025-03-05", .grand = 40, .party = c});  // same day, higher id
  payment({.kind = "Payment", .date = "2025-03-02", .amount = 99, .party = c});  // a supplier payment
  payment({.date = "2025-03-03", .amount = 5, .party = c});                      // unallocated receipt
  invoice({.no = "Other", .date = "2025-03-05", .grand = 1, .party = customer("Else")});

  EXPECT_EQ(lines(ledger(c, true)), (Texts{"2025-03-03 Receipt  0.000 5.000 -5.00",
                                          "2025-03-05 Sales I-2 30.000 0.000 25.00",
                                          "2025-03-05 Sales I-1 40.000 0.000 65.00"}));
  EXPECT_TRUE(ledger(999, true).empty());
  EXPECT_TRUE(ledger(999, false).empty());
}

TEST_F(LedgerTest, UnparsableDateIsTodayAfterEveryEarlierRow) {
  const int64_t c = customer("Odd");
  invoice({.no = "Bad", .date = "01/03/2025", .grand = 1, .party = c});
  invoice({.no = "Good", .date = "2025-12-31", .grand = 2, .party = c});
  const auto rows = ledger(c, true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, "Good");
  EXPECT_EQ(rows[1].number, "Bad");
  EXPECT_EQ(ymd(rows[1].date), "2026-01-15");
}

TEST_F(LedgerTest, UnreadablePaymentColumnFailsTheWholeLedger) {
  const int64_t c = customer("Blob");
  invoice({.no = "I", .date = "2025-03-01", .grand = 1, .party = c});
  payment({.date = "2025-03-02", .amount = 1, .party = c});
  ASSERT_TRUE(db.execute("UPDATE payments SET notes = x'00'"));
  auto l = party_ledger(db, c, true);
  ASSERT_FALSE(l);
  EXPECT_FALSE(l.error().empty());
}

}  // namespace
}  // namespace qv
