#pragma once
// The Delivery challans screen: the notes that go with goods sent to a customer, moving Draft
// → Dispatched → Delivered and, by "Convert to Invoice", into a draft tax invoice that the
// Sales invoices screen opens. It is the sales-draft screen (ui/sales_drafts) over the challan
// store, with the vehicle and transporter of the delivery in its list and header.
#include "db/sqlite.h"
#include "models/documents.h"
#include "models/enums.h"
#include "ui/kit/shared_widgets.h"
#include "ui/kit/ui.h"
#include "ui/sales_drafts/sales_draft_screen.h"

namespace qv {

struct ChallansScreen : SalesDraftScreen<DeliveryChallan> {
  // The list view over a new challan, nothing read yet.
  ChallansScreen() = default;
  // The same, then everything read, as reload_sales_drafts does.
  explicit ChallansScreen(Db& db);
};

[[nodiscard]] const SalesDraftKind<DeliveryChallan>& challan_kind();

Navigation show_challans(ChallansScreen& s, Ui& ui, Db& db);
void reload_challans(ChallansScreen& s, Db& db);
// Validates and stores the form ("Challan {no} saved."); true when stored.
bool save_challan_form(ChallansScreen& s, Db& db);

// The colours of a status: outlined in both themes, in the dark one by its text colour
// darkened to 0.72 (all four channels).
[[nodiscard]] PillColors challan_status_colors(ChallanStatus status);
void challan_status_chip(Ui& ui, ChallanStatus status);

}  // namespace qv
