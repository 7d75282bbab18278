#pragma once
// Invoices with a discount on the whole invoice, made as the sales invoice editor makes them (a
// customer set with set_party against a Karnataka business, the lines filled, the invoice rule
// run) and saved through the invoice store. The table serves the tests that split such an
// invoice into rows: the GSTR-1 B2B rows, the HSN summary and the Reports screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/parties.h"
#include "models/documents.h"
#include "models/paise_shares.h"
#include "models/party.h"
#include "platform/dates.h"

namespace qv::test {

inline constexpr const char* kKarnataka = "29";  // the business's state code

struct DiscountedLine {
  const char* description;
  const char* hsn;
  double quantity;
  const char* unit;
  double price;
  double line_discount;  // %
  double rate;           // GST %
};

// The figures the invoice rule must store, where a case states them.
struct StoredFigures {
  double taxable, cgst, sgst, igst, grand;
};

struct DiscountedCase {
  const char* name;
  const char* day;  // its own day of April 2026, so a period of that day holds it alone
  bool inter_state;
  double discount;  // % off the whole invoice
  std::vector<DiscountedLine> lines;
  std::optional<StoredFigures> stored = std::nullopt;
};

// The first case is a month's shop invoice checked by hand: stored taxable 24465.95, IGST 2556.72, total
// 27022.67, where the rows scaled line by line gave 24465.94 and 2556.73.
inline const std::vector<DiscountedCase>& discounted_cases() {
  static const std::vector<DiscountedCase> cases = {
      {"three rates, inter-state, 2 % off",
       "2026-04-06",
       true,
       2,
       {{"Jute bag", "6305", 10, "Bag", 1875.50, 4, 5},
        {"Cola 600 ml", "2202", 48, "Btl", 96.40, 1.5, 28},
        {"Rusk", "1905", 20.25, "Pkt", 118.65, 0, 18}},
       StoredFigures{24465.95, 0, 0, 2556.72, 27022.67}},
      {"the same within the state",
       "2026-04-07",
       false,
       2,
       {{"Jute bag", "6305", 10, "Bag", 1875.50, 4, 5},
        {"Cola 600 ml", "2202", 48, "Btl", 96.40, 1.5, 28},
        {"Rusk", "1905", 20.25, "Pkt", 118.65, 0, 18}},
       StoredFigures{24465.95, 1278.36, 1278.36, 0, 27022.67}},
      {"3.5 % off, within the state, four rates with an exempt one",
       "2026-04-12",
       false,
       3.5,
       {{"Jute bag", "6305", 7, "Bag", 1240.00, 2.5, 5},
        {"Cola 600 ml", "2202", 36, "Btl", 88.80, 0, 28},
        {"Rusk", "1905", 13.5, "Pkt", 212.35, 6, 18},
        {"Toned milk", "0401", 25, "Ltr", 56.00, 0, 0}}},
      {"7 % off, inter-state, two codes at 18 %",
       "2026-04-18",
       true,
       7,
       {{"Cola 600 ml", "2202", 60, "Btl", 96.40, 1.5, 28},
        {"Rusk", "1905", 9, "Pkt", 118.65, 0, 18},
        {"Bath soap", "3401", 14, "Nos", 47.35, 3, 18},
        {"Jute bag", "6305", 3, "Bag", 1875.50, 4, 5}}},
      {"2 % off, within the state, one rate of two codes",
       "2026-04-22",
       false,
       2,
       {{"Rusk", "1905", 11, "Pkt", 118.65, 0, 18}, {"Bath soap", "3401", 5, "Nos", 47.35, 0, 18}}},
      {"3.5 % off, inter-state, a line at half price",
       "2026-04-27",
       true,
       3.5,
       {{"Rusk", "1905", 33, "Pkt", 118.65, 0, 18},
        {"Rusk, damaged", "1905", 7, "Pkt", 118.65, 50, 18},
        {"Cola 600 ml", "2202", 17, "Btl", 96.40, 0, 28},
        {"Toned milk", "0401", 40, "Ltr", 56.00, 0, 0}}},
  };
  return cases;
}

// The periods the summaries are checked over: the cases' month, its first fortnight and each
// case's day alone.
struct DiscountedPeriod {
  std::string from, to;
};
inline std::vector<DiscountedPeriod> discounted_periods() {
  std::vector<DiscountedPeriod> periods = {{"2026-04-01", "2026-04-30"}, {"2026-04-01", "2026-04-15"}};
  for (const DiscountedCase& c : discounted_cases()) periods.push_back({c.day, c.day});
  return periods;
}

inline Party discounted_customer(bool inter_state) {
  Party p;
  if (inter_state) {
    p.name = "Patil Stores";
    p.gstin = "27AAGFP1234K1Z9";
    p.state_code = "27";
    p.state_name = "Maharashtra";
  } else {
    p.name = "Hegde Provisions";
    p.gstin = "29AAHFH5678L1Z3";
    p.state_code = kKarnataka;
    p.state_name = "Karnataka";
  }
  return p;
}

// The case's invoice, Finalized, saved through the invoice store (which runs the invoice rule).
inline Invoice save_discounted_invoice(Db& db, const DiscountedCase& c) {
  Invoice inv = Invoice::make();
  inv.invoice_no.clear();
  inv.invoice_date = *parse_ymd(c.day);
  inv.due_date = inv.invoice_date;
  inv.status = DocStatus::Finalized;
  inv.items.clear();
  for (const DiscountedLine& l : c.lines) {
    LineItem line;
    line.description = l.description;
    line.hsn_sac = l.hsn;
    line.quantity = l.quantity;
    line.unit = l.unit;
    line.unit_price = l.price;
    line.discount_percent = l.line_discount;
    line.gst_rate = l.rate;
    inv.items.push_back(line);
  }
  inv.discount_percent = c.discount;
  // The customer as the customer screen stores it, once per book.
  Party customer = discounted_customer(c.inter_state);
  auto known = list_customers(db, customer.name);
  EXPECT_TRUE(known) << known.error();
  if (known && !known->empty()) {
    customer = known->front();
  } else {
    auto saved = save_customer(db, customer);
    EXPECT_TRUE(saved) << saved.error();
    if (saved) customer.id = *saved;
  }
  inv.set_party(customer, kKarnataka);
  auto id = save_invoice(db, inv);
  EXPECT_TRUE(id) << c.name << ": " << id.error();
  EXPECT_EQ(inv.inter_state, c.inter_state) << c.name;
  return inv;
}

// The four stored totals of an invoice in paise: taxable, CGST, SGST, IGST.
struct PaiseTotals {
  std::int64_t taxable = 0, cgst = 0, sgst = 0, igst = 0;
  PaiseTotals& operator+=(const PaiseTotals& o) {
    taxable += o.taxable;
    cgst += o.cgst;
    sgst += o.sgst;
    igst += o.igst;
    return *this;
  }
  friend bool operator==(const PaiseTotals&, const PaiseTotals&) = default;
};

inline PaiseTotals stored_paise(const Invoice& inv) {
  return {to_paise(inv.taxable_total), to_paise(inv.cgst_total), to_paise(inv.sgst_total), to_paise(inv.igst_total)};
}

inline std::ostream& operator<<(std::ostream& os, const PaiseTotals& t) {
  return os << "taxable " << t.taxable << ", CGST " << t.cgst << ", SGST " << t.sgst << ", IGST " << t.igst
            << " (paise)";
}

}  // namespace qv::test
