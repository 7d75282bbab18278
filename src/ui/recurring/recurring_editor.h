#pragma once
// The body of the recurring template editor: the details grid, the line grid, the estimate of
// the invoice the template will make, the notes and the save and back buttons. It edits the
// screen's form in place; only "Save" writes to the database.
#include <vector>

#include "db/sqlite.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/party.h"
#include "ui/kit/ui.h"
#include "ui/recurring/recurring_screen.h"

namespace qv {

// Draws the editor body for one frame and applies the changes made in it.
void recurring_editor(RecurringScreen& s, Ui& ui, Db& db);

// The body of "rec_hdr": title and active flag, customer (the shared party box over the
// customers, "— Select —" while none is picked) and frequency, next run and due days, discount.
void recurring_header_grid(Ui& ui, RecurringInvoice& tpl, const std::vector<Party>& customers,
                           const BusinessProfile& business, Id& picked_customer_id);
// "Weekly", "Monthly", "Quarterly", the current one selected; a click sets the frequency.
void recurrence_picker(Ui& ui, RecurrenceFrequency& frequency);

}  // namespace qv
