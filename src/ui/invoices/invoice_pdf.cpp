#include "ui/invoices/invoice_pdf.h"

#include <algorithm>
#include <string>

#include "db/business_store.h"
#include "pdf_invoice/document_builders.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kExportFill = rgb(45, 85, 150);
constexpr Color32 kPrintFill = rgb(35, 100, 75);
constexpr Color32 kNotReadyDark = rgb(180, 120, 40);
constexpr Color32 kNotReadyLight = rgb(142, 82, 8);

ButtonOptions pdf_button(Ui& ui, Color32 fill, ImVec2 min_size, const char* tooltip, bool enabled) {
  ButtonOptions o;
  o.strong = true;
  o.fill = fill;
  if (!ui.dark) o.text_color = kWhite;
  o.min_size = min_size;
  o.tooltip = tooltip;
  o.enabled = enabled;
  return o;
}

// The customer of the form as the loaded list has it now; null when none or gone.
const Party* form_customer(const InvoicesScreen& s) {
  if (!s.form.customer_id) return nullptr;
  auto it = std::find_if(s.customers.begin(), s.customers.end(),
                         [&](const Party& p) { return p.id == *s.form.customer_id; });
  return it == s.customers.end() ? nullptr : &*it;
}

// The section with its card row `width` wide (the room inside the editor's card).
void draw_pdf_section(Ui& ui, InvoicesScreen& s, Db& db, float width) {
  RowOptions row;
  row.width = width;
  begin_row(ui, row);
  invoice_pdf_card(ui, s, db);
  end_row(ui);
  const Party* customer = form_customer(s);
  const std::string phone = customer ? customer->phone : std::string();
  const std::string email = customer ? customer->email : std::string();
  // The panel writes its outcome into the success line; a new text gets the usual 4 seconds.
  if (show_pdf_share_panel(ui, s.last_pdf_path, phone, email, s.flash) && !s.flash.empty()) {
    s.flash_until = mono_now() + kFlashDuration;
  }
}

}  // namespace

bool invoice_pdf_ready(const Invoice& form) {
  return !is_blank(form.customer_name) &&
         std::any_of(form.items.begin(), form.items.end(), [](const LineItem& l) { return !is_blank(l.description); });
}

void export_invoice_pdf(Ui& ui, InvoicesScreen& s, Db& db, bool export_and_open) {
  if (auto business = get_business(db)) s.business = std::move(*business);
  s.form.recalculate();
  // The builder gets a copy, so "DRAFT" never becomes the number a later save would store.
  Invoice printed = s.form;
  if (is_blank(printed.invoice_no)) printed.invoice_no = kDraftPdfNumber;

  if (export_and_open) {
    auto path = write_invoice_pdf(s.business, printed);
    if (!path) {
      s.error = path.error();
      return;
    }
    if (auto opened = ui.open_target(*path); !opened) {
      // The file is written: say where, so it can be opened by hand.
      s.error = "PDF saved but could not open: " + opened.error() + "\nSaved at: " + *path;
      return;
    }
    s.last_pdf_path = *path;
    s.set_flash("PDF exported and opened:\n" + *path);
    s.error.clear();
    return;
  }
  auto printed_text = print_invoice_pdf(s.business, printed);
  if (!printed_text) {
    s.error = printed_text.error();
    return;
  }
  s.set_flash(*printed_text);
  s.error.clear();
}

void invoice_pdf_section(Ui& ui, InvoicesScreen& s, Db& db) { draw_pdf_section(ui, s, db, row_space_left(ui)); }

void invoice_pdf_card(Ui& ui, InvoicesScreen& s, Db& db) {
  begin_box(ui, BoxStyle{});
  label(ui, ink_text(ui, "Print / Export").sized(15.0f).make_strong());
  weak_text(ui, "Professional A4 tax invoice PDF with seller, buyer, GST breakup & totals.");
  end_box(ui);
  RowOptions right;
  right.flow = Flow::RightToLeft;
  begin_row(ui, right);
  invoice_pdf_buttons(ui, s, db);
  end_row(ui);
}

void invoice_pdf_buttons(Ui& ui, InvoicesScreen& s, Db& db) {
  const bool ready = invoice_pdf_ready(s.form);
  if (button(ui, "  Export PDF  ",
             pdf_button(ui, kExportFill, {120, 34}, "Save PDF under Documents/Quorvanest and open it", ready))) {
    export_invoice_pdf(ui, s, db, true);
  }
  if (button(ui, "  Print invoice  ",
             pdf_button(ui, kPrintFill, {130, 34}, "Send PDF to the system printer, or open the viewer for Ctrl+P",
                        ready))) {
    export_invoice_pdf(ui, s, db, false);
  }
  if (!ready) colored_text(ui, "Select a customer and add line items first", ui.dark ? kNotReadyDark : kNotReadyLight);
}

void invoice_pdf_card_section(InvoiceEditorFrame& f) {
  BoxStyle card;
  card.stroke = palette(f.ui.dark).separator;
  card.stroke_width = 1.0f;
  card.rounding = 8.0f;
  card.margin_left = card.margin_right = 14.0f;
  card.margin_top = card.margin_bottom = 12.0f;
  // The buttons stand at the right edge inside the card, not under its outline.
  const float inside = std::max(0.0f, row_space_left(f.ui) - card.margin_left - card.margin_right);
  begin_box(f.ui, card);
  draw_pdf_section(f.ui, f.s, f.db, inside);
  end_box(f.ui);
}

}  // namespace qv
