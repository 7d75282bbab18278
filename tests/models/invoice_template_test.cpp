/*
 * Checks how a business profile's free-text settings decide what an invoice prints. The template
 * name is matched after trimming and without regard to case, with Modern for anything unknown; the
 * declaration is the profile's trimmed text, or the built-in one when that text is blank.
 */
#include "models/invoice_template.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(InvoiceTemplateChoice, TrimmedAndCaseInsensitive) {
  struct Case {
    const char* text;
    InvoiceTemplate expected;
  };
  // "class ic" shows that inner spaces are not removed, and an empty name falls to Modern like an
  // unknown one.
  const Case cases[] = {
      {"classic", InvoiceTemplate::Classic}, {"Classic ", InvoiceTemplate::Classic},
      {"CLASSIC", InvoiceTemplate::Classic}, {"\tcompact\n", InvoiceTemplate::Compact},
      {"Compact", InvoiceTemplate::Compact}, {"modern", InvoiceTemplate::Modern},
      {"", InvoiceTemplate::Modern},         {"fancy", InvoiceTemplate::Modern},
      {"class ic", InvoiceTemplate::Modern},
  };
  for (const auto& c : cases) {
    BusinessProfile b;
    b.invoice_template = c.text;
    EXPECT_EQ(choose_invoice_template(b), c.expected) << '"' << c.text << '"';
  }
}

TEST(Declaration, CustomTextTrimmedOrTheBuiltInOne) {
  // The length and both ends pin the built-in text, so any edit to it fails here.
  EXPECT_EQ(kBuiltinDeclaration.size(), 407u);
  EXPECT_TRUE(kBuiltinDeclaration.starts_with("I hereby certify that my registration certificate"));
  EXPECT_TRUE(kBuiltinDeclaration.ends_with("has been paid or shall be paid."));
  BusinessProfile b;
  EXPECT_EQ(declaration_for_invoice(b), kBuiltinDeclaration);
  b.invoice_declaration = "   \n ";
  EXPECT_EQ(declaration_for_invoice(b), kBuiltinDeclaration);
  b.invoice_declaration = "  Goods once sold are not taken back.  ";
  EXPECT_EQ(declaration_for_invoice(b), "Goods once sold are not taken back.");
}

}  // namespace
}  // namespace qv
