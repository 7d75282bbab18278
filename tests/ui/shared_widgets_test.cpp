// Pills, headings, ink text, the painted icon buttons, the date field and the combo boxes
// around the state and GST-rate pickers.
#include "ui/kit/shared_widgets.h"

#include <gtest/gtest.h>

#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

using namespace std::chrono;

// Tests the shared widgets by drawing them through a Harness, which records each drawn item as a
// ProbeItem with its kind, label, value, colours and bounds. Each test passes a draw callback to
// h.show and reads the recorded items. It then changes a bound variable or the theme and calls
// h.frame() to redraw, or drives h.click, h.type and h.choose and checks what the widget wrote
// back. no_db builds harness options with no database and the chosen theme, dark unless told
// otherwise.
HarnessOptions no_db(bool dark = true) {
  HarnessOptions o;
  o.open_database = false;
  o.dark = dark;
  return o;
}

// Matches kind and label exactly and returns the first hit, or nullptr; several tests dereference
// the result unchecked, so they assume the item was drawn.
const ProbeItem* item_of_kind(const Harness& h, std::string_view kind, std::string_view label) {
  for (const auto& i : h.items()) {
    if (i.kind == kind && i.label == label) return &i;
  }
  return nullptr;
}

// Only the exact texts count: "finalized" and "Cancelled " (trailing space) fall back to amber, as
// do "Confirmed", "Closed" and the empty string.
TEST(Pills, DocumentStatusColours) {
  const std::pair<const char*, PillColors> cases[] = {
      {"Draft", PILL_AMBER},     {"Confirmed", PILL_AMBER}, {"Closed", PILL_AMBER},   {"Finalized", PILL_GREEN},
      {"Cancelled", PILL_RED},   {"finalized", PILL_AMBER}, {"Cancelled ", PILL_AMBER}, {"", PILL_AMBER},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(doc_status_colors(text), want);
  }
}

TEST(Pills, PaymentStatusColoursAndTheNeutralSet) {
  // The neutral set is spelled out because it has no named constant; any text other than exactly
  // "Paid", "Unpaid" or "Partial" gets it, including "—".
  const PillColors neutral{rgb(148, 163, 184), rgb(20, 31, 51), rgb(88, 105, 128), rgb(236, 241, 248),
                           rgb(205, 216, 230)};
  const std::pair<const char*, PillColors> cases[] = {
      {"Paid", PILL_GREEN}, {"Unpaid", PILL_RED}, {"Partial", PILL_AMBER},
      {"paid", neutral},    {"Paid ", neutral},   {"—", neutral},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(status_pill_colors(text), want);
  }
  // The fixed sets, as the status texts are painted.
  EXPECT_EQ(PILL_GREEN, (PillColors{rgb(61, 190, 120), rgb(23, 67, 49), rgb(22, 101, 52), rgb(220, 252, 231),
                                    rgb(134, 239, 172)}));
  EXPECT_EQ(PILL_RED, (PillColors{rgb(245, 112, 105), rgb(75, 33, 36), rgb(180, 35, 24), rgb(254, 228, 226),
                                  rgb(253, 162, 155)}));
  EXPECT_EQ(PILL_AMBER, (PillColors{rgb(235, 177, 70), rgb(70, 52, 25), rgb(146, 90, 10), rgb(255, 247, 214),
                                    rgb(245, 202, 104)}));
}

TEST(Pills, DrawnInTheColoursOfTheThemeAndRecolouredOnSwitch) {
  Harness h(no_db());
  h.show([&](Ui& ui) {
    status_pill(ui, "Paid");
    pill(ui, "Draft", doc_status_colors("Draft"));
  });
  // h.show draws the first frame, so the pill can be looked up right away by its kind "pill" and
  // its text.
  const ProbeItem* paid = item_of_kind(h, "pill", "Paid");
  ASSERT_NE(paid, nullptr);
  EXPECT_EQ(paid->text_color, PILL_GREEN.dark_text);
  EXPECT_EQ(paid->fill, PILL_GREEN.dark_fill);
  // stroke is empty in the dark theme, so the pill is drawn with no outline.
  EXPECT_FALSE(paid->stroke);  // no outline in the dark theme
  // Switching the theme changes nothing recorded until the next frame is drawn, hence the
  // h.frame() call.
  h.set_dark(false);
  h.frame();
  paid = item_of_kind(h, "pill", "Paid");
  EXPECT_EQ(paid->text_color, PILL_GREEN.light_text);
  EXPECT_EQ(paid->fill, PILL_GREEN.light_fill);
  EXPECT_EQ(paid->stroke, PILL_GREEN.light_stroke);
  EXPECT_EQ(item_of_kind(h, "pill", "Draft")->fill, PILL_AMBER.light_fill);
}

TEST(StrongText, LightThemeDrawsUncolouredStrongTextInInk) {
  // The pressed-widget white would vanish on the light theme's white panels.
  Harness h(no_db(false));
  h.show([&](Ui& ui) {
    strong_text(ui, "Total customers: 3");
    label(ui, ink_text(ui, "₹1,180.00").make_strong());
    section_heading(ui, "Line items");
    grid_header_cell(ui, "Qty");
  });
  // Strong text without a colour of its own takes kInk in the light theme, while headings and grid
  // headers keep their own fixed colours.
  EXPECT_EQ(item_of_kind(h, "label", "Total customers: 3")->text_color, kInk);
  EXPECT_EQ(item_of_kind(h, "label", "₹1,180.00")->text_color, kInk);
  EXPECT_EQ(item_of_kind(h, "heading", "Line items")->text_color, rgb(36, 76, 135));
  EXPECT_EQ(item_of_kind(h, "grid_header", "Qty")->text_color, rgb(43, 83, 143));
  // In the dark theme all four turn white, the heading and grid header included.
  h.set_dark(true);
  h.frame();
  EXPECT_EQ(item_of_kind(h, "label", "Total customers: 3")->text_color, kWhite);
  EXPECT_EQ(item_of_kind(h, "label", "₹1,180.00")->text_color, kWhite);  // strong, no colour of its own
  EXPECT_EQ(item_of_kind(h, "heading", "Line items")->text_color, kWhite);
  EXPECT_EQ(item_of_kind(h, "grid_header", "Qty")->text_color, kWhite);
}

TEST(InkText, InkInTheLightThemeAndTheThemeTextInTheDark) {
  Ui light;
  light.dark = false;
  Ui dark;
  EXPECT_EQ(ink_text(light, "x").color, kInk);
  // An empty colour leaves the theme's text colour in charge; the default Ui gets this result,
  // like a dark one.
  EXPECT_FALSE(ink_text(dark, "x").color);
  EXPECT_EQ(ink_text(dark, "owned text").text, "owned text");
}

TEST(IconButtons, TwentyEightWideClickableByTooltip) {
  Harness h(no_db());
  int edits = 0, deletes = 0;
  // The two buttons sit on one row between begin_row and end_row, and h.find locates each by its
  // tooltip text.
  h.show([&](Ui& ui) {
    begin_row(ui);
    if (edit_icon_button(ui, "Edit customer")) ++edits;
    if (delete_icon_button(ui, "Delete customer")) ++deletes;
    end_row(ui);
  });
  const ProbeItem* edit = h.find("Edit customer");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->kind, "icon_button");
  EXPECT_FLOAT_EQ(edit->max.x - edit->min.x, 28.0f);
  EXPECT_FLOAT_EQ(edit->max.y - edit->min.y, 32.0f);
  // Clicking one button must not fire the other, so each counter is checked separately.
  ASSERT_TRUE(h.click("Delete customer"));
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(edits, 0);
  ASSERT_TRUE(h.click("Edit customer"));
  EXPECT_EQ(edits, 1);
}

TEST(DateField, TakesOnlyWholeRealDates) {
  Harness h(no_db());
  Date due = 2025y / March / 10d;
  int changes = 0;
  h.show([&](Ui& ui) {
    if (date_field(ui, "inv_due", due)) ++changes;
  });
  EXPECT_EQ(h.find_id("inv_due")->value, "2025-03-10");

  // In order: an impossible day, a missing day, an unpadded month, trailing characters, and a
  // day-first order.
  const char* refused[] = {"2025-02-30", "2025-03", "2025-3-15", "2025-03-15x", "15-03-2025"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(h.type("inv_due", text));
    EXPECT_EQ(due, 2025y / March / 10d);
    // A refused entry leaves due untouched, and the field shows the stored date again instead of
    // the typed text.
    EXPECT_EQ(h.find_id("inv_due")->value, "2025-03-10");  // the stored date shows again
  }
  EXPECT_EQ(changes, 0);

  // 2024 is a leap year, so 29 February is accepted and counted as the single change.
  ASSERT_TRUE(h.type("inv_due", "2024-02-29"));
  EXPECT_EQ(due, 2024y / February / 29d);
  EXPECT_EQ(changes, 1);
}

TEST(GstRateCombo, ShowsTheRateWithoutDecimalsAndWritesTheChosenRate) {
  Harness h(no_db());
  double rate = 12.4;
  h.show([&](Ui& ui) { gst_rate_combo(ui, "prod_gst", rate); });
  const ProbeItem* combo = h.find_id("prod_gst");
  ASSERT_NE(combo, nullptr);
  // A rate of 12.4 shows as "12%" because the display drops decimals; the combo is 80 wide.
  EXPECT_EQ(combo->value, "12%");
  EXPECT_FLOAT_EQ(combo->max.x - combo->min.x, 80.0f);
  // The combo reads the bound rate anew on every frame.
  rate = 18;
  h.frame();
  EXPECT_EQ(h.find_id("prod_gst")->value, "18%");
  ASSERT_TRUE(h.choose("prod_gst", "5%"));
  EXPECT_EQ(rate, 5.0);
  EXPECT_EQ(h.find_id("prod_gst")->value, "5%");
}

TEST(GstRatePicker, SelectsWithinMachineEpsilonAndOffersFiveRates) {
  Harness h(no_db());
  double rate = 18;
  h.show([&](Ui& ui) { gst_rate_picker(ui, rate); });
  auto selected = [&] {
    std::vector<std::string> out;
    for (const auto& i : h.items()) {
      if (i.kind == "selectable" && i.selected) out.push_back(i.label);
    }
    return out;
  };
  EXPECT_EQ(selected(), std::vector<std::string>{"18%"});
  // 18.000001 is further from 18 than machine epsilon, so no row is selected, just as with 3,
  // which is not offered.
  rate = 18.000001;
  h.frame();
  EXPECT_TRUE(selected().empty());
  rate = 3;
  h.frame();
  EXPECT_TRUE(selected().empty());
  // The picker draws only the five rate rows and no other text.
  EXPECT_EQ(h.texts(), (std::vector<std::string>{"0%", "5%", "12%", "18%", "28%"}));
  ASSERT_TRUE(h.click("28%"));
  EXPECT_EQ(rate, 28.0);
}

TEST(StateCombo, PicksCodeAndNameAndShowsWhateverTheFormHolds) {
  Harness h(no_db());
  std::string code = "27", name = "Maharashtra";
  h.show([&](Ui& ui) { state_combo(ui, "cust_state", code, name); });
  // The value reads "code - name", and the combo is 280 wide.
  EXPECT_EQ(h.find_id("cust_state")->value, "27 - Maharashtra");
  EXPECT_FLOAT_EQ(h.find_id("cust_state")->max.x - h.find_id("cust_state")->min.x, 280.0f);
  ASSERT_TRUE(h.choose("cust_state", "07 - Delhi"));
  EXPECT_EQ(code, "07");
  EXPECT_EQ(name, "Delhi");
  EXPECT_EQ(h.find_id("cust_state")->value, "07 - Delhi");
  // The last row lies below the drop-down's visible part and is scrolled to.
  ASSERT_TRUE(h.choose("cust_state", "97 - Other Territory"));
  EXPECT_EQ(code, "97");
  EXPECT_EQ(name, "Other Territory");
  // The shown value is built from whatever the form holds, even a code and name that are not in
  // the list.
  code = "7";
  name = "Old";
  h.frame();
  EXPECT_EQ(h.find_id("cust_state")->value, "7 - Old");
}

}  // namespace
}  // namespace qv::test
