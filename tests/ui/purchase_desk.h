#pragma once
// A small book for the purchase bill screen's tests: one supplier of the business's own state
// with a phone and an e-mail, one goods product with a barcode and 10 in stock in the default
// godown "Main", and the Purchase bills screen drawn every frame by the real show_purchases.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "db/parties.h"
#include "db/payments.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/probe_reads.h"
#include "ui/purchases/purchases_screen.h"

namespace qv::test {

class PurchaseDesk : public ::testing::Test {
 protected:
  static constexpr const char* kSupplier = "Bharat Steel";
  static constexpr const char* kProduct = "Steel Rod";
  static constexpr const char* kBarcode = "8901234567890";
  static constexpr double kOpeningStock = 10;
  static constexpr double kRate = 250;

  PurchaseDesk() {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
    Party p;
    p.name = kSupplier;
    p.gstin = "27AAACB1234A1Z5";
    p.state_code = "27";
    p.state_name = "Maharashtra";
    p.phone = "98765 43210";
    p.email = "sales@bharat.example";
    auto sid = save_supplier(h.db(), p);
    EXPECT_TRUE(sid) << sid.error();
    supplier_id = sid.value_or(0);
    Product r;
    r.name = kProduct;
    r.hsn_sac = "7214";
    r.unit_price = kRate;
    r.barcode = kBarcode;
    r.stock_qty = kOpeningStock;
    auto pid = save_product(h.db(), r);
    EXPECT_TRUE(pid) << pid.error();
    product_id = pid.value_or(0);
    auto wid = default_warehouse_id(h.db());
    EXPECT_TRUE(wid) << wid.error();
    main_id = wid.value_or(0);
  }
  ~PurchaseDesk() override { set_fixed_now(std::nullopt); }

  // The screen as the application builds it at start-up, drawn every frame.
  PurchasesScreen& start() {
    screen_ = PurchasesScreen::make(h.db());
    h.show([this](Ui& ui) {
      if (const Navigation n = show_purchases(screen_, ui, h.db()); !n.stays()) next_ = n;
    });
    h.settle();
    return screen_;
  }
  // The same with "+ New purchase bill" already clicked.
  PurchasesScreen& start_new_bill() {
    start();
    EXPECT_TRUE(h.click("+ New purchase bill"));
    return screen_;
  }
  PurchasesScreen& s() { return screen_; }

  // The supplier, the product on the first line and its quantity, as a user picks them.
  void fill_goods_line(double qty) {
    ASSERT_TRUE(h.choose("pur_sup", kSupplier));
    ASSERT_TRUE(h.choose("pur_prod_0", kProduct));
    ASSERT_TRUE(h.type("pur_qty_0", std::to_string(qty)));
    ASSERT_DOUBLE_EQ(screen_.form.items.at(0).quantity, qty);
  }

  // A bill of one untaxed service line of `amount`, stored in `status` without going through
  // the screen, with `paid` set against it by a supplier payment.
  Id stored_bill(double amount, DocStatus status, double paid = 0) {
    PurchaseBill bill = PurchaseBill::make();
    bill.supplier_id = supplier_id;
    bill.supplier_name = kSupplier;
    bill.items[0].description = "Freight";
    bill.items[0].unit_price = amount;
    bill.items[0].gst_rate = 0;
    bill.status = status;
    auto id = save_purchase_bill(h.db(), bill);
    EXPECT_TRUE(id) << id.error();
    if (id && paid > 0) {
      Payment p = Payment::make();
      p.kind = PaymentKind::Payment;
      p.party_id = supplier_id;
      p.party_name = kSupplier;
      p.amount = paid;
      PaymentAllocation a;
      a.doc_kind = kPurchaseDocKind;
      a.doc_id = *id;
      a.doc_no = bill.bill_no;
      a.amount = paid;
      p.allocations.push_back(a);
      if (paid > amount) {
        // An older book's payment above the bill's total, which the store no longer writes.
        EXPECT_TRUE(h.db().execute("INSERT INTO payments (kind, entry_date, party_id, party_name, amount) "
                                   "VALUES ('Payment', '2025-06-01', ?1, ?2, ?3)",
                                   supplier_id, kSupplier, paid));
        EXPECT_TRUE(h.db().execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                                   "VALUES (?1, 'purchase', ?2, ?3, ?4)",
                                   h.db().last_insert_rowid(), *id, bill.bill_no, paid));
      } else {
        auto saved = save_payment(h.db(), p);
        EXPECT_TRUE(saved) << saved.error();
      }
    }
    return id.value_or(0);
  }

  [[nodiscard]] double main_qty() { return warehouse_qty(h.db(), main_id, product_id); }
  [[nodiscard]] int stored_bills() {
    auto n = h.db().query_int("SELECT COUNT(*) FROM purchase_bills");
    return n ? static_cast<int>(*n) : -1;
  }
  [[nodiscard]] const ProbeItem* pill(std::string_view text) const { return only_pill(h, text); }

  Harness h{tall_display()};
  Id supplier_id = 0;
  Id product_id = 0;
  std::int64_t main_id = 0;
  Navigation next_;  // what the screen last asked to be shown next

 private:
  PurchasesScreen screen_;
};

}  // namespace qv::test
