#include "export/hsn_csv.h"

#include "export/csv.h"
#include "export/export_file.h"
#include "export/exports_dir.h"
#include "export/finite_amounts.h"
#include "models/money.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader =
    "HSN/SAC,UQC,Total quantity,Total taxable value,Rate %,Integrated tax,Central tax,State/UT tax,Total tax,"
    "Line count\n";

std::string_view kind_word(bool sales) { return sales ? "sales" : "purchase"; }

}  // namespace

std::string no_hsn_lines_text(bool sales) {
  return "No " + std::string(kind_word(sales)) + " HSN lines in this date range.";
}

Result<fs::path> export_hsn_summary_csv(const std::vector<HsnSummaryRow>& rows, std::string_view from,
                                        std::string_view to, bool sales) {
  if (rows.empty()) return fail(no_hsn_lines_text(sales));
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("hsn_summary_" + std::string(kind_word(sales)), from, to, ".csv");
  QV_TRY(file, ExportFile::create(path));
  std::string& out = file.text();
  out += kHeader;
  for (const HsnSummaryRow& r : rows) {
    QV_CHECK(check_finite(r));
    CsvRow(out)
        .text(r.hsn_sac)
        .text(r.unit)
        .fixed(r.quantity, 3)
        .fixed(r.taxable, 2)
        .fixed(r.gst_rate, 0)
        .fixed(r.igst, 2)
        .fixed(r.cgst, 2)
        .fixed(r.sgst, 2)
        // A sum need not be whole paise (an older book's lines may lie between paise), so the
        // total adds the three taxes as the row writes them rather than rounding their sum.
        .fixed(written_sum({r.cgst, r.sgst, r.igst}), 2)
        .whole(r.line_count)
        .end();
    file.spill();
  }
  return file.commit();
}

}  // namespace qv
