// The drop-down bodies: which rows show selected, and what a click writes.
#include "ui/kit/pickers.h"

#include <gtest/gtest.h>

#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// Harness options with no database opened: the pickers here draw only from the vectors each test
// passes in.
HarnessOptions no_db() {
  HarnessOptions o;
  o.open_database = false;
  return o;
}

// Labels of every selectable row that the last frame drew as selected, in draw order; an empty
// result means no row matched.
std::vector<std::string> selected_rows(const Harness& h) {
  std::vector<std::string> out;
  for (const auto& i : h.items()) {
    if (i.kind == "selectable" && i.selected) out.push_back(i.label);
  }
  return out;
}

// Every party gets the same GSTIN, so the copy a click makes can be checked field by field, phone
// and GSTIN included.
Party party(Id id, std::string name, std::string phone = "") {
  Party p;
  p.id = id;
  p.name = std::move(name);
  p.phone = std::move(phone);
  p.gstin = "27ABCDE1234F1Z5";
  return p;
}

Product product(Id id, std::string name) {
  Product p;
  p.id = id;
  p.name = std::move(name);
  return p;
}

// The cases cover a trailing space (lengths differ, so unequal), a non-ASCII letter whose case
// must not fold, digits and punctuation that must match as they are, and two empty strings, which
// are equal.
TEST(EqIgnoreAsciiCase, OnlyAsciiLettersFoldAndLengthsMustMatch) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  } cases[] = {
      {"Steel Rod", "steel rod", true}, {"STEEL-ROD 12", "steel-rod 12", true}, {"Steel Rod", "Steel Rod ", false},
      {"Ärger", "ärger", false},        {"", "", true},                         {"a1", "A1", true},
      {"abc", "abd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(eq_ignore_ascii_case(c.a, c.b), c.want);
  }
}

TEST(PartyPicker, SelectsTheCurrentIdAndCopiesTheClickedParty) {
  Harness h(no_db());
  std::vector<Party> parties = {party(3, "Acme Traders", "98765 43210"), party(5, "Bharat Steel")};
  // Current id 0 matches no party, so no row shows selected until it becomes 5.
  Id current = 0;
  Party target;
  h.show([&](Ui& ui) { party_picker(ui, parties, current, target); });
  EXPECT_TRUE(selected_rows(h).empty());  // no party chosen yet
  current = 5;
  h.frame();
  EXPECT_EQ(selected_rows(h), std::vector<std::string>{"Bharat Steel"});
  ASSERT_TRUE(h.click("Acme Traders"));
  EXPECT_EQ(target.id, 3);
  EXPECT_EQ(target.name, "Acme Traders");
  EXPECT_EQ(target.phone, "98765 43210");
  EXPECT_EQ(target.gstin, "27ABCDE1234F1Z5");

  // With the list emptied the picker draws no text at all, and the target stays as it was reset.
  parties.clear();
  target = Party{};
  h.frame();
  EXPECT_TRUE(h.texts().empty());
  EXPECT_EQ(target.id, 0);
}

TEST(ProductPicker, SelectsByIdOrCaseInsensitiveNameAndLeavesAPendingPick) {
  Harness h(no_db());
  std::vector<Product> products = {product(1, "Steel Rod"), product(2, "Copper Wire"), product(3, "steel rod")};
  OptionalId line_id;
  std::string description = "STEEL ROD";
  PendingPick pending;
  // The trailing 4 is the line index that a click records in pending alongside the product id.
  h.show([&](Ui& ui) { product_picker(ui, products, line_id, description, pending, 4); });
  // Both names equal the description ignoring case: both rows show selected.
  EXPECT_EQ(selected_rows(h), (std::vector<std::string>{"Steel Rod", "steel rod"}));
  // The description now matches neither name, so nothing is selected until line_id is set and
  // picks Copper Wire by id.
  description = "STEEL RODS";
  h.frame();
  EXPECT_TRUE(selected_rows(h).empty());
  line_id = 2;
  h.frame();
  EXPECT_EQ(selected_rows(h), std::vector<std::string>{"Copper Wire"});
  // The click fills pending with (line index 4, product id 3); applying it to the line is left to
  // the caller.
  ASSERT_TRUE(h.click("steel rod"));
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->first, 4u);
  EXPECT_EQ(pending->second, 3);
  EXPECT_EQ(*line_id, 2);  // the picker never changes the line itself
}

// Id 2 wins whatever the description says; id 9 matches nothing and falls back to a
// case-insensitive name match; with no match at all the text is "Pick product".
TEST(ProductPicker, ClosedComboText) {
  std::vector<Product> products = {product(1, "Steel Rod"), product(2, "Copper Wire")};
  EXPECT_EQ(product_combo_text(products, 2, "anything"), "Copper Wire");
  EXPECT_EQ(product_combo_text(products, 9, "copper WIRE"), "Copper Wire");
  EXPECT_EQ(product_combo_text(products, std::nullopt, "steel rod"), "Steel Rod");
  EXPECT_EQ(product_combo_text(products, std::nullopt, "Brass"), "Pick product");
}

TEST(GodownPicker, SelectsTheWarehouseIdAndWritesTheClickedOne) {
  Harness h(no_db());
  std::vector<Warehouse> warehouses = {{1, "Main", true, ""}, {4, "Bhiwandi", false, ""}};
  std::int64_t id = 0;
  h.show([&](Ui& ui) { godown_picker(ui, warehouses, id); });
  EXPECT_TRUE(selected_rows(h).empty());
  // -1 equals no warehouse id, so no row selects; the click then writes the clicked warehouse's id
  // 4.
  id = -1;
  h.frame();
  EXPECT_TRUE(selected_rows(h).empty());
  ASSERT_TRUE(h.click("Bhiwandi"));
  EXPECT_EQ(id, 4);
  EXPECT_EQ(selected_rows(h), std::vector<std::string>{"Bhiwandi"});
}

TEST(StatePicker, ThirtySevenStatesInCodeOrder) {
  // The table must hold 37 two-digit codes in strictly ascending order, from "01" to "97", with
  // "25" and "28" absent.
  ASSERT_EQ(kGstStates.size(), 37u);
  EXPECT_EQ(kGstStates.front().code, "01");
  EXPECT_EQ(kGstStates.back().code, "97");
  EXPECT_EQ(kGstStates.back().name, "Other Territory");
  // Each code is compared with the one before it; comparing the strings gives numeric order only
  // because every code has two digits.
  for (std::size_t i = 1; i < kGstStates.size(); ++i) {
    EXPECT_LT(kGstStates[i - 1].code, kGstStates[i].code);
    EXPECT_NE(kGstStates[i].code, "25");
    EXPECT_NE(kGstStates[i].code, "28");
    EXPECT_EQ(kGstStates[i].code.size(), 2u);
  }

  Harness h(no_db());
  // "7" lacks the leading zero, so it equals no code and no row shows selected; a click writes
  // both the code and the name.
  std::string code = "7", name;
  h.show([&](Ui& ui) { state_picker(ui, code, name); });
  EXPECT_TRUE(selected_rows(h).empty());  // no leading zero: no row
  ASSERT_TRUE(h.click("07 - Delhi"));
  EXPECT_EQ(code, "07");
  EXPECT_EQ(name, "Delhi");
  EXPECT_EQ(selected_rows(h), std::vector<std::string>{"07 - Delhi"});
  EXPECT_TRUE(h.shows("26 - Dadra and Nagar Haveli and Daman and Diu"));
}

}  // namespace
}  // namespace qv::test
