// The Godowns screen driven as a user would, over a real database: the locations with their
// form and stock, transfers between them, and stock counts from the list and from the editor.
#include "ui/godowns/godowns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/products.h"
#include "db/stock.h"
#include "db/stock_counts.h"
#include "db/warehouses.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"

namespace qv::test {
namespace {

// The negative-quantity red expected in the dark and in the light theme; the stock tests compare
// each drawn label colour against one of these.
constexpr Color32 kRedDark = rgb(200, 60, 60);
constexpr Color32 kRedLight = rgb(176, 45, 54);

// The harness is declared before the screen, so it exists when `open_screen` builds the screen
// from its database; every test and subclass draws through the callback registered there.
class GodownsTest : public ::testing::Test {
 protected:
  void SetUp() override { open_screen(); }

  // Rebuilds the screen from the database as it stands now, so a subclass can add products,
  // locations and stock first and then open a screen that already reads them.
  void open_screen() {
    screen = GodownsScreen(db());
    h.show([this](Ui& ui) { show_godowns(screen, ui, db()); });
  }

  Db& db() { return h.db(); }

  // `is_service` is kept in step with the item type so a service is treated as one everywhere; on
  // a failed save the error is reported and 0 is returned so the test can go on.
  Id product(const std::string& name, ItemType type = ItemType::Goods) {
    Product p = Product::make();
    p.name = name;
    p.item_type = type;
    p.is_service = type == ItemType::Service;
    auto id = save_product(db(), p);
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  Id warehouse(const std::string& name) {
    Warehouse w;
    w.name = name;
    auto id = save_warehouse(db(), w);
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  // The location every new book starts with, shown as "Main"; tests use it to check which location
  // a fallback selects.
  Id main_id() {
    auto id = default_warehouse_id(db());
    EXPECT_TRUE(id) << id.error();
    return id.value_or(0);
  }
  // ASSERT here ends only this helper, not the calling test, so a failed stock addition is
  // reported and later checks still run.
  void put(Id wh, Id p, double qty) {
    auto done = add_stock(db(), wh, p, qty);
    ASSERT_TRUE(done) << done.error();
  }
  // What "↻ Refresh" does on this screen.
  void refresh() {
    reload_godowns(screen, db());
    h.frame();
  }
  // The value shown on the card with this caption.
  std::string card_value(std::string_view caption) const {
    // Relies on the probe order in which a caption is recorded just before its value; the first
    // matching caption wins, and a missing card returns a text no value can equal.
    const auto& items = h.items();
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
      if (items[i].label == caption) return items[i + 1].label;
    return "<no card " + std::string(caption) + ">";
  }
  std::string combo_value(std::string_view id) const {
    // The shown value of the control with this id, so a combo's current choice can be compared as
    // text.
    const ProbeItem* c = h.find_id(id);
    return c ? c->value : "<no combo>";
  }
  // The colour the only label with this text was drawn in.
  Color32 label_color(std::string_view text) const {
    // Gives an empty colour when the label is missing or was drawn without a colour, so the
    // comparison fails instead of dereferencing null.
    const ProbeItem* item = h.find(text);
    EXPECT_NE(item, nullptr) << text;
    return item && item->text_color ? *item->text_color : Color32{};
  }

  Harness h;
  GodownsScreen screen;
};

// ---- Locations ------------------------------------------------------------------------------

TEST_F(GodownsTest, ANewBookSelectsMainStarredAndOffersNoDeleteForIt) {
  // A fresh book holds only the default location: it is selected, starred and cannot be deleted,
  // and no edit is under way.
  EXPECT_TRUE(h.shows("Warehouses & inventory"));
  const ProbeItem* main = h.find("Main ★");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->selected);
  EXPECT_EQ(h.find("Delete warehouse"), nullptr);
  EXPECT_EQ(card_value("Locations"), "1");
  EXPECT_EQ(card_value("Active location"), "Main");
  EXPECT_TRUE(h.shows("Stock at Main"));
  EXPECT_EQ(h.find("Cancel edit"), nullptr);
}

// One figure card as drawn: outlined in the non-interactive border colour with no fill, its
// caption in weak text 6 points in from the frame, at least 142 points inside, its value in
// 18-point strong text 6 points above the frame's foot. A card records itself after its caption
// and its value.
void expect_figure_card(const std::vector<ProbeItem>& items, std::size_t at, bool dark) {
  // The caption sits two items and the value one item before the card, so `at` must be at least 2.
  const ProbeItem& card = items[at];
  const ProbeItem& caption = items[at - 2];
  const ProbeItem& value = items[at - 1];
  SCOPED_TRACE(card.value);
  EXPECT_EQ(caption.label, card.value);
  EXPECT_TRUE(card.stroke == palette(dark).separator);
  EXPECT_FALSE(card.fill.has_value());
  // 142 points inside plus 6 points of padding on each side: at least 154 points wide.
  EXPECT_GE(card.max.x - card.min.x, 142.0f + 2 * 6.0f);
  EXPECT_TRUE(caption.text_color == palette(dark).weak_text);
  EXPECT_NEAR(caption.min.x - card.min.x, 6.0f, 0.5f);
  EXPECT_NEAR(caption.min.y - card.min.y, 6.0f, 0.5f);
  EXPECT_GT(value.min.y, caption.min.y);
  EXPECT_NEAR(value.max.y - value.min.y, 18.0f, 0.5f) << value.label;
  EXPECT_NEAR(card.max.y - value.max.y, 6.0f, 0.5f);
}

// The four figure cards in both themes, and a location's name 120 x 26.
TEST_F(GodownsTest, TheFigureCardsAndTheLocationNamesHaveTheirSizes) {
  // The captions in the order the cards are drawn; the list built below must match it exactly.
  const char* captions[] = {"Locations", "Active location", "Stocked items", "Pending stock counts"};
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    h.set_dark(dark);
    // Lets the theme change take effect before the cards are read.
    h.settle();
    std::vector<std::string> shown;
    // Starts at 2 because each card's caption and value are read from the two items before it.
    for (std::size_t i = 2; i < h.items().size(); ++i) {
      if (h.items()[i].kind != "card") continue;
      shown.push_back(h.items()[i].value);
      expect_figure_card(h.items(), i, dark);
    }
    EXPECT_EQ(shown, std::vector<std::string>(std::begin(captions), std::end(captions)));
  }
  const ProbeItem* main = h.find("Main ★");
  ASSERT_NE(main, nullptr);
  EXPECT_NEAR(main->max.x - main->min.x, 120.0f, 0.5f);
  EXPECT_NEAR(main->max.y - main->min.y, 26.0f, 0.5f);
}

// A location name wider than its 120 points ends in "…" inside its box, not mid-letter, keeps
// the box's size, shows whole on hover and is still the one chosen by a click.
TEST_F(GodownsTest, ALocationNameTooWideForItsBoxEndsInAnEllipsis) {
  // A name too long for the 120-point box, so the drawn label has to be cut.
  ASSERT_TRUE(h.type("wh_name", "Whitefield Warehouse"));
  ASSERT_TRUE(h.click("Save location"));
  ASSERT_TRUE(h.shows("Warehouse saved."));
  const ProbeItem* cut = nullptr;
  // The item's value keeps the full name while its label holds the cut text, so the search goes by
  // value.
  for (const ProbeItem& i : h.items())
    if (i.kind == "selectable" && i.value == "Whitefield Warehouse") cut = &i;
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->label.ends_with("…")) << cut->label;
  EXPECT_EQ(cut->tooltip, "Whitefield Warehouse");
  EXPECT_NEAR(cut->max.x - cut->min.x, 120.0f, 0.5f);
  const std::string drawn = cut->label;
  // Clicking by the cut text as drawn must still select the full location.
  ASSERT_TRUE(h.click(drawn));
  EXPECT_TRUE(h.shows("Stock at Whitefield Warehouse"));
}

TEST_F(GodownsTest, DeletingAnotherLocationSelectsTheDefaultAgain) {
  ASSERT_TRUE(h.type("wh_name", "Pune store"));
  ASSERT_TRUE(h.click("Save location"));
  EXPECT_TRUE(h.shows("Warehouse saved."));
  EXPECT_EQ(card_value("Locations"), "2");
  ASSERT_TRUE(h.click("Pune store"));
  EXPECT_TRUE(h.shows("Stock at Pune store"));
  EXPECT_EQ(card_value("Active location"), "Pune store");

  // Pune is selected when deleted, so the selection has to move; it goes to the default, not to
  // nothing.
  ASSERT_TRUE(h.click("Delete warehouse"));
  EXPECT_TRUE(h.shows("Warehouse deleted."));
  EXPECT_EQ(screen.selected_warehouse, main_id());
  EXPECT_TRUE(h.shows("Stock at Main"));
  EXPECT_EQ(h.find("Pune store"), nullptr);
}

TEST_F(GodownsTest, TheFormRefusesABlankNameAndOffersCancelOnlyWhileEditing) {
  // A name of spaces only counts as blank; the notes typed beside it stay in the form after the
  // refusal.
  ASSERT_TRUE(h.type("wh_name", "   "));
  ASSERT_TRUE(h.type("wh_notes", "Back room"));
  ASSERT_TRUE(h.click("Save location"));
  EXPECT_TRUE(h.shows("Warehouse name is required."));
  EXPECT_EQ(screen.warehouse_form.notes, "Back room");

  // Edit loads the selected location into the form, and Cancel edit empties it and returns to
  // adding.
  ASSERT_TRUE(h.click("Edit"));
  EXPECT_TRUE(h.shows("Edit warehouse"));
  EXPECT_EQ(screen.warehouse_form.name, "Main");
  ASSERT_TRUE(h.click("Cancel edit"));
  EXPECT_TRUE(h.shows("Add warehouse"));
  EXPECT_EQ(screen.warehouse_form.name, "");
}

TEST_F(GodownsTest, StockQuantitiesShowThreeDecimalsColouredAndCountOnlyWhenNotEmpty) {
  struct Case {
    double qty;
    const char* shown;
    bool red, weak;
  };
  // Cases: a negative quantity in red, a tiny positive one that rounds to 0.000 and is drawn weak,
  // and an ordinary one in plain text.
  const std::vector<Case> cases = {
      {-2, "-2.000", true, false},
      {0.0004, "0.000", false, true},
      {3, "3.000", false, false},
  };
  // Each case gets its own product, "Item 0" to "Item 2", all at Main.
  for (std::size_t i = 0; i < cases.size(); ++i) put(main_id(), product("Item " + std::to_string(i)), cases[i].qty);
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    h.set_dark(dark);
    refresh();
    const Palette& pal = palette(dark);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.shown);
      // The expected colour: the theme's red for a negative quantity, weak text for one shown as
      // zero, otherwise normal text.
      const Color32 want = c.red ? (dark ? kRedDark : kRedLight) : c.weak ? pal.weak_text : pal.text;
      EXPECT_EQ(label_color(c.shown), want);
    }
    // -2 and 3 count; 0.0004 does not.
    EXPECT_EQ(card_value("Stocked items"), "2");
  }
}

TEST_F(GodownsTest, AFailedListShowsItsMessageAndAGoneSelectionFallsBackToTheDefault) {
  // Pune is deleted behind the screen's back, so only the reload can notice the selection is gone.
  const Id pune = warehouse("Pune store");
  refresh();
  ASSERT_TRUE(h.click("Pune store"));
  ASSERT_EQ(screen.selected_warehouse, pune);
  ASSERT_TRUE(delete_warehouse(db(), pune));
  refresh();
  EXPECT_EQ(screen.selected_warehouse, main_id());
  EXPECT_TRUE(h.shows("Stock at Main"));

  // Renaming the table makes the stock read fail; the reload shows the database's message, and
  // once the name is restored the next reload clears the error.
  ASSERT_TRUE(db().execute("ALTER TABLE stock_adjustments RENAME TO stock_adjustments_gone"));
  refresh();
  EXPECT_TRUE(h.shows_containing("no such table: stock_adjustments"));
  ASSERT_TRUE(db().execute("ALTER TABLE stock_adjustments_gone RENAME TO stock_adjustments"));
  refresh();
  EXPECT_TRUE(screen.error.empty()) << screen.error;
}

// ---- Transfer -------------------------------------------------------------------------------

class GodownTransferTest : public GodownsTest {
 protected:
  void SetUp() override {
    // Main gets 5 rods before the screen opens so the transfer form reads that stock; the form is
    // then on the transfer tab with the rod chosen.
    rod = product("Steel Rod");
    pune = warehouse("Pune store");
    put(main_id(), rod, 5);
    open_screen();
    ASSERT_TRUE(h.click("Transfer stock"));
    ASSERT_TRUE(h.choose("xfer_prod", "Steel Rod"));
  }
  Id rod = 0, pune = 0;
};

TEST_F(GodownTransferTest, MovesWhatTheSourceHoldsAndRefusesSameEndsAndMoreThanAvailable) {
  struct Case {
    const char* to;
    const char* qty;
    const char* message;
    double main_after, pune_after;
  };
  // The cases run in order on shared stock: two refusals leave Main at 5, then all 5 move. 5.001
  // exceeds the 5 held, and the message shows the available amount to three decimals.
  const std::vector<Case> cases = {
      {"Main", "1", "Source and destination must differ.", 5, 0},
      {"Pune store", "5.001", "Insufficient stock in source (available 5.000).", 5, 0},
      {"Pune store", "5", "Stock transferred.", 0, 5},
  };
  // By default the source is Main and the destination the other location.
  EXPECT_EQ(combo_value("xfer_from"), "Main");
  EXPECT_EQ(combo_value("xfer_to"), "Pune store");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " " + c.qty);
    ASSERT_TRUE(h.choose("xfer_to", c.to));
    ASSERT_TRUE(h.type("xfer_qty", c.qty));
    ASSERT_TRUE(h.click("Transfer"));
    EXPECT_TRUE(h.shows(c.message));
    EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), c.main_after);
    EXPECT_DOUBLE_EQ(warehouse_qty(db(), pune, rod), c.pune_after);
  }
  // The overview shows the moved stock.
  ASSERT_TRUE(h.click("Overview & stock"));
  // The overview now shows Main's rod at zero.
  EXPECT_TRUE(h.shows("0.000"));
}

TEST_F(GodownTransferTest, AnEndThatNamesNoLocationIsRefusedBeforeAnythingMoves) {
  // The destination deleted since it was chosen.
  ASSERT_TRUE(delete_warehouse(db(), pune));
  // The chosen destination no longer names a location, so the combo shows a dash and the transfer
  // is refused with nothing moved.
  refresh();
  EXPECT_EQ(combo_value("xfer_to"), "—");
  ASSERT_TRUE(h.click("Transfer"));
  EXPECT_TRUE(h.shows("Select a destination godown."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 5);

  // A source that is gone.
  const Id nashik = warehouse("Nashik");
  refresh();
  // Set directly, since the source combo cannot offer a location that has been deleted.
  screen.transfer_from = pune;
  ASSERT_TRUE(h.choose("xfer_to", "Nashik"));
  EXPECT_EQ(combo_value("xfer_from"), "—");
  ASSERT_TRUE(h.click("Transfer"));
  EXPECT_TRUE(h.shows("Select a source godown."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), nashik, rod), 0);
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 5);
}

// Built without the fixture because it needs a book with only the default location; the stock is
// added before the screen is constructed so it is read.
TEST(GodownTransferAlone, WithOnlyOneLocationToIsADashAndTransferMovesNothing) {
  Harness h;
  Product p = Product::make();
  p.name = "Steel Rod";
  const Id rod = save_product(h.db(), p).value_or(0);
  const Id main = default_warehouse_id(h.db()).value_or(0);
  ASSERT_TRUE(add_stock(h.db(), main, rod, 5));
  GodownsScreen screen(h.db());
  h.show([&](Ui& ui) { show_godowns(screen, ui, h.db()); });
  ASSERT_TRUE(h.click("Transfer stock"));
  ASSERT_TRUE(h.choose("xfer_prod", "Steel Rod"));
  EXPECT_EQ(h.find_id("xfer_to")->value, "—");
  ASSERT_TRUE(h.click("Transfer"));
  EXPECT_TRUE(h.shows("Select a destination godown."));
  EXPECT_DOUBLE_EQ(warehouse_qty(h.db(), main, rod), 5);
  // The rod's total over all locations is still 5, so no stock went anywhere else either.
  auto total = stock_over_warehouses(h.db(), rod);
  ASSERT_TRUE(total);
  EXPECT_DOUBLE_EQ(*total, 5);
}

// ---- Stock counts ---------------------------------------------------------------------------

class StockCountTest : public GodownsTest {
 protected:
  // The service product is added so that loading all products has to leave it out; Main holds 10
  // rods and 4 wire.
  void SetUp() override {
    rod = product("Steel Rod");
    wire = product("Wire");
    product("Fitting charges", ItemType::Service);
    put(main_id(), rod, 10);
    put(main_id(), wire, 4);
    open_screen();
    ASSERT_TRUE(h.click("Stock counts"));
  }
  // A draft of the loaded products with the rod counted at `rod_counted`, saved from the editor.
  void save_loaded_draft(const char* rod_counted = nullptr) {
    ASSERT_TRUE(h.click("+ New stock count"));
    ASSERT_TRUE(h.click("Load all products (book qty)"));
    if (rod_counted) {
      ASSERT_TRUE(h.type("adj_c_0", rod_counted));
    }
    ASSERT_TRUE(h.click("Save draft"));
    EXPECT_TRUE(h.shows("Draft saved."));
  }
  Id rod = 0, wire = 0;
};

TEST_F(StockCountTest, LoadedBookQuantitiesPostedUnchangedMoveNothing) {
  ASSERT_TRUE(h.click("+ New stock count"));
  EXPECT_TRUE(h.shows("New stock count"));
  EXPECT_EQ(combo_value("adj_wh"), "Main");
  ASSERT_TRUE(h.click("Load all products (book qty)"));
  ASSERT_EQ(screen.adjustment_form.lines.size(), 2u);  // the service is not counted
  // Each counted quantity equals its book quantity, so both variances read +0.000.
  EXPECT_EQ(h.find_all("+0.000").size(), 2u);
  ASSERT_TRUE(h.click("Save draft"));
  // Reopens the saved draft from the list and posts it from the editor.
  ASSERT_TRUE(h.click("Open"));
  ASSERT_TRUE(h.click("Post adjustment"));
  EXPECT_TRUE(h.shows("Posted — stock updated."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 10);
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), wire), 4);
}

TEST_F(StockCountTest, CountedBelowTheBookShowsARedVarianceAndPostingFromTheListLeavesTheCount) {
  ASSERT_TRUE(h.click("+ New stock count"));
  ASSERT_TRUE(h.click("Load all products (book qty)"));
  // Counting 8 rods against a book of 10 gives a variance of -2.000, drawn in this variance red.
  ASSERT_TRUE(h.type("adj_c_0", "8"));
  EXPECT_EQ(label_color("-2.000"), rgb(200, 60, 40));
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_FALSE(screen.editor_open);
  // Saving closed the editor, so this is the Post button on the count's row in the list.
  ASSERT_TRUE(h.click("Post"));
  EXPECT_TRUE(h.shows("Stock count posted — inventory updated."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 8);
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), wire), 4);
  // A posted count offers "Open" only.
  EXPECT_EQ(h.find("Post"), nullptr);
  EXPECT_EQ(h.find("Del"), nullptr);
}

TEST_F(StockCountTest, APostedCountOpensAsLabelsWithBackOnly) {
  save_loaded_draft("8");
  ASSERT_TRUE(h.click("Post"));
  ASSERT_TRUE(h.click("Open"));
  EXPECT_TRUE(h.shows("Stock count"));
  EXPECT_TRUE(h.shows("Posted"));
  // Every editing control is gone for a posted count, and each field shows as a label instead.
  for (const char* gone : {"Load all products (book qty)", "+ Product line", "Remove product line", "Save draft",
                           "Post adjustment"})
    EXPECT_EQ(h.find(gone), nullptr) << gone;
  for (const char* field : {"adj_date", "adj_wh", "adj_notes", "adj_p_0", "adj_c_0"})
    EXPECT_EQ(h.find_id(field), nullptr) << field;
  EXPECT_TRUE(h.shows("8.000"));
  ASSERT_TRUE(h.click("Back"));
  EXPECT_FALSE(screen.editor_open);
}

TEST_F(StockCountTest, ASecondLineForTheSameProductIsRefused) {
  ASSERT_TRUE(h.click("+ New stock count"));
  ASSERT_TRUE(h.click("+ Product line"));
  ASSERT_TRUE(h.click("+ Product line"));
  // The second line choosing the rod is refused at once; the message numbers lines from 1, and the
  // line goes back to no product.
  ASSERT_TRUE(h.choose("adj_p_0", "Steel Rod"));
  ASSERT_TRUE(h.choose("adj_p_1", "Steel Rod"));
  EXPECT_TRUE(h.shows("Steel Rod is already on line 1 of this count."));
  EXPECT_EQ(combo_value("adj_p_1"), "— Pick —");
  EXPECT_EQ(screen.adjustment_form.lines[1].product_id, 0);

  // A draft that already holds two lines of one product (stored before the rule) is not posted.
  StockAdjustment twice = StockAdjustment::make();
  twice.warehouse_id = main_id();
  for (double counted : {3.0, 5.0}) twice.lines.push_back({0, rod, "Steel Rod", "Nos", 0, counted});
  ASSERT_TRUE(save_adjustment(db(), twice));
  ASSERT_TRUE(h.click("Back"));
  ASSERT_TRUE(h.click("Post"));
  EXPECT_TRUE(h.shows("Steel Rod is already on line 1 of this count."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 10);
  ASSERT_TRUE(h.click("Open"));
  ASSERT_TRUE(h.click("Post adjustment"));
  EXPECT_TRUE(h.shows("Steel Rod is already on line 1 of this count."));
  EXPECT_DOUBLE_EQ(warehouse_qty(db(), main_id(), rod), 10);
}

TEST_F(StockCountTest, AnotherGodownRereadsTheBooksAndKeepsTheCounts) {
  // Pune holds 7 rods and no wire, while the count was loaded at Main with 10 rods and 4 wire.
  const Id pune = warehouse("Pune store");
  put(pune, rod, 7);
  refresh();
  ASSERT_TRUE(h.click("+ New stock count"));
  ASSERT_TRUE(h.click("Load all products (book qty)"));
  // Changing the location rereads the book quantities from Pune but keeps the counted ones, so the
  // rod shows +3.000 (10 - 7) and the wire +4.000 (4 - 0).
  ASSERT_TRUE(h.choose("adj_wh", "Pune store"));
  EXPECT_DOUBLE_EQ(screen.adjustment_form.lines[0].book_qty, 7);
  EXPECT_DOUBLE_EQ(screen.adjustment_form.lines[0].counted_qty, 10);
  EXPECT_TRUE(h.shows("+3.000"));
  EXPECT_TRUE(h.shows("+4.000"));
}

TEST_F(StockCountTest, SavingWithoutLinesIsRefusedAndDraftsCanBeDeleted) {
  ASSERT_TRUE(h.click("+ New stock count"));
  // A count with no lines is refused and the editor stays open with the message.
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("Add at least one product line."));
  EXPECT_TRUE(screen.editor_open);
  ASSERT_TRUE(h.click("Back"));
  EXPECT_TRUE(h.shows("No stock counts yet."));
  save_loaded_draft();
  // Deleting the only draft empties the list again.
  ASSERT_TRUE(h.click("Del"));
  EXPECT_TRUE(h.shows("Draft deleted."));
  EXPECT_TRUE(h.shows("No stock counts yet."));
}

}  // namespace
}  // namespace qv::test
