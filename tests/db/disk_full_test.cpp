// A save that finds the disk full says so in the user's words, whichever store made it, and
// changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "db/invoices.h"
#include "db/payments.h"
#include "db_fixture.h"
#include "platform/dates.h"

namespace qv {
namespace {

class DiskFullTest : public test::DbTest {};

TEST_F(DiskFullTest, ASaveOnAFullDiskSaysTheDiskIsFull) {
  struct Case {
    const char* name;
    std::function<Result<void>(Db&)> save;
  };
  const Case cases[] = {
      {"invoice",
       [](Db& db) -> Result<void> {
         Invoice inv = Invoice::make();
         inv.customer_name = "Asha Traders";
         for (int i = 0; i < 200; ++i) {
           LineItem l;
           l.description = std::string(300, 'x');
           inv.items.push_back(l);
         }
         inv.recalculate();
         QV_CHECK(save_invoice(db, inv));
         return {};
       }},
      {"payment",
       [](Db& db) -> Result<void> {
         Payment p;
         p.entry_date = *parse_ymd("2026-04-01");
         p.party_name = "Asha Traders";
         p.amount = 100;
         p.notes = std::string(60000, 'n');
         QV_CHECK(save_payment(db, p));
         return {};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The disk fills at the file's present size: no new page can be written.
    auto pages = db.query_int("PRAGMA page_count");
    ASSERT_TRUE(pages) << pages.error();
    ASSERT_TRUE(db.query_row("PRAGMA max_page_count = " + std::to_string(*pages)));
    const auto invoices = rows("invoices");
    const auto payments = rows("payments");
    auto saved = c.save(db);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Could not save: the disk is full.");
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(rows("invoices"), invoices);
    EXPECT_EQ(rows("payments"), payments);
    ASSERT_TRUE(db.query_row("PRAGMA max_page_count = 1000000000"));
  }
}

}  // namespace
}  // namespace qv
