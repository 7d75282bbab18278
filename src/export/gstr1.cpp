#include "export/gstr1.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdint>
#include <span>
#include <string>

#include "export/csv.h"
#include "export/export_file.h"
#include "export/exports_dir.h"
#include "export/finite_amounts.h"
#include "models/line_filters.h"
#include "models/money.h"
#include "models/paise_shares.h"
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

// The amounts of a rate row, in the file's order: taxable, IGST, CGST, SGST.
enum Column : std::size_t { kTaxable, kIgst, kCgst, kSgst, kColumns };
using RateSums = std::array<double, kColumns>;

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

// What the rows of a discounted invoice are worked out in, kept from invoice to invoice so that
// such an invoice costs no allocation of its own: each column's weights, one per rate (the
// column of the rate's lines in paise), one column after the other; the shares of a stored
// total; the rows.
struct DiscountScratch {
  std::vector<std::int64_t> weights;
  std::vector<std::int64_t> shares;
  std::vector<RateSums> sums;
};

// The rows of an invoice with a document discount (into scratch.sums, one per rate), whose
// lines are stored before it and its totals after it. Each column whose weights can share
// (weights_can_share) shares its stored total out in whole paise among the rates, in
// proportion to the same column of the rate's lines (try_share_paise), so those rows add up to
// what the invoice stored. A column whose weights add up to 0 or nearly cancel (a return typed
// as a negative line, tax stored that no line carries) takes each rate's lines scaled by
// (1 - discount / 100) instead, as the rows were before the sharing. The lines of a 0 % row
// count no tax either way. A rate's lines are those within kRateTolerance of it, as
// lines_at_rate picks them, taken here in one walk over the lines.
void discounted_rows(const Invoice& inv, const std::vector<double>& rates, DiscountScratch& scratch) {
  const std::size_t n = rates.size();
  const double factor = 1 - clamp_percent(inv.discount_percent) / 100;
  std::vector<RateSums>& sums = scratch.sums;
  sums.assign(n, RateSums{});
  scratch.weights.assign(kColumns * n, 0);
  const auto weights = [&](std::size_t c) { return std::span(scratch.weights).subspan(c * n, n); };
  for (const LineItem& l : inv.items) {
    for (std::size_t k = 0; k < n; ++k) {
      if (!(std::fabs(l.gst_rate - rates[k]) < kRateTolerance)) continue;
      const bool taxed = !(std::fabs(rates[k]) < kRateTolerance);
      const RateSums line = {l.taxable_amount, taxed ? l.igst : 0, taxed ? l.cgst : 0, taxed ? l.sgst : 0};
      for (std::size_t c = 0; c < kColumns; ++c) {
        sums[k][c] += line[c] * factor;
        std::int64_t& w = weights(c)[k];
        w = add_paise(w, to_paise(line[c]));
      }
    }
  }
  const RateSums stored = {inv.taxable_total, inv.igst_total, inv.cgst_total, inv.sgst_total};
  scratch.shares.resize(n);
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (!try_share_paise(to_paise(stored[c]), weights(c), scratch.shares)) continue;  // scaled lines stay
    for (std::size_t k = 0; k < n; ++k) sums[k][c] = static_cast<double>(scratch.shares[k]) / 100;
  }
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
  DiscountScratch scratch;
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
    const std::vector<double> rates = distinct_rates(inv.items);
    std::vector<RateSums>& sums = scratch.sums;
    if (inv.items.empty()) {
      sums.assign(1, {inv.taxable_total, inv.igst_total, inv.cgst_total, inv.sgst_total});
    } else if (clamp_percent(inv.discount_percent) > 0) {
      discounted_rows(inv, rates, scratch);
    } else {
      sums.resize(rates.size());
      for (std::size_t k = 0; k < rates.size(); ++k) {
        RateSums& s = sums[k];
        s = {};
        for (const LineItem& l : lines_at_rate(inv.items, rates[k])) {
          s[kTaxable] += l.taxable_amount;
          s[kIgst] += l.igst;
          s[kCgst] += l.cgst;
          s[kSgst] += l.sgst;
        }
      }
    }
    for (std::size_t k = 0; k < rates.size(); ++k) {
      const RateSums& s = sums[k];
      CsvRow(out)
          .joined(head)
          .fixed(rates[k], 0)
          .fixed(s[kTaxable], 2)
          .fixed(s[kIgst], 2)
          .fixed(s[kCgst], 2)
          .fixed(s[kSgst], 2)
          .empty()
          .end();
    }
    file.spill();
  }
  return file.commit();
}

}  // namespace qv
