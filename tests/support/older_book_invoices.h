#pragma once
// Invoices with a discount on the whole invoice as a book written before today's rules (or
// changed outside the program) holds them: a return typed as a line of negative quantity, tax
// stored that the lines do not carry. Today's editor and invoice rule make neither, so each is
// saved through the invoice store as a discounted invoice of tests/support/discounted_invoices.h
// and then changed in the book with SQL, as such a program or a hand edit left it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/invoices.h"
#include "db/sqlite.h"
#include "models/documents.h"
#include "models/money.h"
#include "support/discounted_invoices.h"

namespace qv::test {

struct OlderBookCase {
  // The invoice as the program saves it (every quantity above 0).
  DiscountedCase saved;
  // The lines (by position) whose quantity the book holds negated: returns typed as lines.
  std::vector<std::size_t> returned_lines;
  // CGST and SGST stored in the invoice's totals in place of what its lines give.
  std::optional<double> stored_cgst_and_sgst = std::nullopt;
};

// A return that nearly cancels its sale, and tax stored beside an exempt line and a free one;
// then a return of a fifth of its sale, whose weights still share the stored totals (their sum
// is two thirds of their sizes). All within Karnataka, so each tax is CGST and SGST.
inline const std::vector<OlderBookCase>& older_book_cases() {
  static const std::vector<OlderBookCase> cases = {
      {{"50 % off, a return at 12 % nearly cancelling a sale at 18 %",
        "2026-05-04",
        false,
        50,
        {{"Steel almirah", "9403", 1, "Nos", 1000.00, 0, 18}, {"Almirah, returned", "9403", 1, "Nos", 999.99, 0, 12}}},
       {1}},
      {{"10 % off, 500 exempt and a free line at 18 %, with CGST and SGST of 10.00 stored",
        "2026-05-11",
        false,
        10,
        {{"Toned milk", "0401", 10, "Ltr", 50.00, 0, 0}, {"Sample sachet", "3401", 1, "Nos", 0, 0, 18}}},
       {},
       10.00},
      {{"5 % off, a return at 12 % of a fifth of a sale at 18 %",
        "2026-05-18",
        false,
        5,
        {{"Steel almirah", "9403", 10, "Nos", 1000.00, 0, 18}, {"Almirah, returned", "9403", 2, "Nos", 1000.00, 0, 12}}},
       {1}},
  };
  return cases;
}

// The case's invoice saved through the store, then changed in the book: the returned lines'
// quantity negated and every amount as the invoice rule gives it for such lines (the rule
// that an older program ran), the stored tax set where the case sets it. Returns the invoice
// as the book now holds it.
inline Invoice write_older_book_invoice(Db& db, const OlderBookCase& c) {
  Invoice inv = save_discounted_invoice(db, c.saved);
  for (std::size_t i : c.returned_lines) inv.items.at(i).quantity = -inv.items.at(i).quantity;
  inv.recalculate();
  if (c.stored_cgst_and_sgst) {
    inv.cgst_total = inv.sgst_total = *c.stored_cgst_and_sgst;
    inv.grand_total = round2(((inv.taxable_total + inv.cgst_total) + inv.sgst_total) + inv.igst_total);
  }
  for (const LineItem& l : inv.items) {
    auto changed = db.execute(
        "UPDATE invoice_items SET quantity = ?2, taxable_amount = ?3, cgst = ?4, sgst = ?5, igst = ?6, "
        "line_total = ?7 WHERE id = ?1",
        l.id, l.quantity, l.taxable_amount, l.cgst, l.sgst, l.igst, l.line_total);
    EXPECT_TRUE(changed) << c.saved.name << ": " << changed.error();
    if (changed) {
      EXPECT_EQ(*changed, 1) << c.saved.name << ": line " << l.description;
    }
  }
  auto changed = db.execute(
      "UPDATE invoices SET discount_amount = ?2, taxable_total = ?3, cgst_total = ?4, sgst_total = ?5, "
      "igst_total = ?6, grand_total = ?7 WHERE id = ?1",
      inv.id, inv.discount_amount, inv.taxable_total, inv.cgst_total, inv.sgst_total, inv.igst_total,
      inv.grand_total);
  EXPECT_TRUE(changed) << c.saved.name << ": " << changed.error();
  auto held = get_invoice(db, inv.id);
  EXPECT_TRUE(held) << c.saved.name << ": " << held.error();
  return held ? *held : inv;
}

}  // namespace qv::test
