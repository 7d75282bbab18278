#include "app/app.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "app/branding.h"
#include "app/fatal.h"
#include "app/shell.h"
#include "app/theme.h"
#include "db/database.h"
#include "ui/kit/layout.h"

namespace qv {
namespace {

constexpr float kSidePanelWidth = 224.0f;
constexpr float kTopPanelHeight = 68.0f;

enum class Outline { None, Right, Bottom };

// One of the three fixed panels: an undecorated ImGui window at a fixed place, with its own
// fill, inner margin and a 1-point separator line on the edge that meets the next panel.
struct Panel {
  const char* id;
  ImVec2 pos, size, margin;
  Color32 fill;
  Outline outline = Outline::None;
};

void begin_panel(const Panel& p) {
  ImGui::SetNextWindowPos(p.pos, ImGuiCond_Always);
  ImGui::SetNextWindowSize(p.size, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, p.margin);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, to_vec4(p.fill));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                     ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav;
  ImGui::Begin(p.id, nullptr, flags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  if (p.outline != Outline::None) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 max(p.pos.x + p.size.x, p.pos.y + p.size.y);
    dl->PushClipRect(p.pos, max, false);
    const ImU32 line = ImGui::GetColorU32(ImGuiCol_Separator);
    // A filled one-point strip rather than a line, which anti-aliasing would spread over two
    // pixel columns at half strength.
    if (p.outline == Outline::Right)
      dl->AddRectFilled(ImVec2(max.x - 1.0f, p.pos.y), max, line);
    else
      dl->AddRectFilled(ImVec2(p.pos.x, max.y - 1.0f), max, line);
    dl->PopClipRect();
  }
}

void end_panel() { ImGui::End(); }

// The page of a screen that fills the central panel inside its own always-scrolling area.
template <class Body>
void page_scroll(Ui& ui, const char* id, Body&& body) {
  begin_vscroll(ui, id, 0, true);
  body();
  end_vscroll(ui);
}

}  // namespace

App App::make(CreationContext& context) {
  App app;
  // The theme comes first: every start looks the same, dark, whatever was used last time.
  apply_theme(ImGui::GetStyle(), true);

  auto db = open_database();
  if (!db) fail_database_open(db.error());
  app.db = std::move(*db);

  app.app_icon = app_icon_texture(context.textures);
  app.wordmark_light = wordmark_texture(context.textures, false);
  app.wordmark_dark = wordmark_texture(context.textures, true);

  // Every screen state in Screen order, each loading its data at once. A screen whose first
  // load fails keeps the error for its own page; start-up goes on.
  app.dashboard = make_pending_screen(Screen::Dashboard);
  app.invoices = InvoicesScreen::make(app.db);
  app.quotations = make_pending_screen(Screen::Quotations);
  app.challans = make_pending_screen(Screen::DeliveryChallans);
  app.recurring = make_pending_screen(Screen::Recurring);
  app.purchases = make_pending_screen(Screen::PurchaseBills);
  app.purchase_orders = make_pending_screen(Screen::PurchaseOrders);
  app.notes = make_pending_screen(Screen::CreditDebitNotes);
  app.customers = CustomersScreen(app.db);
  app.suppliers = SuppliersScreen(app.db);
  app.products = ProductsScreen(app.db);
  app.godowns = make_pending_screen(Screen::Godowns);
  app.payments = make_pending_screen(Screen::Payments);
  app.expenses = make_pending_screen(Screen::Expenses);
  app.cash_book = make_pending_screen(Screen::CashBank);
  app.outstanding = make_pending_screen(Screen::PartyLedger);
  app.reports = make_pending_screen(Screen::Reports);
  app.export_view = make_pending_screen(Screen::Export);
  app.settings = make_pending_screen(Screen::Settings);

  app.screen = Screen::Dashboard;
  app.dark_mode = true;
  return app;
}

std::unique_ptr<App> create_app(CreationContext& context) { return std::make_unique<App>(App::make(context)); }

void App::update(Ui& ui) {
  ui.dark = dark_mode;

  // Requests a screen left for another one in the previous frame are taken here, before
  // anything is drawn, in a fixed order (the last one that changes `screen` decides): a
  // purchase order converted to a bill, a quotation or a challan converted to an invoice, a
  // recurring run that made exactly one invoice. Each joins with the screens that set it.

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 origin = vp->WorkPos;
  const ImVec2 full = vp->WorkSize;

  begin_panel({"nav", origin, ImVec2(kSidePanelWidth, full.y), ImVec2(14.0f, 16.0f), side_panel_fill(dark_mode),
               Outline::Right});
  SidebarInputs inputs{screen, dark_mode, app_icon, wordmark_light, wordmark_dark};
  sidebar(ui, inputs);
  end_panel();
  ui.dark = dark_mode;

  bool refresh_requested = false;
  const float rest_x = origin.x + kSidePanelWidth;
  const float rest_w = std::max(0.0f, full.x - kSidePanelWidth);
  begin_panel({"top_bar", ImVec2(rest_x, origin.y), ImVec2(rest_w, kTopPanelHeight), ImVec2(20.0f, 10.0f),
               top_panel_fill(dark_mode), Outline::Bottom});
  top_bar(ui, screen, dark_mode, refresh_requested);
  end_panel();

  if (refresh_requested) reload_current_screen(*this);

  begin_panel({"Central", ImVec2(rest_x, origin.y + kTopPanelHeight),
               ImVec2(rest_w, std::max(0.0f, full.y - kTopPanelHeight)), ImVec2(20.0f, 16.0f),
               central_panel_fill(dark_mode)});
  CentralPanelArgs args = central_panel_args(*this);
  central_panel(args, ui);
  end_panel();
}

CentralPanelArgs central_panel_args(App& app) {
  return CentralPanelArgs{
      app.db,        app.screen,    app.dashboard, app.invoices,        app.quotations,
      app.challans,  app.recurring, app.purchases, app.purchase_orders, app.notes,
      app.customers, app.suppliers, app.products,  app.godowns,         app.payments,
      app.expenses,  app.cash_book, app.outstanding, app.reports,       app.export_view,
      app.settings,
  };
}

void central_panel(CentralPanelArgs& a, Ui& ui) {
  switch (a.screen) {
    case Screen::Dashboard:
      page_scroll(ui, "dashboard_page_scroll", [&] { show_pending_screen(a.dashboard, ui); });
      break;
    case Screen::SalesInvoices: show_invoices(a.invoices, ui, a.db); break;
    case Screen::Quotations: show_pending_screen(a.quotations, ui); break;
    case Screen::DeliveryChallans: show_pending_screen(a.challans, ui); break;
    case Screen::Recurring: show_pending_screen(a.recurring, ui); break;
    case Screen::PurchaseBills: show_pending_screen(a.purchases, ui); break;
    case Screen::PurchaseOrders: show_pending_screen(a.purchase_orders, ui); break;
    case Screen::CreditDebitNotes: show_pending_screen(a.notes, ui); break;
    case Screen::Customers: show_customers(a.customers, ui, a.db); break;
    case Screen::Suppliers: show_suppliers(a.suppliers, ui, a.db); break;
    case Screen::ProductsServices: show_products(a.products, ui, a.db); break;
    case Screen::Godowns: show_pending_screen(a.godowns, ui); break;
    case Screen::Payments: show_pending_screen(a.payments, ui); break;
    case Screen::Expenses: show_pending_screen(a.expenses, ui); break;
    case Screen::CashBank: show_pending_screen(a.cash_book, ui); break;
    case Screen::PartyLedger: show_pending_screen(a.outstanding, ui); break;
    case Screen::Reports:
      page_scroll(ui, "reports_page_scroll", [&] { show_pending_screen(a.reports, ui); });
      break;
    case Screen::Export: show_pending_screen(a.export_view, ui); break;
    case Screen::Settings: show_pending_screen(a.settings, ui); break;
  }
}

void reload_current_screen(App& app) {
  switch (app.screen) {
    case Screen::Dashboard: reload_pending_screen(app.dashboard); break;
    case Screen::SalesInvoices:
      load_invoice_masters(app.invoices, app.db);
      reload_invoices(app.invoices, app.db);
      reload_invoice_attachments(app.invoices, app.db);
      break;
    case Screen::Quotations: reload_pending_screen(app.quotations); break;
    case Screen::DeliveryChallans: reload_pending_screen(app.challans); break;
    case Screen::Recurring: reload_pending_screen(app.recurring); break;
    case Screen::PurchaseBills: reload_pending_screen(app.purchases); break;
    case Screen::PurchaseOrders: reload_pending_screen(app.purchase_orders); break;
    case Screen::CreditDebitNotes: reload_pending_screen(app.notes); break;
    case Screen::Customers:
      reload_customers(app.customers, app.db);
      reload_customer_prices(app.customers, app.db);
      break;
    case Screen::Suppliers:
      reload_suppliers(app.suppliers, app.db);
      reload_supplier_prices(app.suppliers, app.db);
      break;
    case Screen::ProductsServices:
      reload_products(app.products, app.db);
      reload_categories(app.products, app.db);
      break;
    case Screen::Godowns: reload_pending_screen(app.godowns); break;
    case Screen::Payments: reload_pending_screen(app.payments); break;
    case Screen::Expenses: reload_pending_screen(app.expenses); break;
    case Screen::CashBank: reload_pending_screen(app.cash_book); break;
    case Screen::PartyLedger: reload_pending_screen(app.outstanding); break;
    case Screen::Reports: reload_pending_screen(app.reports); break;
    // The export screen holds no loaded data.
    case Screen::Export: break;
    case Screen::Settings: reload_pending_screen(app.settings); break;
  }
}

}  // namespace qv
