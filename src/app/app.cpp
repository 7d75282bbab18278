#include "app/app.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/branding.h"
#include "app/report_reading.h"
#include "app/fatal.h"
#include "app/shell.h"
#include "app/theme.h"
#include "db/backup.h"
#include "db/database.h"
#include "db/invoice_list.h"
#include "db/invoices.h"
#include "db/purchase_bills.h"
#include "db/search_index_build.h"
#include "ui/challans/challans.h"
#include "ui/invoices/invoice_actions.h"
#include "ui/kit/layout.h"
#include "ui/kit/status.h"
#include "ui/kit/widgets.h"
#include "ui/products/categories.h"
#include "ui/purchase_orders/purchase_order_actions.h"
#include "ui/purchases/purchase_actions.h"
#include "ui/quotations/quotations.h"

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
  // Drawn over the others and never taking input: ImGui puts a new window that may not come to
  // the front behind every other one, where it would never be seen.
  bool overlay = false;
};

void begin_panel(const Panel& p) {
  ImGui::SetNextWindowPos(p.pos, ImGuiCond_Always);
  ImGui::SetNextWindowSize(p.size, ImGuiCond_Always);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, p.margin);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, to_vec4(p.fill));
  constexpr ImGuiWindowFlags common = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
                                      ImGuiWindowFlags_NoNav;
  const ImGuiWindowFlags flags =
      common | (p.overlay ? ImGuiWindowFlags_NoInputs : ImGuiWindowFlags_NoBringToFrontOnFocus);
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

void draw_held_notice(App& app, Ui& ui);
void show_paste_notice(App& app, Ui& ui);
void draw_close_prompt(App& app, Ui& ui);
void watch_forms(App& app);

// The page of a screen that fills the central panel inside its own always-scrolling area.
template <class Body>
void page_scroll(Ui& ui, const char* id, Body&& body) {
  begin_vscroll(ui, id, 0, true);
  body();
  end_vscroll(ui);
}

// The central panel's margin below the page and its status strip.
constexpr float kCentralMarginBottom = 16.0f;

// The fill's progress line, centred at the foot of the central panel: in the status strip's
// room while the strip is empty, above the lines it shows otherwise, so it covers no message.
void search_fill_line(App& app, Ui& ui, ImVec2 pos, ImVec2 size, int strip_lines) {
  const std::string line = search_fill_text(*app.search_fill);
  const ImVec2 extent(ImGui::CalcTextSize(line.c_str()).x + 32.0f, 34.0f);
  const float above = strip_lines > 0 ? kCentralMarginBottom + status_strip_height(strip_lines) + kStatusLineGap : 12.0f;
  const ImVec2 at(pos.x + std::max(0.0f, (size.x - extent.x) * 0.5f), pos.y + std::max(0.0f, size.y - extent.y - above));
  begin_panel({"search_fill", at, extent, ImVec2(16.0f, 8.0f), top_panel_fill(app.dark_mode), Outline::None, true});
  weak_text(ui, line);
  end_panel();
}

}  // namespace

std::string search_fill_text(double progress) {
  const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0, 1.0) * 100.0));
  return "Preparing the book for fast search\u2026 " + std::to_string(percent) + " %";
}

void follow_search_fill(App& app) {
  if (!app.search_fill) return;
  const std::optional<double> progress = app.index_build ? app.index_build->search_fill() : std::nullopt;
  // Ended, stopped or failed: the lists keep walking their tables, and the next start goes on.
  if (!app.index_build || !app.index_build->running() || (progress && *progress >= 1.0)) {
    app.search_fill.reset();
    return;
  }
  if (progress) app.search_fill = std::max(*app.search_fill, *progress);
}

void start_book_upgrade(App& app) {
  app.index_build.reset();
  app.search_fill.reset();
  if (auto progress = search_index_progress(app.db); progress && *progress < 1.0) app.search_fill = *progress;
  auto missing = missing_later_indexes(app.db);
  auto path = database_path();
  const bool fill = app.search_fill.has_value();
  if (path && ((missing && !missing->empty()) || fill))
    app.index_build =
        std::make_unique<IndexBuild>(path->string(), missing.value_or(std::vector<std::string>{}), nullptr, fill);
  // Without a build to fill it, the lists walk their tables until the next start.
  if (!app.index_build) app.search_fill.reset();
  // Without a build of it to wait for, the Dashboard's list is read as it stands.
  app.date_order_pending = app.index_build && app.index_build->pending(dated_invoice_list_spec().order_index);
  app.dashboard.wait_for_date_order = app.date_order_pending;
  if (!app.date_order_pending && app.dashboard.awaiting_date_order) reload_dashboard(app.dashboard, app.db);
}

void finish_date_order(App& app) {
  if (!app.index_build) return;
  if (app.date_order_pending && !app.index_build->pending(dated_invoice_list_spec().order_index)) {
    // The Dashboard's list waited for the index; built or not, it is read now.
    app.date_order_pending = false;
    app.dashboard.wait_for_date_order = false;
    if (app.made[static_cast<std::size_t>(Screen::Dashboard)]) reload_dashboard_list(app.dashboard, app.db);
  }
  if (!app.index_build->running()) app.index_build.reset();
}

App App::make(CreationContext& context) {
  App app;
  // The theme comes first: every start looks the same, dark, whatever was used last time.
  apply_theme(ImGui::GetStyle(), true);

  // One program per book: a second start stops here, before it touches the file.
  auto lock = lock_book();
  if (!lock) fail_database_open(lock.error());
  app.book_lock = std::move(*lock);
  // An older book's search indexes fill off the frame, so the window shows at once.
  auto db = open_database(SearchIndexFill::Later);
  if (!db) fail_database_open(db.error());
  app.db = std::move(*db);
  open_report_reader(app, context.wake);

  app.app_icon = app_icon_texture(context.textures);
  app.wordmark_light = wordmark_texture(context.textures, false);
  app.wordmark_dark = wordmark_texture(context.textures, true);

  // Only the screen shown first is made; every other is made when it is first shown. A screen
  // whose first load fails keeps the error for its own page; start-up goes on.
  app.dark_mode = true;
  show_screen(app, Screen::Dashboard);
  // Only after the Dashboard's first read, which the index build would slow down.
  start_book_upgrade(app);
  return app;
}

std::int64_t App::book_changes() const {
  // A restore may leave another connection in the Db, whose count starts again at 0: the count
  // of such replacements stands above it, so no count is ever met twice.
  const auto epoch = static_cast<std::int64_t>(restore_reopenings()) << 40;
  return epoch + (db.raw() ? sqlite3_total_changes64(db.raw()) : 0);
}

std::unique_ptr<App> create_app(CreationContext& context) { return std::make_unique<App>(App::make(context)); }

void App::update(Ui& ui) {
  ui.dark = dark_mode;
  keep_report_reader(*this);

  // A restored book replaces every screen's state before anything is drawn, so no open form
  // or list still holding ids of the old book can save over the restored rows. The settings
  // screen keeps the message that says the restore happened.
  if (std::exchange(settings.book_restored, false)) {
    // A restored book's search indexes and date order are made from its rows off the frame.
    start_book_upgrade(*this);
    const std::string said = settings.flash;
    made.fill(false);
    show_screen(*this, screen);
    settings.flash = said;
  }

  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const ImVec2 origin = vp->WorkPos;
  const ImVec2 full = vp->WorkSize;

  begin_panel({"nav", origin, ImVec2(kSidePanelWidth, full.y), ImVec2(14.0f, 16.0f), side_panel_fill(dark_mode),
               Outline::Right});
  SidebarInputs inputs{screen, dark_mode, app_icon, wordmark_light, wordmark_dark};
  sidebar(ui, inputs);
  end_panel();
  ui.dark = dark_mode;
  // Settings is shown again in every frame it stays, so a store made meanwhile without leaving
  // it (the close prompt's "Save all") moves its numbering fields as a visit does; while the
  // book is unchanged that is a comparison of counts and reads nothing.
  if (screen != shown || !made[static_cast<std::size_t>(screen)] || screen == Screen::Settings)
    show_screen(*this, screen);

  bool refresh_requested = false;
  const float rest_x = origin.x + kSidePanelWidth;
  const float rest_w = std::max(0.0f, full.x - kSidePanelWidth);
  begin_panel({"top_bar", ImVec2(rest_x, origin.y), ImVec2(rest_w, kTopPanelHeight), ImVec2(20.0f, 10.0f),
               top_panel_fill(dark_mode), Outline::Bottom});
  top_bar(ui, screen, dark_mode, refresh_requested);
  end_panel();

  if (refresh_requested) reload_current_screen(*this);
  follow_opener_answers(*this);
  follow_search_fill(*this);
  finish_date_order(*this);

  begin_panel({"Central", ImVec2(rest_x, origin.y + kTopPanelHeight),
               ImVec2(rest_w, std::max(0.0f, full.y - kTopPanelHeight)), ImVec2(20.0f, kCentralMarginBottom),
               central_panel_fill(dark_mode)});
  begin_status_page(ui);
  central_panel(*this, ui);
  show_paste_notice(*this, ui);
  const int strip_lines = end_status_page(ui);
  end_panel();

  if (search_fill) {
    search_fill_line(*this, ui, ImVec2(rest_x, origin.y + kTopPanelHeight), ImVec2(rest_w, full.y - kTopPanelHeight),
                     strip_lines);
  }
  draw_held_notice(*this, ui);
  draw_close_prompt(*this, ui);
  watch_forms(*this);
}

namespace {

// The dashboard's choice as a navigation.
Navigation dashboard_next(const std::optional<DashboardAction>& action) {
  if (!action) return Navigation::stay();
  switch (action->kind) {
    case DashboardAction::Kind::NewInvoice: return {Navigation::To::NewInvoice};
    case DashboardAction::Kind::OpenInvoice: return Navigation::open_invoice(action->invoice_id);
    case DashboardAction::Kind::Customers: return {Navigation::To::Customers};
    case DashboardAction::Kind::Products: return {Navigation::To::Products};
  }
  return Navigation::stay();
}

// A screen that never leads to another one.
template <class Draw>
Navigation stays(Draw&& draw) {
  draw();
  return Navigation::stay();
}

// Several section names differ from the sidebar labels on purpose (Overview, Receipts &
// payments, Data export). The sidebar's icons come from Font Awesome 4.7, the nearest picture
// to each entry's emoji; Settings keeps its own gear sign "⚙", which the text font draws.
constexpr std::array<ScreenRow, kScreenCount> kScreenTable{{
    {Screen::Dashboard, "Dashboard", "Overview", "A quick view of sales, purchases, tax and stock", "WORKSPACE",
     "\uF015", "",  // home
     [](App& a) {
       a.dashboard = DashboardScreen{};
       a.dashboard.reader = a.report_reader.get();
       a.dashboard.wait_for_date_order = a.date_order_pending;
       reload_dashboard(a.dashboard, a.db);
     },
     [](App& a, Ui& ui) {
       std::optional<DashboardAction> action;
       page_scroll(ui, "dashboard_page_scroll", [&] { action = show_dashboard(a.dashboard, ui, a.db); });
       return dashboard_next(action);
     },
     [](App& a) { reload_dashboard(a.dashboard, a.db); }},
    {Screen::SalesInvoices, "Sales invoices", "Sales invoices", "Create, finalize, print and track GST invoices", "",
     "\uF15C", "invoice",  // file-text (receipt)
     [](App& a) { a.invoices = InvoicesScreen::make(a.db); },
     [](App& a, Ui& ui) { return show_invoices(a.invoices, ui, a.db); },
     [](App& a) {
       refresh_invoices(a.invoices, a.db);
       reread_paid(a.invoices, a.db, kInvoiceDocKind);
     }},
    {Screen::Quotations, "Quotations", "Quotations", "Prepare estimates and convert accepted quotes", "",
     "\uF016", "quotation",  // file-o (page)
     [](App& a) { a.quotations = QuotationsScreen(a.db); },
     [](App& a, Ui& ui) { return show_quotations(a.quotations, ui, a.db); },
     [](App& a) { reload_quotations(a.quotations, a.db); }},
    {Screen::DeliveryChallans, "Delivery challans", "Delivery challans",
     "Track dispatches and convert them to invoices", "",
     "\uF0D1", "delivery challan",  // truck
     [](App& a) { a.challans = ChallansScreen(a.db); },
     [](App& a, Ui& ui) { return show_challans(a.challans, ui, a.db); },
     [](App& a) { reload_challans(a.challans, a.db); }},
    {Screen::Recurring, "Recurring", "Recurring invoices", "Automate repeat billing schedules", "",
     "\uF01E", "recurring template",  // repeat
     [](App& a) { a.recurring = RecurringScreen(a.db); },
     [](App& a, Ui& ui) { return show_recurring(a.recurring, ui, a.db); },
     [](App& a) { reload_recurring(a.recurring, a.db); }},
    {Screen::PurchaseBills, "Purchase bills", "Purchase bills", "Record supplier bills and input tax", "PURCHASES",
     "\uF07A", "purchase bill",  // shopping-cart
     [](App& a) { a.purchases = PurchasesScreen::make(a.db); },
     [](App& a, Ui& ui) { return show_purchases(a.purchases, ui, a.db); },
     [](App& a) {
       load_purchase_masters(a.purchases, a.db);
       reload_purchases(a.purchases, a.db);
       load_purchase_attachments(a.purchases, a.db);
       reread_paid(a.purchases, a.db, kPurchaseDocKind);
     }},
    {Screen::PurchaseOrders, "Purchase orders", "Purchase orders", "Create orders and convert them to bills", "",
     "\uF0EA", "purchase order",  // clipboard
     [](App& a) { a.purchase_orders = PurchaseOrdersScreen(a.db); },
     [](App& a, Ui& ui) { return show_purchase_orders(a.purchase_orders, ui, a.db); },
     [](App& a) { reload_purchase_orders(a.purchase_orders, a.db); }},
    {Screen::CreditDebitNotes, "Credit / debit notes", "Credit & debit notes",
     "Manage GST adjustments for sales and purchases", "",
     "\uF044", "note",  // pencil-square-o (memo)
     [](App& a) { a.notes = NotesScreen(a.db); }, [](App& a, Ui& ui) { return show_notes(a.notes, ui, a.db); },
     [](App& a) { reload_notes(a.notes, a.db); }},
    {Screen::Customers, "Customers", "Customers", "Customer details, balances and special prices", "DIRECTORY",
     "\uF0C0", "",  // users
     [](App& a) { a.customers = CustomersScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_customers(a.customers, ui, a.db); }); },
     [](App& a) {
       reload_customers(a.customers, a.db);
       reload_customer_prices(a.customers, a.db);
     }},
    {Screen::Suppliers, "Suppliers", "Suppliers", "Supplier details and purchase costs", "",
     "\uF275", "",  // industry (factory)
     [](App& a) { a.suppliers = SuppliersScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_suppliers(a.suppliers, ui, a.db); }); },
     [](App& a) {
       reload_suppliers(a.suppliers, a.db);
       reload_supplier_prices(a.suppliers, a.db);
     }},
    {Screen::ProductsServices, "Products & services", "Products & services",
     "Catalog, pricing, GST, barcode and stock", "",
     "\uF1B2", "",  // cube (package)
     [](App& a) { a.products = ProductsScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_products(a.products, ui, a.db); }); },
     [](App& a) {
       reload_products(a.products, a.db);
       reload_categories(a.products, a.db);
     }},
    {Screen::Godowns, "Godowns", "Godowns", "Warehouses, transfers and stock adjustments", "",
     "\uF1AD", "",  // building
     [](App& a) { a.godowns = GodownsScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_godowns(a.godowns, ui, a.db); }); },
     [](App& a) { reload_godowns(a.godowns, a.db); }},
    {Screen::Payments, "Payments", "Receipts & payments", "Record and allocate money received or paid", "ACCOUNTS",
     "\uF09D", "",  // credit-card
     [](App& a) { a.payments = PaymentsScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_payments(a.payments, ui, a.db); }); },
     [](App& a) {
       reload_payments(a.payments, a.db);
       reload_open_documents(a.payments, a.db);
     }},
    {Screen::Expenses, "Expenses", "Expenses", "Capture business costs and eligible input tax", "",
     "\uF0D6", "",  // money
     [](App& a) { a.expenses = ExpensesScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_expenses(a.expenses, ui, a.db); }); },
     [](App& a) { reload_expenses(a.expenses, a.db); }},
    {Screen::CashBank, "Cash & bank", "Cash & bank book", "Review cash and bank movement by period", "",
     "\uF19C", "",  // university (bank)
     [](App& a) { a.cash_book = CashBookScreen(a.db, a.report_reader.get()); },
     [](App& a, Ui& ui) { return stays([&] { show_cash_book(a.cash_book, ui, a.db); }); },
     [](App& a) { reload_cash_book(a.cash_book, a.db); }},
    {Screen::PartyLedger, "Party ledger", "Party ledger", "Outstanding balances, activity and aging", "",
     "\uF02D", "",  // book (ledger)
     [](App& a) { a.outstanding = OutstandingScreen(a.db, a.report_reader.get()); },
     [](App& a, Ui& ui) { return stays([&] { show_outstanding(a.outstanding, ui, a.db); }); },
     [](App& a) { reload_outstanding(a.outstanding, a.db); }},
    {Screen::Reports, "Reports", "Reports", "Sales, purchase, tax and inventory summaries", "",
     "\uF080", "",  // bar-chart
     [](App& a) { a.reports = ReportsScreen::make(a.db, a.report_reader.get()); },
     [](App& a, Ui& ui) {
       return stays([&] { page_scroll(ui, "reports_page_scroll", [&] { show_reports(a.reports, ui, a.db); }); });
     },
     [](App& a) { reload_reports(a.reports, a.db); }},
    // The export screen holds no loaded data: "↻ Refresh" reloads nothing.
    {Screen::Export, "Export", "Data export", "Create accountant-ready CSV and Tally files", "",
     "\uF093", "",  // upload (outbox)
     [](App& a) { a.export_view = ExportScreen::make(); },
     [](App& a, Ui& ui) {
       return stays([&] { page_scroll(ui, "export_page_scroll", [&] { show_export(a.export_view, ui, a.db); }); });
     },
     [](App&) {}},
    {Screen::Settings, "Settings", "Settings", "Business profile, numbering, PDF and backups", "SYSTEM",
     "\u2699", "",  // gear, from the text font (U+2699)
     [](App& a) { a.settings = SettingsScreen(a.db); },
     [](App& a, Ui& ui) { return stays([&] { show_settings(a.settings, ui, a.db); }); },
     [](App& a) { reload_settings(a.settings, a.db); }},
}};

consteval bool table_in_screen_order() {
  for (std::size_t i = 0; i < kScreenTable.size(); ++i)
    if (static_cast<std::size_t>(kScreenTable[i].screen) != i || kScreenTable[i].label.empty() ||
        kScreenTable[i].section.empty() || kScreenTable[i].description.empty() || kScreenTable[i].icon.empty() ||
        !kScreenTable[i].make || !kScreenTable[i].draw || !kScreenTable[i].reload)
      return false;
  return true;
}
static_assert(table_in_screen_order(), "the screen table has one complete row per Screen, in Screen order");

}  // namespace

const std::array<ScreenRow, kScreenCount>& screen_table() { return kScreenTable; }
const ScreenRow& screen_row(Screen screen) { return kScreenTable[static_cast<std::size_t>(screen) % kScreenCount]; }

std::string_view screen_label(Screen s) { return screen_row(s).label; }
std::string_view screen_section(Screen s) { return screen_row(s).section; }
std::string_view screen_description(Screen s) { return screen_row(s).description; }

void central_panel(App& app, Ui& ui) { go_to(app, screen_row(app.screen).draw(app, ui)); }

namespace {

std::size_t slot(Screen s) { return static_cast<std::size_t>(s) % kScreenCount; }

// What a made screen re-reads when it is shown again after the book changed: its lists and
// masters, never an open form (only an open invoice's or bill's paid amount). Most screens' "↻ Refresh" is just that; the ones below also
// reload something the user may be typing into.
void reread_on_visit(App& app, Screen s) {
  switch (s) {
    // Settings' reload takes the business profile back into its form; a visit takes only the
    // book's counters into the numbering fields nobody typed in.
    case Screen::Settings: follow_stored_counters(app.settings, app.db); return;
    // The export screen holds nothing read from the book.
    case Screen::Export: return;
    // An open form's rows are rebuilt, keeping each typed amount its document can still take.
    case Screen::Payments:
      reload_payments(app.payments, app.db);
      rebuild_open_documents(app.payments, app.db);
      return;
    // The prices belong to the party in the form.
    case Screen::Customers: reload_customers(app.customers, app.db); return;
    case Screen::Suppliers: reload_suppliers(app.suppliers, app.db); return;
    default: screen_row(s).reload(app); return;
  }
}

// The number of the invoice or purchase bill a step names ("#12" when it cannot be read).
template <class Doc>
std::string number_of(Result<Doc> doc, std::string Doc::*number, Id id) {
  return doc ? (*doc).*number : "#" + std::to_string(id);
}

// A step that would replace a form's unsaved edits is held: the invoice editor for a new or
// opened invoice, the purchase bill editor for a bill made from an order, the payments form for
// a receipt or payment of a document. The form stays as typed and is shown, and the notice
// offers the step. True when held.
bool hold_for_unsaved_form(App& app, const Navigation& next) {
  using To = Navigation::To;
  std::string notice, button;
  Screen screen = Screen::SalesInvoices;
  switch (next.to) {
    case To::NewInvoice:
    case To::OpenInvoice:
    case To::OpenMadeInvoice: {
      if (!has_unsaved_edits(app.invoices)) return false;
      const std::string kept = "Your unsaved invoice is still open.";
      if (next.to == To::NewInvoice) {
        notice = kept;
        button = "Start a new invoice";
        break;
      }
      const std::string no = number_of(get_invoice(app.db, next.id), &Invoice::invoice_no, next.id);
      notice = next.to == To::OpenMadeInvoice ? "Created " + no + " (draft). " + kept : kept;
      button = "Open " + no;
      break;
    }
    case To::OpenPurchaseBill: {
      if (!has_unsaved_edits(app.purchases)) return false;
      screen = Screen::PurchaseBills;
      const std::string no = number_of(get_purchase_bill(app.db, next.id), &PurchaseBill::bill_no, next.id);
      notice = "Created " + no + " (draft). Your unsaved purchase bill is still open.";
      button = "Open " + no;
      break;
    }
    case To::ReceivePayment:
    case To::PayBill: {
      if (!has_unsaved_payment(app.payments)) return false;
      screen = Screen::Payments;
      const bool receipt = next.to == To::ReceivePayment;
      const std::string no = receipt ? number_of(get_invoice(app.db, next.id), &Invoice::invoice_no, next.id)
                                     : number_of(get_purchase_bill(app.db, next.id), &PurchaseBill::bill_no, next.id);
      notice = app.payments.form.kind == PaymentKind::Receipt ? "Your unsaved receipt is still open."
                                                               : "Your unsaved payment is still open.";
      button = (receipt ? "Receive payment for " : "Pay ") + no;
      break;
    }
    default: return false;
  }
  show_screen(app, screen);
  app.held_navigation = next;
  app.held_notice = std::move(notice);
  app.held_button = std::move(button);
  return true;
}

// The held step asked for in so many words: the form it replaces gives way.
void give_way_to(App& app, const Navigation& next) {
  using To = Navigation::To;
  switch (next.to) {
    case To::OpenPurchaseBill: app.purchases.editing = false; return;
    case To::ReceivePayment:
    case To::PayBill: app.payments.editing = false; return;
    default: app.invoices.editing = false; return;
  }
}

}  // namespace

void show_screen(App& app, Screen screen) {
  const std::size_t i = slot(screen);
  if (!app.made[i]) {
    screen_row(screen).make(app);
    app.made[i] = true;
    app.read_at[i] = app.book_changes();
  } else if (app.read_at[i] != app.book_changes()) {
    reread_on_visit(app, screen);
    app.read_at[i] = app.book_changes();
  }
  app.screen = screen;
  app.shown = screen;
}

void go_to(App& app, const Navigation& next) {
  using To = Navigation::To;
  switch (next.to) {
    case To::Stay: return;
    case To::NewInvoice:
      if (hold_for_unsaved_form(app, next)) return;
      show_screen(app, Screen::SalesInvoices);
      new_invoice(app.invoices, app.db);
      return;
    case To::OpenInvoice:
    case To::OpenMadeInvoice:
      if (hold_for_unsaved_form(app, next)) return;
      show_screen(app, Screen::SalesInvoices);
      open_invoice(app.invoices, app.db, next.id);
      return;
    case To::OpenPurchaseBill:
      if (hold_for_unsaved_form(app, next)) return;
      show_screen(app, Screen::PurchaseBills);
      open_purchase_bill(app.purchases, app.db, next.id);
      return;
    case To::ReceivePayment:
      if (hold_for_unsaved_form(app, next)) return;
      show_screen(app, Screen::Payments);
      receive_for_invoice(app.payments, app.db, next.id);
      return;
    case To::PayBill:
      if (hold_for_unsaved_form(app, next)) return;
      show_screen(app, Screen::Payments);
      pay_for_bill(app.payments, app.db, next.id);
      return;
    case To::Customers: show_screen(app, Screen::Customers); return;
    case To::Products: show_screen(app, Screen::ProductsServices); return;
  }
}

void reload_current_screen(App& app) {
  const std::size_t i = slot(app.screen);
  if (!app.made[i]) {
    show_screen(app, app.screen);
    return;
  }
  screen_row(app.screen).reload(app);
  app.read_at[i] = app.book_changes();
}

namespace {

// One document editor: its screen, its state, the field that names the open document, the
// save of its form as it stands (a new form is a Draft) and whether a document of the kind is
// a Draft, the one state a signal may write over.
template <class State, class Doc>
struct EditorRow {
  Screen screen;
  State App::*state;
  std::string Doc::*name;
  bool (*save)(State&, Db&);
  bool (*is_draft)(const Doc&);
};

template <auto kDraft, class Doc>
bool in_draft(const Doc& doc) {
  return doc.status == kDraft;
}
// A recurring template has no status: it is never a Draft.
bool never_draft(const RecurringInvoice&) { return false; }

// The editors the close prompt and the signal save look at, in Screen order.
constexpr std::tuple kEditors{
    EditorRow{Screen::SalesInvoices, &App::invoices, &Invoice::invoice_no, save_invoice_form,
              in_draft<DocStatus::Draft, Invoice>},
    EditorRow{Screen::Quotations, &App::quotations, &Quotation::quote_no, save_quotation_form,
              in_draft<QuotationStatus::Draft, Quotation>},
    EditorRow{Screen::DeliveryChallans, &App::challans, &DeliveryChallan::challan_no, save_challan_form,
              in_draft<ChallanStatus::Draft, DeliveryChallan>},
    EditorRow{Screen::Recurring, &App::recurring, &RecurringInvoice::title, save_recurring_form, never_draft},
    EditorRow{Screen::PurchaseBills, &App::purchases, &PurchaseBill::bill_no, save_purchase_form,
              in_draft<DocStatus::Draft, PurchaseBill>},
    EditorRow{Screen::PurchaseOrders, &App::purchase_orders, &PurchaseOrder::po_no, save_purchase_order_form,
              in_draft<PurchaseOrderStatus::Draft, PurchaseOrder>},
    EditorRow{Screen::CreditDebitNotes, &App::notes, &CreditDebitNote::note_no, save_note_form,
              in_draft<DocStatus::Draft, CreditDebitNote>},
};

// The editors' table holds exactly the screens whose row names a document, in table order.
consteval bool editors_match_screen_table() {
  std::array<Screen, std::tuple_size_v<decltype(kEditors)>> editors{};
  std::size_t n = 0;
  std::apply([&](const auto&... row) { ((editors[n++] = row.screen), ...); }, kEditors);
  std::size_t next = 0;
  for (const ScreenRow& r : kScreenTable) {
    if (r.document.empty()) continue;
    if (next == editors.size() || editors[next] != r.screen) return false;
    ++next;
  }
  return next == editors.size();
}
static_assert(editors_match_screen_table(), "every screen whose row names a document has its row in kEditors");

}  // namespace

void follow_opener_answers(App& app) {
  std::apply([&](const auto&... row) { ((app.*row.state).take_opener_answers(), ...); }, kEditors);
  (void)app.export_view.opener_answers.take(app.export_view.error, app.export_view.message);
}

namespace {

bool made(const App& app, Screen screen) { return app.made[slot(screen)]; }

// Calls each(state, screen, the document's name in the close prompt, save) for every editor of a
// screen that has been made (one not made, or dropped by a restore, holds nothing typed).
template <class Each>
void each_editor(App& a, Each&& each) {
  std::apply(
      [&](const auto&... row) {
        ((made(a, row.screen) ? each(a.*row.state, row.screen,
                                     form_document_name(a.*row.state, screen_row(row.screen).document, row.name),
                                     [&a, &row] { return row.save(a.*row.state, a.db); })
                              : void()),
         ...);
      },
      kEditors);
}

// What a session's end does with a form's typed work, where nobody can be asked.
enum class AtSessionEnd {
  Save,   // a master record, which moves no money: stored when its own rules accept it
  Leave,  // settings and every entry that moves money or stock: never written unconfirmed
};

// One form that is not a document but holds typed work until its own Save: its screen, its
// state, whether it holds any, its name in the close prompt, what its Save does (true when
// stored, else the reason on the state's error line) and what a session's end does with it.
template <class State>
struct FormRow {
  Screen screen;
  State App::*state;
  bool (*edited)(const State&);
  std::string (*name)(const State&);
  bool (*save)(State&, Db&);
  const std::string& (*error)(const State&);
  AtSessionEnd at_end;
};

template <class State>
const std::string& error_line(const State& s) {
  return s.error;
}
// The customers' and the suppliers' row: the party screen's form with its price row.
template <class State>
constexpr FormRow<State> party_form_row(Screen screen, State App::*state) {
  return {screen,
          state,
          [](const State& s) { return has_unsaved_edits(s.state); },
          [](const State& s) { return unsaved_form_name(s.state); },
          [](State& s, Db& db) { return save_unsaved_edits(s.state, db); },
          [](const State& s) -> const std::string& { return s.state.error; },
          AtSessionEnd::Save};
}

// The forms the close prompt and a session's end look at besides the editors, in Screen order.
constexpr std::tuple kForms{
    party_form_row(Screen::Customers, &App::customers),
    party_form_row(Screen::Suppliers, &App::suppliers),
    FormRow<ProductsScreen>{Screen::ProductsServices, &App::products, has_unsaved_product, unsaved_product_name,
                            store_product_form, error_line<ProductsScreen>, AtSessionEnd::Save},
    FormRow<ProductsScreen>{Screen::ProductsServices, &App::products, has_unsaved_category, unsaved_category_name,
                            store_category_draft, error_line<ProductsScreen>, AtSessionEnd::Save},
    FormRow<GodownsScreen>{Screen::Godowns, &App::godowns, has_unsaved_location, unsaved_location_name,
                           save_location_form, error_line<GodownsScreen>, AtSessionEnd::Save},
    FormRow<GodownsScreen>{Screen::Godowns, &App::godowns, has_unsaved_transfer,
                           [](const GodownsScreen&) { return std::string("stock transfer"); }, transfer_chosen_stock,
                           error_line<GodownsScreen>, AtSessionEnd::Leave},
    FormRow<GodownsScreen>{Screen::Godowns, &App::godowns, has_unsaved_count, unsaved_count_name,
                           save_stock_count_draft, error_line<GodownsScreen>, AtSessionEnd::Leave},
    FormRow<PaymentsScreen>{Screen::Payments, &App::payments, has_unsaved_payment, unsaved_payment_name,
                            save_payment_form, error_line<PaymentsScreen>, AtSessionEnd::Leave},
    FormRow<ExpensesScreen>{Screen::Expenses, &App::expenses, has_unsaved_expense, unsaved_expense_name,
                            save_expense_form, error_line<ExpensesScreen>, AtSessionEnd::Leave},
    FormRow<SettingsScreen>{Screen::Settings, &App::settings, has_unsaved_settings,
                            [](const SettingsScreen&) { return std::string("Settings"); }, save_settings,
                            error_line<SettingsScreen>, AtSessionEnd::Leave},
};

// Calls each(row, state) for every form row of a made screen whose form holds typed work.
template <class Each>
void each_edited_form(App& a, Each&& each) {
  std::apply(
      [&](const auto&... row) {
        ((made(a, row.screen) && row.edited(a.*row.state) ? each(row, a.*row.state) : void()), ...);
      },
      kForms);
}

std::string capitalized(std::string name);

// A line on standard error for typed work a session's end did not keep.
void say_not_kept(const std::string& name, const std::string& why) {
  const std::string line = "Not saved at the session's end: " + capitalized(name) + " \u2014 " + why + "\n";
  std::fputs(line.c_str(), stderr);
}

// A signal stores an editor's unsaved edits when its form is new or a stored Draft (as stored,
// and still one in the form); anything else stays as stored, and what is not kept is named.
template <class State, class Doc>
void save_on_signal(App& app, const EditorRow<State, Doc>& row) {
  if (!made(app, row.screen)) return;
  State& s = app.*row.state;
  if (!has_unsaved_edits(s)) return;
  const std::string name = form_document_name(s, screen_row(row.screen).document, row.name);
  const bool stored_draft = s.form.id == s.baseline.id && row.is_draft(s.baseline.form) && row.is_draft(s.form);
  if (s.form.id != 0 && !stored_draft) {
    say_not_kept(name, "only a new document or a draft is kept when the session ends.");
    return;
  }
  if (!row.save(s, app.db)) say_not_kept(name, s.error);
}

void watch_forms(App& app) {
  each_editor(app, [](auto& s, Screen, const std::string&, auto&&) { watch_form(s); });
}

std::string capitalized(std::string name) {
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

// A modal over the whole window, in its middle, sized to what it holds; closed with EndPopup.
bool begin_centered_modal(const char* title) {
  ImGui::OpenPopup(title);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

// A field's paste happens while the page draws; what it came to is taken right after. The screen's
// own error line stands over the notice as soon as it changes (an operation cleared it or wrote a
// newer one).
void show_paste_notice(App& app, Ui& ui) {
  if (const auto outcome = ui.clipboard ? ui.clipboard->take_paste_outcome() : std::nullopt) {
    std::optional<std::string_view> said;
    switch (*outcome) {
      case PasteAnswer::Kind::NoAnswer: said = kPasteUnanswered; break;
      case PasteAnswer::Kind::TooLarge: said = kPasteTooLarge; break;
      case PasteAnswer::Kind::Unreadable: said = kPasteUnreadable; break;
      case PasteAnswer::Kind::Text:
      case PasteAnswer::Kind::Nothing: break;
    }
    if (said) {
      app.paste_notice = App::PasteNotice{app.screen, std::string(posted_error(ui)), *said};
    } else {
      app.paste_notice.reset();
    }
  }
  if (!app.paste_notice) return;
  if (app.paste_notice->screen != app.screen || app.paste_notice->over != posted_error(ui)) {
    app.paste_notice.reset();
    return;
  }
  show_error_line(ui, std::string(app.paste_notice->text));
}

// The held step's notice over the form it would replace, until the user takes the step or keeps
// editing.
void draw_held_notice(App& app, Ui& ui) {
  if (!app.held_navigation) return;
  if (!begin_centered_modal("Unsaved edits##held")) return;
  text(ui, app.held_notice);
  space(ui, 8);
  begin_row(ui);
  const bool open = primary_button(ui, app.held_button, {140, 30});
  const bool keep = button(ui, "Keep editing");
  end_row(ui);
  ImGui::EndPopup();
  if (!open && !keep) return;
  const Navigation next = *app.held_navigation;
  app.held_navigation.reset();
  if (!open) return;
  give_way_to(app, next);
  go_to(app, next);
}

// The close prompt's width where the window has room for it, and the least room it leaves
// between itself and the window's edges.
constexpr float kClosePromptWidth = 560.0f;
constexpr float kClosePromptMargin = 24.0f;

// The prompt at the window's size: every form named and every refusal said whole, wrapped to
// its width. Its height is worked out from what it holds, so the buttons stand where they stood
// when a refusal comes; when the names and refusals are more than the window's height holds,
// each scrolls inside the room it gets and the buttons stay in sight.
void draw_close_prompt(App& app, Ui& ui) {
  if (!app.close_prompt_open) return;
  const ImGuiViewport* view = ImGui::GetMainViewport();
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = std::max(200.0f, std::min(kClosePromptWidth, view->Size.x - 2 * kClosePromptMargin));
  const float inner = width - 2 * style.WindowPadding.x;
  const float gap = style.ItemSpacing.y;

  std::vector<StyledText> names;
  for (const UnsavedForm& d : unsaved_forms(app)) names.push_back(styled(capitalized(d.name)));
  float names_height = 0;
  for (const StyledText& n : names) names_height += bullet_item_height(ui, n, inner) + gap;
  names_height = std::ceil(std::max(0.0f, names_height - gap));
  const bool refused = !app.close_prompt_error.empty();
  const float refusal_height = refused ? status_note_height(ui, "!", app.close_prompt_error, inner) : 0;

  // Title bar, padding, the two lines above the names, the buttons' row and the gaps between.
  const float fixed = ImGui::GetFontSize() + 2 * style.FramePadding.y + 2 * style.WindowPadding.y +
                      text_size(ui, styled("Close").make_strong()).y + text_size(ui, styled("These")).y + 3 * gap +
                      8 + kMinInteractHeight + (refused ? gap + 4 : 0);
  const float room = std::max(2 * kStatusLineHeight, view->Size.y - 2 * kClosePromptMargin - fixed);
  float refusal_room = refusal_height, names_room = names_height;
  if (names_height + refusal_height > room) {
    refusal_room = std::min(refusal_height, std::max(room * 0.5f, room - names_height));
    names_room = std::max(0.0f, room - refusal_room);
  }
  const float height = fixed + names_room + refusal_room;
  // Its top stays where the prompt without its refusal stands in the middle, as long as the
  // whole prompt fits below it.
  const float unrefused = height - (refused ? refusal_room + gap + 4 : 0);
  const float top = std::max(kClosePromptMargin, std::min((view->Size.y - unrefused) * 0.5f,
                                                          view->Size.y - kClosePromptMargin - height));
  ImGui::OpenPopup("Unsaved edits##close");
  ImGui::SetNextWindowPos(ImVec2(view->Pos.x + (view->Size.x - width) * 0.5f, view->Pos.y + top), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
  if (!ImGui::BeginPopupModal("Unsaved edits##close", nullptr,
                              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                  ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings))
    return;
  strong_text(ui, "Close Quorvanest?");
  text(ui, "These forms have unsaved edits:");
  begin_vscroll(ui, "close_forms", std::max(1.0f, names_room));
  for (const StyledText& n : names) bullet_item(ui, n);
  end_vscroll(ui);
  space(ui, 8);
  begin_row(ui);
  std::optional<CloseChoice> choice;
  if (primary_button(ui, "Save all", {130, 30})) choice = CloseChoice::SaveAll;
  if (button(ui, "Discard")) choice = CloseChoice::Discard;
  if (button(ui, "Keep editing")) choice = CloseChoice::KeepEditing;
  end_row(ui);
  if (refused) {
    space(ui, 4);
    begin_vscroll(ui, "close_refusals", std::max(1.0f, refusal_room));
    status_note(ui, "!", app.close_prompt_error, kErrorAccent, kErrorDarkFill, row_space_left(ui));
    end_vscroll(ui);
  }
  ImGui::EndPopup();
  if (choice) choose_on_close(app, *choice);
}

}  // namespace

std::vector<UnsavedForm> unsaved_forms(const App& app) {
  std::vector<UnsavedForm> found;
  App& a = const_cast<App&>(app);
  each_editor(a, [&](auto& s, Screen screen, const std::string& name, auto&&) {
    if (has_unsaved_edits(s)) found.push_back({screen, name});
  });
  each_edited_form(a, [&](const auto& row, auto& s) { found.push_back({row.screen, row.name(s)}); });
  return found;
}

bool request_close(App& app) {
  if (unsaved_forms(app).empty()) return true;
  app.close_prompt_open = true;
  app.close_prompt_error.clear();
  return false;
}

void choose_on_close(App& app, CloseChoice choice) {
  switch (choice) {
    case CloseChoice::KeepEditing:
      app.close_prompt_open = false;
      return;
    case CloseChoice::Discard:
      app.close_prompt_open = false;
      app.close_confirmed = true;
      return;
    case CloseChoice::SaveAll: break;
  }
  // Each form is saved on its own, as its own Save button saves it: one refused keeps the
  // prompt, naming it and why, while the ones stored stay stored (and drop out of the list).
  app.close_prompt_error.clear();
  auto refused = [&](const std::string& name, const std::string& why) {
    if (!app.close_prompt_error.empty()) app.close_prompt_error += "\n";
    app.close_prompt_error += capitalized(name) + " could not be saved: " + why;
  };
  each_editor(app, [&](auto& s, Screen, const std::string& name, auto&& save) {
    if (has_unsaved_edits(s) && !save()) refused(name, s.error);
  });
  each_edited_form(app, [&](const auto& row, auto& s) {
    const std::string name = row.name(s);
    if (!row.save(s, app.db)) refused(name, row.error(s));
  });
  if (!app.close_prompt_error.empty()) return;
  app.close_prompt_open = false;
  app.close_confirmed = true;
}

void close_on_signal(App& app) {
  std::apply([&](const auto&... row) { (save_on_signal(app, row), ...); }, kEditors);
  each_edited_form(app, [&](const auto& row, auto& s) {
    const std::string name = row.name(s);
    if (row.at_end == AtSessionEnd::Leave) {
      say_not_kept(name, "nothing is written that nobody confirmed.");
    } else if (!row.save(s, app.db)) {
      say_not_kept(name, row.error(s));
    }
  });
  app.close_prompt_open = false;
  app.close_confirmed = true;
}

}  // namespace qv
