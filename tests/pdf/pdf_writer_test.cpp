/*
 * Tests write_pdf end to end. Page records built with the primitives become PDF bytes, are saved,
 * and are checked with qpdf, pdfinfo, pdftotext and pdfimages, so outside readers judge structure,
 * metadata, text encoding and image sharing. A second test covers an empty document and an image
 * whose pixel buffer does not fit its size.
 */
#include "pdf_invoice/pdf_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "pdf_checks.h"
#include "pdf_invoice/primitives.h"

namespace qv {
namespace {

using test::TempEnv;

// A 4 by 4 picture whose pixels alternate between pure blue and pure red, with alpha rising in
// steps of 16 from 0 to 240. Its 48 colour bytes and 16 alpha bytes match the size exactly.
std::shared_ptr<const PdfImage> checker_with_alpha() {
  auto image = std::make_shared<PdfImage>();
  image->width = 4;
  image->height = 4;
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t v = (i % 2) ? 255 : 0;
    image->rgb.insert(image->rgb.end(), {v, 0, static_cast<std::uint8_t>(255 - v)});
    image->alpha.push_back(static_cast<std::uint8_t>(i * 16));
  }
  return image;
}

TEST(PdfWriter, ReplaysEveryRecordIntoAValidPdf14) {
  TempEnv env;
  PdfDocument doc;
  doc.title = "TAX INVOICE INV-0007";
  auto image = checker_with_alpha();
  PageOps first;
  fill_box(first, 10, 270, 200, 287, grey(0.9f));
  draw_rule(first, 10, 200, 268, 0.7f, grey(0.2f));
  draw_vertical_rule(first, 105, 268, 200, 0.4f, grey(0.45f));
  push_text(first, 12, 275, 14, true, grey(0.1f), "Encoded text");
  // Built directly, so x and y are already points, unlike the push_text calls, which take
  // millimetres.
  first.push_back(TextOp{34, 700, PdfFont::TimesRoman, 11, grey(0.08f),
                         "Caf\xC3\xA9 \xC2\xB7 \xE2\x82\xAC" "5 \xE0\xA4\x85 end"});
  push_text(first, 12, 250, 9, false, grey(0.1f), "");  // an empty text object
  draw_image(first, image, 150, 200, 20, 20);
  PageOps second;
  // Channels outside 0 to 1 must still give a file that qpdf accepts.
  push_text(second, 12, 285, 10, false, Rgb{2.0f, -1.0f, 0.5f}, "Second page");
  draw_image(second, image, 150, 200, 20, 20);  // the same picture again
  doc.pages = {first, second};

  auto bytes = write_pdf(doc);
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes->substr(0, 8), "%PDF-1.4");
  const auto path = test::save_pdf(env.root(), "writer.pdf", *bytes);

  std::string check;
  // Status 0 is required, not 3, so warnings fail the test as well.
  EXPECT_EQ(test::qpdf_check(path, &check), 0) << check;
  const std::string info = test::pdf_info(path);
  EXPECT_NE(info.find("Title:           TAX INVOICE INV-0007"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version:     1.4"), std::string::npos) << info;

  const std::string text = test::pdf_text(path);
  EXPECT_NE(text.find("Encoded text"), std::string::npos) << text;
  // é, · and € reach the page through WinAnsiEncoding; a Devanagari letter becomes "?".
  EXPECT_NE(text.find("Caf\xC3\xA9 \xC2\xB7 \xE2\x82\xAC" "5 ? end"), std::string::npos) << text;
  EXPECT_NE(text.find("Second page"), std::string::npos) << text;

  // One picture with its soft mask, written once for both pages.
  const std::string images = test::run_capture("pdfimages -list " + test::quoted(path));
  EXPECT_NE(images.find("smask"), std::string::npos) << images;
  std::istringstream rows(images);
  std::string line;
  std::vector<std::string> image_objects;
  while (std::getline(rows, line)) {
    std::istringstream cols(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    // Header and separator lines drop out because they lack the columns or their type is not
    // "image". The object number is the eleventh column.
    if (cols >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >>
            object &&
        type == "image") {
      image_objects.push_back(object);
    }
  }
  ASSERT_EQ(image_objects.size(), 2u) << images;  // drawn on both pages ...
  EXPECT_EQ(image_objects[0], image_objects[1]) << images;  // ... from one object
  EXPECT_EQ(test::run_capture("qpdf --show-npages " + test::quoted(path)), "2\n");
}

TEST(PdfWriter, EmptyDocumentAndBadImagesAreHandled) {
  PdfDocument empty;
  empty.title = "Nothing";
  // A document with no pages is still written successfully.
  auto bytes = write_pdf(empty);
  ASSERT_TRUE(bytes) << bytes.error();

  // Nine pixels need 27 colour bytes but only 3 are given, so the writer refuses with a message.
  auto broken = std::make_shared<PdfImage>(PdfImage{3, 3, {1, 2, 3}, {}});
  PdfDocument doc;
  doc.pages.emplace_back();
  draw_image(doc.pages[0], broken, 0, 0, 10, 10);
  auto refused = write_pdf(doc);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Could not build the PDF: an image's pixels do not match its size.");
}

}  // namespace
}  // namespace qv
