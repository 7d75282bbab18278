/*
 * Reads and writes the business profile kept in row 1 of the business table. get_business fetches
 * every column in one query, using COALESCE to put in defaults for columns that may be NULL, and
 * fills the profile field by field in the SELECT's column order. save_business validates the money
 * and GSTIN fields first and only then overwrites the whole row with one UPDATE.
 */
#include "db/business_store.h"

#include "db/number_checks.h"
#include "models/gstin.h"

namespace qv {

// The query's defaults (for example the 'PUR' prefix, counter 1 and 'Net 30' terms) apply only to
// NULL. A stored value of the wrong type still reaches the reader.
Result<BusinessProfile> get_business(Db& db) {
  QV_TRY(st, db.query_row(
                 "SELECT id, name, gstin, address, city, state_code, state_name, pincode, phone, email, bank_name, "
                 "bank_account, bank_ifsc, invoice_prefix, next_invoice_no, COALESCE(logo_path,''), "
                 "COALESCE(purchase_prefix,'PUR'), COALESCE(next_purchase_no,1), COALESCE(po_prefix,'PO'), "
                 "COALESCE(next_po_no,1), COALESCE(cn_prefix,'CN'), COALESCE(next_cn_no,1), "
                 "COALESCE(dn_prefix,'DN'), COALESCE(next_dn_no,1), COALESCE(quote_prefix,'QT'), "
                 "COALESCE(next_quote_no,1), COALESCE(dc_prefix,'DC'), COALESCE(next_dc_no,1), "
                 "COALESCE(opening_cash,0), COALESCE(opening_bank,0), COALESCE(opening_as_of,''), "
                 "COALESCE(payment_terms_config,''), COALESCE(default_payment_terms,'Net 30'), COALESCE(pan,''), "
                 "COALESCE(invoice_template,'classic'), COALESCE(invoice_declaration,'') "
                 "FROM business WHERE id = 1"));
  // The reader hands out columns in sequence, so the assignments below must stay in the SELECT's
  // column order. A moved or dropped line shifts every later field.
  RowReader r(st);
  BusinessProfile b;
  b.id = r.i64();
  b.name = r.text();
  b.gstin = r.text();
  b.address = r.text();
  b.city = r.text();
  b.state_code = r.text();
  b.state_name = r.text();
  b.pincode = r.text();
  b.phone = r.text();
  b.email = r.text();
  b.bank_name = r.text();
  b.bank_account = r.text();
  b.bank_ifsc = r.text();
  b.invoice_prefix = r.text();
  b.next_invoice_no = r.i64();
  b.logo_path = r.text();
  b.purchase_prefix = r.text();
  b.next_purchase_no = r.i64();
  b.po_prefix = r.text();
  b.next_po_no = r.i64();
  b.cn_prefix = r.text();
  b.next_cn_no = r.i64();
  b.dn_prefix = r.text();
  b.next_dn_no = r.i64();
  b.quote_prefix = r.text();
  b.next_quote_no = r.i64();
  b.dc_prefix = r.text();
  b.next_dc_no = r.i64();
  b.opening_cash = r.real();
  b.opening_bank = r.real();
  b.opening_as_of = r.text();
  b.payment_terms_config = r.text();
  b.default_payment_terms = r.text();
  // Three columns an edited file is known to hold as numbers; they fall back rather than
  // keep the settings screen from opening.
  b.pan = r.text_or("");
  b.invoice_template = r.text_or("classic");
  b.invoice_declaration = r.text_or("");
  // The reader collects errors and they are checked once here, after every column has been read,
  // so a bad column anywhere fails the whole read.
  if (r.error()) return fail(*r.error());
  return b;
}

Result<void> save_business(Db& db, const BusinessProfile& b) {
  // All three checks run before the UPDATE, so a refused profile leaves the stored row untouched.
  QV_CHECK(check_number("Opening cash", b.opening_cash));
  QV_CHECK(check_number("Opening bank balance", b.opening_bank));
  QV_CHECK(check_gstin_state(b.gstin, b.state_code, b.state_name));
  // Placeholders ?1 to ?35 bind the arguments in the order listed. A new field needs both a
  // placeholder and an argument at the same position.
  QV_TRY(changed, db.execute(
      "UPDATE business SET name=?1, gstin=?2, address=?3, city=?4, state_code=?5, state_name=?6, pincode=?7, "
      "phone=?8, email=?9, bank_name=?10, bank_account=?11, bank_ifsc=?12, invoice_prefix=?13, "
      "next_invoice_no=?14, logo_path=?15, purchase_prefix=?16, next_purchase_no=?17, po_prefix=?18, "
      "next_po_no=?19, cn_prefix=?20, next_cn_no=?21, dn_prefix=?22, next_dn_no=?23, quote_prefix=?24, "
      "next_quote_no=?25, dc_prefix=?26, next_dc_no=?27, opening_cash=?28, opening_bank=?29, opening_as_of=?30, "
      "payment_terms_config=?31, default_payment_terms=?32, pan=?33, invoice_template=?34, "
      "invoice_declaration=?35 WHERE id=1",
      b.name, b.gstin, b.address, b.city, b.state_code, b.state_name, b.pincode, b.phone, b.email, b.bank_name,
      b.bank_account, b.bank_ifsc, b.invoice_prefix, b.next_invoice_no, b.logo_path, b.purchase_prefix,
      b.next_purchase_no, b.po_prefix, b.next_po_no, b.cn_prefix, b.next_cn_no, b.dn_prefix, b.next_dn_no,
      b.quote_prefix, b.next_quote_no, b.dc_prefix, b.next_dc_no, b.opening_cash, b.opening_bank,
      b.opening_as_of, b.payment_terms_config, b.default_payment_terms, b.pan, b.invoice_template,
      b.invoice_declaration));
  // The row is seeded at every open; a file that lost it must not report a save that wrote nothing.
  if (changed == 0) return fail("Business profile no longer exists.");
  return {};
}

}  // namespace qv
