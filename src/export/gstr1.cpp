#include "export/gstr1.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "export/csv.h"
#include "export/export_file.h"
#include "export/exports_dir.h"
#include "export/finite_amounts.h"
#include "models/line_filters.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader =
    "GSTIN of recipient,Receiver name,Invoice number,Invoice date,Invoice value,Place of supply,"
    "Reverse charge,Invoice type,E-commerce GSTIN,Rate,Taxable value,Integrated tax,Central tax,"
    "State/UT tax,Cess\n";

// Rates closer than this count as one.
constexpr double kRateTolerance = 0.001;

struct RateSums {
  double taxable = 0;
  double igst = 0;
  double cgst = 0;
  double sgst = 0;
};

// The invoice's rates ascending, each one at least kRateTolerance above the last kept; the
// single rate 0 when it has no lines.
std::vector<double> distinct_rates(const std::vector<LineItem>& lines) {
  if (lines.empty()) return {0.0};
  std::vector<double> rates;
  rates.reserve(lines.size());
  for (const LineItem& l : lines) rates.push_back(l.gst_rate);
  // A total order, so a stray NaN rate cannot upset the sort.
  std::sort(rates.begin(), rates.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
  std::vector<double> kept;
  for (double r : rates) {
    if (kept.empty() || !(std::fabs(r - kept.back()) < kRateTolerance)) kept.push_back(r);
  }
  return kept;
}

// Whether the invoice goes into the list: Finalized, with a customer GSTIN. Each such invoice
// gives at least one row.
bool is_b2b(const Invoice& inv) { return inv.status == DocStatus::Finalized && !is_blank(inv.customer_gstin); }

std::string place_of_supply(const Invoice& inv) {
  if (!inv.place_of_supply.empty()) return inv.place_of_supply;
  return inv.customer_state_code + "-" + inv.customer_state_name;
}

}  // namespace

bool is_gstr1_b2b(const Invoice& invoice) { return is_b2b(invoice); }

Result<fs::path> export_gstr1_b2b_csv(const std::vector<Invoice>& invoices, std::string_view from,
                                      std::string_view to) {
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("gstr1_b2b", from, to, ".csv");

  if (std::none_of(invoices.begin(), invoices.end(), is_b2b)) return fail(std::string(kNoB2bInvoices));

  QV_TRY(file, ExportFile::create(path));
  std::string& out = file.text();
  out += kHeader;
  std::string head;
  for (const Invoice& inv : invoices) {
    if (!is_b2b(inv)) continue;
    QV_CHECK(check_finite(inv));
    const std::string gstin = trim(inv.customer_gstin);
    head.clear();
    CsvRow(head)
        .text(gstin)
        .text(inv.customer_name)
        .text(inv.invoice_no)
        .word(format_date(inv.invoice_date, "%d-%m-%Y"))
        .fixed(inv.grand_total, 2)
        .text(place_of_supply(inv))
        .word("N")
        .word("Regular")
        .empty();
    // The lines are stored before the document discount, the invoice value after it.
    const double factor = 1 - clamp_percent(inv.discount_percent) / 100;
    for (double rate : distinct_rates(inv.items)) {
      RateSums s;
      if (inv.items.empty()) {
        s = {inv.taxable_total, inv.igst_total, inv.cgst_total, inv.sgst_total};
      } else {
        for (const LineItem& l : lines_at_rate(inv.items, rate)) {
          s.taxable += l.taxable_amount * factor;
          s.igst += l.igst * factor;
          s.cgst += l.cgst * factor;
          s.sgst += l.sgst * factor;
        }
      }
      CsvRow(out)
          .joined(head)
          .fixed(rate, 0)
          .fixed(s.taxable, 2)
          .fixed(s.igst, 2)
          .fixed(s.cgst, 2)
          .fixed(s.sgst, 2)
          .empty()
          .end();
    }
    file.spill();
  }
  return file.commit();
}

}  // namespace qv
