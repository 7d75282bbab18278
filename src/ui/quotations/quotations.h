#pragma once
// The Quotations screen: estimates given to customers before a sale, moving Draft → Sent →
// Accepted and, by "Convert to Invoice", into a draft tax invoice that the Sales invoices
// screen opens. It is the sales-draft screen (ui/sales_drafts) over the quotation store.
#include <optional>

#include "db/sqlite.h"
#include "models/documents.h"
#include "models/enums.h"
#include "ui/kit/shared_widgets.h"
#include "ui/kit/ui.h"
#include "ui/sales_drafts/sales_draft_screen.h"

namespace qv {

struct QuotationsScreen : SalesDraftScreen<Quotation> {
  // The list view over a new quotation, nothing read yet.
  QuotationsScreen() = default;
  // The same, then everything read, as reload_sales_drafts does.
  explicit QuotationsScreen(Db& db);
};

[[nodiscard]] const SalesDraftKind<Quotation>& quotation_kind();

Navigation show_quotations(QuotationsScreen& s, Ui& ui, Db& db);
void reload_quotations(QuotationsScreen& s, Db& db);
// Validates and stores the form ("Quotation {no} saved."); true when stored.
bool save_quotation_form(QuotationsScreen& s, Db& db);

// The colours of a status: the light set outlined, the dark set without an outline.
[[nodiscard]] PillColors quotation_status_colors(QuotationStatus status);
void quotation_status_chip(Ui& ui, QuotationStatus status);

}  // namespace qv
