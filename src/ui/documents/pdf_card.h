#pragma once
// The "Print / Export" card of a document editor: the document as it stands on screen (saved or
// not) written as an A4 PDF and opened, or printed where the kind can be, then the share panel
// for the last exported file. Each kind names its texts in a PdfCardLook.
#include <string>

#include "platform/result.h"
#include "ui/kit/status.h"
#include "ui/kit/ui.h"

namespace qv {

struct PdfCardLook {
  const char* title = "Print / Export";
  const char* note = nullptr;           // the line under the title
  const char* export_caption = "  Export PDF  ";
  const char* export_tooltip = "Save PDF under Documents/Quorvanest and open it";
  const char* print_caption = nullptr;  // none: the kind is not printed from here
  const char* print_tooltip = nullptr;
  const char* not_ready = "Select a customer and add line items first";
  // The success line's start before the written file's path.
  const char* opened = "PDF exported and opened:\n";
  // Printed in place of a blank number ("DRAFT" on an invoice: its number is only ever given
  // by the first save); null: the number is printed as it is.
  const char* blank_number = nullptr;
};

enum class PdfAction { None, Export, Print };

// The card's content in a row `width` wide: title and note on the left, the buttons (enabled
// while `ready`, with the not-ready hint otherwise) on the right. What was clicked.
[[nodiscard]] PdfAction pdf_card_row(Ui& ui, const PdfCardLook& look, bool ready, float width);

// The outlined card around `content`, which gets the room inside it. The test probe records
// the card's outline as a "card" with the id "pdf_card".
template <class Content>
void pdf_card_box(Ui& ui, Content&& content);

// What the caller shows once a PDF was written and the viewer started on it: the file kept
// for the share panel and "{opened}{path}", until the viewer fails, which puts "PDF saved but
// could not open: {}" and where the file was saved on the error line in its place. A write
// failure, or a viewer that cannot start, goes to the error line at once.
void report_exported_pdf(Ui& ui, const Result<std::string>& path, StatusLines& status, std::string& last_pdf_path,
                         const char* opened);

// The share panel of the last exported PDF in one row `width` wide (in the card, its inside),
// its buttons whole within it; `email` null for a kind shared without e-mail. A click's outcome
// shows on the success line for the usual 4 seconds.
void pdf_share_row(Ui& ui, const std::string& last_pdf_path, const std::string& phone, const std::string* email,
                   StatusLines& status, float width);

// ---- implementation of the template ----
void begin_pdf_card_box(Ui& ui, float& inside_width);
void end_pdf_card_box(Ui& ui);
template <class Content>
void pdf_card_box(Ui& ui, Content&& content) {
  float inside = 0;
  begin_pdf_card_box(ui, inside);
  content(inside);
  end_pdf_card_box(ui);
}

}  // namespace qv
