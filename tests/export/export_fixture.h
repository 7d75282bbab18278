#pragma once
// A temporary home whose Documents folder receives the exports, and sample documents. The
// written files are read back with the checks of support/file_checks.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models/documents.h"
#include "platform/dates.h"
#include "support/file_checks.h"
#include "support/temp_env.h"

namespace qv::test {

// An amount written with two decimals ("-10.01"), in paise, read from its text alone.
inline long long written_paise(const std::string& text) {
  const auto dot = text.find('.');
  EXPECT_EQ(dot + 3, text.size()) << text;
  const long long rupees = std::stoll(text.substr(0, dot));
  const long long rest = std::stoll(text.substr(dot + 1));
  return text.front() == '-' ? rupees * 100 - rest : rupees * 100 + rest;
}

class ExportTest : public ::testing::Test {
 protected:
  TempEnv env;

  [[nodiscard]] std::filesystem::path exports() const {
    return env.root() / "home" / "Documents" / "Quorvanest" / "exports";
  }

  static Date date(const char* text) { return *parse_ymd(text); }

  static LineItem line(std::string description, std::string hsn, double qty, double price, double rate,
                       std::string unit = "Nos") {
    LineItem l;
    l.description = std::move(description);
    l.hsn_sac = std::move(hsn);
    l.quantity = qty;
    l.unit = std::move(unit);
    l.unit_price = price;
    l.gst_rate = rate;
    return l;
  }

  // INV-0001 of 12 April 2026 to "Sharma, Sons": 2 Widgets at 1250, 18 % intra-state.
  static Invoice sample_invoice() {
    Invoice inv;
    inv.invoice_no = "INV-0001";
    inv.invoice_date = date("2026-04-12");
    inv.status = DocStatus::Finalized;
    inv.customer_name = "Sharma, Sons";
    inv.customer_gstin = "27AAAAA0000A1Z5";
    inv.customer_state_code = "27";
    inv.customer_state_name = "Maharashtra";
    inv.place_of_supply = "27 - Maharashtra";
    inv.items = {line("Widget", "8471", 2, 1250, 18)};
    inv.recalculate();
    return inv;
  }

  static PurchaseBill sample_bill() {
    PurchaseBill bill;
    bill.bill_no = "PUR-0007";
    bill.bill_date = date("2026-04-03");
    bill.status = DocStatus::Finalized;
    bill.supplier_name = "Om Metals";
    bill.supplier_gstin = "27BBBBB1111B1Z5";
    bill.items = {line("Steel rod", "7214", 10, 55.5, 18, "Kg")};
    bill.recalculate();
    return bill;
  }
};

}  // namespace qv::test
