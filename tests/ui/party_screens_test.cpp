// The Customers and Suppliers screens driven as a user would, over a real database: every
// case runs once per screen with that screen's own texts.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "ui/customers/customers.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"
#include "ui/suppliers/suppliers.h"

namespace qv::test {
namespace {

// A document that copied the party's details, as read back after the party is gone.
struct CopiedParty {
  // Empty once the party has been deleted, while the name and GSTIN copied onto the document
  // remain.
  OptionalId party_id;
  std::string name;
  std::string gstin;
};

// One entry per screen. Every TEST_P reads its texts, widget ids, table name and store functions
// from here, so a single test body covers both screens.
struct PartyCase {
  const char* screen;
  // The texts the screen must show.
  const char* add_button;
  const char* total;  // the count wording without search, number excluded
  const char* empty_list;
  const char* new_heading;
  const char* edit_heading;
  const char* blank_name;
  const char* saved;
  const char* edit_tip;
  const char* delete_tip;
  const char* deleted;
  const char* prices_heading;
  const char* set_button;
  const char* no_product;
  const char* price_saved;
  const char* amount_header;
  const char* remove_tip;
  const char* no_prices;
  // Widget ids.
  const char* prefix;
  const char* state_combo;
  const char* price_combo;
  // The screen, its stores and a document that names a party.
  const char* table;
  const char* list_scroll;  // the vertical scroll area around the list
  // Lists the stored parties matching a search text; parties() passes "" to get them all.
  Result<std::vector<Party>> (*stored)(Db&, std::string_view);
  Result<int64_t> (*store)(Db&, const Party&);
  Result<std::vector<PartyPrice>> (*stored_prices)(Db&, int64_t);
  Result<void> (*store_price)(Db&, int64_t, int64_t, double);
  // Saves a document that names the party with place code "27" and returns its id. On failure it
  // records a test failure and returns 0.
  Id (*write_document)(Db&, const Party&);
  CopiedParty (*read_document)(Db&, Id);
};

// Builds either screen and hands out its shared state and its show function.
class ScreenUnderTest {
 public:
  // The screen is chosen by comparing the case's screen text with "Customers"; any other text
  // builds the suppliers screen. Only the chosen optional is filled.
  ScreenUnderTest(const PartyCase& c, Db& db) : customers_(c.screen == std::string("Customers")) {
    if (customers_) customer_.emplace(db);
    else supplier_.emplace(db);
  }
  // The shared PartyScreen of whichever screen was built. The tests set its form and read its
  // error and status through this.
  PartyScreen& state() { return customers_ ? customer_->state : supplier_->state; }
  void show(Ui& ui, Db& db) {
    if (customers_) show_customers(*customer_, ui, db);
    else show_suppliers(*supplier_, ui, db);
  }
  // Re-reads both the party list and the special prices. The search test uses this to make rows
  // written behind the screen's back appear.
  void reload(Db& db) {
    if (customers_) {
      reload_customers(*customer_, db);
      reload_customer_prices(*customer_, db);
    } else {
      reload_suppliers(*supplier_, db);
      reload_supplier_prices(*supplier_, db);
    }
  }

 private:
  bool customers_;
  std::optional<CustomersScreen> customer_;
  std::optional<SuppliersScreen> supplier_;
};

// Aggregate initialisation is positional, so each entry's values must follow PartyCase's member
// order exactly.
const PartyCase kCases[] = {
    {"Customers", "+ Add Customer", "Total customers: ", "No customers found.", "New Customer", "Edit Customer",
     "Customer name is required.", "Customer saved.", "Edit customer", "Delete customer", "Customer deleted.",
     "Special prices", "Set price", "— Product —", "Special price saved.", "Price", "Remove special price",
     "No special prices — catalog rates apply.", "cust_", "cust_state", "cust_price_prod", "customers", "customer_list_scroll",
     list_customers, save_customer, list_customer_prices, set_customer_price,
     [](Db& db, const Party& p) {
       // Makes a draft invoice for the party with place code "27" and saves it. If the save fails,
       // the EXPECT records it and the id falls back to 0.
       Invoice inv = Invoice::make();
       inv.set_party(p, "27");
       auto id = save_invoice(db, inv);
       EXPECT_TRUE(id) << id.error();
       return id.value_or(0);
     },
     [](Db& db, Id id) {
       auto inv = get_invoice(db, id);
       EXPECT_TRUE(inv) << inv.error();
       // An unreadable invoice yields an empty CopiedParty, so the caller's checks fail instead of
       // reading through an error.
       return inv ? CopiedParty{inv->customer_id, inv->customer_name, inv->customer_gstin} : CopiedParty{};
     }},
    {"Suppliers", "+ Add Supplier", "Total suppliers: ", "No suppliers found.", "New Supplier", "Edit Supplier",
     "Supplier name is required.", "Supplier saved.", "Edit supplier", "Delete supplier", "Supplier deleted.",
     "Purchase costs", "Set cost", "— Product —", "Supplier cost saved.", "Cost", "Remove supplier cost",
     "No special costs — catalog rates apply.", "sup_", "sup_state", "sup_price_prod", "suppliers", "supplier_list_scroll",
     list_suppliers, save_supplier, list_supplier_prices, set_supplier_price,
     [](Db& db, const Party& p) {
       // The suppliers' counterpart: a draft purchase bill naming the party, saved, with 0 as the
       // id on failure.
       PurchaseBill bill = PurchaseBill::make();
       bill.set_party(p, "27");
       auto id = save_purchase_bill(db, bill);
       EXPECT_TRUE(id) << id.error();
       return id.value_or(0);
     },
     [](Db& db, Id id) {
       auto bill = get_purchase_bill(db, id);
       EXPECT_TRUE(bill) << bill.error();
       return bill ? CopiedParty{bill->supplier_id, bill->supplier_name, bill->supplier_gstin} : CopiedParty{};
     }},
};

// Lets gtest print a parameter by its screen name rather than as raw bytes.
void PrintTo(const PartyCase& c, std::ostream* os) { *os << c.screen; }

class PartyScreens : public ::testing::TestWithParam<PartyCase> {
 protected:
  const PartyCase& c() const { return GetParam(); }
  std::string id(const char* name) const { return std::string(c().prefix) + name; }
  // For example, total(3) on the customers case gives "Total customers: 3".
  std::string total(std::size_t n) const { return c().total + std::to_string(n); }

  // The screen as the application builds it at start-up, drawn every frame.
  ScreenUnderTest& start() {
    // Replaces any earlier screen. The show callback reaches screen_ through this on every frame,
    // so start() must come before state() or reload().
    screen_.emplace(c(), h.db());
    h.show([this](Ui& ui) { screen_->show(ui, h.db()); });
    return *screen_;
  }
  PartyScreen& state() { return screen_->state(); }

  // Stores a party with a fixed GSTIN whose state code is 27. A failed store is recorded and
  // yields id 0.
  Id stored_party(std::string name, std::string city = "Pune") {
    Party p;
    p.name = std::move(name);
    p.city = std::move(city);
    p.gstin = "27ABCDE1234F1Z5";
    auto saved = c().store(h.db(), p);
    EXPECT_TRUE(saved) << saved.error();
    return saved.value_or(0);
  }
  Id stored_product(std::string name, double rate) {
    Product p = Product::make();
    p.name = std::move(name);
    p.unit_price = rate;
    auto saved = save_product(h.db(), p);
    EXPECT_TRUE(saved) << saved.error();
    return saved.value_or(0);
  }
  std::vector<Party> parties() {
    auto all = c().stored(h.db(), "");
    EXPECT_TRUE(all) << all.error();
    return all.value_or(std::vector<Party>{});
  }
  std::vector<PartyPrice> prices(Id party) {
    auto all = c().stored_prices(h.db(), party);
    EXPECT_TRUE(all) << all.error();
    return all.value_or(std::vector<PartyPrice>{});
  }
  // The texts from `first` on, as many as asked for.
  std::vector<std::string> texts_from(const std::string& first, std::size_t count) const {
    auto all = h.texts();
    // Finds the first text equal to first. If no text matches, the result is empty.
    auto at = std::find(all.begin(), all.end(), first);
    if (at == all.end()) return {};
    // The end is capped at the last text: with 3 texts left from first and 8 asked for, 3 come
    // back.
    return {at, at + std::min<std::ptrdiff_t>(count, all.end() - at)};
  }
  // Counts every drawn item with the label; the long-list test uses it to count drawn rows.
  std::size_t count_of(std::string_view label) const { return h.find_all(label).size(); }

  Harness h;
  std::optional<ScreenUnderTest> screen_;
};

TEST_P(PartyScreens, EmptyTableShowsTheHeaderRowTheCountAndTheEmptyText) {
  start();
  EXPECT_TRUE(h.shows(c().screen));
  EXPECT_TRUE(h.shows(total(0)));
  EXPECT_TRUE(h.shows(c().empty_list));
  // The header row's eight column texts, in order, starting at the serial-number column.
  EXPECT_EQ(texts_from("S.No.", 8),
            (std::vector<std::string>{"S.No.", "Name", "GSTIN", "City", "State", "Phone", "Email", "Actions"}));
}

TEST_P(PartyScreens, ANewPartySavedThroughTheFormIsListedWithItsGstinNormalised) {
  start();
  ASSERT_TRUE(h.click(c().add_button));
  EXPECT_TRUE(h.shows(c().new_heading));
  EXPECT_FALSE(h.shows(c().prices_heading));  // an unsaved party has no prices section
  // Typed with surrounding spaces and in lower case. The stored name is trimmed, the GSTIN trimmed
  // and upper-cased, and the state code "07" is taken from the chosen state.
  ASSERT_TRUE(h.type(id("name"), "  Acme Traders  "));
  ASSERT_TRUE(h.type(id("gstin"), "  07abcde1234f1z5 "));
  ASSERT_TRUE(h.choose(c().state_combo, "07 - Delhi"));
  ASSERT_TRUE(h.type(id("phone"), "98765 43210"));
  ASSERT_TRUE(h.type(id("city"), "New Delhi"));
  ASSERT_TRUE(h.type(id("email"), "accounts@acme.in"));
  ASSERT_TRUE(h.click("Save"));

  EXPECT_FALSE(state().form_open);
  EXPECT_TRUE(h.shows(c().saved));
  EXPECT_TRUE(h.shows(total(1)));
  // The first row from its serial number on: every field as stored, "Delhi" as the state's name,
  // then the edit and delete tooltips.
  EXPECT_EQ(texts_from("1", 9),
            (std::vector<std::string>{"1", "Acme Traders", "07ABCDE1234F1Z5", "New Delhi", "Delhi", "98765 43210",
                                      "accounts@acme.in", c().edit_tip, c().delete_tip}));
  auto all = parties();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "Acme Traders");
  EXPECT_EQ(all[0].gstin, "07ABCDE1234F1Z5");
  EXPECT_EQ(all[0].state_code, "07");
  EXPECT_EQ(state().form.id, all[0].id);  // the id reached the form before it closed
  // Four seconds later the saved message is gone, so it lasts less than that.
  h.advance(4.0);
  EXPECT_FALSE(h.shows(c().saved));
}

TEST_P(PartyScreens, SavingChecksTheNameFirstThenTheGstinLengthThenItsState) {
  struct Case {
    const char* name;
    const char* gstin;
    const char* error;  // nullptr: saved
    const char* stored_gstin;
  } cases[] = {
      {"   ", "27ABC", "name", nullptr},  // the name is tested first
      {"", "", "name", nullptr},
      {"Acme", "27ABCDE1234F1Z", "GSTIN must be 15 characters if provided.", nullptr},
      {"Acme", "27ABCDE1234F1Z55", "GSTIN must be 15 characters if provided.", nullptr},
      // The store's refusal, on the form's error line: the form's state is 27 Maharashtra.
      {"Acme", "29ABCDE1234F1Z5", "GSTIN state code 29 does not match the state (27 Maharashtra).", nullptr},
      {"Acme", "", nullptr, ""},
      {"Acme", "    ", nullptr, ""},
      {"Acme", " 27abcde1234f1z5\t", nullptr, "27ABCDE1234F1Z5"},
  };
  // The screen starts once; each case then empties the table and sets the form directly, without
  // typing.
  start();
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("name \"") + k.name + "\", GSTIN \"" + k.gstin + "\"");
    // Emptied before each case so the stored count starts at zero.
    ASSERT_TRUE(h.db().execute(std::string("DELETE FROM ") + c().table));
    state().form = Party::make();
    state().form.name = k.name;
    state().form.gstin = k.gstin;
    state().form_open = true;
    // Cleared so an error left by the previous case cannot satisfy this one.
    state().clear_status();
    ASSERT_TRUE(h.click("Save"));
    auto stored = parties();
    if (k.error) {
      // The marker "name" stands for the screen's own blank-name text, which differs between the
      // two screens.
      const std::string want = std::string(k.error) == "name" ? c().blank_name : k.error;
      EXPECT_EQ(state().error, want);
      EXPECT_TRUE(h.shows(want));
      EXPECT_TRUE(state().form_open);
      EXPECT_EQ(state().form.gstin, k.gstin);  // left as typed
      EXPECT_TRUE(stored.empty());
    } else {
      EXPECT_EQ(state().error, "");
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored[0].gstin, k.stored_gstin);
      // An empty stored GSTIN is shown in the list as "—".
      EXPECT_TRUE(h.shows(*k.stored_gstin ? k.stored_gstin : "—"));
    }
  }
}

TEST_P(PartyScreens, AFailedSaveKeepsTheFormOpenWithTheNormalisedTextsAndTheDatabaseText) {
  // The temporary trigger aborts every insert. The save therefore fails in the database after the
  // form's texts have been normalised.
  ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ") + c().table +
                             " BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
  start();
  ASSERT_TRUE(h.click(c().add_button));
  ASSERT_TRUE(h.type(id("name"), " Acme "));
  ASSERT_TRUE(h.type(id("gstin"), "27abcde1234f1z5 "));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(state().form_open);
  EXPECT_TRUE(h.shows_containing("disk says no"));
  EXPECT_FALSE(h.shows(c().saved));
  // The form keeps the trimmed name and upper-cased GSTIN, and id stays 0 because no row was
  // inserted.
  EXPECT_EQ(state().form.name, "Acme");
  EXPECT_EQ(state().form.gstin, "27ABCDE1234F1Z5");
  EXPECT_EQ(state().form.id, 0);
  EXPECT_TRUE(parties().empty());
}

TEST_P(PartyScreens, SpecialPricesAreRefusedWithoutAProductReplacedPerProductAndRemoved) {
  const Id party = stored_party("Acme Traders");
  stored_product("Steel Rod", 120);
  stored_product("Angle Bar", 0);
  start();
  ASSERT_TRUE(h.click(c().edit_tip));
  EXPECT_TRUE(h.shows(c().edit_heading));
  EXPECT_TRUE(h.shows(c().prices_heading));
  EXPECT_TRUE(h.shows(c().no_prices));
  // The product combo starts on the no-product entry.
  const ProbeItem* combo = h.find_id(c().price_combo);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->value, c().no_product);

  ASSERT_TRUE(h.click(c().set_button));  // no product chosen
  // The refusal wording names the screen's own kind of party.
  const std::string refused = c().screen == std::string("Customers") ? "Customer and product required."
                                                                    : "Supplier and product required.";
  EXPECT_TRUE(h.shows(refused));
  EXPECT_TRUE(prices(party).empty());

  ASSERT_TRUE(h.type(id("price_amount"), "55"));
  ASSERT_TRUE(h.choose(c().price_combo, "Steel Rod"));  // proposes the catalogue rate over the typed amount
  EXPECT_DOUBLE_EQ(state().price_amount, 120);
  // The amount field shows the proposed rate formatted with the rupee sign and two decimals.
  EXPECT_EQ(h.find_id(id("price_amount"))->value, "₹ 120.00");
  ASSERT_TRUE(h.click(c().set_button));
  EXPECT_TRUE(h.shows(c().price_saved));
  EXPECT_TRUE(h.shows(refused));  // a saved price leaves the older error standing
  // The prices table after its header: product, amount header, then the row's product, amount and
  // remove tooltip.
  EXPECT_EQ(texts_from("Product", 5),
            (std::vector<std::string>{"Product", c().amount_header, "Steel Rod", "₹120.00", c().remove_tip}));

  // Setting a new amount for the same product replaces the earlier price instead of adding a
  // second one.
  ASSERT_TRUE(h.type(id("price_amount"), "95"));
  ASSERT_TRUE(h.click(c().set_button));
  auto after = prices(party);
  ASSERT_EQ(after.size(), 1u);  // one price per party and product
  EXPECT_DOUBLE_EQ(after[0].unit_price, 95);
  EXPECT_TRUE(h.shows("₹95.00"));
  EXPECT_FALSE(h.shows("₹120.00"));
  EXPECT_EQ(h.find_id(c().price_combo)->value, "Steel Rod");  // the row keeps its choice

  ASSERT_TRUE(h.type(id("price_amount"), "-5"));  // an amount below 0 cannot be typed
  EXPECT_DOUBLE_EQ(state().price_amount, 0);

  // Removing the only price brings back the no-prices text.
  ASSERT_TRUE(h.click(c().remove_tip));
  EXPECT_TRUE(prices(party).empty());
  EXPECT_TRUE(h.shows(c().no_prices));
}

TEST_P(PartyScreens, EditAndDeleteFromTheList) {
  stored_party("Acme Traders", "Pune");
  const Id second = stored_party("Bharat Steel", "Nagpur");
  const Id product = stored_product("Steel Rod", 120);
  ASSERT_TRUE(c().store_price(h.db(), second, product, 99));
  start();
  EXPECT_TRUE(h.shows(total(2)));

  // The second Edit button in the list. The name check below shows it belongs to Bharat Steel.
  ASSERT_TRUE(h.click_nth(c().edit_tip, 1));
  ASSERT_TRUE(state().form_open);
  EXPECT_EQ(state().form.name, "Bharat Steel");
  EXPECT_TRUE(h.shows("₹99.00"));  // its prices came with it
  ASSERT_TRUE(h.type(id("city"), "Nashik"));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows("Nashik"));
  EXPECT_FALSE(h.shows("Nagpur"));
  EXPECT_TRUE(h.shows(total(2)));

  // A document naming the edited party is written first, so the delete can be shown to keep the
  // document's copied fields while dropping its link.
  const Id document = c().write_document(h.db(), state().form);
  ASSERT_TRUE(h.click_nth(c().delete_tip, 1));
  EXPECT_TRUE(h.shows(c().deleted));
  EXPECT_TRUE(h.shows(total(1)));
  EXPECT_FALSE(h.shows("Bharat Steel"));
  EXPECT_TRUE(prices(second).empty());  // its prices went with it
  CopiedParty copied = c().read_document(h.db(), document);
  // After the delete, the link is empty, but the name and GSTIN remain on the document.
  EXPECT_FALSE(copied.party_id.has_value());
  EXPECT_EQ(copied.name, "Bharat Steel");
  EXPECT_EQ(copied.gstin, "27ABCDE1234F1Z5");
}

// A party that a counted document names is kept: its balance would belong to nobody.
TEST_P(PartyScreens, APartyThatAFinalizedDocumentNamesStaysAndTheErrorLineSaysWhy) {
  const Id party = stored_party("Acme Traders");
  auto stored = c().stored(h.db(), "");
  ASSERT_TRUE(stored && stored->size() == 1u);
  c().write_document(h.db(), stored->front());
  // Both tables are marked finalized in one batch, so the same statement serves either screen.
  ASSERT_TRUE(h.db().exec_batch("UPDATE invoices SET status = 'Finalized'; UPDATE purchase_bills SET status = 'Finalized';"));
  start();
  // The delete button of the only row.
  ASSERT_TRUE(h.click_nth(c().delete_tip, 0));
  const bool customers = c().screen == std::string("Customers");
  EXPECT_TRUE(h.shows(customers ? "Acme Traders stays: 1 finalized invoice names this customer."
                                : "Acme Traders stays: 1 finalized purchase bill names this supplier."));
  EXPECT_FALSE(h.shows(c().deleted));
  ASSERT_EQ(parties().size(), 1u);
  EXPECT_EQ(parties().front().id, party);
  EXPECT_TRUE(h.shows(total(1)));
}

TEST_P(PartyScreens, AFailedReadOrDeleteFromTheListShowsTheDatabaseTextAndKeepsTheList) {
  stored_party("Acme Traders");
  const Id gone = stored_party("Bharat Steel");
  start();
  // The row is deleted after the screen read the list, so the list still shows it.
  ASSERT_TRUE(h.db().execute(std::string("DELETE FROM ") + c().table + " WHERE id = ?1", gone));
  ASSERT_TRUE(h.click_nth(c().edit_tip, 1));  // the row is still listed, the party is not stored
  EXPECT_FALSE(state().form_open);
  EXPECT_TRUE(h.shows("Query returned no rows"));

  ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER keep BEFORE DELETE ON ") + c().table +
                             " BEGIN SELECT RAISE(ABORT, 'kept by the books'); END"));
  ASSERT_TRUE(h.click_nth(c().delete_tip, 0));
  EXPECT_TRUE(h.shows_containing("kept by the books"));
  EXPECT_FALSE(h.shows(c().deleted));
  EXPECT_EQ(parties().size(), 1u);
  EXPECT_TRUE(h.shows(total(2)));  // the list is not re-read after a failure
}

TEST_P(PartyScreens, TheSearchReQueriesOnChangeAndTheListIsNotReadPerFrame) {
  stored_party("Acme Traders", "Pune");
  stored_party("Bharat", "Nagpur");
  start();
  // "nag" matches Bharat's city, Nagpur, and nothing of Acme's.
  ASSERT_TRUE(h.type(id("search"), "nag"));
  EXPECT_TRUE(h.shows("Search results: 1"));
  EXPECT_TRUE(h.shows("Bharat"));
  EXPECT_FALSE(h.shows("Acme Traders"));

  // Spaces alone count as no search for the wording, but reach the query as typed.
  ASSERT_TRUE(h.type(id("search"), " "));
  // " " matches "Acme Traders", which contains a space, but not Bharat or Nagpur. The count line
  // still uses the no-search wording.
  EXPECT_TRUE(h.shows(total(1)));
  EXPECT_TRUE(h.shows("Acme Traders"));
  EXPECT_FALSE(h.shows("Bharat"));

  // Clearing the search brings both parties back.
  ASSERT_TRUE(h.click("Clear"));
  EXPECT_TRUE(h.shows(total(2)));

  // A party written behind the screen's back shows only after a reload.
  stored_party("Chetan Agencies");
  // Five more frames without a reload still show two, so the list is not read again per frame.
  h.frame(5);
  EXPECT_TRUE(h.shows(total(2)));
  screen_->reload(h.db());
  h.frame();
  EXPECT_TRUE(h.shows(total(3)));
}

TEST_P(PartyScreens, CancelReturnsToTheListWithTheStatusLinesCleared) {
  start();
  ASSERT_TRUE(h.click(c().add_button));
  ASSERT_TRUE(h.click("Save"));
  EXPECT_TRUE(h.shows(c().blank_name));
  ASSERT_TRUE(h.type(id("name"), "Half typed"));
  ASSERT_TRUE(h.click("Cancel"));
  EXPECT_FALSE(state().form_open);
  EXPECT_FALSE(h.shows(c().blank_name));
  EXPECT_EQ(state().form.name, "Half typed");  // kept until the form is next replaced
  EXPECT_TRUE(parties().empty());
  ASSERT_TRUE(h.click(c().add_button));
  // A new add replaces the form with a blank one, dropping the half-typed name.
  EXPECT_EQ(h.find_id(id("name"))->value, "");
}

TEST_P(PartyScreens, SaveIsTheAccentButtonInTheLightTheme) {
  start();
  ASSERT_TRUE(h.click(c().add_button));
  h.set_dark(false);
  h.frame();
  const ProbeItem* save = h.find("Save");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->fill, kAccent);
  EXPECT_EQ(save->text_color, kWhite);
  // The Save button must also be at least 100 pixels wide.
  EXPECT_GE(save->max.x - save->min.x, 100.0f);
}

TEST_P(PartyScreens, ALongListDrawsOnlyTheRowsInView) {
  {
    // The 3000 parties are stored inside one transaction and committed together.
    auto txn = Txn::begin(h.db());
    ASSERT_TRUE(txn);
    for (int i = 0; i < 3000; ++i) stored_party("Party " + std::to_string(100000 + i));
    ASSERT_TRUE(txn->commit());
  }
  start();
  h.frame();
  EXPECT_TRUE(h.shows(total(3000)));
  EXPECT_TRUE(h.shows("Party 100000"));
  // Between 6 and 39 Edit buttons are drawn out of 3000 rows, so only the rows in view are drawn.
  EXPECT_LT(count_of(c().edit_tip), 40u);
  EXPECT_GT(count_of(c().edit_tip), 5u);

  // The skipped rows still take their room: scrolled to the end, the last one is drawn.
  ImGuiWindow* list = nullptr;
  // Searches ImGui's windows for the first one whose name contains the list's scroll-area id.
  for (ImGuiWindow* w : GImGui->Windows) {
    // The first match; the grid's own area inside it carries the name in its path too.
    if (!list && std::string_view(w->Name).find(c().list_scroll) != std::string_view::npos) list = w;
  }
  ASSERT_NE(list, nullptr);
  // A scroll position far past any content, which moves the list to its end.
  ImGui::SetScrollY(list, 1e9f);
  h.settle();
  // The last row's serial number and name are drawn after scrolling.
  EXPECT_TRUE(h.shows("3000"));
  EXPECT_TRUE(h.shows("Party 102999"));
  const ProbeItem* first = h.find("Party 100000");  // the clipper measures its row height on it
  EXPECT_TRUE(first == nullptr || !first->visible());
  EXPECT_LT(count_of(c().edit_tip), 40u);
}

// Each test is instantiated once per case and named after the screen, so failures read as
// Customers or Suppliers.
INSTANTIATE_TEST_SUITE_P(Both, PartyScreens, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PartyCase>& info) { return std::string(info.param.screen); });

}  // namespace
}  // namespace qv::test
