// The writers write numbers only: a record holding a non-finite amount is refused with its
// name and no file appears; and a disk that fills while a file is written says so.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cmath>
#include <functional>
#include <limits>

#include "export/gstr1.h"
#include "export/hsn_csv.h"
#include "export/registers.h"
#include "export/tally_xml.h"
#include "export_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class RefusedExportTest : public test::ExportTest {};

TEST_F(RefusedExportTest, EachWriterRefusesAnAmountThatIsNotANumber) {
  Invoice inv = sample_invoice();
  inv.grand_total = kInf;
  Invoice line_inv = sample_invoice();
  line_inv.items[0].taxable_amount = -kInf;
  PurchaseBill bill = sample_bill();
  bill.items[0].line_total = kNaN;
  Expense e;
  e.expense_date = date("2026-04-05");
  e.description = "Rent";
  e.total = kInf;
  HsnSummaryRow hsn{"8471", 18, "Nos", 2, kInf, 225, 225, 0, 1};
  BusinessProfile business;

  struct Case {
    const char* name;
    std::function<Result<fs::path>()> write;
    std::string error;
  };
  const std::string not_a_number = " holds an amount that is not a number.";
  const Case cases[] = {
      {"sales register", [&] { return export_sales_csv({sample_invoice(), inv}, "a", "b"); },
       "Export failed: invoice INV-0001" + not_a_number},
      {"sales register, a line", [&] { return export_sales_csv({line_inv}, "a", "b"); },
       "Export failed: invoice INV-0001" + not_a_number},
      {"purchase register", [&] { return export_purchases_csv({bill}, "a", "b"); },
       "Export failed: purchase bill PUR-0007" + not_a_number},
      {"expenses", [&] { return export_expenses_csv({e}, "a", "b"); },
       "Export failed: the expense of 2026-04-05 (Rent)" + not_a_number},
      {"GSTR-1 B2B", [&] { return export_gstr1_b2b_csv({line_inv}, "a", "b"); },
       "Export failed: invoice INV-0001" + not_a_number},
      {"HSN summary", [&] { return export_hsn_summary_csv({hsn}, "a", "b", true); },
       "Export failed: HSN/SAC 8471" + not_a_number},
      {"Tally sales", [&] { return export_tally_sales(business, {inv}, "a", "b"); },
       "Export failed: invoice INV-0001" + not_a_number},
      {"Tally purchases", [&] { return export_tally_purchases(business, {bill}, "a", "b"); },
       "Export failed: purchase bill PUR-0007" + not_a_number},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto written = c.write();
    ASSERT_FALSE(written) << written->string();
    EXPECT_EQ(written.error(), c.error);
    // No file, not even a temporary one, is left in the folder.
    EXPECT_TRUE(fs::is_empty(exports()));
  }
}

// A small file system stands in for a full disk (mounting one needs the rights to; without
// them the test is skipped).
TEST_F(RefusedExportTest, ADiskThatFillsSaysTheDiskIsFull) {
  fs::create_directories(exports());
  if (::mount("tmpfs", exports().c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no rights to mount";
  std::vector<Invoice> invoices(400, sample_invoice());
  auto written = export_sales_csv(invoices, "a", "b");
  ::umount2(exports().c_str(), MNT_DETACH);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Export failed: the disk is full.");
}

}  // namespace
}  // namespace qv
