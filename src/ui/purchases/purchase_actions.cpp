#include "ui/purchases/purchase_actions.h"

#include <string>

#include "db/purchase_bills.h"
#include "models/line_filters.h"
#include "pdf_invoice/document_builders.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kSaveDraftDarkFill = rgb(27, 39, 61);
constexpr Color32 kFinalizeFill = rgb(30, 120, 70);
constexpr Color32 kCancelFill = rgb(140, 40, 40);

enum class BarAction { None, Reopen, SaveDraft, Finalize, Cancel, Duplicate, Pdf, Back };

// A filled button of the bar: white text in the light theme, the theme's own text in the dark.
ButtonOptions filled(Ui& ui, Color32 fill, bool strong) {
  ButtonOptions o;
  o.strong = strong;
  o.fill = fill;
  if (!ui.dark) o.text_color = kWhite;
  return o;
}

// A refused save never leaves a bill marked Finalized that was not stored so.
void refuse(PurchasesScreen& s, const char* reason) {
  s.error = reason;
  if (s.form.status == DocStatus::Finalized) s.form.status = DocStatus::Draft;
}

void back_to_list(PurchasesScreen& s, Db& db) {
  s.editor_open = false;
  reload_purchases(s, db);
}

}  // namespace

bool save_purchase_form(PurchasesScreen& s, Db& db) {
  PurchaseBill& form = s.form;
  if (is_blank(form.supplier_name)) {
    refuse(s, kSelectSupplierFirst);
    return false;
  }
  // A stored bill whose supplier was deleted keeps the name but no longer names a supplier:
  // it can wait as a Draft, but goods are not taken in from nobody.
  if (form.status == DocStatus::Finalized && !form.supplier_id) {
    refuse(s, kBillSupplierGone);
    return false;
  }
  drop_untouched_lines(form.items);
  if (form.items.empty()) {
    form.items.emplace_back();
    refuse(s, kAddOneLine);
    return false;
  }
  if (auto saved = save_purchase_bill(db, form); !saved) {
    s.error = saved.error();
    return false;
  }
  s.set_flash("Purchase " + form.bill_no + " saved (" + std::string(to_text(form.status)) + ")");
  s.error.clear();
  reload_purchases(s, db);
  return true;
}

bool save_purchase_form_as(PurchasesScreen& s, Db& db, DocStatus status) {
  const DocStatus before = s.form.status;
  s.form.status = status;
  if (save_purchase_form(s, db)) return true;
  s.form.status = before;
  return false;
}

void export_purchase_pdf(Ui& ui, PurchasesScreen& s) {
  // The builder gets a copy, so "DRAFT" never becomes the number a later save would store.
  PurchaseBill printed = s.form;
  if (is_blank(printed.bill_no)) printed.bill_no = kDraftBillPdfNumber;
  auto path = write_purchase_bill_pdf(s.business, printed);
  if (!path) {
    s.error = path.error();
    return;
  }
  s.last_pdf_path = *path;
  if (auto opened = ui.open_target(*path); !opened) {
    // The file is written: say where, so it can be opened by hand.
    s.error = "PDF saved but could not open: " + opened.error() + "\nSaved at: " + *path;
    return;
  }
  s.set_flash("PDF: " + *path);
  s.error.clear();
}

void purchase_actions(Ui& ui, PurchasesScreen& s, Db& db, bool read_only) {
  // The bar is laid out from the state at the start of the frame; a click changes it only
  // after every button is drawn.
  const bool stored = s.form.id != 0;
  const DocStatus status = s.form.status;
  BarAction action = BarAction::None;

  if (read_only && status == DocStatus::Finalized) {
    if (button(ui, "Reopen as draft")) action = BarAction::Reopen;
  }
  if (!read_only) {
    ButtonOptions save = filled(ui, kAccent, true);
    if (ui.dark) {
      save.fill = kSaveDraftDarkFill;
      save.text_color.reset();
    }
    if (button(ui, "Save draft", save)) action = BarAction::SaveDraft;
    if (button(ui, "Finalize", filled(ui, kFinalizeFill, true))) action = BarAction::Finalize;
  }
  if (stored && status != DocStatus::Cancelled) {
    if (button(ui, "Cancel bill", filled(ui, kCancelFill, false))) action = BarAction::Cancel;
  }
  if (stored) {
    ButtonOptions dup;
    dup.tooltip = "Create a new draft copy";
    if (button(ui, "Duplicate", dup)) action = BarAction::Duplicate;
  }
  if (button(ui, "PDF")) action = BarAction::Pdf;
  if (button(ui, "Back")) action = BarAction::Back;

  switch (action) {
    case BarAction::None: break;
    case BarAction::Reopen:
    case BarAction::SaveDraft: (void)save_purchase_form_as(s, db, DocStatus::Draft); break;
    case BarAction::Finalize: (void)save_purchase_form_as(s, db, DocStatus::Finalized); break;
    case BarAction::Cancel: (void)save_purchase_form_as(s, db, DocStatus::Cancelled); break;
    case BarAction::Duplicate: duplicate_purchase_bill_to_form(s, db, s.form.id); break;
    case BarAction::Pdf: export_purchase_pdf(ui, s); break;
    case BarAction::Back: back_to_list(s, db); break;
  }
}

}  // namespace qv
