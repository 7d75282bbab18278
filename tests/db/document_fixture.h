#pragma once
// Products, warehouses and a frozen clock for the document store tests.
#include <string>
#include <vector>

#include "db/stock.h"
#include "db/warehouses.h"
#include "db_fixture.h"
#include "models/line_item.h"
#include "platform/clock.h"

namespace qv::test {

class DocumentTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    set_fixed_now(LocalDateTime{Date{std::chrono::year{2025}, std::chrono::month{6}, std::chrono::day{15}}, 10, 0, 0});
    auto wh = default_warehouse_id(db);
    ASSERT_TRUE(wh) << wh.error();
    main_wh = *wh;
    goods = product("Bolt");
    goods2 = product("Nut");
    service = product("Fitting", "service");
  }
  void TearDown() override { set_fixed_now(std::nullopt); }

  Id product(const std::string& name, const std::string& type = "goods") {
    auto r = db.execute("INSERT INTO products (name, item_type, is_service) VALUES (?1, ?2, ?3)", name, type,
                        type == "service");
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  // A customer or supplier row of that name: a conversion or a recurring run needs its
  // document to name a party that exists.
  Id customer_named(const std::string& name) {
    auto r = db.execute("INSERT INTO customers (name) VALUES (?1)", name);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  Id supplier_named(const std::string& name) {
    auto r = db.execute("INSERT INTO suppliers (name) VALUES (?1)", name);
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  Id warehouse(const std::string& name, bool is_default = false) {
    Warehouse w;
    w.name = name;
    w.is_default = is_default;
    auto id = save_warehouse(db, w);
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
  double qty(Id product_id, Id wh = 0) {
    auto q = read_warehouse_qty(db, wh == 0 ? main_wh : wh, product_id);
    EXPECT_TRUE(q) << q.error();
    return q ? *q : -1e9;
  }
  // Allocates `amount` of a new receipt or payment to a document ("invoice" or "purchase").
  void allocate(const std::string& doc_kind, Id doc_id, double amount) {
    auto p = db.execute("INSERT INTO payments (kind, entry_date, party_name, amount) VALUES ('Receipt', "
                        "'2025-06-01', 'X', ?1)",
                        amount);
    ASSERT_TRUE(p) << p.error();
    auto a = db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) VALUES (?1,?2,?3,?4)",
                        db.last_insert_rowid(), doc_kind, doc_id, amount);
    ASSERT_TRUE(a) << a.error();
  }
  static LineItem line(OptionalId product_id, double quantity, double price = 100, const std::string& text = "Item") {
    LineItem l;
    l.product_id = product_id;
    l.description = text;
    l.quantity = quantity;
    l.unit_price = price;
    return l;
  }
  static std::vector<Id> line_ids(const std::vector<LineItem>& lines) {
    std::vector<Id> ids;
    for (const auto& l : lines) ids.push_back(l.id);
    return ids;
  }
  // Every table a document save or delete may touch, for "nothing changed" checks.
  std::vector<std::vector<std::string>> snapshot(const std::string& header, const std::string& lines) {
    return {rows(header), rows(lines), rows("business"), rows("warehouse_stock"), rows("products")};
  }

  Id main_wh = 0;
  Id goods = 0;
  Id goods2 = 0;
  Id service = 0;
};

inline Date ymd_date(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

}  // namespace qv::test
