// The Quotations and Delivery challans screens driven as a user would, over a real database:
// the line rules of a save, the conversion into a draft invoice (edits included, never lost),
// status saves that fail, the read-only converted draft, the status chips in both themes and
// the PDFs read back with pdftotext. Each case runs on both screens where they share it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/challans.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/quotations.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/challans/challans.h"
#include "ui/harness.h"
#include "ui/kit/kit.h"
#include "ui/quotations/quotations.h"

namespace qv::test {
namespace {

// Saved as the customer's name in the fixture and then looked for in the list, in the invoice made
// from a draft and in the PDF text.
constexpr const char* kCustomer = "Acme Traders";
constexpr const char* kProduct = "Steel Rod";

// Dereferences parse_ymd's result without a check, so it takes only well-formed literal dates
// written in these tests.
Date day(const char* text) { return *parse_ymd(text); }

// What tells the two screens apart in these tests.
struct QuotationScreenCase {
  using Screen = QuotationsScreen;
  using Doc = Quotation;
  using Status = QuotationStatus;
  // The table fail_updates puts its aborting trigger on, so a failing save hits only this screen's
  // documents.
  static constexpr const char* table = "quotations";
  static constexpr const char* new_button = "+ New quotation";
  static constexpr const char* edit_tip = "Edit this quotation";
  static constexpr const char* delete_tip = "Delete this quotation";
  static constexpr const char* deleted = "Quotation deleted.";
  static constexpr const char* delete_line_tip = "Delete this quotation item";
  // The widget id h.choose uses to pick the customer in a new document's form.
  static constexpr const char* customer_combo = "qt_cust";
  // id() puts this before a field name, so "qty_0" is looked up as "qt_qty_0" on this screen.
  static constexpr const char* prefix = "qt_";
  // The buttons that save a status, with it.
  static std::vector<std::pair<const char*, Status>> status_buttons() {
    // Each label is paired with the status its click should store.
    // AFailedStatusSaveRestoresThePreviousStatus clicks every one of them, then clicks the first
    // again once saves work.
    return {{"Mark sent", Status::Sent}, {"Accept", Status::Accepted}, {"Cancel quote", Status::Cancelled}};
  }
  // These three forward to the screen's own free functions, so a typed test calls one name
  // whatever the screen.
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_quotations(s, ui, db); }
  static Result<Id> save(Db& db, Doc& d) { return save_quotation(db, d); }
  static Result<Doc> get(Db& db, Id id) { return get_quotation(db, id); }
};

// Holds the same member names as QuotationScreenCase, with challan values. The typed tests reach
// the screen only through these names, so both structs must keep the same set.
struct ChallanScreenCase {
  using Screen = ChallansScreen;
  using Doc = DeliveryChallan;
  using Status = ChallanStatus;
  static constexpr const char* table = "delivery_challans";
  static constexpr const char* new_button = "+ New challan";
  static constexpr const char* edit_tip = "Edit this delivery challan";
  static constexpr const char* delete_tip = "Delete this delivery challan";
  static constexpr const char* deleted = "Delivery challan deleted.";
  static constexpr const char* delete_line_tip = "Delete this challan item";
  static constexpr const char* customer_combo = "dc_cust";
  // Gives field ids such as "dc_qty_0"; it must match the prefix the challans screen uses for its
  // widget ids.
  static constexpr const char* prefix = "dc_";
  static std::vector<std::pair<const char*, Status>> status_buttons() {
    // The first entry, "Dispatch", is the one clicked after the failing trigger is dropped, and
    // Dispatched is the status then expected in the row.
    return {{"Dispatch", Status::Dispatched}, {"Delivered", Status::Delivered}, {"Cancel", Status::Cancelled}};
  }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_challans(s, ui, db); }
  static Result<Id> save(Db& db, Doc& d) { return save_challan(db, d); }
  static Result<Doc> get(Db& db, Id id) { return get_challan(db, id); }
};

// A fresh fixture is built for every typed test, each with its own Harness and database, so
// drafts, triggers and counters never carry over between cases.
template <class Case>
class SalesDraftScreenTest : public ::testing::Test {
 protected:
  using Screen = typename Case::Screen;
  using Doc = typename Case::Doc;
  using Status = typename Case::Status;

  // The clock is fixed so dated output, such as the quotation's valid-until line in the PDF, comes
  // out the same on every run. One customer in state 27 and one product priced 100 at 18% GST are
  // then stored for the drafts to use.
  SalesDraftScreenTest() {
    set_fixed_now(LocalDateTime{day("2025-04-01"), 10, 0, 0});
    Party c;
    c.name = kCustomer;
    c.state_code = "27";
    c.state_name = "Maharashtra";
    auto cid = save_customer(h.db(), c);
    EXPECT_TRUE(cid) << cid.error();
    // If the save failed, the failure is recorded and the id stays 0, so the later checks fail
    // instead of the constructor stopping.
    customer_id_ = cid.value_or(0);
    Product p;
    p.name = kProduct;
    p.hsn_sac = "7214";
    p.unit = "Kg";
    p.unit_price = 100;
    p.gst_rate = 18;
    auto pid = save_product(h.db(), p);
    EXPECT_TRUE(pid) << pid.error();
    product_id_ = pid.value_or(0);
  }
  // Clears the fixed clock so tests run after this one see the real time.
  ~SalesDraftScreenTest() override { set_fixed_now(std::nullopt); }

  // Replaces the screen with one built over the test database, then gives the harness a draw
  // callback that runs on every frame. The tests store their drafts first and read `next` after a
  // click.
  Screen& start() {
    screen_ = Screen(h.db());
    h.show([this](Ui& ui) {
      // Only a navigation that leaves the screen overwrites `next`, so it keeps the last such
      // request across later frames that stay.
      if (const Navigation n = Case::show(screen_, ui, h.db()); !n.stays()) next = n;
    });
    return screen_;
  }
  Screen& s() { return screen_; }

  std::string id(const char* name) const { return std::string(Case::prefix) + name; }

  // A stored draft for the customer with one line of 2 × the product at 100.
  Id stored_draft(Status status = Status::Draft) {
    // items[0] is written without adding a line, so this relies on make() giving the document a
    // first line.
    Doc d = Doc::make();
    Party c;
    c.id = customer_id_;
    c.name = kCustomer;
    c.state_code = "27";
    c.state_name = "Maharashtra";
    d.set_party(c, "27");
    d.customer_id = customer_id_;
    d.items[0].product_id = product_id_;
    d.items[0].description = kProduct;
    d.items[0].quantity = 2;
    d.items[0].unit_price = 100;
    // The status is set before the first save, so a document can be stored directly as Converted
    // or Cancelled, as DeleteIsOfferedUnlessConverted needs.
    d.status = status;
    auto saved = Case::save(h.db(), d);
    EXPECT_TRUE(saved) << saved.error();
    return saved.value_or(0);
  }
  // Opens the only listed draft in the editor.
  void open_listed() {
    // Clicks the row's edit tooltip and stops the test unless the screen switched into its editor.
    ASSERT_TRUE(h.click(Case::edit_tip));
    ASSERT_TRUE(s().editing);
  }
  // A failed query gives -1, so a broken query cannot pass for "no invoices".
  int64_t invoices() { return h.db().query_int("SELECT COUNT(*) FROM invoices").value_or(-1); }
  // The TEMP trigger aborts every UPDATE on the screen's table with "forced store failure", and
  // the tests look for that text in s.error. Inserts still work, so only re-saving a stored draft
  // fails. AFailedStatusSaveRestoresThePreviousStatus drops it by the name fail_save.
  void fail_updates() {
    ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER fail_save BEFORE UPDATE ON ") + Case::table +
                               " BEGIN SELECT RAISE(ABORT, 'forced store failure'); END"));
  }

  Harness h;
  Screen screen_;
  Navigation next;  // what the screen last asked to be shown next
  Id customer_id_ = 0;
  Id product_id_ = 0;
};

using ScreenCases = ::testing::Types<QuotationScreenCase, ChallanScreenCase>;
// Every TYPED_TEST below runs once with QuotationScreenCase and once with ChallanScreenCase.
TYPED_TEST_SUITE(SalesDraftScreenTest, ScreenCases);

TYPED_TEST(SalesDraftScreenTest, ABlankLineIsNeverSavedAndTheOnlyLineStays) {
  auto& s = this->start();
  ASSERT_TRUE(this->h.click(TypeParam::new_button));
  ASSERT_TRUE(s.editing);
  ASSERT_TRUE(this->h.choose(TypeParam::customer_combo, kCustomer));
  ASSERT_TRUE(this->h.click("Save draft"));
  // A new form starts with one blank line, which counts as no line at all: the save is refused and
  // the form stays unstored with id 0.
  EXPECT_EQ(s.error, "Add at least one line item.");
  EXPECT_TRUE(this->h.shows("Add at least one line item."));
  ASSERT_EQ(s.form.items.size(), 1u);
  EXPECT_EQ(s.form.items[0].unit, "Nos");
  EXPECT_DOUBLE_EQ(s.form.items[0].quantity, 1);
  EXPECT_EQ(s.form.id, 0) << "nothing stored";

  // The only line cannot be removed; one of two can.
  ASSERT_TRUE(this->h.click(TypeParam::delete_line_tip));
  EXPECT_EQ(s.form.items.size(), 1u);
  ASSERT_TRUE(this->h.click("+ Line"));
  ASSERT_EQ(s.form.items.size(), 2u);
  ASSERT_TRUE(this->h.click_nth(TypeParam::delete_line_tip, 1));
  EXPECT_EQ(s.form.items.size(), 1u);
}

// Convert from the editor: the edited, unsaved quantity is what the invoice carries; the
// draft is Converted, read-only when opened again, with no delete button in the list.
TYPED_TEST(SalesDraftScreenTest, ConvertCarriesTheUnsavedEditsIntoTheInvoice) {
  const Id id = this->stored_draft();
  auto& s = this->start();
  this->open_listed();
  // The quantity is typed into the form but never saved before the conversion.
  ASSERT_TRUE(this->h.type(this->id("qty_0"), "5"));
  ASSERT_DOUBLE_EQ(s.form.items[0].quantity, 5);
  ASSERT_TRUE(this->h.click("Convert to Invoice"));

  // The screen asks to open the new invoice, and next.id carries that invoice's id. s.error is
  // printed when the navigation is wrong.
  ASSERT_EQ(this->next.to, Navigation::To::OpenMadeInvoice) << s.error;
  EXPECT_EQ(s.error, "");
  EXPECT_FALSE(s.editing);
  EXPECT_TRUE(this->h.shows("Converted to draft tax invoice."));
  auto invoice = get_invoice(this->h.db(), this->next.id);
  ASSERT_TRUE(invoice) << invoice.error();
  EXPECT_EQ(invoice->status, DocStatus::Draft);
  ASSERT_EQ(invoice->items.size(), 1u);
  EXPECT_DOUBLE_EQ(invoice->items[0].quantity, 5);
  EXPECT_EQ(invoice->customer_name, kCustomer);
  // The stored draft also holds quantity 5, so the conversion wrote the form's edits to the draft
  // before making the invoice.
  auto stored = TypeParam::get(this->h.db(), id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->status, TypeParam::Status::Converted);
  EXPECT_DOUBLE_EQ(stored->items[0].quantity, 5);
  EXPECT_EQ(s.form.status, TypeParam::Status::Converted);

  // The list: Converted, no delete button. Opened again: read-only with PDF and Back only.
  EXPECT_NE(this->h.find(TypeParam::edit_tip), nullptr);
  // Exactly one "Converted" text appears: the status in the draft's list row.
  EXPECT_TRUE(this->h.find_all("Converted").size() == 1u);
  this->open_listed();
  // Opened again, the converted draft shows no save, convert, add-line or status buttons. Its
  // lines are labels rather than inputs, and only PDF and Back remain.
  for (const char* gone : {"Save draft", "Convert to Invoice", "+ Line"}) EXPECT_EQ(this->h.find(gone), nullptr) << gone;
  for (const auto& [label, status] : TypeParam::status_buttons()) EXPECT_EQ(this->h.find(label), nullptr) << label;
  EXPECT_EQ(this->h.find_id(this->id("qty_0")), nullptr) << "the lines are labels";
  EXPECT_EQ(this->h.find_id(this->id("notes")), nullptr);
  EXPECT_NE(this->h.find("PDF"), nullptr);
  EXPECT_NE(this->h.find("Back"), nullptr);
  EXPECT_EQ(this->invoices(), 1);
}

// When the edits cannot be stored the conversion is refused with the save's reason: no
// invoice is made and the stale stored lines never reach one.
TYPED_TEST(SalesDraftScreenTest, ConvertIsRefusedWhenTheEditsCannotBeSaved) {
  const Id id = this->stored_draft();
  auto& s = this->start();
  this->open_listed();
  ASSERT_TRUE(this->h.type(this->id("qty_0"), "5"));
  // The trigger goes in after the edit and before the conversion, so the conversion's own save of
  // the stored row is the UPDATE that aborts.
  this->fail_updates();
  ASSERT_TRUE(this->h.click("Convert to Invoice"));
  EXPECT_NE(s.error.find("forced store failure"), std::string::npos) << s.error;
  EXPECT_TRUE(this->next.stays());
  EXPECT_TRUE(s.editing);
  EXPECT_DOUBLE_EQ(s.form.items[0].quantity, 5) << "the edit stays in the form";
  // No invoice exists and the stored draft is still Draft, so its old quantity of 2 never reached
  // an invoice.
  EXPECT_EQ(this->invoices(), 0);
  auto stored = TypeParam::get(this->h.db(), id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, TypeParam::Status::Draft);
}

// A status button whose save fails gives the form its previous status back: the editor stays
// editable and the shown status is the stored one.
TYPED_TEST(SalesDraftScreenTest, AFailedStatusSaveRestoresThePreviousStatus) {
  const Id id = this->stored_draft();
  auto& s = this->start();
  this->open_listed();
  this->fail_updates();
  for (const auto& [label, status] : TypeParam::status_buttons()) {
    SCOPED_TRACE(label);
    // Cleared before each click, so each button's own failure message is what gets checked.
    s.error.clear();
    ASSERT_TRUE(this->h.click(label));
    EXPECT_NE(s.error.find("forced store failure"), std::string::npos) << s.error;
    // The attempted status does not stick: the form is back at Draft and its inputs are still
    // drawn.
    EXPECT_EQ(s.form.status, TypeParam::Status::Draft);
    EXPECT_NE(this->h.find("Save draft"), nullptr) << "still editable";
    EXPECT_NE(this->h.find_id(this->id("qty_0")), nullptr);
  }
  // With the trigger gone, the first status button saves, and the form and the stored row agree on
  // its status.
  ASSERT_TRUE(this->h.db().execute("DROP TRIGGER fail_save"));
  const auto [label, status] = TypeParam::status_buttons().front();
  ASSERT_TRUE(this->h.click(label));
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.form.status, status);
  auto stored = TypeParam::get(this->h.db(), id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, status);
}

// A converted draft is the origin of an invoice and cannot be deleted; a cancelled one can.
TYPED_TEST(SalesDraftScreenTest, DeleteIsOfferedUnlessConverted) {
  this->stored_draft(TypeParam::Status::Converted);
  const Id cancelled = this->stored_draft(TypeParam::Status::Cancelled);
  auto& s = this->start();
  // The screen lists both stored drafts, but only the cancelled one gets a delete button.
  ASSERT_EQ(s.list.size(), 2u);
  ASSERT_EQ(this->h.find_all(TypeParam::delete_tip).size(), 1u);
  ASSERT_TRUE(this->h.click(TypeParam::delete_tip));
  EXPECT_TRUE(this->h.shows(TypeParam::deleted));
  ASSERT_EQ(s.list.size(), 1u);
  // An extra frame redraws the list after the deletion before it is probed.
  this->h.frame();
  EXPECT_TRUE(this->h.shows("Converted"));
  // Reading the deleted id now fails, and the converted draft left in the list offers no delete
  // button.
  EXPECT_FALSE(TypeParam::get(this->h.db(), cancelled));
  EXPECT_TRUE(this->h.find_all(TypeParam::delete_tip).empty());
}

// Each row gives the colours a status chip must have in the light and dark themes. Quotation rows
// leave dark_stroke empty and challan rows set it, so a dark quotation chip must have no stroke.
TEST(SalesDraftChips, EveryStatusInBothThemes) {
  struct Case {
    const char* status;
    Color32 light_fill, light_stroke, light_text;
    Color32 dark_fill, dark_text;
    std::optional<Color32> dark_stroke;
    std::function<void(Ui&)> draw;
  };
  using Q = QuotationStatus;
  using C = ChallanStatus;
  // q and c turn a status into a draw function for the harness, so both screens' chips share one
  // table.
  auto q = [](Q s) { return [s](Ui& ui) { quotation_status_chip(ui, s); }; };
  auto c = [](C s) { return [s](Ui& ui) { challan_status_chip(ui, s); }; };
  const Case cases[] = {
      {"Draft", rgb(255, 247, 214), rgb(245, 202, 104), rgb(146, 90, 10), rgb(70, 52, 25), rgb(235, 177, 70), {}, q(Q::Draft)},
      {"Sent", rgb(226, 238, 255), rgb(147, 184, 239), rgb(30, 82, 160), rgb(25, 48, 76), rgb(112, 176, 255), {}, q(Q::Sent)},
      {"Accepted", rgb(220, 252, 231), rgb(134, 239, 172), rgb(22, 101, 52), rgb(23, 67, 49), rgb(61, 190, 120), {},
       q(Q::Accepted)},
      {"Converted", rgb(241, 232, 255), rgb(196, 164, 241), rgb(91, 55, 154), rgb(58, 36, 82), rgb(202, 155, 255), {},
       q(Q::Converted)},
      {"Cancelled", rgb(254, 228, 226), rgb(253, 162, 155), rgb(180, 35, 24), rgb(75, 33, 36), rgb(245, 112, 105), {},
       q(Q::Cancelled)},
      {"Draft", rgb(255, 247, 214), rgb(245, 202, 104), rgb(146, 90, 10), rgb(92, 66, 24), rgb(255, 197, 80),
       premul(184, 142, 58, 184), c(C::Draft)},
      {"Dispatched", rgb(226, 238, 255), rgb(147, 184, 239), rgb(30, 82, 160), rgb(28, 62, 104), rgb(130, 190, 255),
       premul(94, 137, 184, 184), c(C::Dispatched)},
      {"Delivered", rgb(220, 252, 231), rgb(134, 239, 172), rgb(22, 101, 52), rgb(22, 82, 55), rgb(82, 220, 145),
       premul(59, 158, 104, 184), c(C::Delivered)},
      {"Converted", rgb(241, 232, 255), rgb(196, 164, 241), rgb(91, 55, 154), rgb(72, 42, 104), rgb(215, 170, 255),
       premul(155, 122, 184, 184), c(C::Converted)},
      {"Cancelled", rgb(254, 228, 226), rgb(253, 162, 155), rgb(180, 35, 24), rgb(92, 35, 42), rgb(255, 135, 125),
       premul(184, 97, 90, 184), c(C::Cancelled)},
  };
  // Chips need no stored data, so this harness opens no database.
  Harness h({.open_database = false});
  for (const Case& k : cases) {
    // The trace label uses dark_stroke to tell challan rows from quotation rows, because both
    // screens share the labels Draft, Converted and Cancelled.
    SCOPED_TRACE(std::string(k.status) + (k.dark_stroke ? " (challan)" : " (quotation)"));
    h.show(k.draw);
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(dark ? "dark" : "light");
      h.set_dark(dark);
      h.frame(2);
      // Only one chip is drawn at a time, so finding it by its text is unambiguous.
      const ProbeItem* chip = h.find(k.status);
      ASSERT_NE(chip, nullptr);
      EXPECT_EQ(chip->kind, "pill");
      EXPECT_EQ(chip->fill, dark ? k.dark_fill : k.light_fill);
      EXPECT_EQ(chip->text_color, dark ? k.dark_text : k.light_text);
      // The light theme always expects a stroke. The dark theme expects the row's optional stroke,
      // which is empty for quotations.
      EXPECT_EQ(chip->stroke, dark ? k.dark_stroke : std::optional<Color32>(k.light_stroke));
    }
  }
}

// pdftotext writes the page text to standard output ("-"), with error output dropped. -layout
// keeps each printed line together, so whole phrases can be searched.
std::string pdf_text(const std::string& path) { return run_capture("pdftotext -layout '" + path + "' - 2>/dev/null"); }

// The PDF is written from the form as it stands and opened through the screen's opener.
TYPED_TEST(SalesDraftScreenTest, PdfIsWrittenFromTheFormAndOpened) {
  this->stored_draft();
  auto& s = this->start();
  this->open_listed();
  // The notes are typed but not saved, so finding them in the PDF shows the file is written from
  // the form as it stands.
  ASSERT_TRUE(this->h.type(this->id("notes"), "Handle with care"));
  ASSERT_TRUE(this->h.click("PDF"));
  // fakes().opened records each path handed to the opener, so exactly one entry means the PDF was
  // written and opened once.
  ASSERT_EQ(this->h.fakes().opened.size(), 1u) << s.error;
  const std::string path = this->h.fakes().opened[0];
  EXPECT_EQ(s.flash, "PDF: " + path);
  EXPECT_EQ(s.error, "");
  const std::string text = pdf_text(path);
  EXPECT_NE(text.find(kCustomer), std::string::npos) << text;
  EXPECT_NE(text.find("Handle with care"), std::string::npos) << text;
  // if constexpr picks each screen's own wording at compile time. The valid-until date follows
  // from the fixed clock set in the fixture.
  if constexpr (std::is_same_v<TypeParam, QuotationScreenCase>) {
    EXPECT_NE(text.find("QUOTATION"), std::string::npos) << text;
    EXPECT_NE(text.find("Valid until 2025-05-01 \u00B7 Draft"), std::string::npos) << text;
    EXPECT_NE(text.find("This is a quotation / estimate - not a tax invoice."), std::string::npos) << text;
  } else {
    EXPECT_NE(text.find("DELIVERY CHALLAN"), std::string::npos) << text;
    EXPECT_NE(text.find("Delivery challan - not a tax invoice. Convert to invoice when billing."),
              std::string::npos)
        << text;
  }

  // A viewer that cannot open leaves the file written and says so.
  this->h.fakes().open_results.push_back(fail("no viewer"));
  ASSERT_TRUE(this->h.click("PDF"));
  EXPECT_TRUE(s.error.starts_with("PDF saved but could not open: no viewer\nSaved at: ")) << s.error;
}

// Neither challan has a customer id, only a name. The one with no vehicle number shows a dash in
// that column, while the other shows its number.
TEST(ChallanList, AnEmptyVehicleShowsADash) {
  Harness h;
  DeliveryChallan d = DeliveryChallan::make();
  d.customer_name = kCustomer;
  d.items[0].description = "Boxes";
  ASSERT_TRUE(save_challan(h.db(), d));
  d = DeliveryChallan::make();
  d.customer_name = "Bharat Steel";
  d.vehicle_no = "MH12AB1234";
  d.items[0].description = "Rods";
  ASSERT_TRUE(save_challan(h.db(), d));
  ChallansScreen s(h.db());
  h.show([&](Ui& ui) { show_challans(s, ui, h.db()); });
  // The harness runs frames until the list stops changing before any text is looked up.
  h.settle();
  EXPECT_TRUE(h.shows("Total delivery challans: 2"));
  EXPECT_TRUE(h.shows("MH12AB1234"));
  EXPECT_TRUE(h.shows("\u2014"));
}

TEST(SalesDraftLists, EmptyListsSayHowToStart) {
  struct Case {
    const char* total;
    const char* empty;
    std::function<void(Harness&)> show;
  };
  // The screens are built without a database. The lambdas capture them by reference and draw them
  // over each case's own harness database.
  QuotationsScreen q;
  ChallansScreen c;
  const Case cases[] = {
      {"Total quotations: 0", "No quotations yet. Create one and convert to invoice when accepted.",
       [&](Harness& h) { h.show([&](Ui& ui) { show_quotations(q, ui, h.db()); }); }},
      {"Total delivery challans: 0", "No delivery challans yet. Create one to ship goods, then convert to invoice.",
       [&](Harness& h) { h.show([&](Ui& ui) { show_challans(c, ui, h.db()); }); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.total);
    // A new Harness per case, so each screen lists over its own empty database.
    Harness h;
    k.show(h);
    h.settle();
    EXPECT_TRUE(h.shows(k.total));
    EXPECT_TRUE(h.shows(k.empty));
    // The list's header row is drawn even when there are no rows.
    EXPECT_TRUE(h.shows("Status")) << "the head row stands";
  }
}

}  // namespace
}  // namespace qv::test
