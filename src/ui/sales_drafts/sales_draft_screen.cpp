/*
 * Draws a quotation or delivery-challan screen each frame: show_sales_drafts shows the editor
 * while `s.editing` is set and the paged list otherwise. The list's new and open callbacks reload
 * the customers, products and profile, load a form and switch to the editor. The editor is one
 * static DocumentEditor per record, built from sales_draft_kind; its sections draw the kind's
 * header rows, the lines, a live total, the notes and the action bar. Status buttons save through
 * save_with_status, and conversion stores the form before asking the store for an invoice. The
 * templates are instantiated at the end for Quotation and DeliveryChallan.
 */
#include "ui/sales_drafts/sales_draft_screen.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "db/business_store.h"
#include "db/parties.h"
#include "db/products.h"
#include "models/line_filters.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/documents/pdf_card.h"
#include "ui/documents/party_box.h"
#include "ui/documents/document_editor.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Moves the cursor down so a status chip stands centred in a row `height` high.
void centre_chip(const Ui& ui, float height) {
  const ImFont* font = ui.font(11.0f, true);
  // The chip is the bold 11-point font's size plus 6 of padding, or the current font's size plus 6
  // when that font is missing. For example, a 24-high row and an 11-point font give a 17-high
  // chip, so the cursor moves down 3.5.
  const float chip_height = (font ? font->FontSize : ImGui::GetFontSize()) + 6.0f;
  // std::max keeps the cursor from moving up when the chip is taller than the row.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (height - chip_height) * 0.5f));
}

// ---- List ----------------------------------------------------------------------------------

// The list alone, its count and first page.
template <class Doc>
void reload_draft_list(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind) {
  // Reads only the list, using the search as typed, so a search or a save never re-reads the
  // customers and products. A failed read leaves its text in `list_error`.
  reread_list(s.list, kind.list(s.search), db, s, s.list_error);
}

// The masters are reloaded before the blank form is shown, so the customer box and the product
// choices are current.
template <class Doc>
void new_draft(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind) {
  reload_sales_drafts(s, db, kind);
  start_form(s, Doc::make());
  // When no number can be proposed it stays empty and the save assigns the next free one.
  propose_number(s, kind.number, kind.next_number(db));
  // 0 is "no customer", so the customer box starts empty for a new draft.
  s.picked_customer_id = 0;
  // From the next frame on, show_sales_drafts draws the editor instead of the list.
  s.editing = true;
  s.clear_status();
}

// When the stored draft cannot be read, only the error is set: the masters are not reloaded and
// the screen stays on the list.
template <class Doc>
void open_draft(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind, Id id) {
  auto doc = kind.get(db, id);
  if (!doc) {
    s.error = doc.error();
    return;
  }
  reload_sales_drafts(s, db, kind);
  take_into_editor(s, std::move(*doc), s.picked_customer_id, &Doc::customer_id);
}

// The three callbacks send the list's "new", search and row-open events back to this file, so
// document_list never touches a draft itself.
template <class Doc>
void draft_list_view(SalesDraftScreen<Doc>& s, Ui& ui, Db& db, const SalesDraftKind<Doc>& kind) {
  (void)document_list(s, ui, db, kind.listing,
                      {.on_new = [&] { new_draft(s, db, kind); },
                       .reload = [&] { reload_draft_list(s, db, kind); },
                       .open = [&](Id id) { open_draft(s, db, kind, id); }});
}

// ---- Editor --------------------------------------------------------------------------------

template <class Doc>
void header_cell(DraftEditorFrame<Doc>& f, const DraftHeaderCell<Doc>& cell) {
  // A cell without a draw function is skipped whole: no caption is drawn and the grid does not
  // move to a new cell.
  if (!cell.draw) return;
  text_cell(f.ui, cell.caption);
  next_cell();
  cell.draw(f);
}

template <class Doc>
using DraftFrame = EditorFrame<SalesDraftScreen<Doc>>;

// The header cells' frame over the editor's frame.
template <class Doc>
DraftEditorFrame<Doc> draft_frame(DraftFrame<Doc>& f) {
  // Rebuilt each frame, and it copies `read_only`, so every header cell shows a label instead of a
  // field once the form is Converted or Cancelled.
  return {f.s, f.ui, f.db, sales_draft_kind<Doc>(), f.read_only};
}

template <class Doc>
void draft_header_rows(DraftFrame<Doc>& f) {
  DraftEditorFrame<Doc> df = draft_frame(f);
  // Each of the kind's rows starts a new grid row and draws its left pair, then its right pair, so
  // each row holds two caption-and-widget pairs.
  for (const DraftHeaderRow<Doc>& r : df.kind.header_rows) {
    next_row();
    header_cell(df, r.left);
    header_cell(df, r.right);
  }
}

// No recalculation on an edit: the estimated total under the lines is worked out from them
// as they stand every frame.
template <class Doc>
std::string draft_total_line(const Doc& form, const BusinessProfile&) {
  // The unnamed profile parameter only matches the editor's total_line signature; the total comes
  // from the form alone.
  return "Est. total incl. tax ≈ " + rupee_text(form.grand_total());
}

template <class Doc>
void draft_notes_section(DraftFrame<Doc>& f) {
  const SalesDraftKind<Doc>& kind = sales_draft_kind<Doc>();
  text(f.ui, "Notes");
  if (f.read_only) {
    text(f.ui, f.s.form.notes);
    return;
  }
  // The notes field is 400 wide inside a horizontal scroll area named by the kind, so a narrow
  // window scrolls rather than shrinking the field.
  begin_hscroll(f.ui, kind.notes_area);
  FieldOptions notes;
  notes.width = 400;
  text_field(f.ui, draft_id(kind.id_prefix, "notes"), f.s.form.notes, notes);
  end_hscroll(f.ui);
}

// The values start at 1; any other result of action_bar, such as a frame with no click, falls to
// the switch's default case.
enum DraftAction : int { kSaveDraft = 1, kFirstStep, kSecondStep, kConvert, kCancel, kPdf, kBack };

// The bar is laid out from the form as the frame began; a click is carried out after it.
template <class Doc>
void draft_actions(DraftFrame<Doc>& f) {
  SalesDraftScreen<Doc>& s = f.s;
  const SalesDraftKind<Doc>& kind = sales_draft_kind<Doc>();
  const bool editable = !f.read_only;
  // An id of 0 means the draft was never stored, so "Convert to Invoice" and the cancel button
  // stay disabled until the first save.
  const bool stored = s.form.id != 0;
  // The kind always has exactly two status buttons, so steps[0] and steps[1] are always valid.
  const auto& steps = kind.status_buttons;
  // Converted and Cancelled come last in the status order: only the earlier ones convert.
  const int action = action_bar(f.ui, {
                                          {"Save draft", kSaveDraft, editable, BarLook::Save},
                                          {steps[0].caption, kFirstStep, editable, steps[0].look},
                                          {steps[1].caption, kSecondStep, editable, steps[1].look},
                                          {"Convert to Invoice", kConvert, editable && stored, BarLook::Strong},
                                          {kind.cancel_button, kCancel, editable && stored},
                                          {"PDF", kPdf},
                                          {"Back", kBack},
                                      });
  using Status = DraftStatus<Doc>;
  // The result is dropped: the editor stays open whether or not the save succeeds.
  auto save_as = [&](Status status) {
    (void)save_sales_draft_as(s, f.db, kind, status);
  };
  switch (action) {
    case kSaveDraft: save_as(Status::Draft); break;
    case kFirstStep: save_as(steps[0].status); break;
    case kSecondStep: save_as(steps[1].status); break;
    case kCancel: save_as(Status::Cancelled); break;
    // The navigation is kept in the frame for the editor to return, so a successful conversion
    // leaves this screen for the invoice.
    case kConvert: f.next = convert_sales_draft(s, f.db, kind); break;
    case kPdf: editor_pdf(f); break;
    case kBack: leave_document_editor(f); break;
    default: break;
  }
}

template <class Doc>
void reload_draft_rows(SalesDraftScreen<Doc>& s, Db& db) {
  // Adapts the list reload to the editor's reload_list signature, which takes no kind.
  reload_draft_list(s, db, sales_draft_kind<Doc>());
}

template <class Doc>
DocumentDesk<Doc> draft_desk(SalesDraftScreen<Doc>& s) {
  // The shared editor pieces work on these members of the screen state by reference, so their
  // edits land in this screen's form and lists.
  return {s.form, s, s.products, s.customers, s.business, s.barcode_text, s.last_pdf_path, s.attachments};
}

template <class Doc>
std::string draft_saved(const Doc& form) {
  const SalesDraftKind<Doc>& kind = sales_draft_kind<Doc>();
  // For example, "Quotation " and number "QT-7" give "Quotation QT-7 saved.".
  return std::string(kind.saved_prefix) + form.*kind.number + " saved.";
}

template <class Doc>
const DocumentEditor<SalesDraftScreen<Doc>>& draft_editor() {
  using S = SalesDraftScreen<Doc>;
  // The editor body, top to bottom.
  static constexpr EditorSection<DraftFrame<Doc>> kSections[] = {
      {0, false, editor_header<S>},      {8, false, editor_items_heading<S>}, {0, false, editor_lines<S>},
      {0, true, editor_add_line<S>},     {0, false, editor_total_line<S>},    {8, false, draft_notes_section<Doc>},
      {10, false, editor_actions<S>},
  };
  // Built once, on the first call for each Doc; the static holds pointers into the kind's string
  // views, so the kind must stay alive, as its static reference does.
  static const DocumentEditor<S> editor = [] {
    const SalesDraftKind<Doc>& d = sales_draft_kind<Doc>();
    return DocumentEditor<S>{.scope = d.listing.name.data(),
                             .kind = &draft_document_kind<Doc>(),
                             .desk = draft_desk<Doc>,
                             .reload_list = reload_draft_rows<Doc>,
                             .details_area = d.details_area.data(),
                             .header_grid = d.header_grid.data(),
                             .header_spacing = ImVec2(10, 6),
                             .header_rows = draft_header_rows<Doc>,
                             .items_heading = "Line items",
                             .total_line = draft_total_line<Doc>,
                             .actions = draft_actions<Doc>,
                             .sections = kSections};
  }();
  return editor;
}

template <class Doc>
Navigation draft_editor_view(SalesDraftScreen<Doc>& s, Ui& ui, Db& db, const SalesDraftKind<Doc>& kind) {
  // A form with no id is new, so the heading says "new" until the first save gives it an id.
  section_heading(ui, s.form.id == 0 ? kind.new_heading : kind.edit_heading);
  show_status_lines(ui, s);
  begin_vscroll(ui, draft_id(kind.id_prefix, "editor_scroll"));
  // Read-only is worked out from the form's status each frame, so a status change by a save or a
  // conversion takes effect on the next frame.
  const Navigation next = document_editor(draft_editor<Doc>(), s, ui, db, draft_read_only(s.form));
  end_vscroll(ui);
  return next;
}

}  // namespace

// A draft kind's lines, its customer at the catalogue price, no stored amounts, its PDF.
template <class Doc>
const DocumentKind<Doc>& draft_document_kind() {
  // Made once per Doc on first use, like the editor; draft_customer_field reads its party_box
  // settings from here too.
  static const DocumentKind<Doc> kind = [] {
    const SalesDraftKind<Doc>& d = sales_draft_kind<Doc>();
    return DocumentKind<Doc>{.lines = d.lines,
                             .add_line = "+ Line",
                             .pdf = {.opened = "PDF: "},
                             .number = d.number,
                             .party_id = &Doc::customer_id,
                             .party_name = &Doc::customer_name,
                             // The box names only a customer of the list; else it asks for one.
                             .party_box = {.placeholder = "— Select —", .gone = GoneParty::Placeholder},
                             .inter_state = &Doc::inter_state,
                             .write_pdf = d.write_pdf,
                             .no_party = "Select a customer.",
                             .no_lines = "Add at least one line item.",
                             .store = d.save,
                             .saved = draft_saved<Doc>};
  }();
  return kind;
}

// ---- The screen ------------------------------------------------------------------------------

template <class Doc>
void reload_sales_drafts(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind) {
  reload_draft_list(s, db, kind);
  auto customers = list_customers(db, "");
  // A failed read empties the list rather than keeping stale customers, so the box cannot offer a
  // customer the read did not return.
  s.customers = customers ? std::move(*customers) : std::vector<Party>{};
  auto products = list_products(db, "");
  s.products = products ? std::move(*products) : std::vector<Product>{};
  // Only a successful read replaces the profile.
  if (auto business = get_business(db)) s.business = std::move(*business);
}

template <class Doc>
Navigation show_sales_drafts(SalesDraftScreen<Doc>& s, Ui& ui, Db& db, const SalesDraftKind<Doc>& kind) {
  // Only `editing` decides the view; the list is not drawn at all while editing.
  if (s.editing) return draft_editor_view(s, ui, db, kind);
  draft_list_view(s, ui, db, kind);
  return Navigation::stay();
}

template <class Doc>
bool save_sales_draft_form(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind) {
  // After a successful save, only the list is re-read, so the new number or status shows without
  // reloading the masters.
  return save_document_form(s, db, draft_document_kind<Doc>(), [&] { reload_draft_list(s, db, kind); });
}

template <class Doc>
bool save_sales_draft_as(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind, DraftStatus<Doc> status) {
  // save_with_status writes the status and restores the old one when the save fails.
  return save_with_status(s.form.status, status, [&] { return save_sales_draft_form(s, db, kind); });
}

template <class Doc>
Navigation convert_sales_draft(SalesDraftScreen<Doc>& s, Db& db, const SalesDraftKind<Doc>& kind) {
  // The store converts what is stored, so the form's edits are stored first: the invoice then
  // carries what the user sees. A save that fails says why and nothing is converted.
  if (!draft_read_only(s.form) && !save_sales_draft_form(s, db, kind)) return Navigation::stay();
  // The store converts by id, which is why a never-saved form must be saved first to get one.
  auto invoice = kind.convert(db, s.form.id);
  if (!invoice) {
    s.error = invoice.error();
    return Navigation::stay();
  }
  // Marked Converted in the form too, so the form turns read-only without re-reading it from the
  // store.
  s.form.status = DraftStatus<Doc>::Converted;
  s.set_flash("Converted to draft tax invoice.");
  // Back on the list when the user returns; the refreshed list shows the draft as Converted.
  s.editing = false;
  reload_draft_list(s, db, kind);
  return Navigation::open_made_invoice(*invoice);
}

// ---- Cells ----------------------------------------------------------------------------------

template <class Doc>
void draft_number_field(DraftEditorFrame<Doc>& f) {
  ImGui::AlignTextToFramePadding();
  label(f.ui, ink_text(f.ui, f.s.form.*f.kind.number).make_strong());
}
template <class Doc>
void draft_date_field(DraftEditorFrame<Doc>& f) {
  draft_date_widget(f.ui, draft_id(f.kind.id_prefix, "date"), f.s.form.*f.kind.date, f.read_only);
}
template <class Doc>
void draft_status_field(DraftEditorFrame<Doc>& f) {
  // Centred on a frame-high row, so the chip lines up with the input fields in the neighbouring
  // cells.
  centre_chip(f.ui, ImGui::GetFrameHeight());
  f.kind.status_chip(f.ui, f.s.form.status);
}
template <class Doc>
void draft_customer_field(DraftEditorFrame<Doc>& f) {
  SalesDraftScreen<Doc>& s = f.s;
  if (f.read_only) {
    ImGui::AlignTextToFramePadding();
    text(f.ui, s.form.customer_name);
    return;
  }
  // party_box returns a value only when a customer is picked; the form then takes the customer and
  // the business's state code through set_party.
  if (auto chosen = party_box(f.ui, f.kind.customer_combo, draft_document_kind<Doc>().party_box, s.customers,
                              s.picked_customer_id, s.form.customer_name, 280)) {
    s.picked_customer_id = chosen->id;
    s.form.set_party(*chosen, s.business.state_code);
  }
}

template <class Doc>
void draft_discount_field(DraftEditorFrame<Doc>& f) {
  // Edited in place in the form; the field is held to 0–100 in steps of 0.5, and the label shows
  // one decimal, e.g. 12.5%.
  double& discount = f.s.form.discount_percent;
  if (f.read_only) {
    ImGui::AlignTextToFramePadding();
    text(f.ui, format_value("%.1f%%", discount));
    return;
  }
  number_field(f.ui, draft_id(f.kind.id_prefix, "disc"), discount,
               {.min = 0, .max = 100, .speed = 0.5f, .format = "%.1f%%", .width = 80});
}

// Shared by the kinds' date cells: read-only forms get the year-month-day text, others a 120-wide
// date field.
void draft_date_widget(Ui& ui, std::string_view id, Date& date, bool read_only) {
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, ymd(date));
    return;
  }
  date_field(ui, id, date, 120);
}

// Shared by the kinds' text cells in the same way, with the caller giving the width.
void draft_text_widget(Ui& ui, std::string_view id, std::string& value, float width, bool read_only) {
  if (read_only) {
    ImGui::AlignTextToFramePadding();
    text(ui, value);
    return;
  }
  FieldOptions o;
  o.width = width;
  text_field(ui, id, value, o);
}

// For example, prefix "qt_" and name "date" give "qt_date".
std::string draft_id(std::string_view prefix, std::string_view name) {
  std::string id(prefix);
  id.append(name);
  return id;
}

// The two draft records this screen serves.
#define QV_SALES_DRAFT_INSTANCES(Doc)                                                                      \
  template void reload_sales_drafts<Doc>(SalesDraftScreen<Doc>&, Db&, const SalesDraftKind<Doc>&);         \
  template Navigation show_sales_drafts<Doc>(SalesDraftScreen<Doc>&, Ui&, Db&, const SalesDraftKind<Doc>&);      \
  template bool save_sales_draft_form<Doc>(SalesDraftScreen<Doc>&, Db&, const SalesDraftKind<Doc>&);       \
  template bool save_sales_draft_as<Doc>(SalesDraftScreen<Doc>&, Db&, const SalesDraftKind<Doc>&,          \
                                         DraftStatus<Doc>);                                                \
  template Navigation convert_sales_draft<Doc>(SalesDraftScreen<Doc>&, Db&, const SalesDraftKind<Doc>&);         \
  template const DocumentKind<Doc>& draft_document_kind<Doc>();                                            \
  template void draft_number_field<Doc>(DraftEditorFrame<Doc>&);                                           \
  template void draft_date_field<Doc>(DraftEditorFrame<Doc>&);                                             \
  template void draft_status_field<Doc>(DraftEditorFrame<Doc>&);                                           \
  template void draft_customer_field<Doc>(DraftEditorFrame<Doc>&);                                         \
  template void draft_discount_field<Doc>(DraftEditorFrame<Doc>&);

// Only these two records get the functions defined here; any other Doc fails at link time.
QV_SALES_DRAFT_INSTANCES(Quotation)
QV_SALES_DRAFT_INSTANCES(DeliveryChallan)

#undef QV_SALES_DRAFT_INSTANCES

}  // namespace qv
