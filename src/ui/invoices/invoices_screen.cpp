#include "ui/invoices/invoices_screen.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "db/attachments.h"
#include "db/business_store.h"
#include "db/invoices.h"
#include "db/numbering.h"
#include "db/parties.h"
#include "db/products.h"
#include "models/money.h"
#include "models/payment_terms.h"
#include "platform/dates.h"
#include "platform/text.h"
#include "ui/invoices/invoice_editor.h"
#include "ui/invoices/invoice_kind.h"
#include "ui/kit/grid.h"
#include "ui/kit/kit.h"

namespace qv {
namespace {


constexpr float kListColumnMin = 70.0f;
// Every list row holds the 32-point edit button; all rows are this high, as the clipper needs.
constexpr float kListRowHeight = kMinInteractHeight;

// The row menu's own action beside edit, duplicate and delete.
constexpr int kReceivePayment = 1;

// Moves to the next cell, with a pill centred in the row's height.
void pill_cell(Ui& ui) {
  next_cell(kListColumnMin);
  const ImFont* font = ui.font(11.0f, true);
  const float pill_height = (font ? font->FontSize : ImGui::GetFontSize()) + 6.0f;
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, (kListRowHeight - pill_height) * 0.5f));
}

void invoice_row_menu(Ui& ui, const InvoiceListRow& inv, std::size_t i, RowRequest& req) {
  begin_row(ui);
  if (edit_icon_button(ui, "Edit invoice")) req.ask(RowAction::Edit, i, inv.id);
  if (small_button(ui, "Dup", "Duplicate as new draft")) req.ask(RowAction::Duplicate, i, inv.id);
  if (inv.status != DocStatus::Finalized) {
    if (delete_icon_button(ui, "Delete this invoice")) req.ask(RowAction::Remove, i, inv.id);
  } else if (has_amount_due(inv)) {
    if (small_button(ui, "Receive payment", "Open Payments with this invoice selected")) {
      req.ask(RowAction::Custom, i, inv.id, kReceivePayment);
    }
  }
  end_row(ui);
}

void invoice_list_row(Ui& ui, const InvoiceListRow& inv, std::size_t i, RowRequest& req) {
  const bool finalized = inv.status == DocStatus::Finalized;
  text_cell(ui, std::to_string(i + 1), kListColumnMin);
  text_cell(ui, inv.invoice_no, kListColumnMin);
  text_cell(ui, ymd(inv.invoice_date), kListColumnMin);
  text_cell(ui, inv.customer_name, kListColumnMin);
  text_cell(ui, inv.inter_state ? "IGST" : "CGST+SGST", kListColumnMin);
  pill_cell(ui);
  const std::string_view status = to_text(inv.status);
  pill(ui, status, doc_status_colors(status));
  text_cell(ui, rupee_text(inv.grand_total), kListColumnMin);
  pill_cell(ui);
  status_pill(ui, finalized ? to_text(payment_state(inv)) : "—");
  text_cell(ui, finalized ? rupee_text(amount_due(inv)) : "—", kListColumnMin);
  next_cell(kListColumnMin);
  invoice_row_menu(ui, inv, i, req);
}

void duplicate_listed_invoice(InvoicesScreen& s, Db& db, Id id) {
  auto copy = duplicate_invoice(db, id);
  if (!copy) {
    s.error = copy.error();
    return;
  }
  open_invoice(s, db, *copy);
  s.set_flash("Duplicated as draft.");
}

void delete_listed_invoice(InvoicesScreen& s, Db& db, Id id) {
  if (auto done = delete_invoice(db, id); !done) {
    s.error = done.error();
    return;
  }
  s.set_flash("Invoice deleted.");
  reload_invoices(s, db);
}

Navigation invoice_list_view(InvoicesScreen& s, Ui& ui, Db& db) {
  static const ListPage page{
      .title = "Invoices",
      .new_button = "+ New Invoice",
      .search_area = "invoice_search",
      .search_id = "inv_search",
      .search_hint = "Invoice #, customer, GSTIN…",
      .total_label = "Total invoices: ",
      .list_area = "invoice_list",
      .grid_id = "invoices_grid",
      .heads = {"S.No.", "Invoice #", "Date", "Customer", "Type", "Status", "Amount", "Payment", "Due", "Action"},
      .column_min = kListColumnMin,
      .row_height = kListRowHeight,
      .empty_text = "No invoices yet.",
  };
  // A new invoice opens in the editor from the next frame; the list still draws in this one.
  const ListPageCalls calls{
      .on_new = [&] { new_invoice(s, db); },
      .on_search = [&] { reload_invoices(s, db); },
  };
  // Rows are read from the paged list as they come into view; a walking search finds more
  // hits between frames.
  PagedView<InvoiceList, Db> view{s.list, db, s.error};
  const RowRequest req = list_page(ui, page, s.search, s, paged_source(view, invoice_list_row), calls);
  advance_paged(ui, view, ListPager::kWalkBudget);

  // Carried out after the whole grid.
  if (req.is(RowAction::Edit)) open_invoice(s, db, req.id);
  if (req.is(RowAction::Duplicate)) duplicate_listed_invoice(s, db, req.id);
  if (req.is(RowAction::Remove)) delete_listed_invoice(s, db, req.id);
  if (req.is_custom(kReceivePayment)) return {Navigation::To::ReceivePayment, req.id};
  return Navigation::stay();
}

void invoice_payment_note(const InvoicesScreen& s, Ui& ui) {
  begin_row(ui);
  text(ui, "Paid " + rupee_text(s.form.paid) + " · Due " + rupee_text(amount_due(s.form)));
  weak_text(ui, "(from Payments → allocate to this invoice)");
  end_row(ui);
}

void invoice_editor_view(InvoicesScreen& s, Ui& ui, Db& db) {
  invoice_editor_page_header(s, ui);
  show_status_lines(ui, s);
  if (s.form.status == DocStatus::Finalized) {
    invoice_payment_note(s, ui);
    space(ui, 4);
  }
  begin_vscroll(ui, "invoice_editor_scroll");
  invoice_editor(s, ui, db, s.form.status != DocStatus::Draft);
  end_vscroll(ui);
}

}  // namespace

InvoicesScreen InvoicesScreen::make(Db& db) {
  InvoicesScreen s;
  load_invoice_masters(s, db);
  // A failed master read must stay visible even when the list then loads.
  const std::string masters_error = s.error;
  reload_invoices(s, db);
  if (s.error.empty()) s.error = masters_error;
  return s;
}

void reload_invoices(InvoicesScreen& s, Db& db) {
  InvoiceList fresh = invoice_list(s.search);
  if (auto opened = fresh.open(db); !opened) {
    s.error = opened.error();
    return;
  }
  s.list = std::move(fresh);
  s.error.clear();
}

void load_invoice_masters(InvoicesScreen& s, Db& db) {
  if (auto b = get_business(db)) s.business = std::move(*b);
  else s.error = b.error();
  if (auto c = list_customers(db, "")) s.customers = std::move(*c);
  else s.error = c.error();
  if (auto p = list_products(db, "")) s.products = std::move(*p);
  else s.error = p.error();
  auto w = list_warehouses(db);
  s.warehouses = w ? std::move(*w) : std::vector<Warehouse>{};
  give_default_godown(s.form.warehouse_id, s.warehouses);
}

void reload_invoice_attachments(InvoicesScreen& s, Db& db) {
  if (s.form.id < 1) {
    s.attachments.clear();
    return;
  }
  s.attachments = read_attachments(db, kInvoiceKind.attachments, s.form.id);
}

void open_invoice(InvoicesScreen& s, Db& db, Id id) {
  load_invoice_masters(s, db);
  auto inv = get_invoice(db, id);
  if (!inv) {
    s.error = inv.error();
    return;
  }
  take_into_editor(s, std::move(*inv), s.picked_customer_id, &Invoice::customer_id);
  // A stored due date that the terms do not give was the user's own.
  s.due_date_typed = s.form.due_date != due_date_for_terms(s.business, s.form.payment_terms, s.form.invoice_date);
  reload_invoice_attachments(s, db);
  s.clear_status();
}

void new_invoice(InvoicesScreen& s, Db& db) {
  load_invoice_masters(s, db);
  s.form = Invoice::make();
  propose_number(s, &Invoice::invoice_no, next_invoice_no(db));
  give_default_godown(s.form.warehouse_id, s.warehouses);
  apply_default_payment_terms(s.business, s.form);
  s.due_date_typed = false;
  s.picked_customer_id = 0;
  s.attachments.clear();
  s.clear_status();
  s.editing = true;
}

Navigation show_invoices(InvoicesScreen& s, Ui& ui, Db& db) {
  if (!s.editing) return invoice_list_view(s, ui, db);
  invoice_editor_view(s, ui, db);
  return Navigation::stay();
}

}  // namespace qv
