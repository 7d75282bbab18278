#pragma once
// The totals block of a document editor: the document discount (a field while editable), the
// discount amount, the taxable amount, the taxes of its kind and the grand total, drawn from
// plain values so every kind can fill them: the kinds that store totals hand them over as
// stored (stored_totals), the others have them worked out from their lines (estimate_totals).
#include <functional>
#include <type_traits>
#include <vector>

#include "models/line_item.h"
#include "ui/kit/ui.h"

namespace qv {

struct FormTotals {
  double discount_amount = 0;
  double taxable = 0;
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  double grand = 0;
  bool inter_state = false;
};

// The totals a document of any kind holds after its own recalculate; a kind without a stored
// discount amount or inter-state flag passes null for it.
template <class Doc>
[[nodiscard]] FormTotals stored_totals(const Doc& doc, std::type_identity_t<double Doc::*> discount_amount,
                                           std::type_identity_t<bool Doc::*> inter_state) {
  FormTotals t{.taxable = doc.taxable_total,
                   .cgst = doc.cgst_total,
                   .sgst = doc.sgst_total,
                   .igst = doc.igst_total,
                   .grand = doc.grand_total};
  if (discount_amount) t.discount_amount = doc.*discount_amount;
  if (inter_state) t.inter_state = doc.*inter_state;
  return t;
}

// The totals of lines as they stand, worked out on copies (nothing changes): each line
// recalculated, then the document discount scaling taxable amount and taxes alike.
[[nodiscard]] FormTotals estimate_totals(const std::vector<LineItem>& lines, double discount_percent,
                                             bool inter_state);

struct TotalsLook {
  const char* grid_id;      // e.g. "inv_totals"
  const char* discount_id;  // the discount field; null = the kind has no document discount
};

// Where the block reads its totals, after the discount row: told whether the discount was
// changed in this frame, so a kind that stores totals recalculates before they are shown.
using TotalsSource = std::function<FormTotals(bool discount_changed)>;

// The block pushed to the right-hand side. `discount_percent` may be null (no discount row).
void totals_block(Ui& ui, const TotalsLook& look, bool read_only, double* discount_percent,
                  const TotalsSource& totals);

}  // namespace qv
