#pragma once
// The application state, owned by the frame loop for the life of the process: the one
// database connection, one state per screen, the current screen, the theme flag and the
// branding textures. Nothing here touches the window system, so tests drive it headless.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/screen.h"
#include "db/index_build.h"
#include "db/report_reader.h"
#include "db/search_index_build.h"
#include "db/sqlite.h"
#include "platform/file_lock.h"
#include "ui/kit/navigation.h"
#include "ui/kit/textures.h"
#include "ui/cash_book/cash_book.h"
#include "ui/challans/challans.h"
#include "ui/customers/customers.h"
#include "ui/dashboard/dashboard.h"
#include "ui/export/export_screen.h"
#include "ui/expenses/expenses.h"
#include "ui/godowns/godowns.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/notes/notes_screen.h"
#include "ui/kit/ui.h"
#include "ui/outstanding/outstanding.h"
#include "ui/payments/payments.h"
#include "ui/products/products.h"
#include "ui/purchase_orders/purchase_orders_screen.h"
#include "ui/purchases/purchases_screen.h"
#include "ui/quotations/quotations.h"
#include "ui/recurring/recurring_screen.h"
#include "ui/reports/reports.h"
#include "ui/settings/settings_screen.h"
#include "ui/suppliers/suppliers.h"

namespace qv {

// What the frame loop lends App::make: the texture store of the renderer (the ImGui context
// is the current one), and how another thread wakes the loop asleep until input.
struct CreationContext {
  TextureStore& textures;
  std::function<void()> wake = {};
};

struct App {
  // The hold on the book for as long as the program runs; declared first, so it is let go
  // only after the connection has closed.
  FileLock book_lock;
  Db db;
  // The reports' reads off the drawing thread, on a read-only connection of its own; declared
  // after the connection and before the screens that ask it, so it closes first.
  std::unique_ptr<ReportReader> report_reader;
  Screen screen = Screen::Dashboard;
  bool dark_mode = true;
  Texture app_icon;
  Texture wordmark_light;
  Texture wordmark_dark;

  // One state per screen, in Screen order; each has its row in the screen table (app.cpp).
  DashboardScreen dashboard;
  InvoicesScreen invoices;
  QuotationsScreen quotations;
  ChallansScreen challans;
  RecurringScreen recurring;
  PurchasesScreen purchases;
  PurchaseOrdersScreen purchase_orders;
  NotesScreen notes;
  CustomersScreen customers;
  SuppliersScreen suppliers;
  ProductsScreen products;
  GodownsScreen godowns;
  PaymentsScreen payments;
  ExpensesScreen expenses;
  CashBookScreen cash_book;
  OutstandingScreen outstanding;
  ReportsScreen reports;
  ExportScreen export_view;
  SettingsScreen settings;

  // A screen's state is made the first time it is shown; until then its member above is an
  // empty default that has read nothing.
  std::array<bool, kScreenCount> made{};
  // The book's change count when each made screen last read what it shows.
  std::array<std::int64_t, kScreenCount> read_at{};
  // The screen the central panel was last switched to (by the sidebar or a request).
  Screen shown = Screen::Dashboard;

  // While an older book's search indexes are still filling: how far, 0..1. The index build
  // fills them after the order indexes, on its own thread; until it ends the lists find their
  // rows by walking tables.
  std::optional<double> search_fill;
  // The order indexes of an older or restored book (the dashboard's date order and every
  // list's), then its search indexes' fill, built off the drawing thread on a connection of
  // its own, so none of their writes is a change of this one's. A list waits for its own order
  // index meanwhile.
  std::unique_ptr<IndexBuild> index_build;
  // Whether the Dashboard's list waits for its date order: from the start until
  // start_book_upgrade finds none to build, or until that index is built (or the build ends).
  bool date_order_pending = true;

  // The window's close while forms hold unsaved edits: the prompt is shown until the user
  // chooses; `close_confirmed` tells the frame loop to end.
  bool close_prompt_open = false;
  std::string close_prompt_error;  // the forms "Save all" could not store, each with its reason
  bool close_confirmed = false;
  // A step that would have replaced a form's unsaved edits (an invoice made by a conversion or
  // a recurring run, the dashboard's "+ New Invoice" or a recent invoice over the invoice
  // editor; a bill made from an order over the bill editor; "Receive payment" or "Pay supplier"
  // over a receipt or payment being entered): the edits stay open, the notice says why, and its
  // button carries the step out on request.
  std::optional<Navigation> held_navigation;
  std::string held_notice;
  std::string held_button;
  // A paste whose owner did not answer, or whose text was too large, on the page's error line
  // (`text`): shown while that screen stays and its own error line stays as it was when the
  // paste failed (`over`); the next paste ends it.
  struct PasteNotice {
    Screen screen;
    std::string over;
    std::string_view text;
  };
  std::optional<PasteNotice> paste_notice;

  // Applies the dark theme, takes the book's lock and opens the database (a failure of
  // either, such as the book being open in another window, ends the program: status 101)
  // leaving an older book's search indexes to fill off the frame, uploads the icon and the
  // light and dark wordmarks, makes the Dashboard's state (the only one shown at start), then
  // starts the book's upgrade off the frame (start_book_upgrade) and starts on the Dashboard in
  // the dark theme.
  [[nodiscard]] static App make(CreationContext& context);

  // One frame: the side panel, the top bar, the refresh of the current screen when asked, the
  // central panel, and the search index fill's progress line while it runs.
  void update(Ui& ui);

  // The rows written to the book by this connection since it was opened (the index build's
  // are another connection's), above the count of connections restores put in the Db's place,
  // so a count never repeats across connections: a screen whose read is older than this shows
  // the book as it was.
  [[nodiscard]] std::int64_t book_changes() const;
  // Whether frames must keep coming without input: the search index fill is running.
  [[nodiscard]] bool preparing_search() const { return search_fill.has_value(); }
  // Whether the book's upgrade goes on: the fill, or the index build beside the frames.
  [[nodiscard]] bool upgrading() const { return preparing_search() || (index_build && index_build->running()); }
};

// One row of the screen table, everything a screen is to the shell: its sidebar label and
// icon (with the group caption above it), the top bar's section and description, how start-up
// builds its state, how the central panel draws its page (returning what the screen wants
// shown next) and what "↻ Refresh" reloads. Adding a screen is its state in App plus one row.
struct ScreenRow {
  Screen screen;
  std::string_view label;        // the sidebar's "Sales invoices"
  std::string_view section;      // the breadcrumb's section ("Overview" for the Dashboard)
  std::string_view description;  // the line under the breadcrumb
  std::string_view caption;      // the sidebar group caption above the entry; empty = none
  std::string_view icon;         // a Font Awesome 4.7 character (Settings: the text font's gear)
  // The document its editor holds, as the close prompt names it ("invoice"); empty = no
  // editor. Every screen that names one has its row in the editors' table (checked at compile
  // time), so the close prompt and the signal save never leave a kind out.
  std::string_view document;
  void (*make)(App& app);
  Navigation (*draw)(App& app, Ui& ui);
  void (*reload)(App& app);
};

// The table, in Screen order (checked at compile time).
[[nodiscard]] const std::array<ScreenRow, kScreenCount>& screen_table();
[[nodiscard]] const ScreenRow& screen_row(Screen screen);

// The central panel's body: the current screen's page, then what that screen asked for in
// this frame, carried out by go_to.
void central_panel(App& app, Ui& ui);

// Carries out what a screen asked for: the other screen's state is prepared and it becomes the
// current screen from the next frame on. The one place where a screen leads to another.
void go_to(App& app, const Navigation& next);

// Makes `screen` the current one: its state is made on its first visit; a made one re-reads its
// lists and masters when the book has changed since it last read them (an open form is kept).
void show_screen(App& app, Screen screen);

// What the openers the screens started have answered since the last frame, taken into each
// one's status lines whichever screen is shown: the document editors' PDFs and prints, and the
// export screen's "Open folder".
void follow_opener_answers(App& app);

// The page's error line after a paste whose owner did not answer.
inline constexpr std::string_view kPasteUnanswered =
    "Nothing was pasted: the program that holds the clipboard did not answer.";
// The page's error line after a paste of a text longer than kPasteLimit.
inline constexpr std::string_view kPasteTooLarge =
    "Nothing was pasted: the clipboard's text is too large to paste (over 1 MiB).";
// The page's error line after a paste that could not reach the clipboard at all.
inline constexpr std::string_view kPasteUnreadable =
    "Nothing was pasted: the clipboard could not be read. Try the paste again.";

// The text shown while the search index fill runs: "Preparing the book for fast search… 42 %".
[[nodiscard]] std::string search_fill_text(double progress);

// Takes the fill's progress from the index build that runs it; once the build has ended
// (filled, stopped or failed: the lists keep walking their tables, the next start goes on) the
// fill is no longer shown.
void follow_search_fill(App& app);

// Starts making what the book in app.db still lacks, off the frame: its order indexes, then its
// search indexes' fill (IndexBuild). At start and after a restore.
void start_book_upgrade(App& app);
// Once the date order is built (or the build has ended): the Dashboard, which waited for it,
// reads its list. The build is let go once it has ended.
void finish_date_order(App& app);

// "↻ Refresh": reloads the current screen's data, and only that screen's (making it first when
// it has not been made).
void reload_current_screen(App& app);

// One form whose typed work is not stored: its screen and its name in the close prompt
// ("Invoice INV-0004", "new quotation", "customer Patil Constructions", "Settings"). The
// document editors count, and so does every other form that holds typed work until its own
// Save: the customer and supplier forms with their price rows, the product and category forms,
// the warehouse form, a stock transfer and a stock count being entered, a receipt or payment,
// an expense, and Settings.
struct UnsavedForm {
  Screen screen;
  std::string name;
};
// Every form with unsaved edits: the editors, then the other forms, each in Screen order.
[[nodiscard]] std::vector<UnsavedForm> unsaved_forms(const App& app);

// The window's close button: true when nothing would be lost (the program may end now); else
// the prompt opens, naming the forms, and the frame loop keeps running.
[[nodiscard]] bool request_close(App& app);

// The close prompt's three choices. "Save all" stores every form with unsaved edits as its own
// Save button does (an editor's form as it stands, a new one as a Draft) and ends the program,
// or, when any is refused, keeps the prompt naming each refused one with its reason; "Discard"
// ends it; "Keep editing" closes the prompt.
enum class CloseChoice { SaveAll, Discard, KeepEditing };
void choose_on_close(App& app, CloseChoice choice);

// A session's end (SIGTERM, SIGHUP, SIGINT, or the window destroyed by another program) where
// nobody can be asked: every new document and every stored Draft with unsaved edits is kept as
// a Draft when it can be saved; a document past its draft (finalized, sent, cancelled…) and a
// recurring template are never written. A master
// (customer, supplier, product, category, warehouse) is stored as its own Save stores it when
// its rules accept it. Settings and the entries that move money or stock are never written by
// a signal, since nobody confirmed them. Each form whose typed work is not kept is named on
// standard error, with why.
void close_on_signal(App& app);

// The creator the frame loop calls once the window exists.
[[nodiscard]] std::unique_ptr<App> create_app(CreationContext& context);

}  // namespace qv
