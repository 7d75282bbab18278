#pragma once
// Byte encodings of the PDF file: page text in WinAnsiEncoding (Windows-1252) for the
// built-in fonts, and the document information strings in PDFDocEncoding. A character the
// encoding cannot hold, and a byte that is not valid UTF-8, becomes "?".
#include <string>
#include <string_view>

namespace qv {

[[nodiscard]] std::string to_win_ansi(std::string_view utf8);
[[nodiscard]] std::string to_pdf_doc_encoding(std::string_view utf8);

}  // namespace qv
