#pragma once
// The Export screen: a period, the "Finalized invoices only" check box and one button per
// export file for the accountant (registers, Tally vouchers, GSTR-1 B2B, HSN/SAC summaries,
// expenses). It loads nothing in advance; each button reads its documents, writes its file
// into the exports folder and opens it.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "db/sqlite.h"
#include "platform/result.h"
#include "ui/kit/opener_answers.h"
#include "ui/kit/ui.h"

namespace qv {

// The exports, in the order of their buttons.
enum class ExportKind {
  SalesRegister,
  SalesTally,
  PurchaseRegister,
  PurchaseTally,
  Gstr1B2b,
  HsnSales,
  HsnPurchases,
  ExpenseList,
};
inline constexpr std::size_t kExportKindCount = 8;

inline constexpr std::string_view kUseIsoDates = "Use dates as YYYY-MM-DD.";
inline constexpr std::string_view kFromAfterTo = "The from date is after the to date.";
inline constexpr std::string_view kNoSalesInvoices = "No sales invoices in this date range.";
inline constexpr std::string_view kNoPurchaseBills = "No purchase bills in this date range.";
inline constexpr std::string_view kOpenedExportsFolder = "Opened exports folder.";

// The caption of a kind's button ("Sales CSV") and the noun of its success text ("sales invoice").
[[nodiscard]] std::string_view export_button_text(ExportKind kind);
[[nodiscard]] std::string_view export_noun(ExportKind kind);

struct ExportScreen {
  std::string from;       // start of the period as typed ("YYYY-MM-DD")
  std::string to;         // end of the period as typed
  std::string message;    // success line; stays until the next export or folder action
  std::string error;      // error line
  std::string last_file;  // full path of the last file written
  bool finalized_only = true;
  // "Open folder"'s opener, whose failure replaces "Opened exports folder." when it comes.
  OpenerAnswers opener_answers;

  // The current financial year up to today (platform clock), the check box on. Reads no
  // database.
  [[nodiscard]] static ExportScreen make();
};

void show_export(ExportScreen& screen, Ui& ui, Db& db);

// One export over the typed period. Both dates must be real days written exactly
// "YYYY-MM-DD", the from date not after the to date; otherwise only `error` changes and
// nothing is read or written (not even the exports folder). A written file replaces an earlier
// one of the same name whole, is opened through the Ui's opener (its failure ignored), and the
// success text counts the documents, groups or expenses the file holds.
void run_export(ExportScreen& screen, Ui& ui, Db& db, ExportKind kind);

// Creates the exports folder when missing and starts the Ui's opener on it.
[[nodiscard]] Result<OpenerWatch> open_exports_folder(Ui& ui);

// The grid "export_opts": the two period fields and the check box.
void export_options_grid(Ui& ui, std::string& from, std::string& to, bool& finalized_only);
// The first button row: the registers, the Tally files and "Open folder".
void export_buttons(Ui& ui, ExportScreen& screen, Db& db);
// The second button row (it wraps when narrow): GSTR-1, the HSN/SAC summaries, expenses.
void gst_return_buttons(Ui& ui, ExportScreen& screen, Db& db);

}  // namespace qv
