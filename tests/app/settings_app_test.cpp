// The settings screen inside the whole application: "↻ Refresh" re-reads it, a visit shows the
// book's next document numbers in the numbering fields nobody typed in, a restored book
// rebuilds every screen's state at the start of the next frame, and the business details saved
// here are what the next invoice and its PDF say.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/backup.h"
#include "db/business_store.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/search_index_build.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/temp_env.h"
#include "ui/harness.h"
#include "ui/kit/textures.h"
#include "ui/outstanding/outstanding.h"

namespace qv::test {
namespace {
namespace fs = std::filesystem;

std::string entry_text(Screen s) { return nav_item_text(s); }

struct FrozenDay {
  FrozenDay() { set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0}); }
  ~FrozenDay() { set_fixed_now(std::nullopt); }
};

// The real App drawn frame by frame by the headless harness over the book in its home.
class SettingsInTheApp : public ::testing::Test {
 protected:
  static HarnessOptions whole_application() {
    HarnessOptions o;
    o.open_database = false;  // the application opens the book itself
    o.window = false;         // App::update lays out its own panels
    o.display = ImVec2(1280, 2000);
    return o;
  }

  SettingsInTheApp()
      : h(whole_application()),
        textures([this](const unsigned char*, int w, int hgt) -> Result<Texture> {
          return Texture{reinterpret_cast<ImTextureID>(next_texture++), w, hgt};
        },
                 [](const Texture&) {}) {}

  void start() {
    CreationContext context{textures};
    app = create_app(context);
    h.show([this](Ui& ui) {
      ui.textures = &textures;
      app->update(ui);
    });
    h.frame(2);
  }

  static void add_customer(Db& db, const std::string& name, const std::string& code, const std::string& state) {
    Party c;
    c.name = name;
    c.state_code = code;
    c.state_name = state;
    auto id = save_customer(db, c);
    ASSERT_TRUE(id) << id.error();
  }
  static void add_product(Db& db, const std::string& name, double price) {
    Product p = Product::make();
    p.name = name;
    p.unit_price = price;
    auto id = save_product(db, p);
    ASSERT_TRUE(id) << id.error();
  }
  static void add_invoice(Db& db, const std::string& customer) {
    Invoice inv = Invoice::make();
    inv.customer_name = customer;
    inv.items.front().description = "Service";
    inv.items.front().unit_price = 100;
    auto id = save_invoice(db, inv);
    ASSERT_TRUE(id) << id.error();
  }

  static void add_supplier(Db& db, const std::string& name) {
    Party p;
    p.name = name;
    p.state_code = "27";
    p.state_name = "Maharashtra";
    auto id = save_supplier(db, p);
    ASSERT_TRUE(id) << id.error();
  }

  // A document made and stored as a Draft on its own screen: "+ New …", the party, the product
  // on line 1, "Save draft", back to the list.
  void save_draft_on_screen(Screen screen, const char* new_button, const char* party_combo, const char* party,
                            const char* product_combo) {
    ASSERT_TRUE(h.click(entry_text(screen)));
    ASSERT_TRUE(h.click(new_button));
    h.settle();
    ASSERT_TRUE(h.choose(party_combo, party));
    ASSERT_TRUE(h.choose(product_combo, "Steel Rod"));
    ASSERT_TRUE(h.click("Save draft"));
    ASSERT_TRUE(h.click("Back"));
  }
  void save_bill() { save_draft_on_screen(Screen::PurchaseBills, "+ New purchase bill", "pur_sup", "Deccan Steel", "pur_prod_0"); }
  void save_quotation() { save_draft_on_screen(Screen::Quotations, "+ New quotation", "qt_cust", "Pune Retail", "qt_p_0"); }

  // The text a numbering field of the settings page shows.
  std::string field(const char* id) const {
    const ProbeItem* item = h.find_id(id);
    return item ? item->value : "<no " + std::string(id) + ">";
  }

  Harness h;
  std::uintptr_t next_texture = 100;
  TextureStore textures;
  std::unique_ptr<App> app;
};

TEST_F(SettingsInTheApp, RefreshReReadsTheProfileAndNavigationDoesNot) {
  start();
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  EXPECT_TRUE(h.shows("Business profile & settings"));
  EXPECT_EQ(app->settings.form.name, "My Business");
  ASSERT_TRUE(app->db.execute("UPDATE business SET name = 'Written Elsewhere' WHERE id = 1"));
  ASSERT_TRUE(h.click(entry_text(Screen::Dashboard)));
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  EXPECT_EQ(app->settings.form.name, "My Business");
  ASSERT_TRUE(h.click("\u21BB Refresh"));
  EXPECT_EQ(app->settings.form.name, "Written Elsewhere");
}

// Settings read at the start of the day; bills and quotations stored on their own screens move
// the book's counters. Showing Settings again puts them into the numbering fields and previews
// the user did not type in, keeps a typed number as typed, writes nothing, and leaves the
// untouched form out of the unsaved-edits check.
TEST_F(SettingsInTheApp, AVisitShowsTheBooksNextNumbersAndKeepsATypedOne) {
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_customer(*db, "Pune Retail", "27", "Maharashtra");
    add_supplier(*db, "Deccan Steel");
    add_product(*db, "Steel Rod", 250);
  }
  start();
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  EXPECT_EQ(field("biz_next_purchase_no"), "1");
  EXPECT_EQ(field("biz_next_quote_no"), "1");
  EXPECT_TRUE(h.shows("PUR-0001"));
  EXPECT_TRUE(h.shows("INV-0001"));

  // Untouched: every numbering field follows the book.
  save_bill();
  save_bill();
  save_quotation();
  if (HasFatalFailure()) return;
  auto stored = get_business(app->db);
  ASSERT_TRUE(stored) << stored.error();
  ASSERT_EQ(stored->next_purchase_no, 3);
  ASSERT_EQ(stored->next_quote_no, 2);
  {
    BookWatch book;
    const std::string before = book.state();
    ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
    h.settle();
    EXPECT_EQ(field("biz_next_purchase_no"), "3");
    EXPECT_EQ(field("biz_next_quote_no"), "2");
    EXPECT_EQ(field("biz_next_invoice_no"), "1");
    EXPECT_TRUE(h.shows("PUR-0003"));
    EXPECT_FALSE(h.shows("PUR-0001"));
    EXPECT_TRUE(h.shows("INV-0001"));
    EXPECT_EQ(book.state(), before) << "showing the numbers wrote to the book";
    EXPECT_TRUE(unsaved_forms(*app).empty()) << unsaved_forms(*app).front().name;
  }

  // A next invoice number typed and not saved stays as typed through the same round; the
  // fields nobody typed in still follow the book.
  ASSERT_TRUE(h.type("biz_next_invoice_no", "42"));
  h.settle();
  EXPECT_TRUE(h.shows("INV-0042"));
  save_bill();
  save_quotation();
  if (HasFatalFailure()) return;
  {
    BookWatch book;
    const std::string before = book.state();
    ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
    h.settle();
    EXPECT_EQ(field("biz_next_invoice_no"), "42");
    EXPECT_TRUE(h.shows("INV-0042"));
    EXPECT_EQ(field("biz_next_purchase_no"), "4");
    EXPECT_TRUE(h.shows("PUR-0004"));
    EXPECT_EQ(field("biz_next_quote_no"), "3");
    EXPECT_EQ(book.state(), before) << "showing the numbers wrote to the book";
    // The typed number is the one unsaved edit, as before.
    const auto unsaved = unsaved_forms(*app);
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_EQ(unsaved.front().name, "Settings");
    app->settings.form.next_invoice_no = 1;  // typed back to what the book holds
    EXPECT_TRUE(unsaved_forms(*app).empty());
    app->settings.form.next_invoice_no = 42;
  }
  ASSERT_TRUE(h.click("Save Settings"));
  EXPECT_TRUE(h.shows("Settings saved."));
  stored = get_business(app->db);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->next_invoice_no, 42);
  EXPECT_EQ(stored->next_purchase_no, 4);
  EXPECT_EQ(stored->next_quote_no, 3);
  EXPECT_TRUE(unsaved_forms(*app).empty());

  // "↻ Refresh" reads the whole profile again: the book's numbers once more.
  save_bill();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  ASSERT_TRUE(h.click("\u21BB Refresh"));
  EXPECT_EQ(field("biz_next_purchase_no"), "5");
  EXPECT_TRUE(h.shows("PUR-0005"));
  EXPECT_EQ(field("biz_next_invoice_no"), "42");
  EXPECT_TRUE(unsaved_forms(*app).empty());
}

// A bill stored while Settings stays shown (the close prompt's "Save all", with Settings itself
// refused) moves its purchase number from the next frame on; the typed name stays.
TEST_F(SettingsInTheApp, ABillStoredWhileSettingsStaysShownMovesItsNumber) {
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_supplier(*db, "Deccan Steel");
    add_product(*db, "Steel Rod", 250);
  }
  start();
  ASSERT_TRUE(h.click(entry_text(Screen::PurchaseBills)));
  ASSERT_TRUE(h.click("+ New purchase bill"));
  h.settle();
  ASSERT_TRUE(h.choose("pur_sup", "Deccan Steel"));
  ASSERT_TRUE(h.choose("pur_prod_0", "Steel Rod"));
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  ASSERT_TRUE(h.type("biz_name", "  "));
  h.settle();
  EXPECT_EQ(field("biz_next_purchase_no"), "1");
  ASSERT_EQ(unsaved_forms(*app).size(), 2u);
  ASSERT_FALSE(request_close(*app));
  h.settle();
  ASSERT_TRUE(h.click("Save all"));
  EXPECT_EQ(app->close_prompt_error, "Settings could not be saved: Business name is required.");
  ASSERT_TRUE(h.click("Keep editing"));
  h.settle();
  EXPECT_EQ(app->screen, Screen::Settings);
  EXPECT_EQ(field("biz_next_purchase_no"), "2");
  EXPECT_TRUE(h.shows("PUR-0002"));
  EXPECT_EQ(app->settings.form.name, "  ");
  const auto unsaved = unsaved_forms(*app);
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved.front().name, "Settings");
}

TEST_F(SettingsInTheApp, ARestoredBookShowsOnEveryScreenWithoutARefresh) {
  start();
  Db& db = app->db;
  add_customer(db, "Old Customer", "27", "Maharashtra");
  add_product(db, "Old Product", 10);
  add_invoice(db, "Old Customer");
  auto backup = backup_database(db);
  ASSERT_TRUE(backup) << backup.error();

  // Made after the backup, and read by every screen.
  add_customer(db, "Later Customer", "27", "Maharashtra");
  add_product(db, "Later Product", 20);
  add_invoice(db, "Later Customer");
  for (Screen s : {Screen::Customers, Screen::ProductsServices, Screen::SalesInvoices}) {
    ASSERT_TRUE(h.click(entry_text(s)));
    ASSERT_TRUE(h.click("\u21BB Refresh"));
  }
  EXPECT_TRUE(h.shows("Total invoices: 2"));
  // An open form of the old book: it must not survive the restore.
  ASSERT_TRUE(h.click("+ New Invoice"));
  h.frame(2);
  EXPECT_TRUE(h.shows("New Tax Invoice"));

  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  h.fakes().dialog_results.push_back(std::optional<fs::path>(*backup));
  ASSERT_TRUE(h.click("Restore from file…"));
  ASSERT_TRUE(h.click("Restore now"));
  h.frame();
  EXPECT_EQ(app->settings.error, "");
  EXPECT_TRUE(h.shows("Database restored. Every screen now shows the restored data."));
  EXPECT_FALSE(app->settings.book_restored);
  EXPECT_EQ(app->screen, Screen::Settings);
  const auto changes = app->book_changes();

  ASSERT_TRUE(h.click(entry_text(Screen::Customers)));
  EXPECT_TRUE(h.shows("Total customers: 1"));
  EXPECT_TRUE(h.shows("Old Customer"));
  EXPECT_FALSE(h.shows("Later Customer"));
  ASSERT_TRUE(h.click(entry_text(Screen::ProductsServices)));
  EXPECT_TRUE(h.shows("Total products: 1"));
  EXPECT_TRUE(h.shows("Old Product"));
  ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
  // The restored rows' order index is built beside the frames; the list waits for it.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       app->index_build && app->index_build->running() && std::chrono::steady_clock::now() < until;)
    h.frame();
  h.frame(2);
  EXPECT_TRUE(h.shows("Total invoices: 1"));
  EXPECT_FALSE(h.shows("New Tax Invoice"));
  EXPECT_EQ(db.query_int("SELECT COUNT(*) FROM customers").value_or(-1), 1);
  // The report reader, closed for the restore, reads the restored book: a report screen shows
  // its figures, not a read that never ends.
  ASSERT_TRUE(app->report_reader);
  EXPECT_TRUE(app->report_reader->is_open());
  ASSERT_TRUE(h.click(entry_text(Screen::PartyLedger)));
  EXPECT_FALSE(h.shows(kReadingBalances));
  EXPECT_TRUE(h.shows("No outstanding parties yet."));  // its one invoice is a Draft

  // The restored rows' search indexes and order indexes are made while the frames go on, not
  // inside the one that restored: the index build beside them writes them, on a connection of
  // its own, so none of its writes counts as a change of the book the screens show.
  // Bounded by time, not frames: under load the build's thread may take a while to be scheduled.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (app->upgrading() &&
         std::chrono::steady_clock::now() < until)
    h.frame();
  EXPECT_FALSE(app->preparing_search());
  EXPECT_EQ(app->book_changes(), changes);
  EXPECT_EQ(search_index_progress(db).value_or(0.0), 1.0);
  EXPECT_FALSE(date_index_missing(db).value_or(true));
}

// A restore that fails after it closed the book opens the previous one again, whose change count
// starts again at 0. A screen that read the book at some count re-reads it on its next visit
// all the same when the new connection's count reaches that number: the count of connections
// restores replaced stands above it. Before, the equal counts passed for "nothing changed".
TEST_F(SettingsInTheApp, AFailedRestoreThatOpensTheBookAgainLeavesNoScreenOnAnOldCount) {
  FrozenDay day;
  start();
  Db& db = app->db;
  add_customer(db, "First Customer", "27", "Maharashtra");
  auto backup = backup_database(db);
  ASSERT_TRUE(backup) << backup.error();
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(db.execute("UPDATE business SET name = ?1 WHERE id = 1", "Name " + std::to_string(i)));
  ASSERT_TRUE(h.click(entry_text(Screen::Customers)));
  EXPECT_TRUE(h.shows("Total customers: 1"));
  const std::int64_t seen = sqlite3_total_changes64(db.raw());

  // The safety copy's name is taken by another program between the check and the link, just
  // when the restore folds the book into its file: the restore fails and opens the book again.
  static fs::path taken;
  taken = backup->parent_path() / "quorvanest_before_restore_20250401_100000.db";
  sqlite3_trace_v2(
      db.raw(), SQLITE_TRACE_STMT,
      [](unsigned, void*, void*, void* sql) {
        if (std::string_view(static_cast<const char*>(sql)).find("journal_mode = DELETE") != std::string_view::npos)
          write_file(taken, "taken by another program");
        return 0;
      },
      nullptr);
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  h.fakes().dialog_results.push_back(std::optional<fs::path>(*backup));
  ASSERT_TRUE(h.click("Restore from file…"));
  ASSERT_TRUE(h.click("Restore now"));
  h.frame();
  EXPECT_TRUE(app->settings.error.starts_with("Could not save a safety copy of the current data: "))
      << app->settings.error;
  ASSERT_TRUE(db.is_open());
  ASSERT_LT(sqlite3_total_changes64(db.raw()), seen) << "the book was not opened again";

  // Written on the book opened again, up to the very count the customers screen read at.
  add_customer(db, "Later Customer", "27", "Maharashtra");
  while (sqlite3_total_changes64(db.raw()) < seen)
    ASSERT_TRUE(db.execute("UPDATE business SET name = 'Padding' WHERE id = 1"));
  ASSERT_EQ(sqlite3_total_changes64(db.raw()), seen);
  ASSERT_TRUE(h.click(entry_text(Screen::Customers)));
  EXPECT_TRUE(h.shows("Total customers: 2"));
  EXPECT_TRUE(h.shows("Later Customer"));
}

TEST_F(SettingsInTheApp, TheSavedSellerIsWhatTheNextInvoiceAndItsPdfSay) {
  FrozenDay day;
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    add_customer(*db, "Pune Retail", "27", "Maharashtra");
    add_product(*db, "Steel Rod", 250);
  }
  start();
  ASSERT_TRUE(h.click(entry_text(Screen::Settings)));
  ASSERT_TRUE(h.type("biz_name", "Kaveri Steels"));
  ASSERT_TRUE(h.type("biz_gstin", "29abcde1234f1z5"));
  ASSERT_TRUE(h.choose("biz_state", "29 - Karnataka"));
  ASSERT_TRUE(h.type("biz_bank_name", "Canara Bank"));
  ASSERT_TRUE(h.type("biz_bank_account", "0123456789012"));
  ASSERT_TRUE(h.type("biz_bank_ifsc", "CNRB0000123"));
  ASSERT_TRUE(h.click("Save Settings"));
  ASSERT_EQ(app->settings.error, "");
  EXPECT_TRUE(h.shows("Settings saved."));
  auto stored = get_business(app->db);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->gstin, "29ABCDE1234F1Z5");
  EXPECT_EQ(stored->state_code, "29");

  ASSERT_TRUE(h.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(h.click("+ New Invoice"));
  h.frame(2);
  ASSERT_TRUE(h.choose("inv_customer", "Pune Retail"));
  h.frame(2);
  EXPECT_TRUE(h.shows("Inter-state (IGST)"));
  ASSERT_TRUE(h.choose("prod_pick_0", "Steel Rod"));
  h.frame(2);
  ASSERT_TRUE(h.click("  Export PDF  "));
  h.frame(2);
  const std::string path = app->invoices.last_pdf_path;
  ASSERT_FALSE(path.empty()) << app->invoices.error;
  const std::string text = run_capture("pdftotext -layout '" + path + "' - 2>/dev/null");
  // The classic layout prints the seller's name in capitals.
  for (const char* expected : {"KAVERI STEELS", "29ABCDE1234F1Z5", "IGST", "Canara Bank", "0123456789012",
                               "CNRB0000123", "Pune Retail"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
  }
  EXPECT_EQ(text.find("CGST"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::test
