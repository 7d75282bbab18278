/*
 * Turns a PdfDocument into PDF bytes through libharu. write_pdf creates the document with
 * on_hpdf_error recording into a WriterError, adds one A4 page per operation list, and lets a
 * Replayer visit each record. The Replayers of all pages share one image map, so a picture is
 * loaded once. Because libharu reports many failures only through the callback, write_pdf checks
 * the recorded error after setup, after each record and after saving, then copies the finished
 * stream out of memory.
 */
#include "pdf_invoice/pdf_writer.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <variant>

#include "pdf_invoice/pdf_encoding.h"

namespace qv {
namespace {

// libharu reports failures through a callback; the first one is kept and ends the build.
struct WriterError {
  HPDF_STATUS code = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void on_hpdf_error(HPDF_STATUS code, HPDF_STATUS detail, void* user) {
  auto* error = static_cast<WriterError*>(user);
  // Only the first failure is kept, so the message names the earliest error even when more follow.
  if (error->code == HPDF_OK) {
    error->code = code;
    error->detail = detail;
  }
}

struct DocDeleter {
  // Lets a unique_ptr free the document, together with the pages and image handles libharu made
  // for it, on every return path of write_pdf.
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using DocHandle = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocDeleter>;

float unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string error_text(const WriterError& error) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Could not build the PDF (libharu error 0x%04X, detail %u).",
                static_cast<unsigned>(error.code), static_cast<unsigned>(error.detail));
  return buf;
}

class Replayer {
 public:
  Replayer(HPDF_Doc doc, HPDF_Page page,
           std::unordered_map<const PdfImage*, HPDF_Image>& images)
      : doc_(doc), page_(page), images_(images) {}

  Result<void> operator()(const TextOp& op) {
    HPDF_Font font = HPDF_GetFont(doc_, pdf_font_name(op.font), "WinAnsiEncoding");
    if (font == nullptr) return fail("Could not load the PDF font.");
    const std::string bytes = to_win_ansi(op.text);
    HPDF_Page_BeginText(page_);
    HPDF_Page_MoveTextPos(page_, op.x, op.y);
    HPDF_Page_SetFontAndSize(page_, font, op.size);
    // The leading equals the type size, as the TextOp record specifies.
    HPDF_Page_SetTextLeading(page_, op.size);
    HPDF_Page_SetRGBFill(page_, unit(op.fill.r), unit(op.fill.g), unit(op.fill.b));
    HPDF_Page_ShowText(page_, bytes.c_str());
    HPDF_Page_EndText(page_);
    return {};
  }

  Result<void> operator()(const RuleOp& op) {
    HPDF_Page_SetRGBStroke(page_, unit(op.stroke.r), unit(op.stroke.g), unit(op.stroke.b));
    HPDF_Page_SetLineWidth(page_, std::max(op.width, 0.0f));
    HPDF_Page_MoveTo(page_, op.x1, op.y1);
    HPDF_Page_LineTo(page_, op.x2, op.y2);
    HPDF_Page_Stroke(page_);
    return {};
  }

  Result<void> operator()(const BoxOp& op) {
    HPDF_Page_SetRGBFill(page_, unit(op.fill.r), unit(op.fill.g), unit(op.fill.b));
    HPDF_Page_MoveTo(page_, op.left, op.bottom);
    HPDF_Page_LineTo(page_, op.right, op.bottom);
    HPDF_Page_LineTo(page_, op.right, op.top);
    HPDF_Page_LineTo(page_, op.left, op.top);
    HPDF_Page_ClosePath(page_);
    HPDF_Page_Fill(page_);
    return {};
  }

  Result<void> operator()(const ImageOp& op) {
    // A record without a picture draws nothing and is not an error.
    if (!op.image) return {};
    QV_TRY(image, load(*op.image));
    HPDF_Page_DrawImage(page_, image, op.x, op.y, op.width, op.height);
    return {};
  }

 private:
  // Each picture goes into the file once, however many pages draw it.
  Result<HPDF_Image> load(const PdfImage& picture) {
    // Cached by the PdfImage's address: records sharing one shared_ptr target reuse the same image
    // object, while two equal copies are loaded twice.
    if (auto it = images_.find(&picture); it != images_.end()) return it->second;
    const std::size_t pixels = std::size_t{picture.width} * picture.height;
    // A 100 × 50 picture has 5000 pixels, so it needs exactly 15000 RGB bytes and either no alpha
    // or 5000 alpha bytes; this is checked before libharu reads width × height pixels from the
    // buffers.
    if (pixels == 0 || picture.rgb.size() != pixels * 3 ||
        (!picture.alpha.empty() && picture.alpha.size() != pixels)) {
      return fail("Could not build the PDF: an image's pixels do not match its size.");
    }
    HPDF_Image image = HPDF_LoadRawImageFromMem(doc_, picture.rgb.data(), picture.width,
                                                picture.height, HPDF_CS_DEVICE_RGB, 8);
    if (image == nullptr) return fail("Could not build the PDF: the image was refused.");
    if (!picture.alpha.empty()) {
      // The alpha plane is loaded as a separate greyscale image and attached as a soft mask, which
      // is why the document is set to version 1.4.
      HPDF_Image mask = HPDF_LoadRawImageFromMem(doc_, picture.alpha.data(), picture.width,
                                                 picture.height, HPDF_CS_DEVICE_GRAY, 8);
      if (mask == nullptr || HPDF_Image_AddSMask(image, mask) != HPDF_OK) {
        return fail("Could not build the PDF: the image's transparency was refused.");
      }
    }
    images_.emplace(&picture, image);
    return image;
  }

  HPDF_Doc doc_;
  HPDF_Page page_;
  std::unordered_map<const PdfImage*, HPDF_Image>& images_;
};

}  // namespace

Result<std::string> write_pdf(const PdfDocument& document) {
  WriterError error;
  DocHandle doc(HPDF_New(on_hpdf_error, &error));
  if (!doc) return fail("Could not create the PDF document.");
  // libharu writes 1.2 unless told otherwise; soft masks need 1.4.
  doc->pdf_version = HPDF_VER_14;
  // Only image streams are compressed; page content streams stay uncompressed.
  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_IMAGE);
  const std::string title = to_pdf_doc_encoding(document.title);
  HPDF_SetInfoAttr(doc.get(), HPDF_INFO_TITLE, title.c_str());
  // HPDF_SetInfoAttr and the other setup calls report failures through the callback, so the
  // recorded error is checked here.
  if (error.code != HPDF_OK) return fail(error_text(error));

  std::unordered_map<const PdfImage*, HPDF_Image> images;
  for (const PageOps& ops : document.pages) {
    HPDF_Page page = HPDF_AddPage(doc.get());
    if (page == nullptr) return fail(error_text(error));
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    Replayer replay(doc.get(), page, images);
    for (const PageOp& op : ops) {
      QV_CHECK(std::visit(replay, op));
      // Page drawing calls report failures only through the callback, so each record is checked
      // before the next one builds on a failed state.
      if (error.code != HPDF_OK) return fail(error_text(error));
    }
  }

  if (HPDF_SaveToStream(doc.get()) != HPDF_OK || error.code != HPDF_OK) {
    return fail(error_text(error));
  }
  std::string bytes(HPDF_GetStreamSize(doc.get()), '\0');
  HPDF_UINT32 read = static_cast<HPDF_UINT32>(bytes.size());
  // The stream is rewound before it is read, in one call, into a buffer sized by
  // HPDF_GetStreamSize.
  HPDF_ResetStream(doc.get());
  HPDF_STATUS status =
      HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &read);
  // HPDF_STREAM_EOF is accepted, since reading up to the end may report it; what must hold is that
  // every byte arrived.
  if ((status != HPDF_OK && status != HPDF_STREAM_EOF) || read != bytes.size()) {
    return fail("Could not read the PDF back from memory.");
  }
  return bytes;
}

}  // namespace qv
