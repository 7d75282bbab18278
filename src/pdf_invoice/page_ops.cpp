/*
 * Maps each PdfFont to the PostScript name of a built-in PDF face, the name that is passed to
 * libharu to look the font up.
 */
#include "pdf_invoice/page_ops.h"

namespace qv {

const char* pdf_font_name(PdfFont font) {
  switch (font) {
    case PdfFont::Helvetica: return "Helvetica";
    case PdfFont::HelveticaBold: return "Helvetica-Bold";
    case PdfFont::HelveticaOblique: return "Helvetica-Oblique";
    case PdfFont::HelveticaBoldOblique: return "Helvetica-BoldOblique";
    case PdfFont::TimesRoman: return "Times-Roman";
    case PdfFont::TimesBold: return "Times-Bold";
    case PdfFont::TimesItalic: return "Times-Italic";
    case PdfFont::TimesBoldItalic: return "Times-BoldItalic";
    case PdfFont::Courier: return "Courier";
    case PdfFont::CourierBold: return "Courier-Bold";
    case PdfFont::CourierOblique: return "Courier-Oblique";
    case PdfFont::CourierBoldOblique: return "Courier-BoldOblique";
  }
  // Reached only for a value outside the enumerators, such as an integer cast to PdfFont, which
  // falls back to the regular face.
  return "Helvetica";
}

}  // namespace qv
