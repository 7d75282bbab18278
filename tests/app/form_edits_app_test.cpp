// Typed work in the forms that are not documents, inside the whole application: closing the
// window asks about each form whose fields differ from what it was opened with and "Save all"
// saves it as its own Save would; a session's end keeps a master record's edits and names on
// standard error what it does not write (Settings, money and stock entries, a refused master);
// a form opened and left, reloaded or typed back writes nothing and asks nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "support/temp_env.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

std::string entry_text(Screen s) { return nav_item_text(s); }

// Every row `sql` reads, its columns joined by "|", one row a line.
std::string rows_text(Db& db, const std::string& sql) {
  auto st = db.prepare(sql);
  if (!st) return st.error();
  std::string out;
  auto read = st->each([&](Stmt& row) -> Result<void> {
    for (int i = 0; i < row.column_count(); ++i) {
      const unsigned char* v = sqlite3_column_text(row.raw(), i);
      out += v ? reinterpret_cast<const char*>(v) : "NULL";
      out += '|';
    }
    out += '\n';
    return {};
  });
  return read ? out : read.error();
}

// The whole program in the harness over a book the case seeds before any screen it opens is made.
struct Program {
  explicit Program(ImVec2 display = whole_application().display) : h(sized(display)) {
    h.show([this](Ui& ui) { whole.app->update(ui); });
    h.frame(2);
    // The book's own upgrade runs off the frame on a fresh book; it is done before anything
    // is measured.
    for (int i = 0; i < 600 && app().upgrading(); ++i) h.frame();
  }
  App& app() { return *whole.app; }
  Db& db() { return whole.app->db; }
  static HarnessOptions sized(ImVec2 display) {
    HarnessOptions o = whole_application();
    o.display = display;
    return o;
  }

  Harness h;
  HeadlessApp whole;
};

// A stored party, product, second warehouse with stock and so on, as the cases need them.
void seed_book(Db& db) {
  Party customer = Party::make();
  customer.name = "Patil Constructions";
  customer.city = "Pune";
  ASSERT_TRUE(save_customer(db, customer));
  Party supplier = Party::make();
  supplier.name = "Deccan Steel";
  supplier.city = "Nashik";
  ASSERT_TRUE(save_supplier(db, supplier));
  Product bolt = Product::make();
  bolt.name = "Hex bolt";
  bolt.hsn_sac = "7318";
  bolt.unit_price = 12;
  auto bolt_id = save_product(db, bolt);
  ASSERT_TRUE(bolt_id);
  Warehouse second;
  second.name = "Pune store";
  ASSERT_TRUE(save_warehouse(db, second));
  auto main_id = default_warehouse_id(db);
  ASSERT_TRUE(main_id);
  ASSERT_TRUE(add_stock(db, *main_id, *bolt_id, 10));
}

enum class AtEnd { Saved, NotWritten };

struct Case {
  const char* name;
  Screen screen;
  std::function<void(Harness&)> open;  // from the Dashboard to the untouched form
  std::function<void(Harness&)> edit;
  std::function<void(Harness&)> undo;  // types the edit back to what was stored; none: no such step
  const char* prompt_name;             // as the close prompt names the form
  const char* query;                   // what the book holds of the edit
  AtEnd at_end;
};

const char* const kCustomerCities = "SELECT name, city FROM customers ORDER BY id";

std::vector<Case> cases() {
  auto nav = [](Screen s) { return [s](Harness& h) { ASSERT_TRUE(h.click(entry_text(s))); }; };
  auto then = [](std::function<void(Harness&)> a, std::function<void(Harness&)> b) {
    return [a, b](Harness& h) {
      a(h);
      b(h);
    };
  };
  auto click = [](const char* label) { return [label](Harness& h) { ASSERT_TRUE(h.click(label)); }; };
  auto type = [](const char* id, const char* text) {
    return [id, text](Harness& h) { ASSERT_TRUE(h.type(id, text)); };
  };
  auto choose = [](const char* id, const char* entry) {
    return [id, entry](Harness& h) { ASSERT_TRUE(h.choose(id, entry)); };
  };
  return {
      {"stored customer", Screen::Customers, then(nav(Screen::Customers), click("Edit customer")),
       type("cust_city", "Pimpri"), type("cust_city", "Pune"), "Customer Patil Constructions", kCustomerCities,
       AtEnd::Saved},
      {"new customer", Screen::Customers, then(nav(Screen::Customers), click("+ Add Customer")),
       then(type("cust_name", "Asha Stores"),
            then(type("cust_gstin", "27ABCDE1234F1Z5"), type("cust_address", "MG Road"))),
       then(type("cust_name", ""), then(type("cust_gstin", ""), type("cust_address", ""))), "New customer",
       "SELECT name, gstin, address FROM customers ORDER BY id", AtEnd::Saved},
      {"customer's special price", Screen::Customers, then(nav(Screen::Customers), click("Edit customer")),
       then(choose("cust_price_prod", "Hex bolt"), type("cust_price_amount", "10.50")), nullptr,
       "Customer Patil Constructions", "SELECT customer_id, product_id, unit_price FROM customer_prices",
       AtEnd::Saved},
      {"stored supplier", Screen::Suppliers, then(nav(Screen::Suppliers), click("Edit supplier")),
       type("sup_city", "Satara"), type("sup_city", "Nashik"), "Supplier Deccan Steel",
       "SELECT name, city FROM suppliers", AtEnd::Saved},
      {"stored product", Screen::ProductsServices, then(nav(Screen::ProductsServices), click("Edit product")),
       type("prod_hsn", "7318 15"), type("prod_hsn", "7318"), "Product Hex bolt",
       "SELECT name, hsn_sac FROM products", AtEnd::Saved},
      {"new category", Screen::ProductsServices, then(nav(Screen::ProductsServices), click("Categories")),
       type("cat_name", "Fasteners"), type("cat_name", ""), "New category", "SELECT name, parent_id FROM categories",
       AtEnd::Saved},
      {"new warehouse", Screen::Godowns, nav(Screen::Godowns), type("wh_name", "Hinjewadi yard"), type("wh_name", ""),
       "New warehouse", "SELECT name FROM warehouses ORDER BY id", AtEnd::Saved},
      {"stock transfer", Screen::Godowns, then(nav(Screen::Godowns), click("Transfer stock")),
       then(choose("xfer_prod", "Hex bolt"), type("xfer_qty", "4")), nullptr, "Stock transfer",
       "SELECT warehouse_id, product_id, qty FROM warehouse_stock ORDER BY warehouse_id", AtEnd::NotWritten},
      {"stock count", Screen::Godowns,
       then(nav(Screen::Godowns), then(click("Stock counts"), click("+ New stock count"))),
       then(type("adj_notes", "Year-end count"), click("Load all products (book qty)")), nullptr, "New stock count",
       "SELECT notes, status FROM stock_adjustments", AtEnd::NotWritten},
      {"receipt", Screen::Payments, then(nav(Screen::Payments), click("+ New entry")),
       then(choose("pay_cust", "Patil Constructions"), type("pay_amount", "500")), nullptr, "New receipt",
       "SELECT kind, party_name, amount FROM payments", AtEnd::NotWritten},
      {"expense", Screen::Expenses, then(nav(Screen::Expenses), click("+ New expense")),
       then(type("exp_desc", "Office rent"), type("exp_taxable", "1000")),
       then(type("exp_desc", ""), type("exp_taxable", "0")), "New expense",
       "SELECT description, taxable FROM expenses", AtEnd::NotWritten},
      {"settings", Screen::Settings, nav(Screen::Settings), type("biz_name", "Kulkarni Traders"),
       type("biz_name", "My Business"), "Settings", "SELECT name FROM business", AtEnd::NotWritten},
  };
}

// The case's form opened in a seeded book and its edit typed; what the book held of it before.
std::string type_the_edit(Program& r, const Case& c) {
  seed_book(r.db());
  const std::string stored = rows_text(r.db(), c.query);
  c.open(r.h);
  c.edit(r.h);
  r.h.settle();
  return stored;
}

// The form opened and left, the screen refreshed, left and visited again, an edit typed back:
// no prompt, and neither a close nor a session's end writes anything.
TEST(FormEditsAtTheClose, AFormNobodyEditedAsksNothingAndWritesNothing) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Program r;
    seed_book(r.db());
    if (::testing::Test::HasFatalFailure()) return;
    c.open(r.h);
    r.h.settle();
    EXPECT_TRUE(unsaved_forms(r.app()).empty()) << unsaved_forms(r.app()).front().name;
    ASSERT_TRUE(r.h.click("\u21BB Refresh"));
    r.h.settle();
    EXPECT_TRUE(unsaved_forms(r.app()).empty()) << "after a refresh";
    // Away while the book changes, and back: the screen reads its lists again.
    ASSERT_TRUE(r.h.click(entry_text(Screen::Dashboard)));
    ASSERT_NE(stored_party_named(r.db(), true, "Later Customer"), 0);
    ASSERT_TRUE(r.h.click(entry_text(c.screen)));
    r.h.settle();
    EXPECT_TRUE(unsaved_forms(r.app()).empty()) << "after a visit";
    BookWatch book;
    const std::string before = book.state();
    if (c.undo) {
      c.edit(r.h);
      ASSERT_FALSE(unsaved_forms(r.app()).empty()) << "the edit counts";
      c.undo(r.h);
      r.h.settle();
      EXPECT_TRUE(unsaved_forms(r.app()).empty()) << "typed back";
    }
    EXPECT_TRUE(request_close(r.app()));
    EXPECT_FALSE(r.app().close_prompt_open);
    testing::internal::CaptureStderr();
    close_on_signal(r.app());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(book.state(), before);
  }
}

// An edit typed and not saved: the close asks, naming the form, and "Save all" stores it as the
// form's own Save does.
TEST(FormEditsAtTheClose, TheClosePromptNamesAnEditedFormAndSaveAllStoresIt) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Program r;
    const std::string stored = type_the_edit(r, c);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(request_close(r.app()));
    r.h.settle();
    EXPECT_TRUE(r.h.shows("These forms have unsaved edits:"));
    EXPECT_TRUE(r.h.shows(std::string("  \u2022 ") + c.prompt_name));
    ASSERT_TRUE(r.h.click("Save all"));
    EXPECT_TRUE(r.app().close_prompt_error.empty()) << r.app().close_prompt_error;
    EXPECT_TRUE(r.app().close_confirmed);
    EXPECT_NE(rows_text(r.db(), c.query), stored) << "stored as typed";
    EXPECT_TRUE(unsaved_forms(r.app()).empty());
  }
}

// A session's end: a master's edit is stored as its Save stores it; Settings and the money and
// stock entries are left unwritten and named on standard error.
TEST(FormEditsAtTheClose, ASessionEndKeepsAMastersEditAndNamesWhatItLeaves) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Program r;
    const std::string stored = type_the_edit(r, c);
    if (::testing::Test::HasFatalFailure()) return;
    BookWatch book;
    const std::string before = book.state();
    ASSERT_EQ(unsaved_forms(r.app()).size(), 1u);
    testing::internal::CaptureStderr();
    close_on_signal(r.app());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(r.app().close_confirmed);
    if (c.at_end == AtEnd::Saved) {
      EXPECT_NE(rows_text(r.db(), c.query), stored);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(rows_text(r.db(), c.query), stored);
      EXPECT_EQ(book.state(), before);
      EXPECT_NE(said.find(std::string("Not saved at the session's end: ") + c.prompt_name), std::string::npos)
          << said;
    }
  }
}

// A new customer its rules refuse (no name) beside an edited product: "Save all" stores the
// product and keeps the prompt with the customer's reason; a session's end stores the product
// and names the customer with the reason.
TEST(FormEditsAtTheClose, ARefusedMasterKeepsThePromptAndIsNamedAtASessionsEnd) {
  auto type_both = [](Program& r) {
    ASSERT_TRUE(r.h.click(entry_text(Screen::ProductsServices)));
    ASSERT_TRUE(r.h.click("Edit product"));
    ASSERT_TRUE(r.h.type("prod_hsn", "7318 16"));
    ASSERT_TRUE(r.h.click(entry_text(Screen::Customers)));
    ASSERT_TRUE(r.h.click("+ Add Customer"));
    ASSERT_TRUE(r.h.type("cust_gstin", "27ABCDE1234F1Z5"));
    r.h.settle();
    ASSERT_EQ(unsaved_forms(r.app()).size(), 2u);
  };
  const char* hsn = "SELECT hsn_sac FROM products";
  {
    SCOPED_TRACE("close");
    Program r;
    seed_book(r.db());
    type_both(r);
    ASSERT_FALSE(request_close(r.app()));
    r.h.settle();
    ASSERT_TRUE(r.h.click("Save all"));
    EXPECT_FALSE(r.app().close_confirmed);
    EXPECT_TRUE(r.app().close_prompt_open);
    EXPECT_EQ(r.app().close_prompt_error, "New customer could not be saved: Customer name is required.");
    EXPECT_EQ(rows_text(r.db(), hsn), "7318 16|\n");
    ASSERT_EQ(unsaved_forms(r.app()).size(), 1u);
    EXPECT_EQ(unsaved_forms(r.app()).front().name, "new customer");
  }
  {
    SCOPED_TRACE("session's end");
    Program r;
    seed_book(r.db());
    type_both(r);
    testing::internal::CaptureStderr();
    close_on_signal(r.app());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows_text(r.db(), hsn), "7318 16|\n");
    EXPECT_EQ(said, "Not saved at the session's end: New customer \u2014 Customer name is required.\n");
    EXPECT_EQ(rows_text(r.db(), "SELECT count(*) FROM customers"), "1|\n");
  }
}

// The customer's form with its city typed and its price row picked, whose product is then
// deleted on Products before anything is set.
void type_city_and_orphan_price_row(Program& r) {
  ASSERT_TRUE(r.h.click(entry_text(Screen::Customers)));
  ASSERT_TRUE(r.h.click("Edit customer"));
  ASSERT_TRUE(r.h.type("cust_city", "Pimpri"));
  ASSERT_TRUE(r.h.choose("cust_price_prod", "Hex bolt"));
  ASSERT_TRUE(r.h.type("cust_price_amount", "10.50"));
  ASSERT_TRUE(r.h.click(entry_text(Screen::ProductsServices)));
  ASSERT_TRUE(r.h.click("Delete product"));
  r.h.settle();
  ASSERT_EQ(rows_text(r.db(), "SELECT count(*) FROM products"), "0|\n");
  ASSERT_EQ(unsaved_forms(r.app()).size(), 1u);
}

void seed_customer_and_product(Db& db, const std::string& customer) {
  Party c = Party::make();
  c.name = customer;
  c.city = "Pune";
  ASSERT_TRUE(save_customer(db, c));
  Product bolt = Product::make();
  bolt.name = "Hex bolt";
  bolt.unit_price = 12;
  ASSERT_TRUE(save_product(db, bolt));
}

// A price row that can no longer be set costs the customer none of its own edits: "Save all"
// and a session's end store the city and name the row's refusal in the program's words.
TEST(FormEditsAtTheClose, APriceRowWhoseProductWasDeletedKeepsTheCustomersOwnEdits) {
  const std::string why = "The product of the price row no longer exists.";
  {
    SCOPED_TRACE("save all");
    Program r;
    seed_customer_and_product(r.db(), "Patil Constructions");
    type_city_and_orphan_price_row(r);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(request_close(r.app()));
    r.h.settle();
    ASSERT_TRUE(r.h.click("Save all"));
    EXPECT_EQ(rows_text(r.db(), kCustomerCities), "Patil Constructions|Pimpri|\n");
    EXPECT_FALSE(r.app().close_confirmed) << "the row itself is still typed";
    const std::string& said = r.app().close_prompt_error;
    EXPECT_EQ(said.rfind("Customer Patil Constructions could not be saved: " + why, 0), 0u) << said;
    EXPECT_EQ(said.find("FOREIGN KEY"), std::string::npos) << said;
  }
  {
    SCOPED_TRACE("session's end");
    Program r;
    seed_customer_and_product(r.db(), "Patil Constructions");
    type_city_and_orphan_price_row(r);
    if (::testing::Test::HasFatalFailure()) return;
    testing::internal::CaptureStderr();
    close_on_signal(r.app());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows_text(r.db(), kCustomerCities), "Patil Constructions|Pimpri|\n");
    EXPECT_EQ(said.rfind("Not saved at the session's end: Customer Patil Constructions \u2014 " + why, 0), 0u)
        << said;
    EXPECT_EQ(said.find("FOREIGN KEY"), std::string::npos) << said;
  }
}

// Two refused forms, one of a party whose name is wider than the smallest window: the prompt
// names both whole inside itself, wrapped, nothing cut and nothing left to a hover text, and
// the prompt with its buttons stands inside the window.
TEST(FormEditsAtTheClose, TheClosePromptSaysEachRefusalWholeInTheSmallestWindow) {
  const std::string long_name =
      "Shree Siddhivinayak Hardware, Sanitaryware and Building Materials Wholesale Traders of the "
      "Pimpri-Chinchwad Industrial Estate, Bhosari Section, Plot 14, Near the Telco Road Junction";
  Program r(kSmallestWindow);
  seed_customer_and_product(r.db(), long_name);
  Party supplier = Party::make();
  supplier.name = "Deccan Steel";
  ASSERT_TRUE(save_supplier(r.db(), supplier));
  type_city_and_orphan_price_row(r);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(r.h.click(entry_text(Screen::Suppliers)));
  ASSERT_TRUE(r.h.click("Edit supplier"));
  ASSERT_TRUE(r.h.type("sup_gstin", "27ABC"));
  ASSERT_FALSE(request_close(r.app()));
  r.h.settle();
  ASSERT_TRUE(r.h.click("Save all"));
  r.h.settle();
  ASSERT_TRUE(r.app().close_prompt_open);

  const std::string refusals[] = {
      "Customer " + long_name + " could not be saved: The product of the price row no longer exists.",
      "Supplier Deccan Steel could not be saved: GSTIN must be 15 characters if provided.",
  };
  const std::string names[] = {"  \u2022 Customer " + long_name, "  \u2022 Supplier Deccan Steel"};
  const ProbeItem* note = nullptr;
  std::vector<const ProbeItem*> shown;
  for (const ProbeItem& i : r.h.items()) {
    if (i.window.rfind("Unsaved edits##close", 0) != 0) continue;
    shown.push_back(&i);
    if (i.kind == "banner") note = &i;
  }
  ASSERT_NE(note, nullptr);
  for (const std::string& refusal : refusals)
    EXPECT_NE(note->label.find(refusal), std::string::npos) << note->label;
  EXPECT_EQ(note->tooltip, "") << "nothing of it only under the pointer";
  for (const std::string& name : names) EXPECT_TRUE(r.h.shows(name)) << name;
  for (const char* b : {"Save all", "Discard", "Keep editing"}) EXPECT_NE(r.h.find(b), nullptr) << b;
  // Whole: each of its texts and buttons in sight, inside the window.
  for (const ProbeItem* i : shown) {
    SCOPED_TRACE(i->label);
    EXPECT_TRUE(i->visible());
    EXPECT_EQ(i->clip_min.x, i->min.x);
    EXPECT_EQ(i->clip_min.y, i->min.y);
    EXPECT_EQ(i->clip_max.x, i->max.x);
    EXPECT_EQ(i->clip_max.y, i->max.y);
    EXPECT_GE(i->min.x, 0.0f);
    EXPECT_GE(i->min.y, 0.0f);
    EXPECT_LE(i->max.x, kSmallestWindow.x);
    EXPECT_LE(i->max.y, kSmallestWindow.y);
  }
}

// A bill made from an order while another bill is typed: the typed one is named by its own
// number, or as new while it has none, never by the number the made bill took; a session's
// end stores it under the next free number.
// A confirmed order of the seeded supplier, ready for "Convert to purchase bill".
[[nodiscard]] bool save_confirmed_order(Db& db) {
  PurchaseOrder po = PurchaseOrder::make();
  po.supplier_name = "Deccan Steel";
  po.supplier_id = 1;
  po.status = PurchaseOrderStatus::Confirmed;
  po.items[0].description = "Steel Rod";
  po.items[0].unit_price = 100;
  return static_cast<bool>(save_purchase_order(db, po));
}

TEST(FormEditsAtTheClose, AHeldConversionLeavesTheTypedBillItsOwnName) {
  struct Case {
    const char* name;
    bool stored_draft;        // a stored draft bill is open, else a new one
    const char* prompt_name;  // while the made bill holds its number
    const char* kept_as;      // the typed bill's number after a session's end
  };
  const Case cases[] = {
      {"new bill", false, "New purchase bill", "PUR-0002"},
      {"stored draft", true, "Purchase bill PUR-0001", "PUR-0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program r;
    seed_book(r.db());
    ASSERT_TRUE(save_confirmed_order(r.db()));
    if (c.stored_draft) {
      PurchaseBill bill = PurchaseBill::make();
      bill.supplier_name = "Deccan Steel";
      bill.supplier_id = 1;
      bill.items[0].description = "Angle";
      bill.items[0].unit_price = 50;
      ASSERT_TRUE(save_purchase_bill(r.db(), bill));
    }
    ASSERT_TRUE(r.h.click(entry_text(Screen::PurchaseBills)));
    if (c.stored_draft) {
      ASSERT_TRUE(r.h.click("Edit this purchase bill"));
      r.h.settle();
      ASSERT_TRUE(r.h.type("pur_qty_0", "5"));
    } else {
      ASSERT_TRUE(r.h.click("+ New purchase bill"));
      ASSERT_TRUE(r.h.choose("pur_sup", "Deccan Steel"));
      ASSERT_TRUE(r.h.choose("pur_prod_0", "Hex bolt"));
    }
    r.h.settle();
    ASSERT_TRUE(r.h.click(entry_text(Screen::PurchaseOrders)));
    ASSERT_TRUE(r.h.click("Edit this purchase order"));
    r.h.settle();
    ASSERT_TRUE(r.h.click("Convert to purchase bill"));
    r.h.settle();
    ASSERT_TRUE(r.h.click("Keep editing"));
    ASSERT_FALSE(request_close(r.app()));
    r.h.settle();
    EXPECT_TRUE(r.h.shows(std::string("  \u2022 ") + c.prompt_name));
    const std::string made = c.stored_draft ? "PUR-0002" : "PUR-0001";
    for (const ProbeItem& i : r.h.items())
      if (i.window.rfind("Unsaved edits##close", 0) == 0) {
        EXPECT_EQ(i.label.find(made), std::string::npos) << i.label;
      }
    testing::internal::CaptureStderr();
    close_on_signal(r.app());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto bills = list_purchase_bills(r.db(), "");
    ASSERT_TRUE(bills);
    ASSERT_EQ(bills->size(), 2u);
    bool kept = false;
    for (const auto& b : *bills) kept = kept || (b.bill_no == c.kept_as && b.id == (c.stored_draft ? 1 : 2));
    EXPECT_TRUE(kept) << "the typed bill as " << c.kept_as;
  }
}

// A step another screen asks for that would replace a form being typed: "Receive payment" or
// "Pay supplier" over a receipt being entered, a bill made from an order over a bill being
// entered. The form stays as typed and is shown; the notice's button takes the step.
TEST(FormEditsAtTheClose, AStepThatWouldReplaceATypedFormKeepsItAndOffersTheStep) {
  struct Step {
    const char* name;
    Screen screen;
    std::function<void(Harness&)> type_form;
    std::function<void(Harness&)> step;
    const char* notice;
    const char* button;
  };
  const Step steps[] = {
      {"receive payment over a receipt", Screen::Payments,
       [](Harness& h) {
         ASSERT_TRUE(h.click(entry_text(Screen::Payments)));
         ASSERT_TRUE(h.click("+ New entry"));
         ASSERT_TRUE(h.choose("pay_cust", "Patil Constructions"));
         ASSERT_TRUE(h.type("pay_amount", "500"));
       },
       [](Harness& h) {
         ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
         ASSERT_TRUE(h.click("Receive payment"));
       },
       "Your unsaved receipt is still open.", "Receive payment for INV-0001"},
      {"a bill made from an order over a bill", Screen::PurchaseBills,
       [](Harness& h) {
         ASSERT_TRUE(h.click(entry_text(Screen::PurchaseBills)));
         ASSERT_TRUE(h.click("+ New purchase bill"));
         ASSERT_TRUE(h.choose("pur_sup", "Deccan Steel"));
       },
       [](Harness& h) {
         ASSERT_TRUE(h.click(entry_text(Screen::PurchaseOrders)));
         ASSERT_TRUE(h.click("Edit this purchase order"));
         h.settle();
         ASSERT_TRUE(h.click("Convert to purchase bill"));
       },
       "Created PUR-0001 (draft). Your unsaved purchase bill is still open.", "Open PUR-0001"},
  };
  for (const Step& c : steps) {
    for (const bool take : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (take ? ", taken" : ", kept"));
      Program r;
      seed_book(r.db());
      Invoice inv = Invoice::make();
      inv.invoice_no = "INV-0001";
      inv.customer_name = "Patil Constructions";
      inv.customer_id = 1;
      inv.status = DocStatus::Finalized;
      inv.items[0].description = "Cement";
      inv.items[0].unit_price = 1000;
      ASSERT_TRUE(save_invoice(r.db(), inv));
      ASSERT_TRUE(save_confirmed_order(r.db()));

      c.type_form(r.h);
      r.h.settle();
      ASSERT_EQ(unsaved_forms(r.app()).size(), 1u);
      const std::string typed = unsaved_forms(r.app()).front().name;
      c.step(r.h);
      r.h.settle();
      EXPECT_EQ(r.app().screen, c.screen);
      EXPECT_TRUE(r.h.shows(c.notice));
      ASSERT_TRUE(r.h.click(take ? c.button : "Keep editing"));
      EXPECT_FALSE(r.h.shows(c.notice));
      EXPECT_EQ(r.app().screen, c.screen);
      if (take) {
        EXPECT_TRUE(unsaved_forms(r.app()).empty()) << "the step's own form, untouched";
      } else {
        ASSERT_EQ(unsaved_forms(r.app()).size(), 1u);
        EXPECT_EQ(unsaved_forms(r.app()).front().name, typed);
      }
    }
  }
}

}  // namespace
}  // namespace qv::test
