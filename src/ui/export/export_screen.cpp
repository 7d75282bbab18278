/*
 * Runs the Export screen, which writes sales, purchase, GST and expense files for a date period
 * and reports each outcome on the screen's message and error lines. Each ExportKind has one row in
 * kExportButtons, indexed by the kind itself, and a compile-time check enforces that. A click goes
 * from kind_button to run_export, which checks the dates, and export_period then dispatches to a
 * reader-and-writer pair. That pair returns an Outcome: either a Written path and count, or a Stop
 * whose keeps_message says whether the success line survives. Answers from the file manager opener
 * are collected at the start of each frame.
 */
#include "ui/export/export_screen.h"

#include <algorithm>
#include <expected>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "db/business_store.h"
#include "db/documents_in_range.h"
#include "db/expenses.h"
#include "db/gst_summary.h"
#include "export/exports_dir.h"
#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export/registers.h"
#include "export/tally_xml.h"
#include "models/financial_year.h"
#include "platform/dates.h"
#include "ui/kit/colors.h"
#include "ui/kit/grid.h"
#include "ui/kit/layout.h"
#include "ui/kit/page_header.h"
#include "ui/kit/shared_widgets.h"
#include "ui/kit/status.h"
#include "ui/kit/widgets.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// How a kind's button looks.
struct ExportButton {
  ExportKind kind;
  std::string_view text;
  std::string_view noun;
  float min_width;  // every button is at least 34 points high
  bool strong;
  std::optional<Color32> fill;  // none = the theme's
};

// The order must follow ExportKind's values, because button_of indexes this array by the kind.
constexpr std::array<ExportButton, kExportKindCount> kExportButtons{{
    {ExportKind::SalesRegister, "Sales CSV", "sales invoice", 110, true, rgb(45, 85, 150)},
    {ExportKind::SalesTally, "Sales Tally XML", "sales invoice", 140, true, rgb(30, 120, 70)},
    {ExportKind::PurchaseRegister, "Purchase CSV", "purchase bill", 120, true, rgb(45, 85, 150)},
    {ExportKind::PurchaseTally, "Purchase Tally XML", "purchase bill", 150, true, rgb(90, 70, 140)},
    {ExportKind::Gstr1B2b, "GSTR-1 B2B/B2C CSV", "sales invoice", 150, true, rgb(160, 90, 30)},
    {ExportKind::HsnSales, "HSN summary (sales)", "HSN sales group", 150, false, std::nullopt},
    {ExportKind::HsnPurchases, "HSN summary (purchase)", "HSN purchase group", 160, false, std::nullopt},
    {ExportKind::ExpenseList, "Expenses CSV", "expense", 130, false, std::nullopt},
}};

// Checks at compile time that entry i has kind i and that ExpenseList is the last kind, so the
// array has exactly one entry per kind.
consteval bool buttons_in_kind_order() {
  for (std::size_t i = 0; i < kExportButtons.size(); ++i)
    if (static_cast<std::size_t>(kExportButtons[i].kind) != i) return false;
  return static_cast<std::size_t>(ExportKind::ExpenseList) + 1 == kExportKindCount;
}
static_assert(buttons_in_kind_order(), "one button per ExportKind, in kind order");

// There is no bound check; any kind below kExportKindCount is valid because of the assertion
// above.
const ExportButton& button_of(ExportKind kind) { return kExportButtons[static_cast<std::size_t>(kind)]; }

constexpr std::string_view kIntro =
    "Export sales invoices for your CA \u2014 CSV for spreadsheets, Tally XML for TallyPrime / ERP 9 import.";
constexpr std::string_view kGstIntro =
    "GSTR-1 style B2B (and B2C if any) invoice register, plus HSN/SAC summary for table 12.";
constexpr std::string_view kTallyHelp =
    "1. Gateway of Tally \u2192 Import \u2192 Vouchers (or Data \u2192 Import)\n"
    "2. Select the exported .xml file\n"
    "3. Ensure party ledgers, Sales, CGST/SGST/IGST and Discount ledgers exist (or allow create)\n"
    "4. Company name in Settings should match Tally company name when possible\n"
    "\n"
    "CSV opens in Excel / Google Sheets for review before filing.\n"
    "GSTR CSVs are helpers for your CA \u2014 always reconcile with the GST portal.";

// The checked period: the parsed days and their "YYYY-MM-DD" texts for the queries and names.
struct Period {
  Date from_day, to_day;
  std::string from, to;
};

struct Written {
  fs::path path;
  std::size_t count = 0;  // documents, groups or expenses in the file
};

// Why an export stopped: a read failure leaves the success line as it was, a refusal or a
// failed write empties it.
struct Stop {
  std::string text;
  bool keeps_message = false;
};
using Outcome = std::expected<Written, Stop>;

std::unexpected<Stop> read_failed(std::string text) { return std::unexpected(Stop{std::move(text), true}); }
std::unexpected<Stop> refused(std::string_view text) { return std::unexpected(Stop{std::string(text), false}); }

// A writer's failed Result becomes a refusal, so a failed write also clears the success line.
Outcome written(Result<fs::path> path, std::size_t count) {
  if (!path) return refused(path.error());
  return Written{std::move(*path), count};
}

// The Tally company; a failed read falls back to the built-in profile without a word.
BusinessProfile business_or_default(Db& db) {
  auto profile = get_business(db);
  return profile ? std::move(*profile) : BusinessProfile{};
}

Outcome export_invoices(Db& db, const Period& p, bool finalized_only, ExportKind kind) {
  // finalized_only filters inside the query. An empty range is refused before any writer is
  // called.
  auto invoices = invoices_in_range(db, p.from, p.to, finalized_only);
  if (!invoices) return read_failed(invoices.error());
  if (invoices->empty()) return refused(kNoSalesInvoices);
  switch (kind) {
    case ExportKind::SalesRegister:
      // The message's count is the number of invoices read: 12 invoices give "Exported 12 sales
      // invoice(s)".
      return written(export_sales_csv(*invoices, p.from, p.to), invoices->size());
    case ExportKind::SalesTally:
      return written(export_tally_sales(business_or_default(db), *invoices, p.from, p.to), invoices->size());
    // The default branch serves Gstr1B2b, the only other kind that export_period sends here.
    default: {
      // Only Finalized invoices with a customer GSTIN become rows, so only they are counted;
      // with none the writer would refuse anyway, after creating the folder.
      const auto b2b = static_cast<std::size_t>(std::count_if(invoices->begin(), invoices->end(), is_gstr1_b2b));
      if (b2b == 0) return refused(kNoB2bInvoices);
      return written(export_gstr1_b2b_csv(*invoices, p.from, p.to), b2b);
    }
  }
}

Outcome export_bills(Db& db, const Period& p, bool finalized_only, ExportKind kind) {
  auto bills = purchase_bills_in_range(db, p.from, p.to, finalized_only);
  if (!bills) return read_failed(bills.error());
  if (bills->empty()) return refused(kNoPurchaseBills);
  if (kind == ExportKind::PurchaseRegister) return written(export_purchases_csv(*bills, p.from, p.to), bills->size());
  return written(export_tally_purchases(business_or_default(db), *bills, p.from, p.to), bills->size());
}

Outcome export_hsn(Db& db, const Period& p, bool sales) {
  // The count is the number of HSN groups. An empty summary is not refused and still goes to the
  // writer.
  auto rows = hsn_summary(db, p.from, p.to, sales);
  if (!rows) return read_failed(rows.error());
  return written(export_hsn_summary_csv(*rows, p.from, p.to, sales), rows->size());
}

Outcome export_expenses(Db& db, const Period& p) {
  // Reads every expense with an empty search and filters by date here, comparing Date values
  // inclusive at both ends.
  auto all = list_expenses(db, "");
  if (!all) return read_failed(all.error());
  // Kept in the store's order: newest date first, then newest id.
  std::vector<Expense> kept;
  for (Expense& e : *all)
    if (e.expense_date >= p.from_day && e.expense_date <= p.to_day) kept.push_back(std::move(e));
  if (kept.empty()) return refused(kNoExpenses);
  return written(export_expenses_csv(kept, p.from, p.to), kept.size());
}

// Each kind maps to exactly one export. The three sales kinds share the invoice read, and the two
// purchase kinds share the bill read.
Outcome export_period(Db& db, const Period& p, bool finalized_only, ExportKind kind) {
  switch (kind) {
    case ExportKind::SalesRegister:
    case ExportKind::SalesTally:
    case ExportKind::Gstr1B2b:
      return export_invoices(db, p, finalized_only, kind);
    case ExportKind::PurchaseRegister:
    case ExportKind::PurchaseTally:
      return export_bills(db, p, finalized_only, kind);
    case ExportKind::HsnSales:
      return export_hsn(db, p, true);
    case ExportKind::HsnPurchases:
      return export_hsn(db, p, false);
    case ExportKind::ExpenseList:
      return export_expenses(db, p);
  }
  // Reached only for a value outside the enum's eight kinds.
  return refused("Unknown export.");
}

void kind_button(Ui& ui, ExportScreen& s, Db& db, ExportKind kind) {
  const ExportButton& b = button_of(kind);
  ButtonOptions o;
  // The height of 34 matches the min_height of the rows these buttons stand in.
  o.min_size = ImVec2(b.min_width, 34);
  o.strong = b.strong;
  o.fill = b.fill;
  // Strong captions on their own fills: white in the light theme, the theme's text when dark.
  if (b.strong && !ui.dark) o.text_color = kWhite;
  // The export runs inside the click's frame, before the rest of the row is drawn.
  if (button(ui, b.text, o)) run_export(s, ui, db, kind);
}

}  // namespace

std::string_view export_button_text(ExportKind kind) { return button_of(kind).text; }
std::string_view export_noun(ExportKind kind) { return button_of(kind).noun; }

// The default period runs from financial_year_start of today up to today, both as ymd texts.
ExportScreen ExportScreen::make() {
  ExportScreen s;
  const Date day = today();
  s.from = ymd(financial_year_start(day));
  s.to = ymd(day);
  return s;
}

void run_export(ExportScreen& s, Ui& ui, Db& db, ExportKind kind) {
  // If parse_ymd rejects either text, the export stops with kUseIsoDates before anything is read.
  const std::optional<Date> from = parse_ymd(s.from);
  const std::optional<Date> to = parse_ymd(s.to);
  if (!from || !to) {
    s.error = kUseIsoDates;
    return;
  }
  // Equal dates pass this check and give a one-day period.
  if (*from > *to) {
    s.error = kFromAfterTo;
    return;
  }
  // The texts are rebuilt from the parsed dates, so the queries and the file names get ymd's form
  // of what was typed.
  const Period period{*from, *to, ymd(*from), ymd(*to)};
  Outcome outcome = export_period(db, period, s.finalized_only, kind);
  if (!outcome) {
    s.error = std::move(outcome.error().text);
    // A read failure leaves the previous success message beside the new error, while a refusal or
    // a failed write clears it.
    if (!outcome.error().keeps_message) s.message.clear();
    return;
  }
  s.last_file = outcome->path.string();
  // For example, 3 expenses give "Exported 3 expense(s) → " followed by the file's path.
  s.message = "Exported " + std::to_string(outcome->count) + " " + std::string(export_noun(kind)) + "(s) \u2192 " +
              s.last_file;
  s.error.clear();
  // The file is written; a viewer that cannot be started changes nothing on screen.
  (void)ui.open_target(s.last_file);
}

Result<OpenerWatch> open_exports_folder(Ui& ui) {
  QV_TRY(dir, exports_dir());
  // The watch is returned to the caller, so a later failure of the file manager can still be
  // shown.
  return ui.open_watched(dir.string());
}

void export_options_grid(Ui& ui, std::string& from, std::string& to, bool& finalized_only) {
  GridLook look;
  look.spacing = ImVec2(16, 10);
  // When the grid is not drawn, no field shows and the three values stay as they are.
  if (!begin_grid("export_opts", 2, look)) return;
  FieldOptions date;
  date.width = 140;
  date.hint = "YYYY-MM-DD";
  next_row();
  text_cell(ui, "From date");
  next_cell();
  text_field(ui, "export_from", from, date);
  next_row();
  text_cell(ui, "To date");
  next_cell();
  text_field(ui, "export_to", to, date);
  next_row();
  text_cell(ui, "Filter");
  next_cell();
  // This flag reaches only the invoice and bill reads; the HSN and expense exports do not take it.
  checkbox(ui, "Finalized invoices only (recommended)", finalized_only);
  end_grid();
}

void export_buttons(Ui& ui, ExportScreen& s, Db& db) {
  RowOptions row;
  row.min_height = 34;
  begin_row(ui, row);
  // This row holds the four register and Tally buttons plus Open folder; the GST-return kinds go
  // in a separate row that wraps.
  for (ExportKind kind : {ExportKind::SalesRegister, ExportKind::SalesTally, ExportKind::PurchaseRegister,
                          ExportKind::PurchaseTally})
    kind_button(ui, s, db, kind);
  if (button(ui, "Open folder")) {
    // A started opener shows the folder message at once, and opener_answers keeps the watch so
    // that take can swap in the file manager's failure later.
    if (auto opened = open_exports_folder(ui); opened) {
      s.message = kOpenedExportsFolder;
      s.error.clear();
      // The file manager's own failure, when it comes, takes that line's place.
      s.opener_answers.await(std::move(*opened), std::string(kOpenedExportsFolder), {});
    } else {
      s.error = std::move(opened.error());
    }
  }
  end_row(ui);
}

void gst_return_buttons(Ui& ui, ExportScreen& s, Db& db) {
  RowOptions row;
  row.min_height = 34;
  row.wrap = true;
  begin_row(ui, row);
  for (ExportKind kind : {ExportKind::Gstr1B2b, ExportKind::HsnSales, ExportKind::HsnPurchases,
                          ExportKind::ExpenseList})
    kind_button(ui, s, db, kind);
  end_row(ui);
}

void show_export(ExportScreen& s, Ui& ui, Db& db) {
  (void)s.opener_answers.take(s.error, s.message);
  page_header(ui, "Export for accountants");
  label(ui, styled(std::string(kIntro)).make_weak().wrapped());
  space(ui, 8);
  show_untimed_status_lines(ui, s.error, s.message);
  export_options_grid(ui, s.from, s.to, s.finalized_only);
  space(ui, 14);
  export_buttons(ui, s, db);
  space(ui, 14);
  section_heading(ui, "GST returns helpers");
  label(ui, styled(std::string(kGstIntro)).make_weak().wrapped());
  gst_return_buttons(ui, s, db);
  // Shown only once run_export has written a file.
  if (!s.last_file.empty()) {
    space(ui, 10);
    small_text(ui, "Last file: " + s.last_file);
  }
  space(ui, 20);
  section_heading(ui, "How to import in Tally");
  label(ui, styled(std::string(kTallyHelp)).make_weak().wrapped());
}

}  // namespace qv
