// Hostile numbers (NaN, ±Inf, 1e308, a negative where refused) reach no store: each save is
// refused with a message that names the field before a single statement runs, and the book
// is left as it was.
#include "db/number_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "db/business_store.h"
#include "db/challans.h"
#include "db/expenses.h"
#include "db/invoices.h"
#include "db/notes.h"
#include "db/parties.h"
#include "db/payments.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "db/recurring.h"
#include "db/stock.h"
#include "db/stock_counts.h"
#include "db_fixture.h"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kRange = " must be a number between -1,000,000,000,000 and 1,000,000,000,000.";

template <class T>
Result<void> discard(const Result<T>& r) {
  if (!r) return fail(r.error());
  return {};
}

int statements_run = 0;
int count_statement(unsigned, void*, void*, void*) {
  ++statements_run;
  return 0;
}

class NumberChecksTest : public test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Product p = Product::make();
    p.name = "Bolt";
    auto pid = save_product(db, p);
    ASSERT_TRUE(pid) << pid.error();
    product = *pid;
    Party c;
    c.name = "Anand";
    auto cid = save_party(db, PartyKind::Customer, c);
    ASSERT_TRUE(cid) << cid.error();
    customer = *cid;
    ASSERT_TRUE(db.execute("INSERT INTO warehouses (name, is_default, notes) VALUES ('Second', 0, '')"));
    second = db.last_insert_rowid();
    ASSERT_TRUE(add_stock(db, 1, product, 10));
  }
  int64_t product = 0, customer = 0, second = 0;
};

template <class Doc>
std::function<Result<void>(Db&)> saving(Result<Id> (*save)(Db&, Doc&), std::function<void(Doc&)> edit) {
  return [save, edit](Db& db) -> Result<void> {
    Doc d = Doc::make();
    if constexpr (requires { d.customer_name; }) d.customer_name = "Anand";
    if constexpr (requires { d.supplier_name; }) d.supplier_name = "Bharat";
    d.items.at(0).description = "Bolt";
    edit(d);
    auto r = save(db, d);
    if (!r) return fail(r.error());
    return {};
  };
}

TEST_F(NumberChecksTest, EveryStoreRefusesHostileNumbersBeforeAnyStatement) {
  struct Case {
    const char* name;
    std::function<Result<void>(Db&)> save;
    std::string error;
  };
  const int64_t p = product;
  const int64_t w2 = second;
  const int64_t cust = customer;
  auto read = get_business(db);
  ASSERT_TRUE(read) << read.error();
  const BusinessProfile profile = *read;
  const std::vector<Case> cases = {
      {"invoice quantity NaN", saving<Invoice>(save_invoice, [](Invoice& d) { d.items[0].quantity = kNaN; }),
       std::string("Quantity on line 1") + kRange},
      {"invoice price +Inf on line 2",
       saving<Invoice>(save_invoice,
                       [](Invoice& d) {
                         d.items.push_back(d.items[0]);
                         d.items[1].unit_price = kInf;
                       }),
       std::string("Price on line 2") + kRange},
      {"invoice line discount -Inf", saving<Invoice>(save_invoice, [](Invoice& d) { d.items[0].discount_percent = -kInf; }),
       std::string("Discount on line 1") + kRange},
      {"invoice GST rate 1e308", saving<Invoice>(save_invoice, [](Invoice& d) { d.items[0].gst_rate = 1e308; }),
       std::string("GST rate on line 1") + kRange},
      {"invoice discount NaN", saving<Invoice>(save_invoice, [](Invoice& d) { d.discount_percent = kNaN; }),
       std::string("Discount") + kRange},
      {"invoice distance +Inf", saving<Invoice>(save_invoice, [](Invoice& d) { d.distance_km = kInf; }),
       std::string("Distance") + kRange},
      {"purchase bill price -1e308",
       saving<PurchaseBill>(save_purchase_bill, [](PurchaseBill& d) { d.items[0].unit_price = -1e308; }),
       std::string("Price on line 1") + kRange},
      {"note quantity +Inf", saving<CreditDebitNote>(save_note, [](CreditDebitNote& d) { d.items[0].quantity = kInf; }),
       std::string("Quantity on line 1") + kRange},
      {"purchase order quantity NaN",
       saving<PurchaseOrder>(save_purchase_order, [](PurchaseOrder& d) { d.items[0].quantity = kNaN; }),
       std::string("Quantity on line 1") + kRange},
      {"quotation price +Inf", saving<Quotation>(save_quotation, [](Quotation& d) { d.items[0].unit_price = kInf; }),
       std::string("Price on line 1") + kRange},
      {"challan quantity 1e308", saving<DeliveryChallan>(save_challan, [](DeliveryChallan& d) { d.items[0].quantity = 1e308; }),
       std::string("Quantity on line 1") + kRange},
      {"recurring discount -Inf",
       saving<RecurringInvoice>(save_recurring, [](RecurringInvoice& d) { d.discount_percent = -kInf; }),
       std::string("Discount") + kRange},
      {"expense 1e308",
       [](Db& db) -> Result<void> {
         Expense e = Expense::make();
         e.category = "Fuel";
         e.taxable = 1e308;
         return discard(save_expense(db, e));
       },
       std::string("Expense amount") + kRange},
      {"payment +Inf",
       [](Db& db) -> Result<void> {
         Payment pay = Payment::make();
         pay.party_name = "Anand";
         pay.amount = kInf;
         return discard(save_payment(db, pay));
       },
       std::string("Amount") + kRange},
      {"payment negative (refused as before)",
       [](Db& db) -> Result<void> {
         Payment pay = Payment::make();
         pay.party_name = "Anand";
         pay.amount = -5;
         return discard(save_payment(db, pay));
       },
       "Amount must be greater than zero."},
      {"allocation 1e308",
       [](Db& db) -> Result<void> {
         Payment pay = Payment::make();
         pay.party_name = "Anand";
         pay.amount = 100;
         pay.allocations.push_back({});
         pay.allocations.push_back({});
         pay.allocations[0].amount = 10;
         pay.allocations[1].amount = 1e308;
         return discard(save_payment(db, pay));
       },
       std::string("Allocation 2") + kRange},
      {"special price NaN", [p, cust](Db& db) { return set_party_price(db, PartyKind::Customer, cust, p, kNaN); },
       std::string("Price") + kRange},
      {"special price negative (refused as before)",
       [p, cust](Db& db) { return set_party_price(db, PartyKind::Customer, cust, p, -1); }, "Price cannot be negative."},
      {"product price +Inf",
       [](Db& db) -> Result<void> {
         Product x = Product::make();
         x.name = "Nut";
         x.unit_price = kInf;
         return discard(save_product(db, x));
       },
       std::string("Price") + kRange},
      {"product reorder level NaN",
       [](Db& db) -> Result<void> {
         Product x = Product::make();
         x.name = "Nut";
         x.reorder_level = kNaN;
         return discard(save_product(db, x));
       },
       std::string("Reorder level") + kRange},
      {"business opening cash -Inf",
       [profile](Db& db) -> Result<void> {
         BusinessProfile b = profile;
         b.opening_cash = -kInf;
         return save_business(db, b);
       },
       std::string("Opening cash") + kRange},
      {"stock movement NaN", [p](Db& db) { return add_stock(db, 1, p, kNaN); }, std::string("Quantity") + kRange},
      {"transfer +Inf", [p, w2](Db& db) { return transfer_stock(db, p, 1, w2, kInf); }, std::string("Quantity") + kRange},
      {"transfer negative (refused as before)", [p, w2](Db& db) { return transfer_stock(db, p, 1, w2, -1); },
       "Quantity must be positive."},
      {"stock total 1e308", [p](Db& db) { return set_stock_total(db, p, 1e308); }, std::string("Stock quantity") + kRange},
      {"stock count NaN",
       [p](Db& db) -> Result<void> {
         StockAdjustment a = StockAdjustment::make();
         a.lines.push_back({});
         a.lines[0].product_id = p;
         a.lines[0].counted_qty = kNaN;
         return discard(save_adjustment(db, a));
       },
       std::string("Counted quantity on line 1") + kRange},
  };
  const auto before = rows("invoices");
  const auto stock_before = rows("warehouse_stock");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    statements_run = 0;
    sqlite3_trace_v2(db.raw(), SQLITE_TRACE_STMT, count_statement, nullptr);
    auto r = c.save(db);
    sqlite3_trace_v2(db.raw(), 0, nullptr, nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(statements_run, 0);
  }
  EXPECT_EQ(rows("invoices"), before);
  EXPECT_EQ(rows("warehouse_stock"), stock_before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM payments"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
}

TEST(NumberCheck, TheLargestAmountsStillPass) {
  EXPECT_TRUE(check_number("Amount", 1e12));
  EXPECT_TRUE(check_number("Amount", -1e12));
  EXPECT_TRUE(check_number("Amount", 0));
  EXPECT_FALSE(check_number("Amount", 1e12 * 1.0000001));
}

}  // namespace
}  // namespace qv
