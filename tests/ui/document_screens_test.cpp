// What the shared document screen does, for each of the seven kinds that use it, driven as a
// user would: save and its failure, a save without a party, Back, delete from the list, the PDF
// of an unsaved form, duplicate, the barcode row, the default godown and the party's price.
// A kind without such a piece (no PDF, no godown…) skips that case. Each kind's own behaviour stays
// in its own test file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include "db/business_store.h"
#include "db/database.h"
#include "db/document_lists.h"
#include "db/index_build.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/warehouses.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/challans/challans.h"
#include "ui/documents/document_kind.h"
#include "ui/harness.h"
#include "ui/invoices/invoice_kind.h"
#include "ui/invoices/invoices_screen.h"
#include "ui/kit/colors.h"
#include "ui/kit/grid.h"
#include "ui/notes/note_kind.h"
#include "ui/notes/notes_screen.h"
#include "ui/probe_reads.h"
#include "ui/purchase_orders/purchase_order_kind.h"
#include "ui/purchase_orders/purchase_orders_screen.h"
#include "ui/purchases/purchase_kind.h"
#include "ui/purchases/purchases_screen.h"
#include "ui/quotations/quotations.h"
#include "ui/recurring/recurring_kind.h"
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
// piece.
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
  const char* main_godown = "Main";  // the default godown "Main" as its box lists it
  bool party_price = false;  // a pick takes the party's own price
  const char* title = nullptr;  // a required title field, typed before a save
  const char* number_column = nullptr;  // the document number's column; null: not numbered
  const char* fields = nullptr;         // the line fields' prefix ("inv_": "inv_qty_0", "inv_rate_0")
  bool line_discount = true;            // the lines have a discount column
  const char* search = nullptr;         // the list's search field
  const char* total = nullptr;          // the count line's label while nothing is searched
  const char* empty = nullptr;          // the text under an empty list; null: none
  const char* waiting = nullptr;        // in place of the list while its order is being built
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
  static void refresh(Screen& s, Db& db) { refresh_invoices(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = DocStatus::Finalized; }
  static constexpr KindTexts t{.table = "invoices", .new_button = "+ New Invoice", .party_combo = "inv_customer",
                               .sales = true, .product_combo = "prod_pick_0", .save = "Save Draft",
                               .saved = "Invoice INV-0001 saved", .no_party = "Please select a customer.", .no_lines = "Add at least one line item with a description.",
                               .back = "Back to list", .edit_tip = "Edit invoice", .delete_tip = "Delete this invoice",
                               .deleted = "Invoice deleted.", .pdf = "  Export PDF  ", .duplicate = "Duplicate",
                               .barcode = "invoice_barcode_code", .godown = "inv_wh", .main_godown = "Main ★", .party_price = true, .number_column = "invoice_no", .fields = "inv_", .search = "inv_search", .total = "Total invoices: ", .empty = "No invoices yet.", .waiting = "Putting the invoices in order\u2026",
                               .search_label = "Search:", .search_width = 280, .search_hint = "Invoice #, customer, GSTIN…",
                               .clear = true, .back_leaves = BackLeaves::Neither};
};
struct QuotationCase {
  static const auto& listing() { return quotation_kind().listing; }
  static constexpr auto number = &Quotation::quote_no;
  using Screen = QuotationsScreen;
  static Screen make(Db& db) { return QuotationsScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_quotations(s, ui, db); }
  static void refresh(Screen& s, Db& db) { reload_quotations(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = QuotationStatus::Cancelled; }
  static constexpr KindTexts t{.table = "quotations", .new_button = "+ New quotation", .party_combo = "qt_cust",
                               .sales = true, .product_combo = "qt_p_0", .save = "Save draft",
                               .saved = "Quotation QT-0001 saved", .no_party = "Select a customer.", .no_lines = "Add at least one line item.", .back = "Back",
                               .edit_tip = "Edit this quotation", .delete_tip = "Delete this quotation",
                               .deleted = "Quotation deleted.", .pdf = "PDF", .number_column = "quote_no", .fields = "qt_", .search = "qt_search", .total = "Total quotations: ", .empty = "No quotations yet. Create one and convert to invoice when accepted.", .waiting = "Putting the quotations in order\u2026",
                               .search_width = 240, .search_hint = "Search…"};
};
struct ChallanCase {
  static const auto& listing() { return challan_kind().listing; }
  static constexpr auto number = &DeliveryChallan::challan_no;
  using Screen = ChallansScreen;
  static Screen make(Db& db) { return ChallansScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_challans(s, ui, db); }
  static void refresh(Screen& s, Db& db) { reload_challans(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = ChallanStatus::Cancelled; }
  static constexpr KindTexts t{.table = "delivery_challans", .new_button = "+ New challan", .party_combo = "dc_cust",
                               .sales = true, .product_combo = "dc_p_0", .save = "Save draft",
                               .saved = "Challan DC-0001 saved", .no_party = "Select a customer.", .no_lines = "Add at least one line item.",
                               .back = "Back", .edit_tip = "Edit this delivery challan",
                               .delete_tip = "Delete this delivery challan", .deleted = "Delivery challan deleted.",
                               .pdf = "PDF", .number_column = "challan_no", .fields = "dc_", .search = "dc_search", .total = "Total delivery challans: ", .empty = "No delivery challans yet. Create one to ship goods, then convert to invoice.", .waiting = "Putting the delivery challans in order\u2026",
                               .search_width = 240, .search_hint = "Search…"};
};
struct RecurringCase {
  static const auto& listing() { return recurring_listing(); }
  using Screen = RecurringScreen;
  static Screen make(Db& db) { return RecurringScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_recurring(s, ui, db); }
  static void refresh(Screen& s, Db& db) { reload_recurring(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  static constexpr KindTexts t{.table = "recurring_invoices", .new_button = "+ New template", .party_combo = "rec_cust",
                               .sales = true, .product_combo = "rec_p_0", .save = "Save",
                               .saved = "Recurring invoice saved.", .no_party = "Select a customer.", .no_lines = "Add at least one line item.", .back = "Back",
                               .edit_tip = "Edit this recurring invoice", .delete_tip = "Delete recurring invoice",
                               .deleted = "Recurring invoice deleted.", .title = "rec_title", .fields = "rec_", .search = "rec_search", .total = "Total recurring invoices: ", .empty = "No recurring templates yet.", .waiting = "Putting the recurring invoices in order\u2026",
                               .search_width = 240, .search_hint = "Search…"};
};
struct BillCase {
  static const auto& listing() { return purchase_bill_listing(); }
  static constexpr auto number = &PurchaseBill::bill_no;
  using Screen = PurchasesScreen;
  static Screen make(Db& db) { return PurchasesScreen::make(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_purchases(s, ui, db); }
  static void refresh(Screen& s, Db& db) {
    load_purchase_masters(s, db);
    reload_purchases(s, db);
  }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only: a bill no action of the bar makes.
  static void close(Screen& s) { s.form.status = DocStatus::Cancelled; }
  static constexpr KindTexts t{.table = "purchase_bills", .new_button = "+ New purchase bill", .party_combo = "pur_sup",
                               .sales = false, .product_combo = "pur_prod_0", .save = "Save draft",
                               .saved = "Purchase PUR-0001 saved", .no_party = "Select a supplier.", .no_lines = "Add at least one line.", .back = "Back",
                               .edit_tip = "Edit this purchase bill", .delete_tip = "Delete purchase bill",
                               .deleted = "Purchase deleted.", .pdf = "PDF", .duplicate = "Duplicate",
                               .barcode = "pur_barcode", .godown = "pur_wh", .party_price = true, .number_column = "bill_no", .fields = "pur_", .search = "pur_search", .total = "Total purchases: ", .waiting = "Putting the purchase bills in order\u2026",
                               .search_label = "Search:", .search_width = 260, .back_leaves = BackLeaves::SuccessLine};
};
struct OrderCase {
  static const auto& listing() { return purchase_order_listing(); }
  static constexpr auto number = &PurchaseOrder::po_no;
  using Screen = PurchaseOrdersScreen;
  static Screen make(Db& db) { return PurchaseOrdersScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_purchase_orders(s, ui, db); }
  static void refresh(Screen& s, Db& db) { reload_purchase_orders(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = PurchaseOrderStatus::Closed; }
  static constexpr KindTexts t{.table = "purchase_orders", .new_button = "+ New PO", .party_combo = "po_sup",
                               .sales = false, .product_combo = "po_p_0", .save = "Save draft",
                               .saved = "PO PO-0001 saved", .no_party = "Select a supplier.", .no_lines = "Add line items.", .back = "Back",
                               .edit_tip = "Edit this purchase order", .delete_tip = "Delete purchase order",
                               .deleted = "Purchase order deleted.", .pdf = "PDF", .godown = "po_wh", .number_column = "po_no", .fields = "po_", .line_discount = false, .search = "po_search", .total = "Total purchase orders: ", .waiting = "Putting the purchase orders in order\u2026",
                               .search_width = 240, .search_hint = "Search…"};
};
struct NoteCase {
  static const auto& listing() { return note_listing(); }
  static constexpr auto number = &CreditDebitNote::note_no;
  using Screen = NotesScreen;
  static Screen make(Db& db) { return NotesScreen(db); }
  static Navigation show(Screen& s, Ui& ui, Db& db) { return show_notes(s, ui, db); }
  static void refresh(Screen& s, Db& db) { reload_notes(s, db); }
  static bool editing(const Screen& s) { return s.editing; }
  static std::size_t listed(const Screen& s) { return s.list.size(); }
  // The form as the editor shows it read-only.
  static void close(Screen& s) { s.form.status = DocStatus::Finalized; }
  static constexpr KindTexts t{.table = "credit_debit_notes", .new_button = "+ Sales CN", .party_combo = "note_cust",
                               .sales = true, .product_combo = "n_p_0", .save = "Save draft",
                               .saved = "Sales Credit Note CN-0001 saved", .no_party = "Select a party.", .no_lines = "Add line items.",
                               .back = "Back", .edit_tip = "Edit this credit/debit note", .delete_tip = "Delete note",
                               .deleted = "Credit/debit note deleted.", .pdf = "PDF", .godown = "note_wh", .number_column = "note_no", .fields = "n_", .line_discount = false, .search = "note_search", .total = "Total credit/debit notes: ", .waiting = "Putting the credit/debit notes in order\u2026", .search_width = 240};
};

// What each kind's editor draws of its own, beside the description the kind's code draws it
// from (`kind()`): the cases below check both, so a description put back to the shared
// default fails them as surely as a screen that ignores it.
struct ScanRow {
  bool strong_label;       // "Scan barcode" strong in ink, else plain
  const char* hint;
  float width;
  const char* note;        // the weak note after "Add"; null: none
  bool any_enter;          // Enter anywhere in the window takes a typed code
  ScanTarget target;
  const char* not_found;   // for the code 4000
  const char* added;       // for the fixture's product
  const char* one_more;
  bool keeps_error;        // a good scan leaves the error line as it was
  float space_after;       // added below the row
  float next_lead;         // from there to the top of what the editor draws next
};
struct OwnEditor {
  const char* read_only_rate;      // a read-only line's rate of 321; null: the lines are never read-only
  const char* read_only_discount;  // its discount of 5; null: no discount column
  double min_quantity, max_quantity, max_rate;
  const char* line_heads;          // the line grid's head cells, "|" between them
  bool side_totals;                // the line totals and deletes stand in a grid of their own
  float hsn_width;
  const char* status_button;       // a button that saves the form in a status of its own; null: none
  const char* stored_bar;          // the action bar of a stored Draft, "|" between the buttons
  const char* closed_bar = nullptr;  // the same once Case::close made the form read-only
  const char* date_field = nullptr;  // the header's date field
  float date_width = 0;
  const char* godown_note = nullptr;  // the note beside the godown box
  bool small_godown_note = false;
  const char* blank_pdf_number = nullptr;  // printed for a blank number; null: as it is
  const char* attachment_remove = nullptr; // the caption or tooltip of an attachment's remove
  const char* date_hint = nullptr;         // in the emptied date field; null: none
  const char* no_party_box = nullptr;      // the party box while no party is picked
  GoneParty gone_party = GoneParty::StoredName;
  const char* gone_party_box = nullptr;    // the box once its picked party was deleted
  bool party_id_cleared = true;            // the book clears a deleted party's id on the kind's documents
  const char* pdf_line = nullptr;          // the success line before the written PDF's path
  std::optional<ScanRow> scan{};
};

template <class Case>
struct Own;
template <>
struct Own<InvoiceCase> {
  static const DocumentKind<Invoice>& kind() { return kInvoiceKind; }
  static constexpr OwnEditor e{
      .read_only_rate = "321.00", .read_only_discount = "5.0", .min_quantity = 0.001, .max_quantity = 1e6,
      .max_rate = 1e9, .line_heads = "#|Product|HSN/SAC|Qty|Unit|Rate|Disc%|GST%|Taxable|IGST|",
      .side_totals = true, .hsn_width = 70, .status_button = "Finalize Invoice",
      .stored_bar = "Save Draft|Finalize Invoice|Back to list|Duplicate|Cancel invoice",
      .closed_bar = "Reopen as Draft|Back to list|Duplicate", .date_field = "inv_date", .date_width = 120,
      .godown_note = "Stock issued from this location", .blank_pdf_number = "DRAFT", .attachment_remove = "Del",
      .date_hint = "YYYY-MM-DD", .no_party_box = "— Select customer —", .gone_party = GoneParty::StoredName,
      .gone_party_box = kCustomer, .pdf_line = "PDF exported and opened:\n",
      .scan = ScanRow{.strong_label = true, .hint = "Scan or type + Enter", .width = 220,
                      .note = "Focus field and scan — product is added automatically", .any_enter = false,
                      .target = ScanTarget::FirstEmptyLine, .not_found = "No product with barcode “4000”.",
                      .added = "Added: Steel Rod", .one_more = "+1 × Steel Rod", .keeps_error = false,
                      .space_after = 6, .next_lead = 2 /* the line grid's cell padding above its head */}};
};
template <>
struct Own<QuotationCase> {
  static const DocumentKind<Quotation>& kind() { return draft_document_kind<Quotation>(); }
  static constexpr OwnEditor e{
      .read_only_rate = "₹321.00", .read_only_discount = "5.0%", .min_quantity = 0, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "Product|HSN|Qty|Rate|Disc%|GST%|", .side_totals = false, .hsn_width = 70,
      .status_button = "Accept",
      .stored_bar = "Save draft|Mark sent|Accept|Convert to Invoice|Cancel quote|PDF|Back",
      .closed_bar = "PDF|Back", .date_field = "qt_date", .date_width = 120, .no_party_box = "— Select —",
      .gone_party = GoneParty::Placeholder, .gone_party_box = "— Select —", .pdf_line = "PDF: "};
};
template <>
struct Own<ChallanCase> {
  static const DocumentKind<DeliveryChallan>& kind() { return draft_document_kind<DeliveryChallan>(); }
  static constexpr OwnEditor e{
      .read_only_rate = "₹321.00", .read_only_discount = "5.0%", .min_quantity = 0, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "Product|HSN|Qty|Rate|Disc%|GST%|", .side_totals = false, .hsn_width = 70,
      .status_button = "Delivered",
      .stored_bar = "Save draft|Dispatch|Delivered|Convert to Invoice|Cancel|PDF|Back", .closed_bar = "PDF|Back",
      .date_field = "dc_date", .date_width = 120, .no_party_box = "— Select —", .gone_party = GoneParty::Placeholder,
      .gone_party_box = "— Select —", .pdf_line = "PDF: "};
};
template <>
struct Own<RecurringCase> {
  static const DocumentKind<RecurringInvoice>& kind() { return kRecurringKind; }
  static constexpr OwnEditor e{
      .read_only_rate = nullptr, .read_only_discount = "5.0%", .min_quantity = 0, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "Product|HSN|Qty|Rate|Disc%|GST%|", .side_totals = false, .hsn_width = 70,
      .status_button = nullptr, .stored_bar = "Save|Back", .no_party_box = "— Select —",
      .gone_party = GoneParty::Placeholder, .gone_party_box = "— Select —"};
};
template <>
struct Own<BillCase> {
  static const DocumentKind<PurchaseBill>& kind() { return kPurchaseBillKind; }
  static constexpr OwnEditor e{
      .read_only_rate = "321.00", .read_only_discount = "5.0%", .min_quantity = 0.001, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "#|Product|HSN|Qty|Rate|Disc%|GST%|Taxable|Total|", .side_totals = false,
      .hsn_width = 60, .status_button = "Finalize", .stored_bar = "Save draft|Finalize|Duplicate|PDF|Back",
      .closed_bar = "Duplicate|PDF|Back", .date_field = "pur_date", .date_width = 120,
      .godown_note = "Stock received into", .attachment_remove = "Remove attachment", .no_party_box = "— Select —",
      .gone_party = GoneParty::Nothing, .gone_party_box = "", .pdf_line = "PDF: ",
      .scan = ScanRow{.strong_label = false, .hint = "Scan + Enter", .width = 180, .note = nullptr,
                      .any_enter = true, .target = ScanTarget::BlankLastLine,
                      .not_found = "No product for barcode 4000", .added = "Added Steel Rod",
                      .one_more = "Added Steel Rod", .keeps_error = true, .space_after = 0,
                      .next_lead = 8 + 10 /* the section's space and the heading's above its text */}};
};
template <>
struct Own<OrderCase> {
  static const DocumentKind<PurchaseOrder>& kind() { return kPurchaseOrderKind; }
  static constexpr OwnEditor e{
      .read_only_rate = "321.00", .read_only_discount = nullptr, .min_quantity = 0.001, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "#|Product|HSN|Qty|Rate|GST%|", .side_totals = false, .hsn_width = 60,
      .status_button = "Confirm PO", .stored_bar = "Save draft|Confirm PO|Cancel PO|PDF|Back",
      .closed_bar = "PDF|Back", .date_field = "po_date", .date_width = 110,
      .godown_note = "Carried to bill on convert", .small_godown_note = true, .no_party_box = "— Select —",
      .gone_party = GoneParty::Nothing, .gone_party_box = "", .party_id_cleared = false, .pdf_line = "PDF: "};
};
template <>
struct Own<NoteCase> {
  static const DocumentKind<CreditDebitNote>& kind() { return kNoteKind; }
  static constexpr OwnEditor e{
      .read_only_rate = "321.00", .read_only_discount = nullptr, .min_quantity = 0.001, .max_quantity = 1e9,
      .max_rate = 1e12, .line_heads = "#|Product|HSN|Qty|Rate|GST%|Total|", .side_totals = false, .hsn_width = 55,
      .status_button = "Finalize", .stored_bar = "Save draft|Finalize|PDF|Back", .closed_bar = "Reopen draft|PDF|Back",
      .date_field = "note_date", .date_width = 110, .godown_note = "Stock effect on this godown",
      .no_party_box = "— Customer —", .gone_party = GoneParty::Nothing, .gone_party_box = "",
      .party_id_cleared = false, .pdf_line = "PDF: "};
};

// "a|b|c" as its parts.
std::vector<std::string> parts_of(std::string_view joined) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    const std::size_t bar = joined.find('|', start);
    out.emplace_back(joined.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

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
  // A new form whose line 1 has the largest quantity and rate a line of the kind takes.
  void fill_largest_line() {
    start();
    fill_new();
    const std::string f = t.fields;
    ASSERT_TRUE(h.type(f + "qty_0", whole(own.max_quantity)));
    ASSERT_TRUE(h.type(f + "rate_0", whole(own.max_rate)));
    h.settle();
  }
  static std::string whole(double v) { return format_value("%.0f", v); }
  // The captions of the buttons in the row of the action bar, which holds `back`.
  std::vector<std::string> bar(std::string_view back) const {
    const ProbeItem* b = h.find(back);
    if (!b) return {"<no " + std::string(back) + ">"};
    std::vector<std::string> shown;
    for (const ProbeItem& i : h.items())
      if (i.kind == "button" && std::fabs(i.min.y - b->min.y) < 1.0f) shown.push_back(i.label);
    return shown;
  }
  static constexpr const OwnEditor& own = Own<Case>::e;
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

// The PDF's success line is the kind's own, the written file's path after it; the share row
// that shows the path too is not what is read here.
TYPED_TEST(DocumentScreens, APdfSaysSoOnTheSuccessLineInTheKindsWords) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    EXPECT_STREQ(Own<TypeParam>::kind().pdf.opened, this->own.pdf_line);
    this->start();
    this->fill_new();
    ASSERT_TRUE(this->h.click(this->t.pdf));
    ASSERT_EQ(this->h.fakes().opened.size(), 1u) << this->s().error;
    const std::string line = this->own.pdf_line + this->h.fakes().opened.back();
    EXPECT_EQ(this->s().flash, line);
    EXPECT_TRUE(this->h.shows(line));
  }
}

// The party box: the kind's placeholder while nothing is picked (a new form, or one whose party
// was deleted before it was opened where the book clears its id, whatever name it keeps), the
// party's name, and the kind's text once the picked party is deleted.
TYPED_TEST(DocumentScreens, ThePartyBoxShowsTheKindsTextsForNoPartyAndForADeletedOne) {
  EXPECT_EQ(Own<TypeParam>::kind().party_box.gone, this->own.gone_party);
  const char* party = this->t.sales ? kCustomer : kSupplier;
  auto box = [&] {
    const ProbeItem* b = this->h.find_id(this->t.party_combo);
    return b ? b->value : std::string("<no box>");
  };
  this->start();
  ASSERT_TRUE(this->h.click(this->t.new_button));
  EXPECT_EQ(box(), this->own.no_party_box) << "a new form";
  ASSERT_TRUE(this->h.click(this->t.back));
  this->saved_one();
  EXPECT_EQ(box(), party);
  ASSERT_TRUE(this->t.sales ? delete_customer(this->h.db(), this->customer_id)
                            : delete_supplier(this->h.db(), this->supplier_id));
  TypeParam::refresh(this->s(), this->h.db());
  this->h.settle();
  EXPECT_EQ(box(), this->own.gone_party_box) << "deleted while open";
  ASSERT_TRUE(this->h.click(this->t.back));
  ASSERT_TRUE(this->h.click(this->t.edit_tip));
  EXPECT_EQ(this->s().form.*Own<TypeParam>::kind().party_name, party) << "the form keeps the name";
  EXPECT_EQ(box(), this->own.party_id_cleared ? this->own.no_party_box : this->own.gone_party_box)
      << "opened after the delete";
}

// A form whose number could not be proposed prints the kind's stand-in in its place ("DRAFT"
// on an invoice), and only on the PDF; the other kinds print the number as it is.
TYPED_TEST(DocumentScreens, APdfOfAFormWithoutANumberPrintsTheKindsStandInAndLeavesTheNumberBlank) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    const char* stand_in = Own<TypeParam>::kind().pdf.blank_number;
    EXPECT_EQ(std::string(stand_in ? stand_in : "-"), this->own.blank_pdf_number ? this->own.blank_pdf_number : "-");
    this->start();
    this->fill_new();
    std::string* number = &(this->s().form.*TypeParam::number);
    number->clear();
    this->h.frame();
    ASSERT_TRUE(this->h.click(this->t.pdf));
    ASSERT_EQ(this->h.fakes().opened.size(), 1u) << this->s().error;
    const std::string& path = this->h.fakes().opened.back();
    const bool draft = std::filesystem::path(path).filename().string().find("DRAFT") != std::string::npos;
    EXPECT_EQ(draft, this->own.blank_pdf_number != nullptr) << path;
    std::string text = run_capture("pdftotext '" + path + "' - 2>/dev/null");
    EXPECT_EQ(text.find("DRAFT") != std::string::npos, this->own.blank_pdf_number != nullptr) << text;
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

// The exported PDF belongs to the document in the editor: a save keeps it, a duplicate and
// "Back" drop it, so the share row never offers one document's file with another's party.
TYPED_TEST(DocumentScreens, TheExportedPdfStaysWithItsDocumentOnly) {
  if constexpr (TypeParam::t.pdf == nullptr) {
    GTEST_SKIP() << "this kind has no PDF";
  } else {
    this->start();
    this->saved_one();
    auto exported = [&] {
      EXPECT_TRUE(this->h.click(this->t.pdf));
      EXPECT_FALSE(this->s().last_pdf_path.empty()) << this->s().error;
    };
    exported();
    const std::string path = this->s().last_pdf_path;
    ASSERT_TRUE(this->h.click(this->t.save));
    EXPECT_EQ(this->s().last_pdf_path, path) << "a save keeps it";
    if constexpr (TypeParam::t.duplicate != nullptr) {
      ASSERT_TRUE(this->h.click(this->t.duplicate));
      EXPECT_EQ(this->s().last_pdf_path, "") << "the copy has none yet";
      EXPECT_FALSE(this->h.shows("Copy path"));
      exported();
    }
    ASSERT_TRUE(this->h.click(this->t.back));
    EXPECT_EQ(this->s().last_pdf_path, "");
    ASSERT_TRUE(this->h.click_nth(this->t.edit_tip, 0));
    EXPECT_EQ(this->s().last_pdf_path, "");
    EXPECT_FALSE(this->h.shows("Copy path"));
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

// Which line a scan fills is the kind's own rule: the invoice fills the first empty line
// anywhere and makes its quantity 1; the bill fills its last line when that has no
// description, whatever its product, keeping the quantity typed there. Else a new line.
TYPED_TEST(DocumentScreens, AScanFillsTheLineItsKindsRuleChoosesElseAppends) {
  if constexpr (TypeParam::t.barcode == nullptr) {
    GTEST_SKIP() << "this kind has no barcode row";
  } else {
    const ScanRow& scan = *this->own.scan;
    ASSERT_EQ(Own<TypeParam>::kind().barcode.target, scan.target);
    const bool first_empty = scan.target == ScanTarget::FirstEmptyLine;
    Product other;
    other.name = "Hex Bolt";
    other.unit_price = 4;
    const Id other_id = save_product(this->h.db(), other).value_or(0);
    ASSERT_NE(other_id, 0);
    struct Case {
      const char* name;
      std::vector<LineItem> lines;
      std::size_t filled;  // the line the product lands on, by the invoice's rule and by the bill's
      std::size_t filled_bill;
      double quantity, quantity_bill;
    };
    LineItem blank_five;
    blank_five.quantity = 5;
    LineItem labour;
    labour.description = "Labour";
    LineItem product_without_description;
    product_without_description.product_id = other_id;
    const Case cases[] = {
        {"one blank line with a typed quantity", {blank_five}, 0, 0, 1, 5},
        {"a blank line above a described one", {blank_five, labour}, 0, 2, 1, 1},
        {"a last line with a product but no description", {labour, product_without_description}, 2, 1, 1, 1},
    };
    this->start();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(this->h.click(this->t.new_button));
      this->s().form.items = c.lines;
      this->h.settle();
      ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
      const std::size_t filled = first_empty ? c.filled : c.filled_bill;
      ASSERT_EQ(this->s().form.items.size(), std::max(c.lines.size(), filled + 1));
      EXPECT_EQ(this->s().form.items[filled].description, kProduct);
      EXPECT_EQ(this->s().form.items[filled].product_id, this->product_id);
      EXPECT_DOUBLE_EQ(this->s().form.items[filled].quantity, first_empty ? c.quantity : c.quantity_bill);
      for (std::size_t i = 0; i < c.lines.size(); ++i) {
        if (i != filled) {
          EXPECT_EQ(this->s().form.items[i].description, c.lines[i].description) << i;
        }
      }
      ASSERT_TRUE(this->h.click(this->t.back));
    }
  }
}

// The barcode row as its kind draws it, the room below it, and what a scan says on the status
// lines.
TYPED_TEST(DocumentScreens, TheBarcodeRowAndItsLinesAreTheKindsOwn) {
  if constexpr (TypeParam::t.barcode == nullptr) {
    GTEST_SKIP() << "this kind has no barcode row";
  } else {
    const ScanRow& scan = *this->own.scan;
    const BarcodeLook& look = Own<TypeParam>::kind().barcode;
    EXPECT_EQ(look.strong_label, scan.strong_label);
    EXPECT_EQ(std::string(look.hint), scan.hint);
    EXPECT_FLOAT_EQ(look.width, scan.width);
    EXPECT_EQ(look.note != nullptr, scan.note != nullptr);
    EXPECT_EQ(look.enter == ScanEnter::AnywhereInWindow, scan.any_enter);
    EXPECT_EQ(!look.success_clears_error, scan.keeps_error);
    EXPECT_FLOAT_EQ(look.space_after, scan.space_after);
    this->start();
    ASSERT_TRUE(this->h.click(this->t.new_button));
    const ProbeItem* field = this->h.find_id(this->t.barcode);
    ASSERT_NE(field, nullptr);
    {
      // The row's foot, and the first thing drawn below it.
      const std::string area = std::string("/") + look.area_id + "/";
      float foot = 0;
      const ProbeItem* next = nullptr;
      for (const ProbeItem& i : this->h.items()) {
        if (i.id_path.find(area) != std::string::npos) {
          foot = std::max(foot, i.max.y);
        } else if (foot > 0 && i.min.y > foot) {
          next = &i;
          break;
        }
      }
      ASSERT_NE(next, nullptr);
      EXPECT_NEAR(next->min.y - foot, ImGui::GetStyle().ItemSpacing.y + scan.space_after + scan.next_lead, 0.5f)
          << next->label;
    }
    EXPECT_EQ(field->label, scan.hint);
    EXPECT_NEAR(field->max.x - field->min.x, scan.width, 0.5f);
    const ProbeItem* caption = this->h.find("Scan barcode");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text_color == palette(true).strong_text, scan.strong_label);
    EXPECT_NE(this->h.find("Add"), nullptr);
    if (scan.note) {
      EXPECT_TRUE(this->h.shows(std::string(scan.note ? scan.note : "")));
    } else {
      EXPECT_FALSE(this->h.shows_containing("Focus field"));
    }

    ASSERT_TRUE(this->h.type(this->t.barcode, "  4000 ", true));
    EXPECT_EQ(this->s().error, scan.not_found);
    EXPECT_EQ(this->s().barcode_text, "");
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
    EXPECT_EQ(this->s().flash, scan.added);
    EXPECT_TRUE(this->h.shows(scan.added));
    EXPECT_EQ(this->s().error, scan.keeps_error ? scan.not_found : "");
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode, true));
    EXPECT_EQ(this->s().flash, scan.one_more);
    ASSERT_EQ(this->s().form.items.size(), 1u);
    EXPECT_DOUBLE_EQ(this->s().form.items[0].quantity, 2);

    // A code typed without Enter, then Enter in another field of the window.
    ASSERT_TRUE(this->h.type(this->t.barcode, kBarcode));
    ASSERT_TRUE(this->h.type(this->t.fields + std::string("hsn_0"), "7214", true));
    EXPECT_DOUBLE_EQ(this->s().form.items[0].quantity, scan.any_enter ? 3 : 2);
    EXPECT_EQ(this->s().barcode_text, scan.any_enter ? "" : kBarcode);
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

// A stored Draft whose godown is 0 (the default one), opened and read again, shows the default
// godown in its box; and the default godown chosen in its box is the same godown. None of that
// is an edit. Another godown is one, until the default is chosen again.
TYPED_TEST(DocumentScreens, AFormOnGodownZeroIsUneditedByAReloadAndByChoosingTheDefault) {
  if constexpr (TypeParam::t.godown == nullptr) {
    GTEST_SKIP() << "this kind moves no stock";
  } else {
    Warehouse annex;
    annex.name = "Annex";
    const Id annex_id = save_warehouse(this->h.db(), annex).value_or(0);
    ASSERT_NE(annex_id, 0);
    this->start();
    this->saved_one();
    const Id id = this->s().form.id;
    ASSERT_TRUE(
        this->h.db().execute(std::string("UPDATE ") + this->t.table + " SET warehouse_id = 0 WHERE id = ?1", id));
    ASSERT_TRUE(this->h.click(this->t.back));
    // As the shell does after each frame: what was opened is what the edits are measured from.
    this->h.show([this](Ui& ui) {
      (void)TypeParam::show(this->s(), ui, this->h.db());
      watch_form(this->s());
    });
    const Id main = default_warehouse_id(this->h.db()).value_or(0);
    ASSERT_TRUE(this->h.click(this->t.edit_tip));
    this->h.settle();
    ASSERT_EQ(this->s().form.id, id);
    EXPECT_EQ(this->s().form.warehouse_id, main) << "opened";
    EXPECT_EQ(value_of(this->h, this->t.godown), this->t.main_godown) << "opened";
    EXPECT_FALSE(has_unsaved_edits(this->s()));

    TypeParam::refresh(this->s(), this->h.db());
    this->h.settle();
    EXPECT_EQ(this->s().form.warehouse_id, main) << "read again";
    EXPECT_EQ(value_of(this->h, this->t.godown), this->t.main_godown) << "read again";
    EXPECT_FALSE(has_unsaved_edits(this->s()));

    struct Pick {
      const char* godown;
      Id chosen;
      bool edited;
    };
    const Pick picks[] = {
        {this->t.main_godown, main, false}, {"Annex", annex_id, true}, {this->t.main_godown, main, false}};
    for (const Pick& p : picks) {
      SCOPED_TRACE(p.godown);
      ASSERT_TRUE(this->h.choose(this->t.godown, p.godown));
      EXPECT_EQ(this->s().form.warehouse_id, p.chosen);
      EXPECT_EQ(has_unsaved_edits(this->s()), p.edited);
    }
  }
}

// What an edit of a form is: a figure the form works out counts to the paisa it is written
// with, so a recalculation over figures other arithmetic wrote (240.72 stored, 240.72000000000003
// worked out) changes nothing; what is typed or picked counts to its last digit, as a quantity
// of 2.004 is no amount of money.
TEST(SameForm, AWorkedOutFigureCountsToThePaisaAndATypedNumberToItsLastDigit) {
  Invoice stored = Invoice::make();
  stored.items[0].description = "Bolts";
  stored.items[0].quantity = 2;
  stored.items[0].unit_price = 102;
  (void)stored.recalculate();
  stored.paid = 100;
  ASSERT_NE(stored.items[0].line_total, 240.72) << "the program's own sum is a bit above the written figure";
  auto bit_up = [](double& v) { v = std::nextafter(v, INFINITY); };
  struct Case {
    const char* name;
    std::function<void(Invoice&)> change;
    bool edited;
  };
  const Case cases[] = {
      {"line total as an older book wrote it", [](Invoice& i) { i.items[0].line_total = 240.72; }, false},
      {"line amounts a bit up",
       [&](Invoice& i) {
         bit_up(i.items[0].taxable_amount);
         bit_up(i.items[0].cgst);
         bit_up(i.items[0].sgst);
       },
       false},
      {"totals a bit up",
       [&](Invoice& i) {
         for (double* v : {&i.discount_amount, &i.taxable_total, &i.cgst_total, &i.sgst_total, &i.igst_total,
                           &i.grand_total, &i.paid})
           bit_up(*v);
       },
       false},
      {"line total a paisa up", [](Invoice& i) { i.items[0].line_total += 0.01; }, true},
      {"grand total a paisa down", [](Invoice& i) { i.grand_total -= 0.01; }, true},
      {"paid a paisa up", [](Invoice& i) { i.paid += 0.01; }, true},
      {"quantity 2.004", [](Invoice& i) { i.items[0].quantity = 2.004; }, true},
      {"rate 102.004", [](Invoice& i) { i.items[0].unit_price = 102.004; }, true},
      {"line discount 0.004 %", [](Invoice& i) { i.items[0].discount_percent = 0.004; }, true},
      {"invoice discount 0.004 %", [](Invoice& i) { i.discount_percent = 0.004; }, true},
      {"distance 0.004 km", [](Invoice& i) { i.distance_km = 0.004; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Invoice changed = stored;
    c.change(changed);
    EXPECT_EQ(!same_form(changed, stored, {}), c.edited);
    EXPECT_EQ(!same_form(stored, changed, {}), c.edited);
  }
}

// A line takes a quantity and a rate up to its kind's largest, and no more; the quantity no
// less than its kind's smallest.
TYPED_TEST(DocumentScreens, ALineTakesQuantityAndRateWithinItsKindsLimits) {
  const LineGridLook& look = Own<TypeParam>::kind().lines;
  EXPECT_DOUBLE_EQ(look.quantity.min, this->own.min_quantity);
  EXPECT_DOUBLE_EQ(look.quantity.max, this->own.max_quantity);
  EXPECT_DOUBLE_EQ(look.rate.max, this->own.max_rate);
  this->fill_largest_line();
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).quantity, this->own.max_quantity);
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).unit_price, this->own.max_rate);
  const std::string f = this->t.fields;
  ASSERT_TRUE(this->h.type(f + "qty_0", this->whole(this->own.max_quantity * 10)));
  ASSERT_TRUE(this->h.type(f + "rate_0", this->whole(this->own.max_rate * 10)));
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).quantity, this->own.max_quantity) << "no more than the largest";
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).unit_price, this->own.max_rate);
  ASSERT_TRUE(this->h.type(f + "qty_0", "0"));
  EXPECT_DOUBLE_EQ(this->s().form.items.at(0).quantity, this->own.min_quantity);
}

// The widest line total still leaves every button of the form within a user's reach: the
// total beside the sideways grid must not push the line's delete off the page.
TYPED_TEST(DocumentScreens, TheWidestLineTotalLeavesEveryButtonInReach) {
  this->fill_largest_line();
  EXPECT_EQ(this->h.unreachable(), std::vector<std::string>{});
}

// A read-only line shows its rate and discount as its kind writes them, which need not
// be how its fields show them (the fields keep their "₹" and "%").
TYPED_TEST(DocumentScreens, AReadOnlyLineShowsItsRateAndDiscountInItsKindsOwnFormat) {
  if constexpr (!requires(typename TypeParam::Screen& screen) { TypeParam::close(screen); }) {
    GTEST_SKIP() << "this kind's lines are never read-only";
  } else {
    const LineGridLook& look = Own<TypeParam>::kind().lines;
    EXPECT_EQ(format_value(look.read_only_rate, 321), this->own.read_only_rate);
    this->start();
    this->fill_new();
    const std::string f = this->t.fields;
    ASSERT_TRUE(this->h.type(f + "rate_0", "321"));
    EXPECT_EQ(value_of(this->h, f + "rate_0"), "₹321.00") << "the field keeps its prefix";
    if (this->own.read_only_discount) {
      EXPECT_EQ(format_value(look.read_only_discount, 5), this->own.read_only_discount);
      ASSERT_TRUE(this->h.type(f + "disc_0", "5"));
      EXPECT_EQ(value_of(this->h, f + "disc_0"), "5.0%") << "the field keeps its suffix";
    }
    TypeParam::close(this->s());
    this->h.settle();
    EXPECT_EQ(this->h.find_id(f + "rate_0"), nullptr) << "drawn read-only";
    const std::string rate = this->own.read_only_rate;
    EXPECT_TRUE(this->h.shows(rate));
    EXPECT_FALSE(this->h.shows(rate.starts_with("₹") ? rate.substr(std::string("₹").size()) : "₹" + rate));
    if (this->own.read_only_discount) {
      const std::string discount = this->own.read_only_discount;
      EXPECT_TRUE(this->h.shows(discount));
      EXPECT_FALSE(this->h.shows(discount.ends_with("%") ? discount.substr(0, discount.size() - 1) : discount + "%"));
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

// The line grid's columns as its kind gives them: the bill's own "Taxable" and "Total"
// in the grid, with no tax columns and no side grid of totals; the invoice's totals beside it.
TYPED_TEST(DocumentScreens, TheLineGridHasItsKindsColumnsAndWidths) {
  const LineGridLook& look = Own<TypeParam>::kind().lines;
  EXPECT_EQ(look.summary_id != nullptr, this->own.side_totals);
  EXPECT_FLOAT_EQ(look.hsn_width, this->own.hsn_width);
  this->start();
  this->fill_new();
  std::vector<std::string> heads;
  const std::string area = std::string("/") + look.area_id + "/";
  for (const ProbeItem& i : this->h.items())
    if (i.kind == "grid_header" && i.id_path.find(area) != std::string::npos) heads.push_back(i.label);
  EXPECT_EQ(heads, parts_of(this->own.line_heads));
  const ProbeItem* hsn = this->h.find_id(this->t.fields + std::string("hsn_0"));
  ASSERT_NE(hsn, nullptr);
  EXPECT_NEAR(hsn->max.x - hsn->min.x, this->own.hsn_width, 0.5f);
  const ProbeItem* remove = this->h.find(look.delete_tooltip);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->id_path.find(area) == std::string::npos, this->own.side_totals)
      << "the delete is the grid's own last column unless the totals stand beside it";
}

// The action bar of a stored Draft, and of the form once read-only, with the kind's own
// buttons: no action cancels a bill, a Cancelled bill keeps "Duplicate", "PDF" and "Back".
TYPED_TEST(DocumentScreens, TheActionBarShowsTheKindsButtons) {
  this->start();
  this->saved_one();
  EXPECT_EQ(this->bar(this->t.back), parts_of(this->own.stored_bar));
  if constexpr (requires(typename TypeParam::Screen& screen) { TypeParam::close(screen); }) {
    TypeParam::close(this->s());
    this->h.settle();
    EXPECT_EQ(this->bar(this->t.back), parts_of(this->own.closed_bar));
  }
}

// The header's date field is as wide as its kind makes it, with the kind's hint when emptied
// while typed in, and the note beside the godown box as small as the kind says.
TYPED_TEST(DocumentScreens, TheHeaderCellsAreTheKindsOwn) {
  constexpr const OwnEditor& own = Own<TypeParam>::e;
  const HeaderLook& look = Own<TypeParam>::kind().header;
  EXPECT_EQ(look.small_godown_note, own.small_godown_note);
  this->start();
  ASSERT_TRUE(this->h.click(this->t.new_button));
  if constexpr (own.date_field != nullptr) {
    EXPECT_FLOAT_EQ(look.date_width, own.date_width);
    EXPECT_STREQ(look.date_hint, own.date_hint);
    const ProbeItem* date = this->h.find_id(own.date_field);
    ASSERT_NE(date, nullptr);
    EXPECT_NEAR(date->max.x - date->min.x, own.date_width, 0.5f);
    EXPECT_EQ(date->label, own.date_hint ? own.date_hint : "");
    // Emptied while typed in, the field shows its hint; the stored date stays.
    const std::string before = date->value;
    ASSERT_TRUE(this->h.focus(own.date_field));
    this->h.press_key(ImGuiKey_End);
    for (std::size_t i = 0; i < before.size(); ++i) this->h.press_key(ImGuiKey_Backspace);
    date = this->h.find_id(own.date_field);
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->typed.has_value()) << "still typed in";
    EXPECT_EQ(*date->typed, "");
    EXPECT_EQ(date->value, before);
  }
  if constexpr (own.godown_note != nullptr) {
    const ProbeItem* note = this->h.find(own.godown_note);
    const ProbeItem* caption = this->h.find("Godown");
    ASSERT_NE(note, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(note->text_color, palette(true).weak_text);
    const float note_height = note->max.y - note->min.y, caption_height = caption->max.y - caption->min.y;
    EXPECT_EQ(note_height < caption_height - 1.0f, this->own.small_godown_note) << note_height << " " << caption_height;
  }
}

// A status button whose save the book refuses gives the form back the status it had: a new
// form stays an editable Draft, never read-only over nothing stored.
TYPED_TEST(DocumentScreens, AStatusSaveTheBookRefusesLeavesTheFormEditable) {
  constexpr const OwnEditor& own = Own<TypeParam>::e;
  if constexpr (own.status_button == nullptr) {
    GTEST_SKIP() << "this kind has no status";
  } else {
    this->start();
    this->fill_new();
    this->fail_inserts();
    ASSERT_TRUE(this->h.click(own.status_button));
    EXPECT_NE(this->s().error.find("forced store failure"), std::string::npos) << this->s().error;
    EXPECT_EQ(this->stored(), 0);
    EXPECT_NE(this->h.find_id(this->t.product_combo), nullptr) << "still editable";
    EXPECT_NE(this->h.find(this->t.save), nullptr);
  }
}

// An attachment's remove is its kind's own: the invoice's small "Del", the bill's bin icon
// "Remove attachment"; either takes the file away and says so.
TYPED_TEST(DocumentScreens, AnAttachmentIsRemovedByItsKindsOwnButton) {
  constexpr const OwnEditor& own = Own<TypeParam>::e;
  if constexpr (own.attachment_remove == nullptr) {
    GTEST_SKIP() << "this kind keeps no attachments";
  } else {
  const std::string caption = own.attachment_remove;
  EXPECT_EQ(Own<TypeParam>::kind().attachments.remove_tooltip != nullptr, caption != "Del");
  this->start();
  this->saved_one();
  const std::filesystem::path picked = this->h.env().root() / "picked" / "scan.pdf";
  std::filesystem::create_directories(picked.parent_path());
  std::ofstream(picked) << "scan";
  this->h.fakes().dialog_results.push_back(std::optional<std::filesystem::path>(picked));
  ASSERT_TRUE(this->h.click("Attach file…"));
  ASSERT_EQ(this->s().attachments.size(), 1u) << this->s().error;
  const ProbeItem* remove = this->h.find(caption);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->kind, caption == "Del" ? "small_button" : "icon_button");
  ASSERT_TRUE(this->h.click(caption));
  EXPECT_TRUE(this->s().attachments.empty());
  EXPECT_TRUE(this->h.shows("Attachment removed."));
  }
}

// While the book's order index of the kind's list is being built beside the frames (an older
// book's first open), the list says so instead of sorting its table, and so does its search;
// the frame after the build shows its rows.
TYPED_TEST(DocumentScreens, AListWhoseOrderIsBeingBuiltSaysSoThenShowsItsRows) {
  this->two_listed();
  const std::string table = this->t.table;
  const PagedListSpec* layout = nullptr;
  for (const PagedListSpec* l : all_list_specs())
    if (l->table == table) layout = l;
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(this->h.db().exec_batch("DROP INDEX " + layout->order_index));
  std::atomic<bool> holding = false, release = false;
  IndexBuild build(database_path()->string(), {layout->order_index}, [&](const std::atomic<bool>&) {
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int i = 0; i < 5'000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(holding.load());

  const std::string total = this->t.total;
  for (const char* search : {kOtherParty, ""}) {
    SCOPED_TRACE(search);
    ASSERT_TRUE(this->h.type(this->t.search, search));
    EXPECT_TRUE(this->h.shows(this->t.waiting));
    EXPECT_FALSE(this->h.shows_containing(total));
    EXPECT_FALSE(this->h.shows_containing("Search results"));
    EXPECT_EQ(this->h.find(this->t.edit_tip), nullptr);
  }
  release = true;
  while (build.running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  this->h.frame(2);  // the list reads itself after one frame's drawing; the next shows it
  EXPECT_FALSE(this->h.shows(this->t.waiting));
  EXPECT_TRUE(this->h.shows(total + "2"));
  EXPECT_EQ(this->h.find_all(this->t.edit_tip).size(), 2u);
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
