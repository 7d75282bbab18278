#include "export/gstr1.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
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

// The rows of an invoice with a document discount: each stored total (taxable, IGST, CGST,
// SGST) shared out in whole paise among the rates, in proportion to the same column of the
// rate's lines (share_paise), so the rows add up to what the invoice stored.
void share_stored_totals(const Invoice& inv, const std::vector<double>& rates, std::vector<RateSums>& sums) {
  const std::size_t n = rates.size();
  std::vector<std::int64_t> taxable(n), igst(n), cgst(n), sgst(n);
  for (std::size_t k = 0; k < n; ++k) {
    for (const LineItem& l : lines_at_rate(inv.items, rates[k])) {
      taxable[k] = add_paise(taxable[k], to_paise(l.taxable_amount));
      igst[k] = add_paise(igst[k], to_paise(l.igst));
      cgst[k] = add_paise(cgst[k], to_paise(l.cgst));
      sgst[k] = add_paise(sgst[k], to_paise(l.sgst));
    }
  }
  const auto shares = [](double stored, const std::vector<std::int64_t>& weights) {
    return share_paise(to_paise(stored), weights);
  };
  const std::vector<std::int64_t> t = shares(inv.taxable_total, taxable);
  const std::vector<std::int64_t> i = shares(inv.igst_total, igst);
  const std::vector<std::int64_t> c = shares(inv.cgst_total, cgst);
  const std::vector<std::int64_t> s = shares(inv.sgst_total, sgst);
  for (std::size_t k = 0; k < n; ++k) {
    sums[k] = {static_cast<double>(t[k]) / 100, static_cast<double>(i[k]) / 100, static_cast<double>(c[k]) / 100,
               static_cast<double>(s[k]) / 100};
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
    std::vector<RateSums> sums(rates.size());
    if (inv.items.empty()) {
      sums[0] = {inv.taxable_total, inv.igst_total, inv.cgst_total, inv.sgst_total};
    } else if (clamp_percent(inv.discount_percent) > 0) {
      // The lines are stored before the document discount, the totals after it.
      share_stored_totals(inv, rates, sums);
    } else {
      for (std::size_t k = 0; k < rates.size(); ++k) {
        RateSums& s = sums[k];
        for (const LineItem& l : lines_at_rate(inv.items, rates[k])) {
          s.taxable += l.taxable_amount;
          s.igst += l.igst;
          s.cgst += l.cgst;
          s.sgst += l.sgst;
        }
      }
    }
    for (std::size_t k = 0; k < rates.size(); ++k) {
      const double rate = rates[k];
      const RateSums& s = sums[k];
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
