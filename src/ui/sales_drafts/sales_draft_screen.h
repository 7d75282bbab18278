#pragma once
// The one implementation of the Quotations and Delivery challans screens: a searchable list
// of the drafts given to customers before a sale, the editor of one of them, its status
// buttons, its PDF and its conversion into a draft tax invoice. The two screens differ in the
// record they edit and in what their SalesDraftKind describes (texts, ids, the list's and the
// header grid's own cells, the status buttons, the chip colours, the store and PDF calls);
// everything else is the code behind these declarations, written once for both records.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/document_lists.h"
#include "db/sqlite.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "platform/clock.h"
#include "platform/result.h"
#include "ui/documents/action_bar.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/document_list.h"
#include "ui/documents/document_screen.h"
#include "ui/kit/navigation.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// The status enum of a draft record (QuotationStatus, ChallanStatus). Both run Draft, the
// kind's two editable steps, Converted, Cancelled.
template <class Doc>
using DraftStatus = decltype(Doc{}.status);

// The compact row of a draft kind's paged list and how an empty one is made.
template <class Doc>
struct DraftListOf;
template <>
struct DraftListOf<Quotation> {
  using Row = QuotationListRow;
  static QuotationList make(std::string search) { return quotation_list(std::move(search)); }
};
template <>
struct DraftListOf<DeliveryChallan> {
  using Row = ChallanListRow;
  static ChallanList make(std::string search) { return challan_list(std::move(search)); }
};
template <class Doc>
using DraftRow = typename DraftListOf<Doc>::Row;
template <class Doc>
using DraftList = PagedList<DraftRow<Doc>>;

// The state of one draft screen; the application keeps it for its whole life, so a
// half-edited form survives a visit to another screen.
template <class Doc>
struct SalesDraftScreen : DocumentScreen<Doc> {
  // The drafts matching `search`, newest first, read a page at a time: its count is read
  // when it is made, its pages as they come into view.
  DraftList<Doc> list = DraftListOf<Doc>::make({});
  std::vector<Party> customers;        // every customer, for the customer box
  Id picked_customer_id = 0;           // the customer shown in the customer box; 0 = none
  std::string list_error;              // what the last failed list read put on the error line
};

template <class Doc>
struct SalesDraftKind;
template <class Form>
struct DocumentKind;

// One frame of the editor, handed to the header grid's cells.
template <class Doc>
struct DraftEditorFrame {
  SalesDraftScreen<Doc>& s;
  Ui& ui;
  Db& db;
  const SalesDraftKind<Doc>& kind;
  bool read_only;  // the form is Converted or Cancelled
  Navigation next{};  // what the action bar asked for
};

// A caption and the widget beside it, in the header grid.
template <class Doc>
struct DraftHeaderCell {
  std::string_view caption;
  void (*draw)(DraftEditorFrame<Doc>& f) = nullptr;  // null = no such cell
};
template <class Doc>
struct DraftHeaderRow {
  DraftHeaderCell<Doc> left, right;
};

// A button of the action bar that saves the form in a status of its own.
template <class Doc>
struct DraftStatusButton {
  const char* caption;  // "Mark sent"
  DraftStatus<Doc> status;
  BarLook look;
};

template <class Doc>
struct SalesDraftKind {
  // The store and PDF calls of the kind.
  DraftList<Doc> (*list)(std::string search);  // not read yet: open() it
  Result<Doc> (*get)(Db&, Id);
  Result<FormSave> (*save)(Db&, Doc&, NumberEntry);
  Result<Id> (*convert)(Db&, Id);
  Result<std::string> (*next_number)(Db&);
  Result<std::string> (*write_pdf)(const BusinessProfile&, const Doc&);
  void (*status_chip)(Ui&, DraftStatus<Doc>);
  std::string Doc::*number;  // quote_no, challan_no
  Date Doc::*date;           // quote_date, challan_date

  // The list view, its delete among its row actions.
  DocumentList<DraftRow<Doc>> listing;

  // The editor.
  std::string_view new_heading;    // "New quotation"
  std::string_view edit_heading;   // "Edit quotation"
  std::string_view details_area;   // "quotation_details"
  std::string_view header_grid;    // "qt_hdr"
  std::vector<DraftHeaderRow<Doc>> header_rows;
  std::string_view customer_combo; // "qt_cust"
  std::string_view id_prefix;      // "qt_": the editor's own fields ("qt_date", "qt_notes", …)
  LineGridLook lines;              // no unit, amount or summary columns
  std::string_view notes_area;     // "quotation_notes"
  // The kind's two steps, between "Save draft" and "Convert to Invoice".
  std::array<DraftStatusButton<Doc>, 2> status_buttons;
  const char* cancel_button;       // "Cancel quote"
  std::string_view saved_prefix;   // "Quotation " (the number and " saved." follow)
};

// The description of each draft kind, for the editor's sections (defined with the kind).
template <class Doc>
const SalesDraftKind<Doc>& sales_draft_kind();
template <>
const SalesDraftKind<Quotation>& sales_draft_kind<Quotation>();
template <>
const SalesDraftKind<DeliveryChallan>& sales_draft_kind<DeliveryChallan>();

// The shared editor pieces' description of a draft kind, made from its SalesDraftKind.
template <class Doc>
[[nodiscard]] const DocumentKind<Doc>& draft_document_kind();

// ---- The screen ---------------------------------------------------------------------------

// Re-reads the list (search as typed), every customer, every product and the business profile.
// Drafts that cannot be read stay as shown and the error line says why (the next good read
// takes that away); a master list that cannot be read is emptied and a failed profile read
// keeps the profile, silently; the form and the mode are left alone. A search, a save or a delete re-reads the
// list alone (its count and the pages in view), never the masters.
template <class Doc>
void reload_sales_drafts(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind);

// The per-frame body: the editor while `editing`, else the list.
template <class Doc>
Navigation show_sales_drafts(SalesDraftScreen<Doc>& s, Ui& ui, Db& db, const SalesDraftKind<Doc>& kind);

// Validates and stores the form: a customer, then the blank lines dropped, then at least one
// line left (else one default line is put back). Success: "{Kind} {no} saved." and the error
// line cleared; the editor stays. True when the form was stored.
template <class Doc>
bool save_sales_draft_form(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind);

// Writes `status` into the form and saves it; a failed save gives the form back the status it
// had, so the editor never shows a status the book does not hold.
template <class Doc>
bool save_sales_draft_as(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind, DraftStatus<Doc> status);

// "Convert to Invoice": the form's edits are saved first (a failed save refuses the
// conversion and says why), then the stored draft becomes a draft tax invoice, which is asked
// for in the Sales invoices editor; the form shows Converted and the list comes back.
template <class Doc>
[[nodiscard]] Navigation convert_sales_draft(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind);

// Converted and Cancelled drafts are read-only.
template <class Doc>
[[nodiscard]] bool draft_read_only(const Doc& doc) {
  using Status = DraftStatus<Doc>;
  return doc.status == Status::Converted || doc.status == Status::Cancelled;
}

// ---- Cells the kinds put in their tables ----------------------------------------------------

// A converted draft is the origin of an invoice and stays.
template <class Doc>
[[nodiscard]] bool draft_deletable(const DraftRow<Doc>& row) {
  return row.status != DraftStatus<Doc>::Converted;
}
// The status chip of a list row, in the kind's colours.
template <class Doc, PillColors (*Colors)(DraftStatus<Doc>)>
[[nodiscard]] ListCell draft_status_cell(const ListCellContext&, const DraftRow<Doc>& row) {
  return pill_cell_of(to_text(row.status), Colors(row.status));
}

// Header cells.
template <class Doc> void draft_number_field(DraftEditorFrame<Doc>& f);    // never editable
template <class Doc> void draft_date_field(DraftEditorFrame<Doc>& f);      // "{prefix}date"
template <class Doc> void draft_status_field(DraftEditorFrame<Doc>& f);
template <class Doc> void draft_customer_field(DraftEditorFrame<Doc>& f);  // the customer box
template <class Doc> void draft_discount_field(DraftEditorFrame<Doc>& f);  // "{prefix}disc"

// A header cell's date field (or the date as a label when read-only).
void draft_date_widget(Ui& ui, std::string_view id, Date& date, bool read_only);
// A header cell's one-line text field, `width` wide (or the text as a label when read-only).
void draft_text_widget(Ui& ui, std::string_view id, std::string& value, float width, bool read_only);
// "{prefix}{name}" as a widget id.
[[nodiscard]] std::string draft_id(std::string_view prefix, std::string_view name);

}  // namespace qv
