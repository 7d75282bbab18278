#pragma once
// The body of the purchase bill editor. It edits the screen's form in place (every change is
// in memory at once; only the action bar writes the bill, attachments are stored at once):
// the header with the number, date, godown and supplier, the barcode row, the line grid with
// the supplier's purchase cost on a pick, the totals, the action bar, the share panel of the
// last PDF and the bill's attachments.
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/party.h"
#include "ui/kit/ui.h"
#include "ui/purchases/purchases_screen.h"

namespace qv {

// Draws the editor body for one frame and applies the changes made in it; `read_only` (the
// bill is not a Draft) shows labels in place of editors, while the action bar, the share
// panel and the attachments stay usable.
void purchase_editor(Ui& ui, PurchasesScreen& s, Db& db, bool read_only);

}  // namespace qv
