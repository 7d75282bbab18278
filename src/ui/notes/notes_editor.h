#pragma once
// The body of the credit / debit note editor: the details grid (number, date, godown, party,
// reference), the line grid, the grand total, the action row, the share panel of the last PDF
// and the stock hint. It edits the screen's form in place; only the action row writes.
#include <vector>

#include "db/sqlite.h"
#include "db/warehouses.h"
#include "models/business.h"
#include "models/documents.h"
#include "models/party.h"
#include "ui/kit/ui.h"
#include "ui/notes/notes_screen.h"

namespace qv {

// Draws the editor body for one frame and applies the changes made in it; `read_only` (the
// note is not a Draft) shows labels instead of editors and leaves the status button only.
void note_editor(NotesScreen& s, Ui& ui, Db& db, bool read_only);

}  // namespace qv
