/*
 * Checks the starting values of new records: the built-in business profile with its seven document
 * prefixes, numbering counters, opening balances and payment terms, and a freshly made party and
 * product. It also checks that the built-in payment terms text, when parsed, gives the same names
 * and days, in the same order, as builtin_payment_terms.
 */
#include <gtest/gtest.h>

#include "models/business.h"
#include "models/party.h"
#include "models/payment_terms.h"
#include "models/product.h"

namespace qv {
namespace {

TEST(BusinessDefaults, BuiltInProfile) {
  const BusinessProfile b = BusinessProfile::defaults();
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(b.name, "My Business");
  EXPECT_EQ(b.state_code, "27");
  EXPECT_EQ(b.state_name, "Maharashtra");
  EXPECT_EQ(b.invoice_prefix, "INV");
  EXPECT_EQ(b.purchase_prefix, "PUR");
  EXPECT_EQ(b.po_prefix, "PO");
  EXPECT_EQ(b.cn_prefix, "CN");
  EXPECT_EQ(b.dn_prefix, "DN");
  EXPECT_EQ(b.quote_prefix, "QT");
  EXPECT_EQ(b.dc_prefix, "DC");
  // Each of the seven document counters starts at 1, so the first document of every kind gets
  // number 1.
  for (auto n : {b.next_invoice_no, b.next_purchase_no, b.next_po_no, b.next_cn_no, b.next_dn_no, b.next_quote_no,
                 b.next_dc_no})
    EXPECT_EQ(n, 1);
  EXPECT_EQ(b.opening_cash, 0);
  EXPECT_EQ(b.opening_bank, 0);
  EXPECT_EQ(b.default_payment_terms, "Net 30");
  EXPECT_EQ(b.invoice_template, "classic");
  // Each line of the terms text holds a name, a bar, then its days, such as "Net 30|30".
  EXPECT_EQ(b.payment_terms_config,
            "Due on receipt|0\nNet 7|7\nNet 15|15\nNet 30|30\nNet 45|45\nNet 60|60\nNet 90|90");
}

TEST(BusinessDefaults, TermsTextParsesToTheBuiltInList) {
  const auto parsed = parse_payment_terms(BusinessProfile::defaults());
  const auto builtin = builtin_payment_terms();
  // ASSERT rather than EXPECT stops the test here, so the index loop below never reads past the
  // shorter list.
  ASSERT_EQ(parsed.size(), builtin.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i].name, builtin[i].name);
    EXPECT_EQ(parsed[i].days, builtin[i].days);
  }
}

TEST(MasterDefaults, NewPartyAndProduct) {
  const Party p = Party::make();
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.state_code, "27");
  EXPECT_EQ(p.state_name, "Maharashtra");
  EXPECT_EQ(p.name, "");
  const Product pr = Product::make();
  EXPECT_EQ(pr.id, 0);
  EXPECT_EQ(pr.unit, "Nos");
  EXPECT_EQ(pr.gst_rate, 18);
  EXPECT_EQ(pr.item_type, ItemType::Goods);
  EXPECT_FALSE(pr.is_service);
  // A new product has no category and no subcategory.
  EXPECT_FALSE(pr.category_id.has_value());
  EXPECT_FALSE(pr.subcategory_id.has_value());
  EXPECT_EQ(pr.stock_qty, 0);
}

}  // namespace
}  // namespace qv
