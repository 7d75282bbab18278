#include "pdf_invoice/classic_invoice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "models/amount_in_words.h"
#include "models/invoice_template.h"
#include "models/money.h"
#include "models/party.h"
#include "pdf_invoice/document_renderer.h"
#include "pdf_invoice/pdf_number.h"
#include "pdf_invoice/pdf_text.h"
#include "pdf_invoice/pdf_writer.h"
#include "pdf_invoice/primitives.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

constexpr Rgb kInk = grey(0.08f);       // every text, the frame and the header rules
constexpr Rgb kInner = grey(0.45f);     // column separators and inner rules
constexpr Rgb kRowRule = grey(0.82f);   // the rule under each row
constexpr float kWidthFactor = 0.92f;
constexpr float kRow = 7.5f;
constexpr float kTableLeft = 12.0f;
constexpr float kTableRight = 198.0f;
constexpr std::array<float, 6> kSeparators = {24.0f, 96.0f, 120.0f, 140.0f, 158.0f, 172.0f};
constexpr float kTaxLabelX = 126.0f;
constexpr float kTaxValueX = 195.0f;
// The amount in words runs from here to just before the tax labels.
constexpr float kWordsX = 44.0f;
constexpr float kWordsRight = 124.0f;
constexpr float kWordsSize = 8.5f;
constexpr float kWordsMinSize = 6.0f;
// The right block of the first page: labels at 112, the transport group's values at 150.
constexpr float kDetailsLabelX = 112.0f;
constexpr float kTransportValueX = 150.0f;
// The logo stands at the header rules' left end, centred between them, and keeps this far
// from the nearest centred text; with a logo the name shrinks (not below 14 pt) so that at
// least kLogoMinRoom stays free for it.
constexpr float kLogoLeft = 19.0f;
constexpr float kLogoMaxWidth = 32.0f;
constexpr float kLogoMaxHeight = 22.0f;
constexpr float kLogoGap = 4.0f;  // the width estimate may run a little narrow
constexpr float kLogoMinRoom = 20.0f;
constexpr float kHeaderBandMiddle = (255.0f + 282.5f) / 2;
// The invoice-details rows: label at 112, number at 144, "Date:" at 170 and the date at 182.
// A number keeps kDetailsValueGap clear of "Date:"; a longer one is set smaller, not below
// kDetailsMinSize, and is never cut. Dates, moved or not, end before kDetailsRightLimit, the
// A4 page's edge less the 5 mm most printers leave unprinted.
constexpr std::array<float, 4> kDetailsColumns = {kDetailsLabelX, 144, 170, 182};
constexpr float kDetailsSize = 9.0f;
constexpr float kDetailsMinSize = 6.0f;
constexpr float kDetailsValueGap = 1.5f;
constexpr float kDetailsRightLimit = 205.0f;

float classic_width(std::string_view text, float size) {
  return kWidthFactor * estimate_text_width(text, size) / kMmDivisor;
}

// The printed width in millimetres, by the face's own metrics: the details box fits numbers
// and dates into fixed rooms, where the estimate is off (a serif W is 0.944 em, not 0.68).
float printed_width(std::string_view text, PdfFont font, float size) {
  return text_width(text, font, size) / kMmDivisor;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// Line breaks (CR LF, LF or CR) become ", " so an address reads as one text.
std::string address_on_one_line(std::string_view address) {
  std::string out;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (address[i] == '\r' || address[i] == '\n') {
      if (address[i] == '\r' && i + 1 < address.size() && address[i + 1] == '\n') ++i;
      out += ", ";
    } else {
      out += address[i];
    }
  }
  return out;
}

std::string quantity_text(double q) {
  return std::fabs(q - std::round(q)) < 0.001 ? format_fixed(q, 0) : format_fixed(q, 2);
}

// "Rupees ... only" without its first and last words.
std::string grand_total_in_words(double amount) {
  std::string words = amount_in_words(amount);
  constexpr std::string_view kHead = "Rupees ";
  constexpr std::string_view kTail = " only";
  if (words.starts_with(kHead)) words.erase(0, kHead.size());
  if (words.ends_with(kTail)) words.erase(words.size() - kTail.size());
  return words;
}

struct TaxRow {
  std::string label;
  std::string value;
  bool bold = false;
};

// " (18%)" beside the IGST when every line carries the same GST rate; empty when the lines
// differ or there are none, so a printed rate never belongs to only some of the lines.
std::string common_rate_text(const std::vector<LineItem>& items) {
  if (items.empty()) return {};
  const double rate = items.front().gst_rate;
  for (const LineItem& line : items) {
    if (line.gst_rate != rate) return {};
  }
  std::string digits = format_fixed(rate, 3);
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return " (" + digits + "%)";
}

std::vector<TaxRow> tax_rows(const Invoice& invoice) {
  std::vector<TaxRow> rows;
  // The item column shows undiscounted amounts; the discount row bridges them to the
  // discounted taxable total so the printed figures add up.
  if (invoice.discount_percent > 0) {
    rows.push_back({"Discount (" + format_fixed(invoice.discount_percent, 1) + "%):",
                    "-" + format_fixed(invoice.discount_amount, 2)});
  }
  rows.push_back({"Total before tax:", format_fixed(invoice.taxable_total, 2)});
  if (invoice.inter_state) {
    rows.push_back({"Add IGST" + common_rate_text(invoice.items) + ":", format_fixed(invoice.igst_total, 2)});
  } else {
    rows.push_back({"Add CGST:", format_fixed(invoice.cgst_total, 2)});
    rows.push_back({"Add SGST:", format_fixed(invoice.sgst_total, 2)});
  }
  rows.push_back({"Total tax amount:",
                  format_fixed(invoice.cgst_total + invoice.sgst_total + invoice.igst_total, 2)});
  rows.push_back({"Grand total:", format_fixed(invoice.grand_total, 2), true});
  return rows;
}

// The discount row of a line ("less 5.0% discount: 270.00"), so that rate × quantity less
// this amount gives the printed total; empty for a line without a discount.
std::string line_discount_text(const LineItem& item) {
  const double gross = round2(item.quantity * item.unit_price);
  const double discount = round2(gross - item.taxable_amount);
  if (item.discount_percent <= 0 || discount == 0) return {};
  return "less " + format_fixed(item.discount_percent, 1) + "% discount: " +
         format_fixed(discount, 2);
}

// The rows an item takes: its description lines (at least one), one more for a discount.
int item_rows(const LineItem& item, std::size_t description_lines) {
  const int lines = static_cast<int>(std::max<std::size_t>(description_lines, 1));
  return line_discount_text(item).empty() ? lines : lines + 1;
}

// The invoice's place of supply, or one made from the customer's state when the invoice
// has none; empty when neither says anything.
std::string place_of_supply_line(const Invoice& invoice) {
  // " - " is what a party without state leaves behind; it says nothing.
  const auto says_something = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
  };
  if (says_something(invoice.place_of_supply)) return trim(invoice.place_of_supply);
  if (is_blank(invoice.customer_state_code) && is_blank(invoice.customer_state_name)) return {};
  return place_of_supply_text(trim(invoice.customer_state_code), trim(invoice.customer_state_name));
}

// The logo fitted into the room left of the widest centred header text: never enlarged, at
// most kLogoMaxWidth × kLogoMaxHeight, its aspect kept. Nothing is drawn without room.
void draw_header_logo(PageOps& ops, const std::shared_ptr<const PdfImage>& logo,
                      float widest_centred) {
  const float room = std::min(kLogoMaxWidth, 105 - widest_centred / 2 - kLogoGap - kLogoLeft);
  const float w = static_cast<float>(logo->width) / kMmDivisor;
  const float h = static_cast<float>(logo->height) / kMmDivisor;
  if (room < 1 || w <= 0 || h <= 0) return;
  const float scale = std::min({room / w, kLogoMaxHeight / h, 1.0f});
  draw_image(ops, logo, kLogoLeft, kHeaderBandMiddle - scale * h / 2, scale * w, scale * h);
}

// One row of the details box from xs[1] on: a document number, whole, then (when
// `date_label` is set) "Date:" and the date. The number stands at 9 pt where it fits before
// "Date:", smaller (down to 6 pt) until it does; beyond that "Date:" and the date move right
// by what it still needs, as far as the date's end allows. Only a number too long even for
// that is set below 6 pt. The date (free text on a P.O. or challan) stands at 9 pt where it
// ends before the printable edge, and smaller where it would not; it keeps its size when the
// number moves it, since the move takes only the room it leaves. Everything is measured as
// printed: nothing overlaps and nothing leaves the page.
void draw_details_number(PageOps& ops, const std::array<float, 4>& xs, float y,
                         std::string_view number, bool date_label, std::string_view date) {
  const std::string text = pdf_safe_text(number);
  const std::string date_text = pdf_safe_text(date);
  const float room = xs[2] - kDetailsValueGap - xs[1];
  const float date_room = kDetailsRightLimit - xs[3];
  const float date_width = printed_width(date_text, PdfFont::TimesRoman, kDetailsSize);
  const float date_size =
      date_width > date_room ? kDetailsSize * date_room / date_width : kDetailsSize;
  const float group =
      date_label ? std::max(printed_width("Date:", PdfFont::TimesBold, kDetailsSize),
                            xs[3] - xs[2] + printed_width(date_text, PdfFont::TimesRoman, date_size))
                 : -kDetailsValueGap;
  const float max_shift = std::max(kDetailsRightLimit - xs[2] - group, 0.0f);
  const float width = printed_width(text, PdfFont::TimesRoman, kDetailsSize);
  float size = kDetailsSize;
  float shift = 0;
  if (width > room) {
    size = std::max(kDetailsSize * room / width, kDetailsMinSize);
    shift = printed_width(text, PdfFont::TimesRoman, size) - room;
    if (shift > max_shift) {
      shift = max_shift;
      size = kDetailsSize * (room + shift) / width;
    }
  }
  push_classic_text(ops, xs[1], y, size, PdfFont::TimesRoman, text);
  if (!date_label) return;
  push_classic_text(ops, xs[2] + shift, y, kDetailsSize, PdfFont::TimesBold, "Date:");
  push_classic_text(ops, xs[3] + shift, y, date_size, PdfFont::TimesRoman, date_text);
}

// The right block's rows below "Mode of transport:", from `y` down 4 apart: vehicle and
// e-way bill when filled, then the terms and the due date. Returns the last row's baseline
// (`y` + 4 when none was drawn).
float draw_transport_and_terms(PageOps& ops, const Invoice& invoice, float y) {
  if (const std::string vehicle = trim(invoice.vehicle_no); !vehicle.empty()) {
    push_classic_text(ops, kDetailsLabelX, y, 9, PdfFont::TimesBold, "Vehicle no.");
    push_classic_text(ops, kTransportValueX, y, 9, PdfFont::TimesRoman, truncate_text(vehicle, 30));
    y -= 4;
  }
  if (const std::string eway = trim(invoice.eway_bill_no); !eway.empty()) {
    push_classic_text(ops, kDetailsLabelX, y, 9, PdfFont::TimesBold, "E-way bill no.");
    // Number and date at the places of the P.O. and challan rows': a 12-digit number at
    // the transport's value column would run into "Date:".
    const std::string date = trim(invoice.eway_bill_date);
    draw_details_number(ops, kDetailsColumns, y, eway, !date.empty(), truncate_text(date, 10));
    y -= 4;
  }
  // The shared layout's rule: terms when given, the due date with them or when it differs
  // from the invoice date.
  const bool terms = !is_blank(invoice.payment_terms);
  const bool due = invoice.due_date.ok() && (terms || invoice.due_date != invoice.invoice_date);
  if (terms || due) {
    float x = kDetailsLabelX;
    if (terms) {
      classic_cell_text(ops, x, y, 9, "Terms:", truncate_text(trim(invoice.payment_terms), 18));
      x = 166;  // the due date's value then lines up with the dates above at 182
    }
    if (due) classic_cell_text(ops, x, y, 9, "Due date:", format_date(invoice.due_date, "%d-%m-%Y"));
    y -= 4;
  }
  return y + 4;
}

// The first page's header and boxes; returns the table's top.
float draw_first_page_header(PageOps& ops, const BusinessProfile& profile,
                             const Invoice& invoice,
                             const std::shared_ptr<const PdfImage>& logo) {
  draw_rule(ops, 19, 191, 282.5f, 0.45f, kInk);

  const std::string name = to_capitals(truncate_text(profile.name, 46));
  const float name_limit = logo ? 2 * (105 - kLogoLeft - kLogoMinRoom - kLogoGap) : 168.0f;
  const float name_size = classic_name_size(name, name_limit);
  push_classic_centred(ops, 275.5f, name_size, PdfFont::TimesBold, name);
  float widest = classic_width(pdf_safe_text(name), name_size);
  const auto centred_line = [&](float y, const std::string& text) {
    push_classic_centred(ops, y, 9, PdfFont::TimesRoman, text);
    widest = std::max(widest, classic_width(pdf_safe_text(text), 9));
  };

  std::vector<std::string> parts;
  if (std::string address = trim(profile.address); !address.empty()) parts.push_back(address);
  std::vector<std::string> town;
  for (const std::string* part : {&profile.city, &profile.state_name, &profile.pincode}) {
    if (std::string t = trim(*part); !t.empty()) town.push_back(std::move(t));
  }
  if (!town.empty()) parts.push_back(join(town, ", "));
  float line = 269.5f;
  if (!parts.empty()) {
    centred_line(269.5f, truncate_text("Office: " + join(parts, ", "), 92));
    line = 265.2f;
  }
  if (!profile.email.empty()) {
    centred_line(line, "Email: " + profile.email);
    line -= 4.3f;
  }
  if (!profile.phone.empty()) {
    centred_line(line, "Phone: " + profile.phone);
  }
  if (logo) draw_header_logo(ops, logo, widest);
  const float header_rule = std::min(255.0f, line - 5.8f);
  draw_rule(ops, 19, 191, header_rule, 0.45f, kInk);

  // Buyer on the left.
  const float top = header_rule - 8;
  push_classic_text(ops, 12, top, 10, PdfFont::TimesBold, truncate_text(invoice.customer_name, 40));
  const std::vector<std::string> address =
      wrap_words(address_on_one_line(invoice.customer_address), 42);
  float buyer_next = top - 4;
  for (std::size_t i = 0; i < address.size() && i < 3; ++i) {
    const float y = top - 4 - 3.6f * static_cast<float>(i);
    push_classic_text(ops, 12, y, 9, PdfFont::TimesRoman, address[i]);
    buyer_next = y - 3.6f;
  }
  if (!invoice.customer_gstin.empty()) {
    classic_cell_text(ops, 12, buyer_next, 9, "GSTIN:", invoice.customer_gstin);
    buyer_next -= 3.6f;
  }
  // A tax invoice states its place of supply, intra- or inter-state alike.
  classic_cell_text(ops, 12, buyer_next, 9, "Place of supply:",
                    truncate_text(place_of_supply_line(invoice), 40));
  buyer_next -= 3.6f;

  // Invoice details on the right.
  const auto& xs = kDetailsColumns;
  float y = top;
  const std::string date =
      invoice.invoice_date.ok() ? format_date(invoice.invoice_date, "%d-%m-%Y") : std::string();
  classic_label_value(ops, xs, "GST Invoice no:", invoice.invoice_no, date, y);
  classic_label_value(ops, xs, "P.O. No:", trim(invoice.po_no), trim(invoice.po_date), y);
  classic_label_value(ops, xs, "Challan no:", trim(invoice.challan_no), trim(invoice.challan_date),
                      y);
  push_classic_text(ops, kDetailsLabelX, top - 12, 9, PdfFont::TimesBold, "Mode of transport:");
  std::string transport = trim(invoice.transport_mode);
  if (transport.empty()) transport = trim(invoice.transporter_name);
  if (!transport.empty()) {
    push_classic_text(ops, kTransportValueX, top - 12, 9, PdfFont::TimesRoman,
                      truncate_text(transport, 30));
  }
  // The first row below the transport may stand where the buyer column's next line would,
  // so an invoice with terms keeps the table (and its paging) where it was; each further
  // row moves the table down.
  const float right_last = draw_transport_and_terms(ops, invoice, top - 16);
  return std::min({buyer_next, top - 16, right_last}) - 3.5f;
}

void draw_column_heads(PageOps& ops, float table_top) {
  const float y = table_top - 4.96f;
  push_classic_text(ops, 13, y, 8, PdfFont::TimesBold, "Sr.No");
  push_classic_text(ops, 25, y, 8, PdfFont::TimesBold, "Description of item");
  push_classic_text(ops, 96.8f, y, 7.5f, PdfFont::TimesBold, "HSN Code");
  push_classic_right(ops, 138.5f, y, 8, PdfFont::TimesBold, "Rate");
  push_classic_right(ops, 156.5f, y, 8, PdfFont::TimesBold, "Quantity");
  push_classic_text(ops, 159.5f, y, 8, PdfFont::TimesBold, "Per");
  push_classic_right(ops, 196.5f, y, 8, PdfFont::TimesBold, "Total");
}

void draw_item(PageOps& ops, std::size_t position, const LineItem& item,
               const std::vector<std::string>& lines, float baseline) {
  push_classic_text(ops, 14.5f, baseline, 9, PdfFont::TimesRoman, std::to_string(position));
  for (std::size_t j = 0; j < lines.size(); ++j) {
    push_classic_text(ops, 25.2f, baseline - kRow * static_cast<float>(j), 9,
                      PdfFont::TimesRoman, truncate_text(lines[j], 40));
  }
  if (const std::string discount = line_discount_text(item); !discount.empty()) {
    const auto row = static_cast<float>(std::max<std::size_t>(lines.size(), 1));
    push_classic_text(ops, 25.2f, baseline - kRow * row, 9, PdfFont::TimesRoman, discount);
  }
  push_classic_text(ops, 97, baseline, 8.5f, PdfFont::TimesRoman, truncate_text(item.hsn_sac, 12));
  push_classic_right(ops, 138.5f, baseline, 9, PdfFont::TimesRoman,
                     format_fixed(item.unit_price, 2));
  push_classic_right(ops, 156.5f, baseline, 9, PdfFont::TimesRoman, quantity_text(item.quantity));
  push_classic_text(ops, 159.2f, baseline, 8.5f, PdfFont::TimesRoman, truncate_text(item.unit, 6));
  push_classic_right(ops, 196.5f, baseline, 9, PdfFont::TimesRoman,
                     format_fixed(item.taxable_amount, 2));
}

// The amount in words in the table's last row, wrapped within its column: one line on the
// row's baseline, or two lines (at a smaller size when the words need it) inside the row.
void draw_amount_in_words(PageOps& ops, float row_top, double grand_total) {
  const std::string words = grand_total_in_words(grand_total);
  const float room = (kWordsRight - kWordsX) * kMmDivisor / kWidthFactor;
  float size = kWordsSize;
  std::vector<std::string> lines = wrap_words_to_width(words, size, room);
  while (lines.size() > 2 && size > kWordsMinSize) {
    size -= 0.5f;
    lines = wrap_words_to_width(words, size, room);
  }
  if (lines.size() <= 1) {
    push_classic_text(ops, 14, row_top - 5, 8.5f, PdfFont::TimesBold, "Rupees in words:");
    push_classic_text(ops, kWordsX, row_top - 5, size, PdfFont::TimesRoman,
                      lines.empty() ? std::string() : lines.front());
    return;
  }
  const float first = row_top - 3.0f;
  const float spacing = 3.2f * size / kWordsSize;
  push_classic_text(ops, 14, first, 8.5f, PdfFont::TimesBold, "Rupees in words:");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    push_classic_text(ops, kWordsX, first - spacing * static_cast<float>(i), size,
                      PdfFont::TimesRoman, lines[i]);
  }
}

void draw_closing_blocks(PageOps& ops, const BusinessProfile& profile, const Invoice& invoice,
                         float bottom) {
  const float top = bottom - 8;
  classic_cell_text(ops, 12, top, 10, "Bank Details:", trim(profile.bank_name));

  float y = top - 3.6f;
  const std::string account = trim(profile.bank_account);
  const std::string ifsc = trim(profile.bank_ifsc);
  float x = 12;
  if (!account.empty()) x = classic_cell_text(ops, 12, y, 10, "A/C No:", account) + 5;
  if (!ifsc.empty()) classic_cell_text(ops, x, y, 10, "IFSC code:", ifsc);
  if (!account.empty() || !ifsc.empty()) y -= 3.6f;

  const std::string gstin = trim(profile.gstin);
  const std::string pan = trim(profile.pan);
  x = 12;
  if (!gstin.empty()) x = classic_cell_text(ops, 12, y, 10, "GST IN:", gstin) + 5;
  if (!pan.empty()) classic_cell_text(ops, x, y, 10, "PAN:", pan);
  if (!gstin.empty() || !pan.empty()) y -= 3.8f;

  push_classic_right(ops, 198, top, 10, PdfFont::TimesBold,
                     "For " + to_capitals(truncate_text(profile.name, 28)));
  push_classic_right(ops, 198, bottom - 23.5f, 8.5f, PdfFont::TimesBold, "Proprietor/Manager");

  const std::vector<std::string> declaration = wrap_words(declaration_for_invoice(profile), 88);
  const float start = std::min(bottom - 26, y) - 1;
  for (std::size_t i = 0; i < declaration.size() && i < 6; ++i) {
    push_classic_text(ops, 12, start - 3 * static_cast<float>(i), 7.5f, PdfFont::TimesRoman,
                      declaration[i]);
  }

  if (!is_blank(invoice.notes)) {
    classic_cell_text(ops, 12, 10, 7.5f, "Notes:", truncate_text(invoice.notes, 85));
  }
}

}  // namespace

void push_classic_text(PageOps& ops, float x, float y, float size, PdfFont font,
                       std::string_view text) {
  push_text_in(ops, x, y, size, font, kInk, text);
}

void push_classic_right(PageOps& ops, float right_x, float y, float size, PdfFont font,
                        std::string_view text) {
  const std::string normalised = pdf_safe_text(text);
  push_classic_text(ops, right_x - classic_width(normalised, size), y, size, font, normalised);
}

void push_classic_centred(PageOps& ops, float y, float size, PdfFont font,
                          std::string_view text) {
  const std::string normalised = pdf_safe_text(text);
  push_classic_text(ops, 105 - classic_width(normalised, size) / 2, y, size, font, normalised);
}

float classic_cell_text(PageOps& ops, float x, float y, float size, std::string_view label,
                        std::string_view value) {
  push_classic_text(ops, x, y, size, PdfFont::TimesBold, label);
  const float value_x = x + classic_width(label, size) + 1.5f;
  if (value.empty()) return value_x;
  push_classic_text(ops, value_x, y, size, PdfFont::TimesRoman, value);
  return value_x + classic_width(value, size);
}

void classic_label_value(PageOps& ops, const std::array<float, 4>& xs, std::string_view label,
                         std::string_view value, std::string_view second_value, float& y) {
  push_classic_text(ops, xs[0], y, 9, PdfFont::TimesBold, label);
  draw_details_number(ops, xs, y, value, true, second_value);
  y -= 4;
}

float classic_name_size(std::string_view name, float max_width) {
  const float width = classic_width(name, 20);
  if (width <= max_width) return 20;
  return std::max(20 * max_width / width, 14.0f);
}

PdfDocument layout_classic_invoice(const BusinessProfile& profile, const Invoice& invoice,
                                   std::shared_ptr<const PdfImage> logo) {
  if (logo && (logo->width == 0 || logo->height == 0)) logo.reset();
  PdfDocument document;
  document.title = "TAX INVOICE " + invoice.invoice_no;

  const std::vector<std::vector<std::string>> descriptions = wrap_descriptions(invoice.items);
  const auto lines_of = [&](std::size_t i) {
    return item_rows(invoice.items[i], descriptions[i].size());
  };
  const std::vector<TaxRow> taxes = tax_rows(invoice);
  const int reserved = std::max<int>(5, static_cast<int>(taxes.size()));
  const std::size_t count = invoice.items.size();

  std::size_t next = 0;
  do {
    PageOps ops;
    const bool first_page = document.pages.empty();
    float table_top = 278;
    if (first_page) {
      table_top = draw_first_page_header(ops, profile, invoice, logo);
    } else {
      push_classic_centred(ops, 285, 10, PdfFont::TimesBold, invoice.invoice_no + " (continued)");
    }
    const float head = table_top - 8;

    // How many rows fit: above 60.5 mm on the last page (room for the closing blocks), above
    // 22 mm on any other.
    const int last_rows = std::max(static_cast<int>(std::floor((head - 60.5f) / kRow)), 1);
    const int other_rows = std::max(static_cast<int>(std::floor((head - 22.0f) / kRow)), 1);
    const int tax = std::min(last_rows, reserved);
    const int last_item_rows = last_rows > reserved ? last_rows - tax : 1;

    int remaining = 0;
    for (std::size_t i = next; i < count; ++i) remaining += lines_of(i);

    bool is_last = remaining <= last_item_rows;
    std::size_t take = count - next;
    int used = remaining;
    if (!is_last) {
      take = 0;
      used = 0;
      while (next + take < count && used + lines_of(next + take) <= other_rows) {
        used += lines_of(next + take);
        ++take;
      }
      if (take == 0) {  // an item taller than the page still moves the document on
        used = lines_of(next);
        take = 1;
      }
      if (next + take == count) {
        if (take > 1) {
          --take;  // the last item goes with the totals on the next page
          used -= lines_of(next + take);
        } else {
          is_last = true;
        }
      }
    }

    const int tax_rows_here = is_last ? tax : 0;
    int rows = other_rows;
    if (is_last) rows = first_page ? std::max(last_rows, used + tax) : used + tax;
    const float bottom = head - kRow * static_cast<float>(rows);
    const float tax_start = bottom + kRow * static_cast<float>(tax_rows_here);

    for (int k = 1; k <= rows; ++k) {
      draw_rule(ops, kTableLeft, kTableRight, head - kRow * static_cast<float>(k), 0.22f, kRowRule);
    }
    int row = 0;
    for (std::size_t i = next; i < next + take; ++i) {
      draw_item(ops, i + 1, invoice.items[i], descriptions[i],
                head - kRow * static_cast<float>(row) - 5);
      row += lines_of(i);
    }

    draw_rule(ops, kTableLeft, kTableRight, table_top, 0.9f, kInk);
    draw_rule(ops, kTableLeft, kTableRight, bottom, 0.9f, kInk);
    draw_vertical_rule(ops, kTableLeft, table_top, bottom, 0.9f, kInk);
    draw_vertical_rule(ops, kTableRight, table_top, bottom, 0.9f, kInk);
    if (tax_start < table_top - 0.5f) {
      for (float x : kSeparators) draw_vertical_rule(ops, x, table_top, tax_start, 0.4f, kInner);
    }
    if (tax_start > bottom + 0.5f) {
      draw_rule(ops, kTableLeft, kTableRight, tax_start, 0.55f, kInner);
    }
    draw_rule(ops, kTableLeft, kTableRight, head, 0.55f, kInner);
    draw_column_heads(ops, table_top);

    next += take;
    if (!is_last) {
      push_classic_right(ops, 198, bottom - 5, 8, PdfFont::TimesRoman, "Continued on next page");
      document.pages.push_back(std::move(ops));
      continue;
    }

    for (int i = 0; i < tax_rows_here && i < static_cast<int>(taxes.size()); ++i) {
      const TaxRow& r = taxes[static_cast<std::size_t>(i)];
      const float y = tax_start - kRow * static_cast<float>(i) - 5;
      const PdfFont font = r.bold ? PdfFont::TimesBold : PdfFont::TimesRoman;
      push_classic_text(ops, kTaxLabelX, y, 9, font, r.label);
      push_classic_right(ops, kTaxValueX, y, 9, font, r.value);
    }
    draw_amount_in_words(ops, bottom + kRow, invoice.grand_total);
    draw_closing_blocks(ops, profile, invoice, bottom);
    document.pages.push_back(std::move(ops));
    break;
  } while (true);
  return document;
}

Result<std::string> render_classic_invoice(const BusinessProfile& profile, const Invoice& invoice) {
  return write_pdf(layout_classic_invoice(profile, invoice, load_profile_logo(profile)));
}

}  // namespace qv
