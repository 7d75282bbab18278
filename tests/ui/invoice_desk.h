#pragma once
// A small book for the invoice editor's tests: one customer with a phone and an e-mail, one
// goods product with a barcode and 10 in stock in the default godown "Main", and the Sales
// invoices screen drawn every frame by the real show_invoices.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "db/parties.h"
#include "db/products.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/probe_reads.h"
#include "ui/invoices/invoices_screen.h"

namespace qv::test {

class InvoiceDesk : public ::testing::Test {
 protected:
  static constexpr const char* kCustomer = "Acme Traders";
  static constexpr const char* kProduct = "Steel Rod";
  static constexpr const char* kBarcode = "8901234567890";
  static constexpr double kOpeningStock = 10;
  static constexpr double kRate = 250;

  InvoiceDesk() : InvoiceDesk(tall_display()) {}
  // The same book in a harness of its own size (a smaller window).
  explicit InvoiceDesk(HarnessOptions options) : h(std::move(options)) {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
    Party c;
    c.name = kCustomer;
    c.gstin = "27AAACA1234A1Z5";
    c.address = "12 Dock Road";
    c.phone = "98765 43210";
    c.email = "accounts@acme.example";
    auto cid = save_customer(h.db(), c);
    EXPECT_TRUE(cid) << cid.error();
    customer_id = cid.value_or(0);
    Product p;
    p.name = kProduct;
    p.hsn_sac = "7214";
    p.unit_price = kRate;
    p.barcode = kBarcode;
    p.stock_qty = kOpeningStock;
    auto pid = save_product(h.db(), p);
    EXPECT_TRUE(pid) << pid.error();
    product_id = pid.value_or(0);
    auto wid = default_warehouse_id(h.db());
    EXPECT_TRUE(wid) << wid.error();
    main_id = wid.value_or(0);
  }
  ~InvoiceDesk() override { set_fixed_now(std::nullopt); }

  // The screen as the application builds it, with "+ New Invoice" already clicked.
  InvoicesScreen& start_new_invoice() {
    screen_ = InvoicesScreen::make(h.db());
    h.show([this](Ui& ui) { show_invoices(screen_, ui, h.db()); });
    EXPECT_TRUE(h.click("+ New Invoice"));
    return screen_;
  }
  InvoicesScreen& s() { return screen_; }

  // The customer, the product on the first line and its quantity, as a user picks them.
  void fill_goods_line(double qty) {
    ASSERT_TRUE(h.choose("inv_customer", kCustomer));
    ASSERT_TRUE(h.choose("prod_pick_0", kProduct));
    ASSERT_TRUE(h.type("inv_qty_0", std::to_string(qty)));
    ASSERT_DOUBLE_EQ(screen_.form.items.at(0).quantity, qty);
  }

  [[nodiscard]] double main_qty() { return warehouse_qty(h.db(), main_id, product_id); }
  [[nodiscard]] int stored_invoices() {
    auto n = h.db().query_int("SELECT COUNT(*) FROM invoices");
    return n ? static_cast<int>(*n) : -1;
  }
  // The only pill with this text on screen, or null.
  [[nodiscard]] const ProbeItem* pill(std::string_view text) const { return only_pill(h, text); }
  [[nodiscard]] std::string value_of(std::string_view id) const { return test::value_of(h, id); }

  Harness h;
  Id customer_id = 0;
  Id product_id = 0;
  std::int64_t main_id = 0;

 private:
  InvoicesScreen screen_;
};

}  // namespace qv::test
