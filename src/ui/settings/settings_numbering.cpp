/*
 * Draws the document-numbering rows and the payment-terms section of the settings form, and writes
 * every edit straight into the BusinessProfile passed in. numbering_form gives each of the seven
 * document series a prefix row and a counter row, with a number preview only under sales and
 * purchase, then the opening date and balances. A counter row marks its series in CounterEdits
 * when changed, which lets a later save tell typed counters from stored ones.
 * payment_terms_section shows the raw terms text, and payment_terms_editor's combo lists the terms
 * parsed from that text each frame.
 */
#include "ui/settings/settings_numbering.h"

#include <cmath>
#include <cstdint>

#include "db/numbering.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

// Both limits are doubles because number_field edits a double; kMaxCounter bounds the series
// counters and kMaxOpening the opening cash and bank amounts.
constexpr double kMaxCounter = 999'999;
constexpr double kMaxOpening = 1'000'000'000'000.0;

// A 100-point text row whose hint shows the usual prefix while the field is empty; a blank sales
// prefix is turned into "INV" only when the form is stored.
void prefix_row(Ui& ui, const char* caption, const char* id, std::string& prefix, const char* hint) {
  FieldOptions o;
  o.width = 100;
  o.hint = hint;
  text_row(ui, caption, id, prefix, o);
}

// Counters move by whole numbers between 1 and 999,999, dragged or typed. An edit is noted, so
// a save writes this counter as typed and keeps every other one as stored.
void counter_row(Ui& ui, const char* caption, const char* id, BusinessProfile& f, DocumentSeries s,
                 CounterEdits& edited) {
  form_row(ui, caption);
  // A reference, so the write below lands in the form's field for this series.
  std::int64_t& counter = series_counter(f, s);
  // The field works on doubles; counters up to 999,999 convert exactly both ways.
  double value = static_cast<double>(counter);
  if (number_field(ui, id, value, NumberSpec{.min = 1, .max = kMaxCounter, .speed = 1, .format = "%.0f", .width = 100})) {
    // Rounded to the nearest whole number, so a typed 41.6 is stored as 42.
    counter = std::llround(value);
    // The flag is set on any change, even one back to the stored value, and stays until a save or
    // reload clears it.
    edited[static_cast<std::size_t>(s)] = true;
  }
}

// The number the next document of the kind takes while it is still free, as the form stands.
void preview_row(Ui& ui, const char* caption, const std::string& prefix, std::int64_t counter) {
  form_row(ui, caption);
  // Built from the form's current prefix and counter, so it changes as either is typed.
  label(ui, ink_text(ui, document_number(prefix, counter)).make_strong());
}

void amount_row(Ui& ui, const char* caption, const char* id, double& amount) {
  form_row(ui, caption);
  // A drag speed of 100 moves the amount in large steps; the value shows with two decimals after
  // the rupee sign.
  number_field(ui, id, amount,
               NumberSpec{.min = 0, .max = kMaxOpening, .speed = 100, .format = "₹ %.2f", .width = 160});
}

}  // namespace

// Each helper puts a caption and then its field, so the calls fill the grid in this order.
void numbering_form(Ui& ui, BusinessProfile& f, CounterEdits& edited) {
  prefix_row(ui, "Sales prefix", "biz_invoice_prefix", f.invoice_prefix, "INV");
  counter_row(ui, "Next sales no.", "biz_next_invoice_no", f, DocumentSeries::Invoice, edited);
  preview_row(ui, "Sales preview", f.invoice_prefix, f.next_invoice_no);
  prefix_row(ui, "Purchase prefix", "biz_purchase_prefix", f.purchase_prefix, "PUR");
  counter_row(ui, "Next purchase no.", "biz_next_purchase_no", f, DocumentSeries::Purchase, edited);
  preview_row(ui, "Purchase preview", f.purchase_prefix, f.next_purchase_no);
  prefix_row(ui, "PO prefix", "biz_po_prefix", f.po_prefix, "PO");
  counter_row(ui, "Next PO no.", "biz_next_po_no", f, DocumentSeries::PurchaseOrder, edited);
  prefix_row(ui, "Credit note prefix", "biz_cn_prefix", f.cn_prefix, "CN");
  counter_row(ui, "Next CN no.", "biz_next_cn_no", f, DocumentSeries::CreditNote, edited);
  prefix_row(ui, "Debit note prefix", "biz_dn_prefix", f.dn_prefix, "DN");
  counter_row(ui, "Next DN no.", "biz_next_dn_no", f, DocumentSeries::DebitNote, edited);
  prefix_row(ui, "Quotation prefix", "biz_quote_prefix", f.quote_prefix, "QT");
  counter_row(ui, "Next quote no.", "biz_next_quote_no", f, DocumentSeries::Quotation, edited);
  prefix_row(ui, "Delivery challan prefix", "biz_dc_prefix", f.dc_prefix, "DC");
  counter_row(ui, "Next DC no.", "biz_next_dc_no", f, DocumentSeries::Challan, edited);
  // The date is free text here; a non-blank value that parse_ymd refuses is only rejected when the
  // form is saved.
  form_row(ui, "Opening as-of date");
  FieldOptions date;
  date.width = 120;
  date.hint = "YYYY-MM-DD";
  text_field(ui, "biz_opening_as_of", f.opening_as_of, date);
  amount_row(ui, "Opening cash", "biz_opening_cash", f.opening_cash);
  amount_row(ui, "Opening bank", "biz_opening_bank", f.opening_bank);
}

void payment_terms_section(Ui& ui, BusinessProfile& f) {
  section_heading(ui, "Payment terms");
  small_weak_text(ui, "One term per line as Label|days (e.g. Net 30|30). Used on sales invoices.");
  FieldOptions terms;
  terms.hint = "Due on receipt|0\nNet 7|7\nNet 30|30";
  // Room for six text lines plus the frame padding above and below.
  const float height = ImGui::GetTextLineHeight() * 6 + ImGui::GetStyle().FramePadding.y * 2;
  // The width is the space left in the row, so the field stretches to the right edge.
  multiline_field(ui, "biz_payment_terms", f.payment_terms_config, ImVec2(row_space_left(ui), height), terms);
  payment_terms_editor(ui, f);
}

void payment_terms_editor(Ui& ui, BusinessProfile& f) {
  begin_row(ui);
  text(ui, "Default for new invoices");
  // Parsed every frame, so the list follows the text while it is typed.
  const std::vector<PaymentTerm> terms = parse_payment_terms(f);
  // An empty default is shown as "Net 30", the same default that reset_payment_terms sets.
  const std::string shown = f.default_payment_terms.empty() ? "Net 30" : f.default_payment_terms;
  if (begin_combo(ui, "def_terms", shown, 160)) {
    default_terms_picker(ui, terms, f.default_payment_terms);
    end_combo(ui);
  }
  if (button(ui, "Reset to built-in list")) reset_payment_terms(f);
  end_row(ui);
}

void default_terms_picker(Ui& ui, const std::vector<PaymentTerm>& terms, std::string& default_terms) {
  for (std::size_t i = 0; i < terms.size(); ++i) {
    // The index as ID keeps two terms with the same name apart, so each entry reacts to its own
    // click.
    ImGui::PushID(static_cast<int>(i));
    // Selection is by name, so duplicate names are all shown selected.
    if (selectable(ui, terms[i].name, terms[i].name == default_terms)) default_terms = terms[i].name;
    ImGui::PopID();
  }
}

void reset_payment_terms(BusinessProfile& f) {
  std::string text;
  for (const PaymentTerm& t : builtin_payment_terms()) {
    // Lines are joined without a trailing newline; a term named "Net 30" with 30 days becomes "Net
    // 30|30", the Label|days form the parser reads.
    if (!text.empty()) text += '\n';
    text += t.name + "|" + std::to_string(t.days);
  }
  f.payment_terms_config = std::move(text);
  f.default_payment_terms = "Net 30";
}

}  // namespace qv
