#pragma once
// The row under a document editor's actions after a PDF was written: the file's path, "Copy
// path", "Open folder", and prepared messages for WhatsApp, SMS and e-mail. The program cannot
// attach the file itself, so every send also puts the PDF's path on the clipboard.
#include <string>
#include <string_view>

#include "ui/kit/opener_answers.h"
#include "ui/kit/ui.h"

namespace qv {

// URL encoding of the text's bytes: A-Z a-z 0-9 - . _ ~ stay, a space is %20, every other byte
// (each byte of a multi-byte character too) is %XX in upper-case hexadecimal.
[[nodiscard]] std::string percent_encode(std::string_view text);
// The digits of a phone number; ten digits starting with 6-9 get the country code 91 in front.
[[nodiscard]] std::string whatsapp_phone(std::string_view phone);
// The last component of the path when it is valid UTF-8 text, else "invoice.pdf".
[[nodiscard]] std::string share_document_name(std::string_view path);

// The links the buttons open (exposed for tests).
[[nodiscard]] std::string whatsapp_link(std::string_view path, std::string_view phone);
[[nodiscard]] std::string sms_link(std::string_view path, std::string_view phone);
// The address is trimmed and percent-encoded except "@", so "?", "&", "#" or a line break in a
// stored address cannot add or break fields of the link.
[[nodiscard]] std::string mailto_link(std::string_view path, std::string_view email);

// Draws the panel in one row while `path` is not empty; nothing otherwise. A click writes its
// outcome into `status` (the caller's success text); returns true on the frame a click wrote it,
// so the caller can start the text's 4-second display (set_flash). With `answers`, a link whose
// opener started is watched: should the opener fail later, its failure's text and clipboard
// step take the place of the success text.
bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, const std::string& email,
                          std::string& status, OpenerAnswers* answers = nullptr);
// The same without an e-mail address (the credit / debit note editor).
bool show_pdf_share_panel(Ui& ui, const std::string& path, const std::string& phone, std::string& status,
                          OpenerAnswers* answers = nullptr);
// The row's content.
bool pdf_share_panel(Ui& ui, const std::string& path, std::string& status, const std::string& phone,
                     const std::string& email, OpenerAnswers* answers = nullptr);

}  // namespace qv
