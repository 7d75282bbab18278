#pragma once
// Forms laid out as two columns, captions left and editors right, and the rows they are made of:
// text, two-line and number rows, combo rows whose drop-down is one of the kit's pickers, and
// the field-or-label helpers with which one form serves for editing and for reading.
#include <imgui.h>

#include <functional>
#include <string>
#include <string_view>

#include "ui/kit/grid.h"
#include "ui/kit/ui.h"
#include "ui/kit/widgets.h"

namespace qv {

// A two-column form grid, cells `spacing` apart. True when it is drawn: then add rows and call
// end_form. Put it in a horizontal scroll area: it is as wide as its widest row.
[[nodiscard]] bool begin_form(const char* id, ImVec2 spacing = {16, 8});
void end_form();

// A form row: the caption in the first column, the cursor in the second for the editor.
void form_row(Ui& ui, std::string_view caption);

// A one-line text field `id` in its own row; true when the text changed.
bool text_row(Ui& ui, std::string_view caption, std::string_view id, std::string& value,
              const FieldOptions& options = {});
// A two-line text field `id`, `width` wide, in its own row; true when the text changed.
bool two_line_row(Ui& ui, std::string_view caption, std::string_view id, std::string& value, float width);

// A combo box `id` showing `shown` in its own row; while it is open `pick` draws the drop-down
// (party_picker, godown_picker, gst_rate_picker and the like).
void picker_row(Ui& ui, std::string_view caption, std::string_view id, std::string_view shown,
                const std::function<void(Ui&)>& pick, float width = kDefaultComboWidth, bool enabled = true);

// The editor, or the value as a label when `read_only` (forms of documents that can no longer
// change). True when the value changed.
bool field_or_label(Ui& ui, std::string_view id, std::string& value, const FieldOptions& options, bool read_only);
bool number_or_label(Ui& ui, std::string_view id, double& value, const NumberSpec& look, bool read_only);

}  // namespace qv
