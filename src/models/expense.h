#pragma once
// A dated outgoing payment that is not a purchase bill (rent, fuel, fees), with an optional
// GST part the business may claim as input tax credit.
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace qv {

struct Expense {
  int64_t id = 0;  // 0 = not saved yet
  Date expense_date{};
  std::string category = "Other";
  std::string description;
  std::string vendor_name;
  double taxable = 0;
  double gst_rate = 0;  // percent
  double cgst = 0;
  double sgst = 0;
  double igst = 0;
  double total = 0;
  std::string mode = "Cash";  // how it was paid
  std::string reference;
  bool claim_itc = false;
  std::string notes;

  // A new expense dated today (local date).
  [[nodiscard]] static Expense make() {
    Expense e;
    e.expense_date = today();
    return e;
  }

  // The amounts the form shows and the row stores: taxable to the paisa, the rate within
  // 0..28, the tax split half CGST and half SGST (never IGST), the total their sum. A rate or
  // amount that is not a finite number counts as 0, so no NaN reaches the table.
  void normalise_amounts();
  friend bool operator==(const Expense&, const Expense&) = default;
};

}  // namespace qv
