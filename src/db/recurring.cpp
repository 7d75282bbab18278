/*
 * Stores recurring invoice templates through the shared header-and-lines helpers and runs the due
 * ones. A run reads the business once, lists every template without lines, keeps the due ones and
 * sets aside those with no stored customer. For each remaining template, run_one opens a
 * transaction, reads the template again with its lines, saves an invoice dated on its next run,
 * and moves the next run past today. A failure stops the run and is reported together with the
 * invoices already made.
 */
#include "db/recurring.h"

#include <string>

#include "db/business_store.h"
#include "db/document_lines.h"
#include "db/document_references.h"
#include "db/header_and_lines.h"
#include "db/invoices.h"
#include "models/conversions.h"
#include "models/money.h"
#include "models/recurrence.h"
#include "platform/dates.h"

namespace qv {
namespace {

// The sixteen columns are in the order read_recurring_row reads them, and a NULL discount reads as
// 0.
constexpr const char* kSelect =
    "SELECT id, title, customer_id, customer_name, customer_gstin, customer_address, customer_state_code, "
    "customer_state_name, place_of_supply, inter_state, frequency, next_run, active, notes, "
    "COALESCE(discount_percent,0), due_days FROM recurring_invoices ";

Result<void> bind_header(Stmt& st, const RecurringInvoice& t) {
  return st.bind_all(t.title, t.customer_id, t.customer_name, t.customer_gstin, t.customer_address,
                     t.customer_state_code, t.customer_state_name, t.place_of_supply, t.inter_state,
                     to_text(t.frequency), ymd(t.next_run), t.active, t.notes, t.discount_percent, t.due_days);
}

struct TemplateKind {
  static constexpr LineTable lines = LineTable::Recurring;
  static constexpr const char* gone = "Recurring template no longer exists.";
  static constexpr const char* delete_sql = "DELETE FROM recurring_invoices WHERE id = ?1";

  static void prepare(RecurringInvoice& t) {
    for (auto& l : t.items) l.recalculate(t.inter_state);
    t.discount_percent = clamp_percent(t.discount_percent);
  }

  // There is no number check here, unlike the numbered documents, because a template carries no
  // number.
  static Result<int> update(Db& db, const RecurringInvoice& t) {
    QV_TRY(st, db.prepare("UPDATE recurring_invoices SET title=?1, customer_id=?2, customer_name=?3, "
                          "customer_gstin=?4, customer_address=?5, customer_state_code=?6, customer_state_name=?7, "
                          "place_of_supply=?8, inter_state=?9, frequency=?10, next_run=?11, active=?12, notes=?13, "
                          "discount_percent=?14, due_days=?15 WHERE id=?16"));
    QV_CHECK(bind_header(st, t));
    // The fifteen header values take ?1 to ?15, and the id takes ?16.
    QV_CHECK(st.bind(16, t.id));
    return st.run();
  }

  // Templates are not numbered.
  static Result<void> insert(Db& db, RecurringInvoice& t, NumberEntry, DocumentNumber&) {
    QV_TRY(st, db.prepare("INSERT INTO recurring_invoices (title, customer_id, customer_name, customer_gstin, "
                          "customer_address, customer_state_code, customer_state_name, place_of_supply, "
                          "inter_state, frequency, next_run, active, notes, discount_percent, due_days) "
                          "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)"));
    QV_CHECK(bind_header(st, t));
    QV_CHECK(st.run());
    t.id = db.last_insert_rowid();
    return {};
  }
};

// The first run of the sequence from `from` that falls after `today`. A step that does not
// move forward (only possible at the calendar's end) ends the walk a day later instead of
// looping for ever.
Date next_run_after(RecurrenceFrequency frequency, Date from, Date today) {
  Date d = from;
  // A from date already after today is returned unchanged. Otherwise the walk steps until a date
  // lands after today, so missed periods are skipped rather than caught up: if the steps are d1,
  // d2, d3 and only d3 is after today, d3 is returned.
  while (d <= today) {
    const Date next = next_recurrence_date(frequency, d);
    d = next > d ? next : add_days(d, 1);
  }
  return d;
}

// One due template: its invoice and the advance of its next run, together or not at all.
// Empty when the template, read again, is no longer due.
Result<std::optional<Id>> run_one(Db& db, Id template_id, std::string_view business_state_code, Date today) {
  QV_TRY(txn, Txn::begin(db));
  // The template is read again inside the transaction because the listed copy has no lines and may
  // be stale. The due check repeats on this copy, and the early return leaves the transaction
  // uncommitted.
  QV_TRY(tpl, get_recurring(db, template_id));
  if (!is_recurring_due(tpl, today)) return std::optional<Id>();
  // The invoice is dated on the scheduled next run, not on today.
  Invoice invoice = invoice_from_template(tpl, business_state_code, tpl.next_run);
  // A template line may name a product deleted since; the invoice keeps its text only.
  QV_CHECK(drop_missing_products(db, invoice.items));
  QV_TRY(invoice_id, save_invoice(db, invoice));
  // The advance starts from the old next run, not from today, so the new date stays on the
  // template's own sequence.
  tpl.next_run = next_run_after(tpl.frequency, tpl.next_run, today);
  // save_recurring checks the customer again, this time inside the same transaction as the
  // invoice.
  QV_CHECK(save_recurring(db, tpl));
  QV_CHECK(txn.commit());
  return std::optional<Id>(invoice_id);
}

// Whether the template's customer id names a stored customer (no id names none).
Result<bool> customer_named(Db& db, const OptionalId& id) {
  if (!id) return false;
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM customers WHERE id = ?1", *id));
  return n != 0;
}

}  // namespace

Result<RecurringInvoice> read_recurring_row(const Stmt& st) {
  RowReader r(st);
  RecurringInvoice t;
  t.id = r.i64();
  t.title = r.text();
  t.customer_id = r.opt_i64();
  t.customer_name = r.text();
  t.customer_gstin = r.text();
  t.customer_address = r.text();
  t.customer_state_code = r.text();
  t.customer_state_name = r.text();
  t.place_of_supply = r.text();
  t.inter_state = r.flag();
  t.frequency = parse_recurring_frequency(r.text());
  const std::string next_run = r.text();
  t.active = r.flag();
  t.notes = r.text();
  t.discount_percent = r.real();
  t.due_days = r.i64();
  if (r.error()) return fail(*r.error());
  t.next_run = parse_ymd_or(next_run, today());
  return t;
}

Result<RecurringInvoice> query_recurring_row(Stmt& st) {
  QV_TRY(row, st.step());
  if (!row) return fail(kNoRows);
  return read_recurring_row(st);
}

Result<RecurringInvoice> get_recurring(Db& db, Id id) {
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE id = ?1", id));
  QV_TRY(tpl, query_recurring_row(st));
  QV_TRY(items, read_lines(db, LineTable::Recurring, id));
  tpl.items = std::move(items);
  return tpl;
}

Result<std::vector<RecurringInvoice>> list_recurring(Db& db, std::string_view search) {
  const std::string pattern = "%" + std::string(search) + "%";
  // Ordering by next run and then id gives the run its oldest-first order. An empty search makes
  // the pattern %% and lists every template.
  QV_TRY(st, db.prepare(std::string(kSelect) + "WHERE title LIKE ?1 OR customer_name LIKE ?1 ORDER BY next_run, id",
                        pattern));
  return detail::read_all<RecurringInvoice>(st, read_recurring_row);
}

Result<Id> save_recurring(Db& db, RecurringInvoice& tpl) {
  QV_CHECK(check_party_exists(db, PartyKind::Customer, tpl.customer_id, tpl.customer_name));
  // No number entry is passed; TemplateKind::insert ignores it in any case.
  QV_TRY(saved, detail::save_header_and_lines<TemplateKind>(db, tpl));
  return saved.id;
}

Result<void> delete_recurring(Db& db, Id id) { return detail::delete_header_and_lines<TemplateKind>(db, id); }

RecurringRun run_due_recurring(Db& db) {
  // Today is fixed once, so every template in one run is judged and advanced against the same
  // date.
  const Date now = today();
  RecurringRun run;
  // The business is read once, and its state code goes to every invoice made in this run.
  auto business = get_business(db);
  if (!business) {
    run.error = business.error();
    return run;
  }
  auto templates = list_recurring(db, "");
  if (!templates) {
    run.error = templates.error();
    return run;
  }
  for (const auto& listed : *templates) {
    // This check on the listed copy only filters the list; run_one repeats it on a fresh read
    // before making anything.
    if (!is_recurring_due(listed, now)) continue;
    // A template whose customer was deleted waits, not advanced, until another is chosen; the
    // others still run.
    auto named = customer_named(db, listed.customer_id);
    if (!named) {
      run.error = named.error();
      return run;
    }
    if (!*named) {
      run.waited.push_back(listed.title);
      continue;
    }
    auto made = run_one(db, listed.id, business->state_code, now);
    if (!made) {
      run.error = made.error();
      return run;
    }
    // An empty result means the template was no longer due when read again, so nothing is listed
    // for it.
    if (*made) run.invoice_ids.push_back(**made);
  }
  return run;
}

}  // namespace qv
