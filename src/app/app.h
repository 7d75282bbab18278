#pragma once
// The application state, owned by the frame loop for the life of the process: the one
// database connection, one state per screen, the current screen, the theme flag and the
// branding textures. Nothing here touches the window system, so tests drive it headless.
#include <memory>

#include "app/screen.h"
#include "db/sqlite.h"
#include "platform/file_lock.h"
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
// is the current one).
struct CreationContext {
  TextureStore& textures;
};

struct App {
  // The hold on the book for as long as the program runs; declared first, so it is let go
  // only after the connection has closed.
  FileLock book_lock;
  Db db;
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

  // Applies the dark theme, takes the book's lock and opens the database (a failure of
  // either, such as the book being open in another window, ends the program: status 101),
  // uploads the icon and the light and dark wordmarks, builds every screen state in Screen
  // order (each loading its data) and starts on the Dashboard in the dark theme.
  [[nodiscard]] static App make(CreationContext& context);

  // One frame: the requests screens left for each other, the side panel, the top bar, the
  // refresh of the current screen when asked, and the central panel.
  void update(Ui& ui);
};

// One row of the screen table: how start-up builds the screen's state, how the central panel
// draws its page (and then carries out what the screen asked of another one in that frame),
// and what "↻ Refresh" reloads. Adding a screen is its state in App plus one row.
struct ScreenRow {
  Screen screen;
  void (*make)(App& app);
  void (*draw)(App& app, Ui& ui);
  void (*reload)(App& app);
};

// The table, indexed by Screen (checked at compile time).
[[nodiscard]] const ScreenRow& screen_row(Screen screen);

// The central panel's body: the current screen's page, then whatever that screen asked of
// another one in this frame.
void central_panel(App& app, Ui& ui);

// "↻ Refresh": reloads the current screen's data, and only that screen's.
void reload_current_screen(App& app);

// The creator the frame loop calls once the window exists.
[[nodiscard]] std::unique_ptr<App> create_app(CreationContext& context);

}  // namespace qv
