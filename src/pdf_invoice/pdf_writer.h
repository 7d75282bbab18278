#pragma once
// Replays a document's operation lists into libharu and returns the bytes of the PDF
// (version 1.4, A4 pages in order, the document's title in its information dictionary,
// libharu's default save options). Text is shown in the built-in faces with
// WinAnsiEncoding; see pdf_encoding.h for what happens to other characters.
#include <string>

#include "pdf_invoice/page_ops.h"
#include "platform/result.h"

namespace qv {

[[nodiscard]] Result<std::string> write_pdf(const PdfDocument& document);

}  // namespace qv
