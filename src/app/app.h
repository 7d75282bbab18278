#pragma once
// The application state, owned by the frame loop for the life of the process: the one
// database connection, one state per screen, the current screen, the theme flag and the
// branding textures. Nothing here touches the window system, so tests drive it headless.
#include <memory>

#include "app/pending_screen.h"
#include "app/screen.h"
#include "db/sqlite.h"
#include "ui/kit/textures.h"
#include "ui/customers/customers.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/ui.h"
#include "ui/products/products.h"
#include "ui/suppliers/suppliers.h"

namespace qv {

// What the frame loop lends App::make: the texture store of the renderer (the ImGui context
// is the current one).
struct CreationContext {
  TextureStore& textures;
};

struct App {
  Db db;
  Screen screen = Screen::Dashboard;
  bool dark_mode = true;
  Texture app_icon;
  Texture wordmark_light;
  Texture wordmark_dark;

  // One state per screen, in Screen order.
  PendingScreen dashboard;
  InvoicesScreen invoices;
  PendingScreen quotations;
  PendingScreen challans;
  PendingScreen recurring;
  PendingScreen purchases;
  PendingScreen purchase_orders;
  PendingScreen notes;
  CustomersScreen customers;
  SuppliersScreen suppliers;
  ProductsScreen products;
  PendingScreen godowns;
  PendingScreen payments;
  PendingScreen expenses;
  PendingScreen cash_book;
  PendingScreen outstanding;
  PendingScreen reports;
  PendingScreen export_view;
  PendingScreen settings;

  // Applies the dark theme, opens the database (a failure ends the program: status 101),
  // uploads the icon and the light and dark wordmarks, builds every screen state in Screen
  // order (each loading its data) and starts on the Dashboard in the dark theme.
  [[nodiscard]] static App make(CreationContext& context);

  // One frame: the requests screens left for each other, the side panel, the top bar, the
  // refresh of the current screen when asked, and the central panel.
  void update(Ui& ui);
};

// The references App::update hands to central_panel each frame.
struct CentralPanelArgs {
  Db& db;
  Screen& screen;
  PendingScreen& dashboard;
  InvoicesScreen& invoices;
  PendingScreen& quotations;
  PendingScreen& challans;
  PendingScreen& recurring;
  PendingScreen& purchases;
  PendingScreen& purchase_orders;
  PendingScreen& notes;
  CustomersScreen& customers;
  SuppliersScreen& suppliers;
  ProductsScreen& products;
  PendingScreen& godowns;
  PendingScreen& payments;
  PendingScreen& expenses;
  PendingScreen& cash_book;
  PendingScreen& outstanding;
  PendingScreen& reports;
  PendingScreen& export_view;
  PendingScreen& settings;
};

[[nodiscard]] CentralPanelArgs central_panel_args(App& app);

// The central panel's body: the current screen's page, then whatever that screen asked of
// another one in this frame.
void central_panel(CentralPanelArgs& args, Ui& ui);

// "↻ Refresh": reloads the current screen's data, and only that screen's.
void reload_current_screen(App& app);

// The creator the frame loop calls once the window exists.
[[nodiscard]] std::unique_ptr<App> create_app(CreationContext& context);

}  // namespace qv
