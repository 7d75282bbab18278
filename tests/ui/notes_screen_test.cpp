// The Credit / debit notes screen driven as a user would, over a real database and real PDF
// files: the four kinds' editors, the checks of a save and the status they leave, the stock
// each kind moves on Finalize and on Reopen, the list's row actions and the note's PDF.
#include <gtest/gtest.h>

#include <string>

#include "db/notes.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/stock.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/notes/notes_screen.h"

namespace qv::test {
namespace {

constexpr const char* kCustomer = "Acme Traders";
constexpr const char* kSupplier = "Bharat Metals";
constexpr const char* kProduct = "Steel Rod";
constexpr double kOpeningStock = 10;

// Runs pdftotext with its output sent to stdout ("-") and its errors discarded, so a failed
// extraction yields only whatever text was captured. The path is wrapped in single quotes so that
// spaces in it stay one argument.
std::string pdf_text(const std::string& path) { return run_capture("pdftotext -layout '" + path + "' - 2>/dev/null"); }

class NotesScreenTest : public ::testing::Test {
 protected:
  NotesScreenTest() {
    // Pins the clock so that any date the screen stamps on a note is the same on every run. The
    // destructor unpins it so that later tests see the real clock again.
    set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
    Party c;
    c.name = kCustomer;
    c.state_code = "27";
    c.state_name = "Maharashtra";
    c.phone = "98765 43210";
    EXPECT_TRUE(save_customer(h.db(), c));
    Party sup;
    sup.name = kSupplier;
    sup.state_code = "07";
    sup.state_name = "Delhi";
    EXPECT_TRUE(save_supplier(h.db(), sup));
    Product p;
    p.name = kProduct;
    p.hsn_sac = "7214";
    p.unit_price = 100;
    p.stock_qty = kOpeningStock;
    // On failure, value_or(0) still lets the fixture finish building, and the EXPECT above has
    // already reported the error. main_qty reads stock through these two ids.
    auto pid = save_product(h.db(), p);
    EXPECT_TRUE(pid) << pid.error();
    product_id = pid.value_or(0);
    auto wid = default_warehouse_id(h.db());
    EXPECT_TRUE(wid) << wid.error();
    main_id = wid.value_or(0);
  }
  ~NotesScreenTest() override { set_fixed_now(std::nullopt); }

  NotesScreen& start() {
    // Each start builds a fresh screen over the same database. The lambda draws it on every frame
    // the harness runs, and tests reach its form and messages through s().
    screen_ = NotesScreen(h.db());
    h.show([this](Ui& ui) { show_notes(screen_, ui, h.db()); });
    h.settle();
    return screen_;
  }
  NotesScreen& s() { return screen_; }
  // A new note of the kind with its party and one line of `qty` units of the product.
  void fill_note(const char* kind_button, double qty) {
    ASSERT_TRUE(h.click(kind_button));
    // The note's kind is known only after the click. It decides which combo holds the party: sales
    // kinds take the customer and purchase kinds take the supplier.
    const NoteKindView& view = note_kind_view(s().form.kind);
    ASSERT_TRUE(h.choose(view.party_combo, is_sales_note(s().form.kind) ? kCustomer : kSupplier));
    ASSERT_TRUE(h.choose("n_p_0", kProduct));
    // std::to_string(2.0) gives "2.000000". The next line checks that the field parsed that text
    // back to exactly the quantity asked for.
    ASSERT_TRUE(h.type("n_qty_0", std::to_string(qty)));
    ASSERT_DOUBLE_EQ(s().form.items.at(0).quantity, qty);
  }
  [[nodiscard]] double main_qty() { return warehouse_qty(h.db(), main_id, product_id); }
  // The first probed item of kind "pill" is taken as the status pill. "<no pill>" makes a missing
  // pill fail the equality with a readable value.
  [[nodiscard]] std::string pill_text() const {
    for (const ProbeItem& i : h.items())
      if (i.kind == "pill") return i.label;
    return "<no pill>";
  }

  Harness h;
  Id product_id = 0;
  Id main_id = 0;

 private:
  NotesScreen screen_;
};

TEST_F(NotesScreenTest, EachKindOpensWithItsPartyBoxTitleAndNumberSeries) {
  struct Case {
    const char* button;
    const char* title;
    const char* combo;
    const char* other_combo;
    const char* no_party;
    const char* number;
  };
  // Nothing is saved between cases, so each series is still at its first number. That is why both
  // debit kinds expect DN-0001 and both credit kinds expect CN-0001.
  const Case cases[] = {
      {"+ Sales CN", "Sales Credit Note", "note_cust", "note_sup", "\xE2\x80\x94 Customer \xE2\x80\x94", "CN-0001"},
      {"+ Sales DN", "Sales Debit Note", "note_cust", "note_sup", "\xE2\x80\x94 Customer \xE2\x80\x94", "DN-0001"},
      {"+ Purchase DN", "Purchase Debit Note", "note_sup", "note_cust", "\xE2\x80\x94 Supplier \xE2\x80\x94",
       "DN-0001"},
      {"+ Purchase CN", "Purchase Credit Note", "note_sup", "note_cust", "\xE2\x80\x94 Supplier \xE2\x80\x94",
       "CN-0001"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Seeds a stale error so that the check at the end of the case proves opening a new note
    // clears it.
    s().error = "an older failure";
    ASSERT_TRUE(h.click(c.button));
    EXPECT_TRUE(h.shows(c.title));
    const ProbeItem* box = h.find_id(c.combo);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value, c.no_party);
    EXPECT_EQ(h.find_id(c.other_combo), nullptr);
    EXPECT_EQ(s().form.note_no, c.number);
    EXPECT_TRUE(h.shows(c.number));
    EXPECT_EQ(s().form.warehouse_id, main_id);
    EXPECT_EQ(pill_text(), "Draft");
    EXPECT_EQ(s().error, "") << "a new note empties the error line";
    ASSERT_TRUE(h.click("Back"));
  }
}

// A save that fails stores nothing, so the form keeps the status it had: a note that was never
// Finalized never shows a Finalized pill or goes read-only.
TEST_F(NotesScreenTest, AFailedFinalizeLeavesTheNoteDraftAndEditable) {
  struct Case {
    const char* what;
    bool with_party;
    const char* error;
  };
  // The first case finalizes with no party chosen. The second picks the customer but leaves the
  // single blank line the new form starts with.
  const Case cases[] = {
      {"no party", false, "Select a party."},
      {"only blank lines", true, "Add line items."},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(h.click("+ Sales CN"));
    if (c.with_party) {
      ASSERT_TRUE(h.choose("note_cust", kCustomer));
    }
    ASSERT_TRUE(h.click("Finalize"));
    EXPECT_TRUE(h.shows(c.error));
    EXPECT_EQ(s().form.status, DocStatus::Draft);
    EXPECT_EQ(pill_text(), "Draft");
    EXPECT_NE(h.find("Finalize"), nullptr) << "still editable";
    // The blank line is still there and id 0 shows the note was never stored. The count checked
    // after the loop confirms that neither case saved a row.
    EXPECT_EQ(s().form.items.size(), 1u);
    EXPECT_EQ(s().form.id, 0);
    ASSERT_TRUE(h.click("Back"));
  }
  EXPECT_TRUE(h.shows("Total credit/debit notes: 0"));
}

TEST_F(NotesScreenTest, SavesSayKindNumberAndStatusAndFinalizedNotesAreReadOnly) {
  start();
  fill_note("+ Purchase DN", 2);
  EXPECT_TRUE(h.shows("IGST")) << "the supplier is in another state";
  ASSERT_TRUE(h.type("note_ref", "BILL-42"));
  ASSERT_TRUE(h.click("Save draft"));
  EXPECT_TRUE(h.shows("Purchase Debit Note DN-0001 saved (Draft)"));
  ASSERT_TRUE(h.click("Finalize"));
  EXPECT_TRUE(h.shows("Purchase Debit Note DN-0001 saved (Finalized)"));
  EXPECT_EQ(pill_text(), "Finalized");
  EXPECT_EQ(h.find("Finalize"), nullptr);
  EXPECT_EQ(h.find("Save draft"), nullptr);
  EXPECT_EQ(h.find_id("note_sup"), nullptr) << "a Finalized note is read-only";
  EXPECT_NE(h.find("Reopen draft"), nullptr);
  EXPECT_NE(h.find("PDF"), nullptr);
  EXPECT_TRUE(h.shows("BILL-42"));

  ASSERT_TRUE(h.click("Back"));
  EXPECT_TRUE(h.shows("Purchase Debit Note"));
  // The list offers Delete only while a note is a Draft. Once Reopen draft returns it to Draft,
  // the delete click below succeeds.
  EXPECT_EQ(h.find("Delete note"), nullptr) << "a Finalized note is reopened, not deleted";
  ASSERT_TRUE(h.click("Edit this credit/debit note"));
  ASSERT_TRUE(h.click("Reopen draft"));
  EXPECT_TRUE(h.shows("Purchase Debit Note DN-0001 saved (Draft)"));
  EXPECT_NE(h.find_id("note_sup"), nullptr);
  ASSERT_TRUE(h.click("Back"));
  ASSERT_TRUE(h.click("Delete note"));
  EXPECT_TRUE(h.shows("Credit/debit note deleted."));
  EXPECT_TRUE(h.shows("Total credit/debit notes: 0"));
}

TEST_F(NotesScreenTest, FinalizeMovesStockByKindAndReopenPutsItBack) {
  struct Case {
    const char* button;
    double after_finalize;
  };
  // Sales CN and Purchase CN add the five units to the main warehouse, while Sales DN and Purchase
  // DN take them away.
  const Case cases[] = {
      {"+ Sales CN", kOpeningStock + 5},
      {"+ Sales DN", kOpeningStock - 5},
      {"+ Purchase DN", kOpeningStock - 5},
      {"+ Purchase CN", kOpeningStock + 5},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // This holds for every case only because the previous case's Reopen draft put its stock back.
    ASSERT_DOUBLE_EQ(main_qty(), kOpeningStock);
    fill_note(c.button, 5);
    ASSERT_TRUE(h.click("Save draft"));
    EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock) << "a Draft moves nothing";
    ASSERT_TRUE(h.click("Finalize"));
    EXPECT_DOUBLE_EQ(main_qty(), c.after_finalize);
    ASSERT_TRUE(h.click("Reopen draft"));
    EXPECT_DOUBLE_EQ(main_qty(), kOpeningStock);
    ASSERT_TRUE(h.click("Back"));
  }
}

TEST_F(NotesScreenTest, LinesRecomputeOnEditAndTheLastLineStays) {
  start();
  fill_note("+ Sales CN", 2);
  // Two units at a unit price of 100 make 200, so 236.00 means the line carries 36 of tax. After
  // that line's rate is set to 5%, 200 × 1.05 = 210.00.
  EXPECT_TRUE(h.shows("Grand total \xE2\x82\xB9" "236.00"));
  // With one line, Remove line leaves the line in place, which the next check confirms.
  ASSERT_TRUE(h.click("Remove line"));
  EXPECT_EQ(s().form.items.size(), 1u);
  ASSERT_TRUE(h.click("+ Line"));
  ASSERT_TRUE(h.choose("n_g_0", "5%"));
  EXPECT_TRUE(h.shows("Grand total \xE2\x82\xB9" "210.00"));
  // The lines are now the rated line and the blank one added by "+ Line". Removing the first
  // leaves only the blank line, so the total is 0.00.
  ASSERT_TRUE(h.click_nth("Remove line", 0));
  ASSERT_EQ(s().form.items.size(), 1u);
  EXPECT_TRUE(h.shows("Grand total \xE2\x82\xB9" "0.00"));
}

TEST_F(NotesScreenTest, ANoteThatCannotBeOpenedSaysWhy) {
  CreditDebitNote n = CreditDebitNote::make();
  n.party_name = kCustomer;
  ASSERT_TRUE(save_note(h.db(), n));
  start();
  // The list was read when the screen started, so the row is still shown after the table is
  // emptied. Opening it then fails with the database layer's own message.
  ASSERT_TRUE(h.db().execute("DELETE FROM credit_debit_notes"));
  ASSERT_TRUE(h.click("Edit this credit/debit note"));
  EXPECT_FALSE(s().editing);
  EXPECT_EQ(s().error, "Query returned no rows");
  EXPECT_TRUE(h.shows("Query returned no rows"));
}

TEST_F(NotesScreenTest, ThePdfNamesTheKindThePartyRoleAndTheReference) {
  struct Case {
    const char* button;
    const char* title;
    const char* role;
    bool customer_phone;  // the supplier has no phone
  };
  const Case cases[] = {
      {"+ Sales CN", "Sales Credit Note", "CUSTOMER", true},
      {"+ Purchase DN", "Purchase Debit Note", "SUPPLIER", false},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(h.click(c.button));
    // An empty note is tried first: the PDF is refused until a party is chosen.
    ASSERT_TRUE(h.click("PDF"));
    EXPECT_EQ(s().error, "Select a party before printing.");
    ASSERT_TRUE(h.click("Back"));
    fill_note(c.button, 1);
    ASSERT_TRUE(h.type("note_ref", "INV-0007"));
    ASSERT_TRUE(h.click("PDF"));
    const std::string path = s().last_pdf_path;
    ASSERT_FALSE(path.empty()) << s().error;
    EXPECT_EQ(s().error, "");
    EXPECT_EQ(s().flash, "PDF: " + path);
    // fakes().opened records what the screen asked the platform to open, so the newest entry is
    // the PDF just written.
    EXPECT_EQ(h.fakes().opened.back(), path);
    const std::string text = pdf_text(path);
    for (const char* part : {c.title, c.role, "REFERENCE", "Against: INV-0007"})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(s().form.id, 0) << "a PDF saves nothing";
    // The share panel is given the party's phone and no e-mail address.
    ASSERT_TRUE(h.click("WhatsApp"));
    // Only the customer has a phone, so its digits appear in the WhatsApp link for the sales case
    // alone.
    EXPECT_EQ(h.fakes().opened.back().find("919876543210") != std::string::npos, c.customer_phone)
        << h.fakes().opened.back();
    ASSERT_TRUE(h.click("Email"));
    // rfind(prefix, 0) == 0 tests that the link starts with the prefix, so the mailto carries a
    // subject but no recipient.
    EXPECT_EQ(h.fakes().opened.back().rfind("mailto:?subject=", 0), 0u) << h.fakes().opened.back();
    ASSERT_TRUE(h.click("Back"));
  }
}

}  // namespace
}  // namespace qv::test
