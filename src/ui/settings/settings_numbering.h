#pragma once
// The document numbering and payment-terms sections of the settings page. They only edit the
// form; "Save Settings" stores it.
#include <filesystem>
#include <string>
#include <vector>

#include <imgui.h>

#include "db/numbering.h"
#include "db/sqlite.h"
#include "models/business.h"
#include "models/payment_terms.h"
#include "ui/kit/ui.h"
#include "ui/settings/settings_screen.h"

namespace qv {

// ---- Document numbering ------------------------------------------------------------------

// The rows of the grid "inv_num_form": prefixes and counters of the seven kinds, the previews
// of the sales and purchase numbers, and the opening balances with their date. A counter the
// user edits is marked in `edited`.
void numbering_form(Ui& ui, BusinessProfile& f, CounterEdits& edited);

// ---- Payment terms -----------------------------------------------------------------------

// The terms text field and, under it, payment_terms_editor.
void payment_terms_section(Ui& ui, BusinessProfile& f);
// "Default for new invoices", the "def_terms" combo over the terms parsed from the text as it
// stands, and "Reset to built-in list".
void payment_terms_editor(Ui& ui, BusinessProfile& f);
// One entry per term, in text order; a click makes that name the default.
void default_terms_picker(Ui& ui, const std::vector<PaymentTerm>& terms, std::string& default_terms);
// The seven built-in terms as the text, and "Net 30" as the default.
void reset_payment_terms(BusinessProfile& f);

}  // namespace qv
