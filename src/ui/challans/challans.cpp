/*
 * Fills one SalesDraftKind table for delivery challans, which drives the generic sales-draft
 * screen. The table holds the store functions, the list columns, the header rows, the line-item
 * fields and the status buttons. Each screen entry point forwards to its generic counterpart with
 * that table. Status chips take their colours from a table indexed by ChallanStatus, with the dark
 * outline derived from the dark text colour.
 */
#include "ui/challans/challans.h"

#include <array>
#include <cstddef>

#include "db/challans.h"
#include "db/conversions_store.h"
#include "db/numbering.h"
#include "models/money.h"
#include "pdf_invoice/document_builders.h"
#include "ui/kit/grid.h"

namespace qv {
namespace {

// The dark outline: the dark text colour with every channel scaled by this.
constexpr float kDarkStrokeScale = 0.72f;

// By ChallanStatus: dark text, dark fill, light text, light fill, light stroke. The light set
// is the quotation chips'.
constexpr std::array<PillColors, 5> kChallanChips{{
    {rgb(255, 197, 80), rgb(92, 66, 24), rgb(146, 90, 10), rgb(255, 247, 214), rgb(245, 202, 104)},     // Draft
    {rgb(130, 190, 255), rgb(28, 62, 104), rgb(30, 82, 160), rgb(226, 238, 255), rgb(147, 184, 239)},   // Dispatched
    {rgb(82, 220, 145), rgb(22, 82, 55), rgb(22, 101, 52), rgb(220, 252, 231), rgb(134, 239, 172)},     // Delivered
    {rgb(215, 170, 255), rgb(72, 42, 104), rgb(91, 55, 154), rgb(241, 232, 255), rgb(196, 164, 241)},   // Converted
    {rgb(255, 135, 125), rgb(92, 35, 42), rgb(180, 35, 24), rgb(254, 228, 226), rgb(253, 162, 155)},    // Cancelled
}};
// The assert ties the table's size to Cancelled's value plus one, so the five rows must follow the
// enum's order, starting from value 0.
static_assert(kChallanChips.size() == static_cast<std::size_t>(ChallanStatus::Cancelled) + 1);

// An empty vehicle number shows a dash rather than a blank cell.
ListCell vehicle_cell(const ListCellContext&, const ChallanListRow& row) {
  return plain_cell(row.vehicle_no.empty() ? std::string("—") : row.vehicle_no);
}

// This field and the transporter field write straight into the form being edited, and both turn
// read-only whenever the frame is read-only.
void vehicle_field(DraftEditorFrame<DeliveryChallan>& f) {
  draft_text_widget(f.ui, "dc_vehicle", f.s.form.vehicle_no, 180, f.read_only);
}

void transporter_field(DraftEditorFrame<DeliveryChallan>& f) {
  draft_text_widget(f.ui, "dc_transporter", f.s.form.transporter_name, 180, f.read_only);
}

}  // namespace

// As a function-local static, the table is built on the first call and returned by reference
// afterwards, so every caller shares the one instance. Its function pointers connect the generic
// list, editor, conversion and PDF code to the challan store.
const SalesDraftKind<DeliveryChallan>& challan_kind() {
  static const SalesDraftKind<DeliveryChallan> kind{
      .list = DraftListOf<DeliveryChallan>::make,
      .get = get_challan,
      .save = save_challan,
      .convert = convert_challan_to_invoice,
      .next_number = next_challan_no,
      .write_pdf = write_challan_pdf,
      .status_chip = challan_status_chip,
      .number = &DeliveryChallan::challan_no,
      .date = &DeliveryChallan::challan_date,

      .listing = {.name = "dc",
                  .title = "Delivery challans",
                  .new_button = "+ New challan",
                  .search_area = "delivery_challan_search",
                  .search_hint = "Search…",
                  .search_look = {.label = {}, .width = 240, .clear = false},
                  .total_label = "Total delivery challans: ",
                  .waiting_text = "Putting the delivery challans in order\u2026",
                  .list_area = "delivery_challan_list",
                  .grid_id = "dc_list",
                  .columns = {{"Challan #", ink_of<ChallanListRow, &ChallanListRow::challan_no>},
                              {"Date", date_of<ChallanListRow, &ChallanListRow::challan_date>},
                              {"Customer", text_of<ChallanListRow, &ChallanListRow::customer_name>},
                              {"Vehicle", vehicle_cell},
                              {"Status", draft_status_cell<DeliveryChallan, challan_status_colors>},
                              {"Amount",
                               [](const ListCellContext& c, const ChallanListRow& row) {
                                 // The amount is formatted as rupee text and drawn with the list's
                                 // ink colour.
                                 return ink_cell(c, rupee_text(row.grand_total));
                               }}},
                  .empty_text = "No delivery challans yet. Create one to ship goods, then convert to invoice.",
                  .edit_tip = "Edit this delivery challan",
                  .delete_tip = "Delete this delivery challan",
                  .deletable = draft_deletable<DeliveryChallan>,
                  .remove = delete_challan,
                  .deleted = "Delivery challan deleted."},

      .new_heading = "New delivery challan",
      .edit_heading = "Edit delivery challan",
      .details_area = "delivery_challan_details",
      .header_grid = "dc_hdr",
      .header_rows = {{{"Challan No", draft_number_field<DeliveryChallan>}, {"Date", draft_date_field<DeliveryChallan>}},
                      {{"Status", draft_status_field<DeliveryChallan>},
                       {"Customer *", draft_customer_field<DeliveryChallan>}},
                      {{"Vehicle no.", vehicle_field}, {"Transporter", transporter_field}},
                      {{"Discount %", draft_discount_field<DeliveryChallan>}, {}}},
      .customer_combo = "dc_cust",
      .id_prefix = "dc_",
      .lines = {.area_id = "delivery_challan_line_items",
                .grid_id = "dc_items",
                .product_prefix = "dc_p_",
                .gst_prefix = "dc_g_",
                .field_prefix = "dc_",
                .hsn_head = "HSN",
                .delete_tooltip = "Delete this challan item",
                .quantity = {.min = 0, .max = 1'000'000'000, .speed = 0.1f, .format = "%.3f", .width = 90},
                .rate = {.min = 0, .max = kMaxMoney, .speed = 1.0f, .format = "₹%.2f", .width = 110},
                .read_only_rate = "₹%.2f"},
      .notes_area = "delivery_challan_notes",
      .status_buttons = {{{"Dispatch", ChallanStatus::Dispatched, BarLook::Progress},
                          {"Delivered", ChallanStatus::Delivered, BarLook::Confirm}}},
      .cancel_button = "Cancel",
      .saved_prefix = "Challan ",
  };
  // Every later call returns this same instance without rebuilding it.
  return kind;
}

// Construction reads through the same path as a later reload.
ChallansScreen::ChallansScreen(Db& db) { reload_challans(*this, db); }

// Each entry point passes challan_kind() to the generic sales-draft function of the same role.
Navigation show_challans(ChallansScreen& s, Ui& ui, Db& db) { return show_sales_drafts(s, ui, db, challan_kind()); }
void reload_challans(ChallansScreen& s, Db& db) { reload_sales_drafts(s, db, challan_kind()); }
bool save_challan_form(ChallansScreen& s, Db& db) { return save_sales_draft_form(s, db, challan_kind()); }

PillColors challan_status_colors(ChallanStatus status) {
  // The status's numeric value picks the row, so Draft takes the first row and Cancelled the
  // fifth, as the table's labels show.
  PillColors c = kChallanChips[static_cast<std::size_t>(status)];
  // Only the dark stroke is derived. It is the dark text colour with each channel scaled by 0.72,
  // so a channel of 255 becomes about 184.
  c.dark_stroke = fade(c.dark_text, kDarkStrokeScale);
  return c;
}

// The chip's text comes from to_text, and its colours from challan_status_colors.
void challan_status_chip(Ui& ui, ChallanStatus status) { pill(ui, to_text(status), challan_status_colors(status)); }

// Generic code that looks the kind up by document type gets the same static table as
// challan_kind().
template <>
const SalesDraftKind<DeliveryChallan>& sales_draft_kind<DeliveryChallan>() {
  return challan_kind();
}

}  // namespace qv
