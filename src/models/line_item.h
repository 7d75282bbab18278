#pragma once
// One line of any document kind. A default-constructed LineItem is the default line every new
// document starts with: quantity 1, unit "Nos", GST 18 %, no product, every other number 0.
#include <string>
#include <vector>

#include "models/ids.h"

namespace qv {

struct LineItem {
  Id id = 0;
  Id doc_id = 0;
  OptionalId product_id;
  std::string description;
  std::string hsn_sac;
  double quantity = 1;
  std::string unit = "Nos";
  double unit_price = 0;
  double gst_rate = 18;
  double discount_percent = 0;
  double taxable_amount = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  double line_total = 0;

  // The line rule: clamps the discount (written back), then taxable amount, the tax split
  // into CGST + SGST (intra-state) or IGST (inter-state), and the line total.
  void recalculate(bool inter_state);

  friend bool operator==(const LineItem&, const LineItem&) = default;
};

// True when the description is empty after trimming white space.
[[nodiscard]] bool is_blank_line(const LineItem& line);
// A document can be saved or printed once one of its lines has a description.
[[nodiscard]] bool has_described_line(const std::vector<LineItem>& lines);

}  // namespace qv
