#pragma once
// The Reports screen: the GST summary of one period for the accountant. The counts and totals
// of the Finalized sales invoices and purchase bills of the period, their tax split, the
// HSN / SAC summaries of both sides and the stock on hand of every stocked product. It writes
// nothing and changes its figures only when "Refresh" (or "↻ Refresh") loads them.
#include <span>
#include <string>
#include <string_view>

#include "db/gst_summary.h"
#include "db/report_reader.h"
#include "db/sqlite.h"
#include "ui/kit/ui.h"

namespace qv {

inline constexpr const char* kReadingSummary = "Reading the period summary\u2026";

struct ReportsScreen {
  std::string from;       // "YYYY-MM-DD" as typed; not validated
  std::string to;         // "YYYY-MM-DD" as typed; not validated
  PeriodSummary summary;  // the figures last loaded
  std::string error;      // the last failed load's text; empty when the last load succeeded
  // The application's reader of reports; none: the summary is read at once on the Db.
  ReportReader* reader = nullptr;
  ReportRead<Result<PeriodSummary>> summary_read;
  bool has_figures = false;  // a load's summary has been taken once

  // From the start of the current financial year (1 April) to today, loaded once (on `reader`
  // when given: it comes in a later frame); a failed load leaves its text in `error` and the
  // empty summary.
  [[nodiscard]] static ReportsScreen make(Db& db, ReportReader* reader = nullptr);
};

// Runs the period summary for `from`..`to` exactly as typed. Success replaces the figures and
// empties `error`; a failure keeps the figures and shows its text. On the reader the figures
// shown stay until the new ones come (take_reports).
void reload_reports(ReportsScreen& s, Db& db);
// Takes the summary once it has come; the screen's drawing does so first in every frame.
void take_reports(ReportsScreen& s, Db& db);

// The per-frame body; "Refresh" reloads within the frame, so the figures drawn are the new ones.
void show_reports(ReportsScreen& s, Ui& ui, Db& db);

// A figure card: the title in small weak text over the value in 18-point strong text.
void summary_card(Ui& ui, std::string_view title, std::string_view value);
// One row of the tax summary grid: the name, then taxable, CGST, SGST and IGST as money.
void tax_summary_row(Ui& ui, std::string_view name, const DocumentTotals& totals);
// The HSN / SAC summary: a scroll area `id` at most 200 points high holding the grid `id`.
void hsn_summary_table(Ui& ui, const char* id, std::span<const HsnSummaryRow> rows);

// The "Rate %" column: the rate rounded to a whole number, ties to even, without a sign.
[[nodiscard]] std::string hsn_rate_text(double rate);

}  // namespace qv
