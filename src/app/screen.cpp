#include "app/screen.h"

namespace qv {
namespace {

struct ScreenTexts {
  Screen screen;
  std::string_view label;
  std::string_view section;
  std::string_view description;
};

// Several section names differ from the sidebar labels on purpose (Overview, Receipts &
// payments, Data export).
constexpr std::array<ScreenTexts, kScreenCount> kTexts{{
    {Screen::Dashboard, "Dashboard", "Overview", "A quick view of sales, purchases, tax and stock"},
    {Screen::SalesInvoices, "Sales invoices", "Sales invoices",
     "Create, finalize, print and track GST invoices"},
    {Screen::Quotations, "Quotations", "Quotations", "Prepare estimates and convert accepted quotes"},
    {Screen::DeliveryChallans, "Delivery challans", "Delivery challans",
     "Track dispatches and convert them to invoices"},
    {Screen::Recurring, "Recurring", "Recurring invoices", "Automate repeat billing schedules"},
    {Screen::PurchaseBills, "Purchase bills", "Purchase bills", "Record supplier bills and input tax"},
    {Screen::PurchaseOrders, "Purchase orders", "Purchase orders",
     "Create orders and convert them to bills"},
    {Screen::CreditDebitNotes, "Credit / debit notes", "Credit & debit notes",
     "Manage GST adjustments for sales and purchases"},
    {Screen::Customers, "Customers", "Customers", "Customer details, balances and special prices"},
    {Screen::Suppliers, "Suppliers", "Suppliers", "Supplier details and purchase costs"},
    {Screen::ProductsServices, "Products & services", "Products & services",
     "Catalog, pricing, GST, barcode and stock"},
    {Screen::Godowns, "Godowns", "Godowns", "Warehouses, transfers and stock adjustments"},
    {Screen::Payments, "Payments", "Receipts & payments", "Record and allocate money received or paid"},
    {Screen::Expenses, "Expenses", "Expenses", "Capture business costs and eligible input tax"},
    {Screen::CashBank, "Cash & bank", "Cash & bank book", "Review cash and bank movement by period"},
    {Screen::PartyLedger, "Party ledger", "Party ledger", "Outstanding balances, activity and aging"},
    {Screen::Reports, "Reports", "Reports", "Sales, purchase, tax and inventory summaries"},
    {Screen::Export, "Export", "Data export", "Create accountant-ready CSV and Tally files"},
    {Screen::Settings, "Settings", "Settings", "Business profile, numbering, PDF and backups"},
}};

constexpr bool texts_in_screen_order() {
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    if (static_cast<std::size_t>(kTexts[i].screen) != i) return false;
  return true;
}
static_assert(texts_in_screen_order(), "screen texts must follow the Screen order");
static_assert(static_cast<std::size_t>(Screen::Settings) + 1 == kScreenCount);

constexpr std::array<Screen, kScreenCount> make_all() {
  std::array<Screen, kScreenCount> all{};
  for (std::size_t i = 0; i < kScreenCount; ++i) all[i] = static_cast<Screen>(i);
  return all;
}
constexpr std::array<Screen, kScreenCount> kAll = make_all();

const ScreenTexts& texts(Screen s) { return kTexts[static_cast<std::size_t>(s) % kScreenCount]; }

}  // namespace

const std::array<Screen, kScreenCount>& all_screens() { return kAll; }
std::string_view screen_label(Screen s) { return texts(s).label; }
std::string_view screen_section(Screen s) { return texts(s).section; }
std::string_view screen_description(Screen s) { return texts(s).description; }

}  // namespace qv
