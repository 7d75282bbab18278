/*
 * Defines the quotation as one kind of the shared sales-draft screen. A single static
 * SalesDraftKind bundles its store calls, numbering, PDF writer, list columns, header fields, line
 * limits and status buttons. Each public entry point below forwards to the generic show, reload or
 * save with that kind. Status pills take their colours from a table indexed by QuotationStatus.
 * The sales_draft_kind specialization lets generic code reach the same kind from the type alone.
 */
#include "ui/quotations/quotations.h"

#include <array>
#include <cstddef>

#include "db/conversions_store.h"
#include "db/numbering.h"
#include "db/quotations.h"
#include "pdf_invoice/document_builders.h"
#include "platform/dates.h"
#include "ui/kit/grid.h"

namespace qv {
namespace {

// By QuotationStatus: dark text, dark fill, light text, light fill, light stroke.
constexpr std::array<PillColors, 5> kQuotationChips{{
    PILL_AMBER,                                                                                          // Draft
    {rgb(112, 176, 255), rgb(25, 48, 76), rgb(30, 82, 160), rgb(226, 238, 255), rgb(147, 184, 239)},     // Sent
    PILL_GREEN,                                                                                          // Accepted
    {rgb(202, 155, 255), rgb(58, 36, 82), rgb(91, 55, 154), rgb(241, 232, 255), rgb(196, 164, 241)},     // Converted
    PILL_RED,                                                                                            // Cancelled
}};
// The table is indexed by the enum's value, so Cancelled has to be its last status. If a status is
// inserted before Cancelled without a colour, the build fails here.
static_assert(kQuotationChips.size() == static_cast<std::size_t>(QuotationStatus::Cancelled) + 1);

// The only header field without a shared draft_* helper. It edits the form's valid_until under the
// widget id qt_valid and is read-only whenever the frame is.
void valid_until_field(DraftEditorFrame<Quotation>& f) {
  draft_date_widget(f.ui, "qt_valid", f.s.form.valid_until, f.read_only);
}

}  // namespace

const SalesDraftKind<Quotation>& quotation_kind() {
  // A function-local static is built once, on the first call, and every later call shares it. Each
  // inner brace of header_rows is one grid row of two cells, and {} leaves a cell empty. Quantity
  // accepts 0 to one billion with three decimals, and rate accepts 0 to kMaxMoney. Mark sent moves
  // a quotation to Sent and Accept moves it to Accepted.
  static const SalesDraftKind<Quotation> kind{
      .list = DraftListOf<Quotation>::make,
      .get = get_quotation,
      .save = save_quotation,
      .convert = convert_quotation_to_invoice,
      .next_number = next_quote_no,
      .write_pdf = write_quotation_pdf,
      .status_chip = quotation_status_chip,
      .number = &Quotation::quote_no,
      .date = &Quotation::quote_date,

      .listing = {.name = "qt",
                  .title = "Quotations",
                  .new_button = "+ New quotation",
                  .search_area = "quotation_search",
                  .search_hint = "Search…",
                  .search_look = {.label = {}, .width = 240, .clear = false},
                  .total_label = "Total quotations: ",
                  .waiting_text = "Putting the quotations in order\u2026",
                  .list_area = "quotation_list",
                  .grid_id = "quote_list",
                  .columns = {{"Quote #", ink_of<QuotationListRow, &QuotationListRow::quote_no>},
                              {"Date", date_of<QuotationListRow, &QuotationListRow::quote_date>},
                              {"Valid", date_of<QuotationListRow, &QuotationListRow::valid_until>},
                              {"Customer", text_of<QuotationListRow, &QuotationListRow::customer_name>},
                              {"Status", draft_status_cell<Quotation, quotation_status_colors>},
                              {"Amount", amount_of<QuotationListRow, &QuotationListRow::grand_total>}},
                  .empty_text = "No quotations yet. Create one and convert to invoice when accepted.",
                  .edit_tip = "Edit this quotation",
                  .delete_tip = "Delete this quotation",
                  .deletable = draft_deletable<Quotation>,
                  .remove = delete_quotation,
                  .deleted = "Quotation deleted."},

      .new_heading = "New quotation",
      .edit_heading = "Edit quotation",
      .details_area = "quotation_details",
      .header_grid = "qt_hdr",
      .header_rows = {{{"Quote No", draft_number_field<Quotation>}, {"Date", draft_date_field<Quotation>}},
                      {{"Valid until", valid_until_field}, {"Status", draft_status_field<Quotation>}},
                      {{"Customer *", draft_customer_field<Quotation>}, {}},
                      {{"Discount %", draft_discount_field<Quotation>}, {}}},
      .customer_combo = "qt_cust",
      .id_prefix = "qt_",
      .lines = {.area_id = "quotation_line_items",
                .grid_id = "qt_items",
                .product_prefix = "qt_p_",
                .gst_prefix = "qt_g_",
                .field_prefix = "qt_",
                .hsn_head = "HSN",
                .delete_tooltip = "Delete this quotation item",
                .quantity = {.min = 0, .max = 1'000'000'000, .speed = 0.1f, .format = "%.3f", .width = 90},
                .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110},
                .read_only_rate = "₹%.2f"},
      .notes_area = "quotation_notes",
      .status_buttons = {{{"Mark sent", QuotationStatus::Sent, BarLook::Progress},
                          {"Accept", QuotationStatus::Accepted, BarLook::Confirm}}},
      .cancel_button = "Cancel quote",
      .saved_prefix = "Quotation ",
  };
  // The same object is returned on every call, so its member pointers and strings outlive any
  // frame that uses them.
  return kind;
}

// The list is read as soon as the screen is built, using the same reload the screen uses later.
QuotationsScreen::QuotationsScreen(Db& db) { reload_quotations(*this, db); }

// All three entry points pass the one kind to the generic sales-draft functions.
Navigation show_quotations(QuotationsScreen& s, Ui& ui, Db& db) { return show_sales_drafts(s, ui, db, quotation_kind()); }
void reload_quotations(QuotationsScreen& s, Db& db) { reload_sales_drafts(s, db, quotation_kind()); }
bool save_quotation_form(QuotationsScreen& s, Db& db) { return save_sales_draft_form(s, db, quotation_kind()); }

// The status must be one of the five the table covers.
PillColors quotation_status_colors(QuotationStatus status) {
  // The table's comments give the order: Draft gives PILL_AMBER, Sent the blue set, Accepted
  // PILL_GREEN, Converted the violet set and Cancelled PILL_RED.
  return kQuotationChips[static_cast<std::size_t>(status)];
}

void quotation_status_chip(Ui& ui, QuotationStatus status) {
  // The label is the status's text, and the colours come from the same table as the list's status
  // cells.
  pill(ui, to_text(status), quotation_status_colors(status));
}

// Generic code holding only the Quotation type gets the same static kind that quotation_kind()
// returns.
template <>
const SalesDraftKind<Quotation>& sales_draft_kind<Quotation>() {
  return quotation_kind();
}

}  // namespace qv
