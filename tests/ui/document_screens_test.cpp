// What the shared document screen does, for each of the seven kinds that use it, driven as a
// user would: save and its failure, a save without a party, Back, delete from the list, the PDF
// of an unsaved form, duplicate, the barcode row, the default godown and the party's price.
// A kind without a part (no PDF, no godown…) skips that case. Each kind's own behaviour stays
// in its own test file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "db/business_store.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/challans/challans.h"
#include "ui/harness.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/notes/notes_screen.h"
#include "ui/probe_reads.h"
#include "ui/purchase_orders/purchase_orders_screen.h"
#include "ui/purchases/purchases_screen.h"
#include "ui/quotations/quotations.h"
#include "ui/recurring/recurring_screen.h"

namespace qv::test {
namespace {

constexpr const char* kCustomer = "Acme Traders";
constexpr const char* kSupplier = "Bharat Steel";
constexpr const char* kProduct = "Steel Rod";
constexpr const char* kOtherParty = "Zenith Metals";
constexpr const char* kBarcode = "8901234567890";
constexpr double kCatalogue = 250;
constexpr double kPartyRate = 180;

// What the status lines are on the list after "Back" from an editor that showed both.
enum class BackLeaves {
  Neither,      // Back empties them
  SuccessLine,  // the list's good read empties the error line
  Both,         // a good read takes away only the error a failed read left
};

// What a kind shows and where, as the shared tests need it. A null text: the kind has no such
// part.
struct KindTexts {
  const char* table;         // its table in the book
  const char* new_button;
  const char* party_combo;
  bool sales;                // a customer's document (else a supplier's)
  const char* product_combo; // the first line's product box
  const char* save;          // the plain save button
  const char* saved;         // the start of the success line of a save
  const char* no_party;      // the refusal of a save without a party
  const char* no_lines;      // the refusal of a save with only the untouched default line
  const char* back;
  const char* edit_tip;
  const char* delete_tip;
  const char* deleted;
  const char* pdf = nullptr;
  const char* duplicate = nullptr;
  const char* barcode = nullptr;
  const char* godown = nullptr;
  bool party_price = false;  // a pick takes the party's own price
  const char* title = nullptr;  // a required title field, typed before a save
  const char* number_column = nullptr;  // the document number's column; null: not numbered
  const char* fields = nullptr;         // the line fields' prefix ("inv_": "inv_qty_0", "inv_rate_0")
  bool line_discount = true;            // the lines have a discount column
  const char* search = nullptr;         // the list's search field
  const char* total = nullptr;          // the count line's label while nothing is searched
  const char* empty = nullptr;          // the text under an empty list; null: none
  // The search row: the label before the field (null: none), the field's width and hint (null:
  // none), and whether "Clear" follows it.
  const char* search_label = nullptr;
  float search_width = 0;
  const char* search_hint = nullptr;
  bool clear = false;
  BackLeaves back_leaves = BackLeaves::Both;
};

struct InvoiceCase {
  static const auto& listing() { return invoice_listing(); }
  static constexpr auto number = &Invoice::invoice_no;
  using Screen = InvoicesScreen;
  static Screen make(Db& db) { return InvoicesScreen::make(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_invoices(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = DocStatus::Finalized; }
  static constexpr KindTexts t{.table = "invoices", .new_button = "+ New Invoice", .party_combo = "inv_customer",
                               .sales = true, .product_combo = "prod_pick_0", .save = "Save Draft",
                               .saved = "Invoice INV-0001 saved", .no_party = "Please select a customer.", .no_lines = "Add at least one line item with a description.",
                               .back = "Back to list", .edit_tip = "Edit invoice", .delete_tip = "Delete this invoice",
                               .deleted = "Invoice deleted.", .pdf = "  Export PDF  ", .duplicate = "Duplicate",
                               .barcode = "invoice_barcode_code", .godown = "inv_wh", .party_price = true, .number_column = "invoice_no", .fields = "inv_", .search = "inv_search", .total = "Total invoices: ", .empty = "No invoices yet.",
                               .search_label = "Search:", .search_width = 280, .search_hint = "Invoice #, customer, GSTIN…",
                               .clear = true, .back_leaves = BackLeaves::Neither};
};
struct QuotationCase {
  static const auto& listing() { return quotation_kind().listing; }
  static constexpr auto number = &Quotation::quote_no;
  using Screen = QuotationsScreen;
  static Screen make(Db& db) { return QuotationsScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_quotations(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = QuotationStatus::Cancelled; }
  static constexpr KindTexts t{.table = "quotations", .new_button = "+ New quotation", .party_combo = "qt_cust",
                               .sales = true, .product_combo = "qt_p_0", .save = "Save draft",
                               .saved = "Quotation QT-0001 saved", .no_party = "Select a customer.", .no_lines = "Add at least one line item.", .back = "Back",
                               .edit_tip = "Edit this quotation", .delete_tip = "Delete this quotation",
                               .deleted = "Quotation deleted.", .pdf = "PDF", .number_column = "quote_no", .fields = "qt_", .search = "qt_search", .total = "Total quotations: ", .empty = "No quotations yet. Create one and convert to invoice when accepted.",
                               .search_width = 240, .search_hint = "Search…"};
};
struct ChallanCase {
  static const auto& listing() { return challan_kind().listing; }
  static constexpr auto number = &DeliveryChallan::challan_no;
  using Screen = ChallansScreen;
  static Screen make(Db& db) { return ChallansScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_challans(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = ChallanStatus::Cancelled; }
  static constexpr KindTexts t{.table = "delivery_challans", .new_button = "+ New challan", .party_combo = "dc_cust",
                               .sales = true, .product_combo = "dc_p_0", .save = "Save draft",
                               .saved = "Challan DC-0001 saved", .no_party = "Select a customer.", .no_lines = "Add at least one line item.",
                               .back = "Back", .edit_tip = "Edit this delivery challan",
                               .delete_tip = "Delete this delivery challan", .deleted = "Delivery challan deleted.",
                               .pdf = "PDF", .number_column = "challan_no", .fields = "dc_", .search = "dc_search", .total = "Total delivery challans: ", .empty = "No delivery challans yet. Create one to ship goods, then convert to invoice.",
                               .search_width = 240, .search_hint = "Search…"};
};
struct RecurringCase {
  static const auto& listing() { return recurring_listing(); }
  using Screen = RecurringScreen;
  static Screen make(Db& db) { return RecurringScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_recurring(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  static constexpr KindTexts t{.table = "recurring_invoices", .new_button = "+ New template", .party_combo = "rec_cust",
                               .sales = true, .product_combo = "rec_p_0", .save = "Save",
                               .saved = "Recurring invoice saved.", .no_party = "Select a customer.", .no_lines = "Add at least one line item.", .back = "Back",
                               .edit_tip = "Edit this recurring invoice", .delete_tip = "Delete recurring invoice",
                               .deleted = "Recurring invoice deleted.", .title = "rec_title", .fields = "rec_", .search = "rec_search", .total = "Total recurring invoices: ", .empty = "No recurring templates yet.",
                               .search_width = 240, .search_hint = "Search…"};
};
struct BillCase {
  static const auto& listing() { return purchase_bill_listing(); }
  static constexpr auto number = &PurchaseBill::bill_no;
  using Screen = PurchasesScreen;
  static Screen make(Db& db) { return PurchasesScreen::make(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_purchases(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = DocStatus::Finalized; }
  static constexpr KindTexts t{.table = "purchase_bills", .new_button = "+ New purchase bill", .party_combo = "pur_sup",
                               .sales = false, .product_combo = "pur_prod_0", .save = "Save draft",
                               .saved = "Purchase PUR-0001 saved", .no_party = "Select a supplier.", .no_lines = "Add at least one line.", .back = "Back",
                               .edit_tip = "Edit this purchase bill", .delete_tip = "Delete purchase bill",
                               .deleted = "Purchase deleted.", .pdf = "PDF", .duplicate = "Duplicate",
                               .barcode = "pur_barcode", .godown = "pur_wh", .party_price = true, .number_column = "bill_no", .fields = "pur_", .search = "pur_search", .total = "Total purchases: ",
                               .search_label = "Search:", .search_width = 260, .back_leaves = BackLeaves::SuccessLine};
};
struct OrderCase {
  static const auto& listing() { return purchase_order_listing(); }
  static constexpr auto number = &PurchaseOrder::po_no;
  using Screen = PurchaseOrdersScreen;
  static Screen make(Db& db) { return PurchaseOrdersScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_purchase_orders(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = PurchaseOrderStatus::Closed; }
  static constexpr KindTexts t{.table = "purchase_orders", .new_button = "+ New PO", .party_combo = "po_sup",
                               .sales = false, .product_combo = "po_p_0", .save = "Save draft",
                               .saved = "PO PO-0001 saved", .no_party = "Select a supplier.", .no_lines = "Add line items.", .back = "Back",
                               .edit_tip = "Edit this purchase order", .delete_tip = "Delete purchase order",
                               .deleted = "Purchase order deleted.", .pdf = "PDF", .godown = "po_wh", .number_column = "po_no", .fields = "po_", .line_discount = false, .search = "po_search", .total = "Total purchase orders: ",
                               .search_width = 240, .search_hint = "Search…"};
};
struct NoteCase {
  static const auto& listing() { return note_listing(); }
  static constexpr auto number = &CreditDebitNote::note_no;
  using Screen = NotesScreen;
  static Screen make(Db& db) { return NotesScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_notes(s, ui, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = DocStatus::Finalized; }
  static constexpr KindTexts t{.table = "credit_debit_notes", .new_button = "+ Sales CN", .party_combo = "note_cust",
                               .sales = true, .product_combo = "n_p_0", .save = "Save draft",
                               .saved = "Sales Credit Note CN-0001 saved", .no_party = "Select a party.", .no_lines = "Add line items.",
                               .back = "Back", .edit_tip = "Edit this credit/debit note", .delete_tip = "Delete note",
                               .deleted = "Credit/debit note deleted.", .pdf = "PDF", .godown = "note_wh", .number_column = "note_no", .fields = "n_", .line_discount = false, .search = "note_search", .total = "Total credit/debit notes: ", .search_width = 240};
};

template <class Case>
class DocumentScreens : public ::testing::Test {
 protected:
  using Screen = typename Case::Screen;
  static constexpr const KindTexts& t = Case::t;

  DocumentScreens() {
    set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
    Party c;
    c.name = kCustomer;
    c.state_code = "29";
    c.state_name = "Karnataka";
    customer_id = save_customer(h.db(), c).value_or(0);
    Party s;
    s.name = kSupplier;
    s.state_code = "29";
    s.state_name = "Karnataka";
    supplier_id = save_supplier(h.db(), s).value_or(0);
    Product p;
    p.name = kProduct;
    p.hsn_sac = "7214";
    p.unit_price = kCatalogue;
    p.barcode = kBarcode;
    p.stock_qty = 10;
    product_id = save_product(h.db(), p).value_or(0);
    EXPECT_NE(customer_id, 0);
    EXPECT_NE(supplier_id, 0);
    EXPECT_NE(product_id, 0);
  }
  ~DocumentScreens() override { set_fixed_now(std::nullopt); }

  Screen& start() {
    screen_ = Case::make(h.db());
    h.show([this](Ui& ui) { (void)Case::show(screen_, ui, h.db()); });
    h.settle();
    return screen_;
  }
  Screen& s() { return screen_; }
  [[nodiscard]] bool editing() const { return Case::editing(screen_); }
  [[nodiscard]] std::size_t listed() const { return Case::listed(screen_); }
  [[nodiscard]] int64_t stored() {
    return h.db().query_int(std::string("SELECT COUNT(*) FROM ") + t.table).value_or(-1);
  }

  // "+ New …", then the party, the title where the kind needs one and the product on line 1.
  void fill_new(bool with_party = true) {
    ASSERT_TRUE(h.click(t.new_button));
    h.settle();
    if constexpr (t.title != nullptr) {
      ASSERT_TRUE(h.type(t.title, "Monthly rods"));
    }
    if (with_party) {
      ASSERT_TRUE(h.choose(t.party_combo, t.sales ? kCustomer : kSupplier));
    }
    ASSERT_TRUE(h.choose(t.product_combo, kProduct));
  }
  // A new form whose line 1 has the largest quantity and rate a line takes.
  void fill_largest_line() {
    start();
    fill_new();
    const std::string f = t.fields;
    ASSERT_TRUE(h.type(f + "qty_0", "1000000000"));
    ASSERT_TRUE(h.type(f + "rate_0", "1000000000000"));
    h.settle();
  }
  void saved_one() {
    fill_new();
    ASSERT_TRUE(h.click(t.save));
    ASSERT_EQ(stored(), 1) << s().error;
  }
  // Another document of the kind stored under `number` behind the screen's back: a copy of
  // the stored row `id` (an id of NULL is given a fresh one).
  void take_number(Id id, const std::string& number) {
    const std::string table = t.table;
    ASSERT_TRUE(h.db().execute("CREATE TEMP TABLE taken AS SELECT * FROM " + table + " WHERE id = " + std::to_string(id)));
    ASSERT_TRUE(h.db().execute("UPDATE taken SET id = NULL, " + std::string(t.number_column) + " = '" + number + "'"));
    ASSERT_TRUE(h.db().execute("INSERT INTO " + table + " SELECT * FROM taken"));
    ASSERT_TRUE(h.db().execute("DROP TABLE taken"));
  }
  // Two stored documents, the first for the fixture's party and the second for kOtherParty;
  // the list is shown again. Gives their ids.
  // After a duplicate of the stored form `first`: a second document, open in the editor as a
  // new draft, the success line saying so on screen.
  void expect_copy_opened(Id first) {
    EXPECT_EQ(stored(), 2);
    EXPECT_TRUE(editing());
    EXPECT_NE(s().form.id, first);
    EXPECT_NE(s().form.id, 0);
    EXPECT_EQ(s().flash, "Duplicated as draft.");
    EXPECT_TRUE(h.shows("Duplicated as draft."));
  }
  std::pair<Id, Id> two_listed() {
    Party other;
    other.name = kOtherParty;
    other.state_code = "29";
    other.state_name = "Karnataka";
    EXPECT_TRUE(t.sales ? save_customer(h.db(), other) : save_supplier(h.db(), other));
    start();
    saved_one();
    const Id first = s().form.id;
    EXPECT_TRUE(h.click(t.back));
    fill_new();
    EXPECT_TRUE(h.choose(t.party_combo, kOtherParty));
    EXPECT_TRUE(h.click(t.save));
    const Id second = s().form.id;
    EXPECT_EQ(stored(), 2) << s().error;
    EXPECT_TRUE(h.click(t.back));
    return {first, second};
  }
  // The book's table of the kind away (and back), so that its list cannot be read.
  void hide_table(bool away) {
    const std::string table = t.table;
    ASSERT_TRUE(h.db().execute(away ? "ALTER TABLE " + table + " RENAME TO hidden_away"
                                    : "ALTER TABLE hidden_away RENAME TO " + table));
  }
  // Empties the search field as the kind's row lets a user: "Clear", or the field emptied.
  void clear_search() {
    if (Case::listing().search_look.clear) {
      ASSERT_TRUE(h.click("Clear"));
    } else {
      ASSERT_TRUE(h.type(t.search, ""));
    }
  }
  void fail_updates() {
    ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER fail_update BEFORE UPDATE ON ") + t.table +
                               " BEGIN SELECT RAISE(ABORT, 'forced update failure'); END"));
  }
  void fail_inserts() {
    ASSERT_TRUE(h.db().execute(std::string("CREATE TEMP TRIGGER fail_save BEFORE INSERT ON ") + t.table +
                               " BEGIN SELECT RAISE(ABORT, 'forced store failure'); END"));
  }

  Harness h{tall_display()};
  Id customer_id = 0, supplier_id = 0, product_id = 0;

 private:
  Screen screen_;
};

using Kinds = ::testing::Types<InvoiceCase, QuotationCase, ChallanCase, RecurringCase, BillCase, OrderCase, NoteCase>;
TYPED_TEST_SUITE(DocumentScreens, Kinds);

// A good save after a refused one: stored, said, the refusal gone, the list read again.
TYPED_TEST(DocumentScreens, ASaveStoresTheFormSaysSoAndStaysInTheEditor) {
  this->start();
  this->fill_new(false);
  ASSERT_TRUE(this->h.click(this->t.save));
  ASSERT_EQ(this->s().error, this->t.no_party);
  ASSERT_EQ(this->listed(), 0u);
  ASSERT_TRUE(this->h.choose(this->t.party_combo, this->t.sales ? kCustomer : kSupplier));
  ASSERT_TRUE(this->h.click(this->t.save));
  EXPECT_EQ(this->stored(), 1);
  EXPECT_EQ(this->s().error, "");
  EXPECT_EQ(this->listed(), 1u) << "the list is read again";
  EXPECT_EQ(this->s().flash.rfind(this->t.saved, 0), 0u) << this->s().flash;
  EXPECT_TRUE(this->h.shows(this->s().flash));
  EXPECT_TRUE(this->editing());
  EXPECT_NE(this->s().form.id, 0);
  ASSERT_EQ(this->s().form.items.size(), 1u);
  EXPECT_EQ(this->s().form.items[0].description, kProduct);
}

TYPED_TEST(DocumentScreens, ASaveTheBookRefusesShowsTheReasonAndStoresNothing) {
  this->start();
  this->fill_new();
  this->fail_inserts();
  ASSERT_TRUE(this->h.click(this->t.save));
  EXPECT_EQ(this->stored(), 0);
  EXPECT_NE(this->s().error.find("forced store failure"), std::string::npos) << this->s().error;
  EXPECT_TRUE(this->h.shows_containing("forced store failure"));
  EXPECT_EQ(this->s().flash, "");
  EXPECT_TRUE(this->editing());
  EXPECT_EQ(this->s().form.id, 0);
  EXPECT_EQ(this->s().form.items.at(0).description, kProduct) << "the edits stay";
}

// A proposal another save took while the form stood open gives way to the next free number,
// and the success line says so; a typed number that is taken is refused and stays as typed.
TYPED_TEST(DocumentScreens, ATakenProposalGivesWayAndATakenTypedNumberIsRefused) {
  if constexpr (TypeParam::t.number_column == nullptr) {
    GTEST_SKIP() << "this kind is not numbered";
  } else {
    this->start();
    this->saved_one();
    const Id first = this->s().form.id;
    const std::string first_number = this->s().form.*TypeParam::number;
    ASSERT_TRUE(this->h.click(this->t.back));
    this->fill_new();
    const std::string proposal = this->s().form.*TypeParam::number;
    ASSERT_NE(proposal, first_number);
    this->take_number(first, proposal);
    ASSERT_TRUE(this->h.click(this->t.save));
    EXPECT_EQ(this->s().error, "");
    EXPECT_EQ(this->stored(), 3);
    const std::string settled = this->s().form.*TypeParam::number;
    EXPECT_NE(settled, proposal);
    EXPECT_EQ(this->s().flash, "Saved as " + settled + ": " + proposal + " was taken meanwhile.");
    EXPECT_TRUE(this->h.shows(this->s().flash));

    ASSERT_TRUE(this->h.click(this->t.back));
    this->fill_new();
    this->s().number_edited = true;
    this->s().form.*TypeParam::number = first_number;
    ASSERT_TRUE(this->h.click(this->t.save));
    EXPECT_EQ(this->s().error, "Number " + first_number + " is already used.");
    EXPECT_EQ(this->stored(), 3);
    EXPECT_EQ(this->s().form.id, 0);
    EXPECT_EQ(this->s().form.*TypeParam::number, first_number) << "the form stays as typed";
    ASSERT_TRUE(this->h.click(this->t.back));
    ASSERT_TRUE(this->h.click(this->t.new_button));
    EXPECT_FALSE(this->s().number_edited) << "a new form starts untouched";
  }
}

TYPED_TEST(DocumentScreens, ASaveWithoutAPartyIsRefused) {
  this->start();
  this->fill_new(false);
  ASSERT_TRUE(this->h.click(this->t.save));
  EXPECT_EQ(this->s().error, this->t.no_party);
  EXPECT_EQ(this->stored(), 0);
  EXPECT_TRUE(this->editing());
}

// Back shows the list read again, with the editor's status lines gone.
// A form holding only its untouched default line is refused with the kind's reason, and
// nothing is stored; the editor still holds a line to fill in.
TYPED_TEST(DocumentScreens, ASaveWithOnlyTheDefaultLineIsRefused) {
  this->start();
  ASSERT_TRUE(this->h.click(this->t.new_button));
  if constexpr (TypeParam::t.title != nullptr) {
    ASSERT_TRUE(this->h.type(this->t.title, "Monthly rods"));
  }
  ASSERT_TRUE(this->h.choose(this->t.party_combo, this->t.sales ? kCustomer : kSupplier));
  ASSERT_TRUE(this->h.click(this->t.save));
  EXPECT_EQ(this->s().error, this->t.no_lines);
  EXPECT_EQ(this->stored(), 0);
  EXPECT_EQ(this->s().form.items.size(), 1u);
  EXPECT_TRUE(this->editing());
}

// Back shows the list read again. Back itself empties the status lines only on the invoice;
// elsewhere they stay on the list, but for the error line a bill's good list read empties.
TYPED_TEST(DocumentScreens, BackShowsTheListReadAgainWithTheStatusLinesTheKindKeeps) {
  this->start();
  this->saved_one();
  const std::string saved = this->s().flash;
  ASSERT_FALSE(saved.empty());
  this->fail_updates();
  ASSERT_TRUE(this->h.click(this->t.save));
  const std::string refused = this->s().error;
  ASSERT_NE(refused.find("forced update failure"), std::string::npos) << refused;
  ASSERT_TRUE(this->h.db().execute("DROP TRIGGER fail_update"));
  ASSERT_TRUE(this->h.click(this->t.back));
  EXPECT_FALSE(this->editing());
  const bool keeps_flash = this->t.back_leaves != BackLeaves::Neither;
  const bool keeps_error = this->t.back_leaves == BackLeaves::Both;
  EXPECT_EQ(this->s().flash, keeps_flash ? saved : "");
  EXPECT_EQ(this->h.shows(saved), keeps_flash);
  EXPECT_EQ(this->s().error, keeps_error ? refused : "");
  EXPECT_EQ(this->h.shows(refused), keeps_error);
  EXPECT_EQ(this->h.find_all(this->t.edit_tip).size(), 1u) << "the saved form is listed";
  // What the book holds now, not what the screen read before.
  ASSERT_TRUE(this->h.click(this->t.edit_tip));
  ASSERT_TRUE(this->h.db().execute(std::string("DELETE FROM ") + this->t.table));
  ASSERT_TRUE(this->h.click(this->t.back));
  EXPECT_EQ(this->h.find(this->t.edit_tip), nullptr) << "Back reads the list again";
  // Back from an unsaved form stores nothing.
  ASSERT_TRUE(this->h.click(this->t.new_button));
  ASSERT_TRUE(this->h.choose(this->t.party_combo, this->t.sales ? kCustomer : kSupplier));
  ASSERT_TRUE(this->h.click(this->t.back));
  EXPECT_FALSE(this->editing());
  EXPECT_EQ(this->stored(), 0);
}

// Back and a good save read the list's count again: a document stored meanwhile elsewhere is
// counted, not only the rows drawn.
TYPED_TEST(DocumentScreens, BackAndAGoodSaveCountWhatTheBookHoldsNow) {
  this->start();
  this->saved_one();
  EXPECT_EQ(this->listed(), 1u);
  // Another copy of it, stored behind the screen's back (its number changed where it has one).
  const std::string table = this->t.table;
  ASSERT_TRUE(this->h.db().execute("CREATE TEMP TABLE taken AS SELECT * FROM " + table));
  const std::string renumber =
      this->t.number_column ? std::string(", ") + this->t.number_column + " = 'ELSEWHERE-1'" : std::string();
  ASSERT_TRUE(this->h.db().execute("UPDATE taken SET id = NULL" + renumber));
  ASSERT_TRUE(this->h.db().execute("INSERT INTO " + table + " SELECT * FROM taken"));
  ASSERT_TRUE(this->h.db().execute("DROP TABLE taken"));
  ASSERT_TRUE(this->h.click(this->t.back));
  EXPECT_EQ(this->listed(), 2u) << "Back counts the list again";
  this->fill_new();
  ASSERT_TRUE(this->h.click(this->t.save));
  ASSERT_EQ(this->stored(), 3) << this->s().error;
  EXPECT_EQ(this->listed(), 3u) << "a good save counts the list again";
}

TYPED_TEST(DocumentScreens, DeleteInTheListRemovesTheRowAndSaysSo) {
  this->start();
  this->saved_one();
  ASSERT_TRUE(this->h.click(this->t.back));
  ASSERT_TRUE(this->h.click(this->t.delete_tip));
  EXPECT_EQ(this->stored(), 0);
  EXPECT_EQ(this->s().flash, this->t.deleted);
  EXPECT_TRUE(this->h.shows(this->t.deleted));
  EXPECT_EQ(this->h.find(this->t.edit_tip), nullptr);
}

// The PDF of a form never saved is written from what is on screen; nothing is stored and the
// form keeps its number.
TYPED_TEST(DocumentScreens, APdfOfAnUnsavedFormIsWrittenWithoutSaving) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    this->start();
    this->fill_new();
    const auto number_before = this->h.texts();
    ASSERT_TRUE(this->h.click(this->t.pdf));
    EXPECT_EQ(this->s().error, "");
    ASSERT_EQ(this->h.fakes().opened.size(), 1u);
    const std::string& path = this->h.fakes().opened.back();
    EXPECT_TRUE(path.ends_with(".pdf")) << path;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(this->s().last_pdf_path, path) << "kept for the share row";
    EXPECT_NE(this->s().flash.find(path), std::string::npos) << this->s().flash;
    EXPECT_EQ(this->stored(), 0);
    EXPECT_EQ(this->s().form.id, 0);
    EXPECT_TRUE(this->editing());
  }
}

// A form whose number could not be proposed prints "DRAFT" in its place, and only on the PDF.
TYPED_TEST(DocumentScreens, APdfOfAFormWithoutANumberSaysDraftAndLeavesTheNumberBlank) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    this->start();
    this->fill_new();
    std::string* number = &(this->s().form.*TypeParam::number);
    number->clear();
    this->h.frame();
    ASSERT_TRUE(this->h.click(this->t.pdf));
    ASSERT_EQ(this->h.fakes().opened.size(), 1u) << this->s().error;
    const std::string& path = this->h.fakes().opened.back();
    EXPECT_NE(std::filesystem::path(path).filename().string().find("DRAFT"), std::string::npos) << path;
    EXPECT_EQ(*number, "");
  }
}

// The PDF names the seller as the book holds it at the click: a profile changed in Settings
// while the editor stood open is not printed as it was when the editor was opened.
TYPED_TEST(DocumentScreens, APdfNamesTheSellerAsStoredAtTheClick) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    this->start();
    this->fill_new();
    auto business = get_business(this->h.db());
    ASSERT_TRUE(business) << business.error();
    business->name = "Renamed Steel Works";
    ASSERT_TRUE(save_business(this->h.db(), *business));
    ASSERT_TRUE(this->h.click(this->t.pdf));
    ASSERT_EQ(this->h.fakes().opened.size(), 1u) << this->s().error;
    std::string text = run_capture("pdftotext '" + this->h.fakes().opened.back() + "' - 2>/dev/null");
    // Some layouts print the seller in capitals.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(text.find("renamed steel works"), std::string::npos) << text;
  }
}

TYPED_TEST(DocumentScreens, DuplicateOpensANewDraftCopy) {
  if constexpr (TypeParam::t.duplicate == nullptr) {
    GTEST_SKIP() << "this kind has no duplicate";
  } else {
    this->start();
    this->saved_one();
    const Id first = this->s().form.id;
    ASSERT_TRUE(this->h.click(this->t.duplicate));
    this->expect_copy_opened(first);
  }
}

// "Dup" in a row stores a copy as a new draft and opens it, the success line still saying so
// in the editor.
TYPED_TEST(DocumentScreens, DupInTheListOpensTheCopyAndSaysSo) {
  if constexpr (TypeParam::t.duplicate == nullptr) {
    GTEST_SKIP() << "this kind has no duplicate";
  } else {
    this->start();
    this->saved_one();
    const Id first = this->s().form.id;
    ASSERT_TRUE(this->h.click(this->t.back));
    ASSERT_TRUE(this->h.click("Dup"));
    this->expect_copy_opened(first);
  }
}

TYPED_TEST(DocumentScreens, AScannedBarcodePutsItsProductOnTheFormAtThePartysPrice) {
  if constexpr (TypeParam::t.barcode == nullptr) {
    GTEST_SKIP() << "this kind has no barcode row";
  } else {
    const Id party = this->t.sales ? this->customer_id : this->supplier_id;
    ASSERT_TRUE(this->t.sales ? set_customer_price(this->h.db(), party, this->product_id, kPartyRate)
                              : set_supplier_price(this->h.db(), party, this->product_id, kPartyRate));
    this->start();
    ASSERT_TRUE(this->h.click(this->t.new_button));
    ASSERT_TRUE(this->h.choose(this->t.party_combo, this->t.sales ? kCustomer : kSupplier));
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
    EXPECT_EQ(this->s().error, "");
    ASSERT_EQ(this->s().form.items.size(), 1u) << "the untouched default line takes the product";
    EXPECT_EQ(this->s().form.items[0].description, kProduct);
    EXPECT_DOUBLE_EQ(this->s().form.items[0].unit_price, kPartyRate);
  }
}

// A scan fills the last line when it is blank, keeping the quantity typed there, else appends
// a line; a blank line higher up stays blank.
TYPED_TEST(DocumentScreens, AScanFillsTheBlankLastLineKeepingItsQuantityElseAppends) {
  if constexpr (TypeParam::t.barcode == nullptr) {
    GTEST_SKIP() << "this kind has no barcode row";
  } else {
    this->start();
    ASSERT_TRUE(this->h.click(this->t.new_button));
    ASSERT_TRUE(this->h.type(this->t.fields + std::string("qty_0"), "5"));
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
    ASSERT_EQ(this->s().form.items.size(), 1u);
    EXPECT_EQ(this->s().form.items[0].description, kProduct);
    EXPECT_DOUBLE_EQ(this->s().form.items[0].quantity, 5) << "the typed quantity stays";

    ASSERT_TRUE(this->h.click(this->t.back));
    ASSERT_TRUE(this->h.click(this->t.new_button));
    this->s().form.items.resize(2);
    this->s().form.items[1].description = "Labour";
    this->h.settle();
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
    ASSERT_EQ(this->s().form.items.size(), 3u) << "a described last line: a new line";
    EXPECT_EQ(this->s().form.items[0].description, "") << "a blank line higher up stays blank";
    EXPECT_EQ(this->s().form.items[2].description, kProduct);
  }
}

// A form that names no godown is stored on the default one, and then names it.
TYPED_TEST(DocumentScreens, ASavedFormIsOnTheDefaultGodownUnlessAnotherWasChosen) {
  if constexpr (TypeParam::t.godown == nullptr) {
    GTEST_SKIP() << "this kind moves no stock";
  } else {
    auto main = default_warehouse_id(this->h.db());
    ASSERT_TRUE(main);
    this->start();
    this->saved_one();
    EXPECT_EQ(this->s().form.warehouse_id, *main);
    const ProbeItem* box = this->h.find_id(this->t.godown);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.rfind("Main", 0), 0u) << box->value;
  }
}

// A new form names the default godown in its box from the first frame, before any save.
TYPED_TEST(DocumentScreens, ANewFormShowsTheDefaultGodownAtOnce) {
  if constexpr (TypeParam::t.godown == nullptr) {
    GTEST_SKIP() << "this kind moves no stock";
  } else {
    auto main = default_warehouse_id(this->h.db());
    ASSERT_TRUE(main);
    this->start();
    ASSERT_TRUE(this->h.click(this->t.new_button));
    EXPECT_EQ(this->s().form.warehouse_id, *main);
    const ProbeItem* box = this->h.find_id(this->t.godown);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.rfind("Main", 0), 0u) << box->value;
  }
}

// The godown marked default is proposed even when it is not the first of the list.
TYPED_TEST(DocumentScreens, ANewFormTakesTheGodownMarkedDefaultNotTheFirst) {
  if constexpr (TypeParam::t.godown == nullptr) {
    GTEST_SKIP() << "this kind moves no stock";
  } else {
    Warehouse annex;
    annex.name = "Annex";
    annex.is_default = true;
    auto annex_id = save_warehouse(this->h.db(), annex);
    ASSERT_TRUE(annex_id) << annex_id.error();
    this->start();
    ASSERT_TRUE(this->h.click(this->t.new_button));
    EXPECT_EQ(this->s().form.warehouse_id, *annex_id);
    const ProbeItem* box = this->h.find_id(this->t.godown);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.rfind("Annex", 0), 0u) << box->value;
  }
}

// A line takes a quantity up to a thousand million and a rate up to a million million.
TYPED_TEST(DocumentScreens, ALineTakesTheLargestQuantityAndRate) {
  this->fill_largest_line();
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).quantity, 1e9);
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).unit_price, 1e12);
}

// The widest line total still leaves every button of the form within a user's reach: the
// total beside the sideways grid must not push the line's delete off the page.
TYPED_TEST(DocumentScreens, TheWidestLineTotalLeavesEveryButtonInReach) {
  this->fill_largest_line();
  EXPECT_EQ(this->h.unreachable(), std::vector<std::string>{});
}

// A read-only line shows its rate and discount as the editable line does.
TYPED_TEST(DocumentScreens, AReadOnlyLineShowsItsRateAndDiscountAsTheEditableLineDoes) {
  if constexpr (!requires(typename TypeParam::Screen& screen) { TypeParam::close(screen); }) {
    GTEST_SKIP() << "this kind's lines are never read-only";
  } else {
    this->start();
    this->fill_new();
    this->s().form.items.at(0).unit_price = 250;
    this->s().form.items.at(0).discount_percent = 5;
    TypeParam::close(this->s());
    this->h.settle();
    EXPECT_EQ(this->h.find_id(this->t.fields + std::string("rate_0")), nullptr) << "drawn read-only";
    EXPECT_TRUE(this->h.shows("₹250.00"));
    if (this->t.line_discount) {
      EXPECT_TRUE(this->h.shows("5.0%"));
    }
  }
}

// A product picked for a party with a price of its own: the party's price where the kind uses
// one, the catalogue price elsewhere.
TYPED_TEST(DocumentScreens, APickedProductTakesThePartysPriceWhereTheKindUsesOne) {
  ASSERT_TRUE(set_customer_price(this->h.db(), this->customer_id, this->product_id, kPartyRate));
  ASSERT_TRUE(set_supplier_price(this->h.db(), this->supplier_id, this->product_id, kPartyRate));
  this->start();
  this->fill_new();
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).unit_price, this->t.party_price ? kPartyRate : kCatalogue);
}

// The search narrows the rows as typed and the count line follows; emptied, it shows them all.
TYPED_TEST(DocumentScreens, TheSearchNarrowsTheListAndTheCountLineFollowsIt) {
  this->two_listed();
  const std::string total = this->t.total;
  const char* party = this->t.sales ? kCustomer : kSupplier;
  EXPECT_TRUE(this->h.shows(total + "2"));
  ASSERT_TRUE(this->h.type(this->t.search, kOtherParty));
  EXPECT_TRUE(this->h.shows("Search results: 1"));
  EXPECT_EQ(this->h.find_all(this->t.edit_tip).size(), 1u);
  EXPECT_TRUE(this->h.shows(kOtherParty));
  EXPECT_FALSE(this->h.shows(party));
  ASSERT_TRUE(this->h.type(this->t.search, "nothing like it"));
  EXPECT_TRUE(this->h.shows("Search results: 0"));
  EXPECT_EQ(this->h.find(this->t.edit_tip), nullptr);
  this->clear_search();
  EXPECT_EQ(this->s().search, "");
  EXPECT_TRUE(this->h.shows(total + "2"));
  EXPECT_EQ(this->h.find_all(this->t.edit_tip).size(), 2u);
}

// A row's edit opens that row's document, whichever row it is.
TYPED_TEST(DocumentScreens, ARowsEditOpensThatRowsDocument) {
  const auto [first, second] = this->two_listed();
  ASSERT_NE(first, second);
  for (const auto& [search, id] : {std::pair{kOtherParty, second}, std::pair{this->t.sales ? kCustomer : kSupplier, first}}) {
    SCOPED_TRACE(search);
    ASSERT_TRUE(this->h.type(this->t.search, search));
    ASSERT_EQ(this->h.find_all(this->t.edit_tip).size(), 1u);
    ASSERT_TRUE(this->h.click(this->t.edit_tip));
    EXPECT_TRUE(this->editing());
    EXPECT_EQ(this->s().form.id, id);
    ASSERT_TRUE(this->h.click(this->t.back));
  }
}

// A list that cannot be read says why, keeps the rows it showed and does not claim to be
// empty; the next good read takes the reason away.
TYPED_TEST(DocumentScreens, AListThatCannotBeReadSaysWhyAndKeepsItsRows) {
  this->start();
  if constexpr (TypeParam::t.empty != nullptr) {
    EXPECT_TRUE(this->h.shows(this->t.empty));
  }
  this->hide_table(true);
  ASSERT_TRUE(this->h.type(this->t.search, "x"));
  EXPECT_NE(this->s().error.find("no such table"), std::string::npos) << this->s().error;
  EXPECT_TRUE(this->h.shows_containing("no such table"));
  if constexpr (TypeParam::t.empty != nullptr) {
    EXPECT_FALSE(this->h.shows(this->t.empty)) << "a list that could not be read is not known to be empty";
  }
  this->hide_table(false);
  this->clear_search();
  EXPECT_EQ(this->s().error, "");

  this->saved_one();
  ASSERT_TRUE(this->h.click(this->t.back));
  this->hide_table(true);
  ASSERT_TRUE(this->h.type(this->t.search, "x"));
  EXPECT_TRUE(this->h.shows_containing("no such table"));
  EXPECT_EQ(this->listed(), 1u);
  EXPECT_NE(this->h.find(this->t.edit_tip), nullptr) << "the rows shown stay";
  this->hide_table(false);
  this->clear_search();
  EXPECT_EQ(this->s().error, "");
  EXPECT_TRUE(this->h.shows(std::string(this->t.total) + "1"));
}

// Each kind's list draws the search row and the empty list its description gives, and the
// description holds the kind's own: the label before the field or none, the field's width
// and hint, "Clear" or none, and the text under an empty list or the head row alone.
TYPED_TEST(DocumentScreens, TheListDrawsTheKindsOwnSearchRowAndEmptyList) {
  const auto& listing = TypeParam::listing();
  const KindTexts& t = this->t;
  EXPECT_EQ(listing.search_look.label, t.search_label ? t.search_label : "");
  EXPECT_EQ(listing.search_look.width, t.search_width);
  EXPECT_EQ(listing.search_hint, t.search_hint ? t.search_hint : "");
  EXPECT_EQ(listing.search_look.clear, t.clear);
  EXPECT_EQ(listing.empty_text, t.empty ? t.empty : "");

  this->start();
  const ProbeItem* field = this->h.find_id(t.search);
  ASSERT_NE(field, nullptr);
  EXPECT_NEAR(field->max.x - field->min.x, listing.search_look.width, 0.5f);
  EXPECT_EQ(field->label, listing.search_hint);
  const std::vector<const ProbeItem*> labels = this->h.find_all("Search:");
  ASSERT_EQ(labels.size(), listing.search_look.label.empty() ? 0u : 1u);
  if (!labels.empty()) {
    EXPECT_LE(labels[0]->max.x, field->min.x) << "the label stands before the field";
    EXPECT_LT(labels[0]->min.y, field->max.y) << "on its row";
    EXPECT_GT(labels[0]->max.y, field->min.y) << "on its row";
  }
  EXPECT_EQ(this->h.find_all("Clear").size(), listing.search_look.clear ? 1u : 0u);

  // Under the head row of the empty list: the kind's text, or nothing at all.
  const std::vector<ProbeItem>& items = this->h.items();
  auto head = std::find_if(items.rbegin(), items.rend(), [](const ProbeItem& i) { return i.label == "Action"; });
  ASSERT_NE(head, items.rend());
  std::vector<std::string> below;
  for (auto it = head.base(); it != items.end(); ++it)
    if (it->kind == "label") below.push_back(it->label);
  EXPECT_EQ(below, listing.empty_text.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{std::string(listing.empty_text)});
}

}  // namespace
}  // namespace qv::test
