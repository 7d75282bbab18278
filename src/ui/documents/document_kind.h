#pragma once
// A document kind for the shared editor pieces: one plain description per kind (its widget ids
// and texts, the party member and how the party's price is looked up, the PDF calls), and a
// desk of references into the screen's state that the pieces work on. No piece knows a
// screen's state type; a new kind is one description and its own differences.
//
//   inline const DocumentKind<PurchaseBill> kBillKind{
//       .lines = {.area_id = "purchase_line_items", .grid_id = "pur_items", ...},
//       .party_id = &PurchaseBill::supplier_id,
//       .party_price = supplier_price,
//       .write_pdf = save_purchase_bill_pdf,
//       ...};
#include <string>
#include <vector>

#include "db/business_store.h"
#include "db/sqlite.h"
#include "models/attachment.h"
#include "models/line_filters.h"
#include "models/business.h"
#include "models/ids.h"
#include "models/party.h"
#include "models/product.h"
#include "pdf_invoice/document_builders.h"
#include "platform/result.h"
#include "platform/text.h"
#include "ui/documents/attachments.h"
#include "ui/documents/barcode.h"
#include "ui/documents/document_screen.h"
#include "ui/documents/header_cells.h"
#include "ui/documents/line_grid.h"
#include "ui/documents/party_box.h"
#include "ui/documents/pdf_card.h"
#include "ui/documents/totals.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

// Which lines a save keeps, and when it refuses.
enum class SaveLines {
  DropBlank,      // lines without a description or a price go; none left: refused, the default line back
  DropUntouched,  // the untouched default lines go; none left: refused, the default line back
  Described,      // refused without a described line; then the untouched default lines go
};

template <class Form>
struct DocumentKind {
  HeaderLook header{};
  LineGridLook lines;
  const char* add_line = "+ Add line";
  const char* only_line_error = nullptr;  // the error when the only line's delete is clicked
  TotalsLook totals{};
  BarcodeLook barcode{};
  PdfCardLook pdf{};
  AttachmentLook attachments{};
  std::string Form::*number = nullptr;      // the document number (pdf.blank_number on a PDF while blank)
  OptionalId Form::*party_id = nullptr;     // the customer or supplier
  std::string Form::*party_name = nullptr;  // its stored name
  PartyBoxLook party_box{};                 // the party box's placeholder and its party gone from the list
  bool Form::*inter_state = nullptr;        // null: always CGST + SGST
  double Form::*discount = nullptr;         // the document discount %; null: none
  double Form::*discount_amount = nullptr;  // the stored amount that discount takes off; null: none
  // The kinds that store their totals recalculate them through this; null: the totals are
  // estimated from the lines as they stand.
  double (Form::*recalculate)() = nullptr;
  // The party's stored price of a product (special price, purchase cost); null: the catalogue
  // price always.
  std::optional<double> (*party_price)(Db&, int64_t party_id, int64_t product_id) = nullptr;
  Result<std::string> (*write_pdf)(const BusinessProfile&, const Form&) = nullptr;
  Result<std::string> (*print_pdf)(const BusinessProfile&, const Form&, const PdfOpener&) = nullptr;
  bool share_by_email = true;

  // The save: the kind's own first check (a template's title), the refusal without a party,
  // the kind's check of the party (a bill's supplier deleted meanwhile), the line rule and its
  // refusal, then the store and the success line.
  bool (*check_first)(const Form&, StatusLines&) = nullptr;
  const char* no_party = nullptr;
  bool (*check_party)(const Form&, StatusLines&) = nullptr;
  SaveLines save_lines = SaveLines::DropBlank;
  const char* no_lines = nullptr;
  Result<FormSave> (*store)(Db&, Form&, NumberEntry) = nullptr;  // the numbered kinds
  Result<Id> (*store_unnumbered)(Db&, Form&) = nullptr;          // the others
  std::string (*saved)(const Form&) = nullptr;
};

// What the pieces of one editor work on: references into the screen's own state.
template <class Form>
struct DocumentDesk {
  Form& form;
  StatusLines& status;
  const std::vector<Product>& products;
  const std::vector<Party>& parties;  // the customers or the suppliers
  BusinessProfile& business;
  std::string& barcode_text;
  std::string& last_pdf_path;
  std::vector<Attachment>& attachments;
};

// The kind's price lookup for the form's party as it is now.
template <class Form>
[[nodiscard]] PartyPriceLookup party_price_lookup(const DocumentKind<Form>& kind, const Form& form, Db& db) {
  if (!kind.party_price || !kind.party_id || !(form.*kind.party_id)) return {};
  const int64_t party = *(form.*kind.party_id);
  return [&db, party, lookup = kind.party_price](Id product) { return lookup(db, party, product); };
}

template <class Form>
[[nodiscard]] bool form_inter_state(const DocumentKind<Form>& kind, const Form& form) {
  return kind.inter_state && form.*kind.inter_state;
}

// The line grid, then its requests carried out.
template <class Form>
void document_lines(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, Db& db, bool read_only) {
  LineRequests requests;
  line_grid(ui, kind.lines, read_only, form_inter_state(kind, d.form), d.form.items, d.products, requests);
  apply_line_requests(d.form, d.products, requests, party_price_lookup(kind, d.form, db), d.status,
                      kind.only_line_error, kind.recalculate);
}

// The totals block: stored totals for the kinds that keep them (recalculated first when the
// discount changed), totals worked out from the lines for the others.
template <class Form>
void document_totals(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, bool read_only) {
  double* discount = kind.discount && kind.totals.discount_id ? &(d.form.*kind.discount) : nullptr;
  totals_block(ui, kind.totals, read_only, discount, [&](bool discount_changed) {
    if (kind.recalculate) {
      if (discount_changed) (void)(d.form.*kind.recalculate)();
      return stored_totals(d.form, kind.discount_amount, kind.inter_state);
    }
    return estimate_totals(d.form.items, kind.discount ? d.form.*kind.discount : 0.0, form_inter_state(kind, d.form));
  });
}

// The barcode row; a submitted code's product goes onto the form at the party's price.
template <class Form>
void document_barcode(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, Db& db) {
  if (!barcode_section(ui, kind.barcode, d.barcode_text)) return;
  auto found = take_barcode(db, kind.barcode, d.barcode_text);
  if (!found) {
    d.status.error = found.error();
    return;
  }
  if (!*found) return;
  const PartyPriceLookup price = party_price_lookup(kind, d.form, db);
  const Product& product = **found;
  d.status.set_flash(add_scanned_product(
      d.form, kind.barcode, product, [&] { return price ? price(product.id) : std::nullopt; }, kind.recalculate));
  if (kind.barcode.success_clears_error) d.status.error.clear();
}

// A PDF can be made once the form has a party and a described line.
template <class Form>
[[nodiscard]] bool document_pdf_ready(const DocumentKind<Form>& kind, const Form& form) {
  return (!kind.party_name || !is_blank(form.*kind.party_name)) && has_described_line(form.items);
}

// Re-reads the business profile (a failed read keeps the last one) and writes the form as it
// stands: opened with the viewer (`open`), or printed. The builder gets a copy, so the kind's
// stand-in for a blank number never becomes the number a later save would store.
template <class Form>
void export_document_pdf(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, Db& db, bool open) {
  if (auto business = get_business(db)) d.business = std::move(*business);
  if (kind.recalculate) (void)(d.form.*kind.recalculate)();
  const Form printed = printable_copy(d.form, kind.number, kind.pdf.blank_number);
  if (open || !kind.print_pdf) {
    report_exported_pdf(ui, kind.write_pdf(d.business, printed), d.status, d.last_pdf_path, kind.pdf.opened);
    return;
  }
  // Where no print command prints, the viewer is started through the frame's opener and its
  // answer watched off the frame, as an export's is.
  std::optional<OpenerWatch> viewer;
  std::string viewed;
  auto printed_text = kind.print_pdf(d.business, printed, [&](const std::string& path) -> Result<void> {
    QV_TRY(started, ui.open_watched(path));
    viewer = std::move(started);
    viewed = path;
    return {};
  });
  if (!printed_text) {
    d.status.error = printed_text.error();
    return;
  }
  d.status.error.clear();
  if (!viewer) {
    d.status.set_flash(*printed_text);
    return;
  }
  d.status.flash_while_opening(*printed_text, std::move(*viewer),
                               [viewed](const std::string& e) { return print_open_failed(e, viewed); });
}

// The share panel of the last exported PDF in a row `width` wide, for the party's phone (and
// e-mail, where the kind shares by e-mail).
template <class Form>
void document_share_row(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, float width) {
  const Party* party = kind.party_id ? find_party(d.parties, d.form.*kind.party_id) : nullptr;
  const std::string phone = party ? party->phone : std::string();
  const std::string email = party ? party->email : std::string();
  pdf_share_row(ui, d.last_pdf_path, phone, kind.share_by_email ? &email : nullptr, d.status, width);
}

// The outlined "Print / Export" card with the share row.
template <class Form>
void document_pdf_card(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, Db& db) {
  pdf_card_box(ui, [&](float inside) {
    const PdfAction action = pdf_card_row(ui, kind.pdf, document_pdf_ready(kind, d.form), inside);
    if (action != PdfAction::None) export_document_pdf(kind, d, ui, db, action == PdfAction::Export);
    document_share_row(kind, d, ui, inside);
  });
}

// The line rule of a save; false (the reason on the error line) when nothing is left to save.
[[nodiscard]] inline bool keep_lines_of_save(SaveLines rule, std::vector<LineItem>& lines, StatusLines& status,
                                             const char* refusal) {
  switch (rule) {
    case SaveLines::DropBlank: return keep_saved_lines(lines, status, refusal);
    case SaveLines::DropUntouched:
      drop_untouched_lines(lines);
      if (!lines.empty()) return true;
      lines.emplace_back();
      status.error = refusal;
      return false;
    case SaveLines::Described:
      if (!has_described_line(lines)) {
        status.error = refusal;
        return false;
      }
      drop_untouched_lines(lines);
      return true;
  }
  return false;
}

// The one save of every kind: its checks in order, the line rule, the stored totals worked
// out, then the store. Success: the kind's success line (or the renumbering note), the error
// line emptied and the list read again (`reload_list`); the editor stays. Failure: the reason
// on the error line, the success line and the list as they were. True when stored.
template <class Form, class Reload>
bool save_document_form(DocumentScreen<Form>& s, Db& db, const DocumentKind<Form>& kind, Reload&& reload_list) {
  Form& form = s.form;
  if (kind.check_first && !kind.check_first(form, s)) return false;
  if (!names_party(s, form.*kind.party_name, kind.no_party)) return false;
  if (kind.check_party && !kind.check_party(form, s)) return false;
  if (!keep_lines_of_save(kind.save_lines, form.items, s, kind.no_lines)) return false;
  if (kind.recalculate) (void)(form.*kind.recalculate)();
  auto said = [&] { return kind.saved(form); };
  if (kind.store_unnumbered)
    return store_document(s, [&] { return kind.store_unnumbered(db, form); }, said, reload_list);
  return store_numbered_document(
      s, kind.number, [&](NumberEntry entry) { return kind.store(db, form, entry); }, said, reload_list);
}

// The attachments of the stored form.
template <class Form>
void document_attachments(const DocumentKind<Form>& kind, DocumentDesk<Form>& d, Ui& ui, Db& db) {
  attachments_section(ui, db, kind.attachments, d.form.id, d.attachments, d.status);
}

}  // namespace qv
