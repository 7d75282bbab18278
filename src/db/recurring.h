#pragma once
// Recurring invoice templates with their lines, and the run that turns every due template
// into a draft invoice. Templates carry no number and no stock; only their invoices do.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/documents.h"

namespace qv {

// Maps one row of the 16 template columns: an unparsable next run reads as today, an unknown
// frequency as Monthly. The template has no lines.
[[nodiscard]] Result<RecurringInvoice> read_recurring_row(const Stmt& st);
// Steps a prepared template SELECT once and maps its row; "Query returned no rows" when none.
[[nodiscard]] Result<RecurringInvoice> query_recurring_row(Stmt& st);

// The template with its lines; "Query returned no rows" when the id has none.
[[nodiscard]] Result<RecurringInvoice> get_recurring(Db& db, Id id);
// Templates whose title or customer name contains the search text (LIKE, unescaped), by next
// run and then id; no lines.
[[nodiscard]] Result<std::vector<RecurringInvoice>> list_recurring(Db& db, std::string_view search);

// Recalculates the lines under the template's inter-state flag, clamps its discount to 0..100
// and writes header and lines. Returns the id; on failure nothing is stored and the record is
// as it came in. "Recurring template no longer exists." when an update finds no row; "The
// customer Acme Traders no longer exists. Choose another customer." before anything is written.
[[nodiscard]] Result<Id> save_recurring(Db& db, RecurringInvoice& tpl);
// Removes the lines, then the template. An id with no row is no error.
[[nodiscard]] Result<void> delete_recurring(Db& db, Id id);

// What a run of the due templates made, what waited, and what stopped it. A run that fails
// part-way has still made the invoices listed, so the caller hears of both, never of the
// failure alone. A template that waits is no failure: the others ran.
struct RecurringRun {
  std::vector<Id> invoice_ids;       // the new invoices, in creation order
  std::vector<std::string> waited;   // titles of the due templates whose customer is gone, in run order
  std::optional<std::string> error;  // the failure that ended the run; none = every due template ran or waited
};

// Every active template whose next run is on or before today, oldest next run first, gives
// one draft invoice dated on that next run; the template's next run then moves past today.
// Each template's invoice and its advance are one transaction, so a failure never leaves an
// invoice whose template would generate it again; the invoices made before a failure stay
// and are listed beside the failure. A due template whose customer was deleted, or that never
// had a customer id, waits (it stays due, not advanced) and is listed in `waited` while the
// others run.
[[nodiscard]] RecurringRun run_due_recurring(Db& db);

}  // namespace qv
