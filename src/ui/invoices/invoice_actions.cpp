#include "ui/invoices/invoice_actions.h"

#include <algorithm>
#include <string>

#include "db/invoices.h"
#include "models/line_filters.h"
#include "platform/text.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {

constexpr Color32 kSaveDraftDarkFill = rgb(27, 39, 61);
constexpr Color32 kFinalizeFill = rgb(30, 120, 70);
constexpr Color32 kCancelFill = rgb(140, 40, 40);

enum class BarAction { None, SaveDraft, Finalize, Reopen, BackToList, Duplicate, Cancel };

// A filled button of the bar: white text in the light theme, the theme's own text in the dark.
ButtonOptions filled(Ui& ui, Color32 fill, bool strong, ImVec2 min_size) {
  ButtonOptions o;
  o.strong = strong;
  o.fill = fill;
  if (!ui.dark) o.text_color = kWhite;
  o.min_size = min_size;
  return o;
}

void duplicate_form(InvoicesScreen& s, Db& db) {
  auto copy = duplicate_invoice(db, s.form.id);
  if (!copy) {
    s.error = copy.error();
    return;
  }
  open_invoice(s, db, *copy);
  s.set_flash("Duplicated as draft.");
}

void back_to_list(InvoicesScreen& s, Db& db) {
  s.editing = false;
  s.clear_status();
  reload_invoices(s, db);
}

}  // namespace

bool save_invoice_form(InvoicesScreen& s, Db& db) {
  Invoice& form = s.form;
  if (is_blank(form.customer_name)) {
    s.error = kSelectCustomerFirst;
    // A new invoice on which "Finalize Invoice" was pressed is still only a draft.
    if (form.status == DocStatus::Finalized && form.id == 0) form.status = DocStatus::Draft;
    return false;
  }
  if (!has_described_line(form.items)) {
    s.error = kDescribeOneLine;
    return false;
  }
  drop_untouched_lines(form.items);
  form.recalculate();
  if (auto saved = save_invoice(db, form); !saved) {
    s.error = saved.error();
    return false;
  }
  s.set_flash("Invoice " + form.invoice_no + " saved (" + std::string(to_text(form.status)) + ")");
  s.error.clear();
  reload_invoices(s, db);
  return true;
}

bool save_invoice_form_as(InvoicesScreen& s, Db& db, DocStatus status) {
  const DocStatus before = s.form.status;
  s.form.status = status;
  if (save_invoice_form(s, db)) return true;
  s.form.status = before;
  return false;
}

void invoice_actions(Ui& ui, InvoicesScreen& s, Db& db, bool read_only) {
  // The bar is laid out from the state at the start of the frame; a click changes it only
  // after every button is drawn.
  const bool stored = s.form.id != 0;
  const bool finalized = s.form.status == DocStatus::Finalized;
  BarAction action = BarAction::None;

  if (!read_only) {
    ButtonOptions save = filled(ui, kAccent, true, {110, 32});
    if (ui.dark) {
      save.fill = kSaveDraftDarkFill;
      save.text_color.reset();
    }
    if (button(ui, "Save Draft", save)) action = BarAction::SaveDraft;
    if (button(ui, "Finalize Invoice", filled(ui, kFinalizeFill, true, {150, 32}))) action = BarAction::Finalize;
  } else if (finalized) {
    if (button(ui, "Reopen as Draft")) action = BarAction::Reopen;
  }
  if (button(ui, "Back to list")) action = BarAction::BackToList;
  if (stored) {
    ButtonOptions dup;
    dup.tooltip = "Create a new draft copy";
    if (button(ui, "Duplicate", dup)) action = BarAction::Duplicate;
  }
  if (!read_only && stored) {
    if (button(ui, "Cancel invoice", filled(ui, kCancelFill, false, {0, 0}))) action = BarAction::Cancel;
  }

  switch (action) {
    case BarAction::None: break;
    case BarAction::SaveDraft:
    case BarAction::Reopen: (void)save_invoice_form_as(s, db, DocStatus::Draft); break;
    case BarAction::Finalize: (void)save_invoice_form_as(s, db, DocStatus::Finalized); break;
    case BarAction::Cancel: (void)save_invoice_form_as(s, db, DocStatus::Cancelled); break;
    case BarAction::BackToList: back_to_list(s, db); break;
    case BarAction::Duplicate: duplicate_form(s, db); break;
  }
}

void invoice_actions_section(InvoiceEditorFrame& f) {
  begin_row(f.ui);
  invoice_actions(f.ui, f.s, f.db, f.read_only);
  end_row(f.ui);
}

void invoice_status_badges(Ui& ui, std::string_view status_name, const Invoice& form) {
  primary_action_style(ui);
  pill(ui, status_name, doc_status_colors(status_name));
  if (form.status == DocStatus::Finalized) status_pill(ui, to_text(payment_state(form)));
}

}  // namespace qv
