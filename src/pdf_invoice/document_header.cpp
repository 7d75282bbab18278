// The page headers of the shared layout: the full header with the business and party blocks
// on page 1, the one-line heading on every later page.
#include <algorithm>
#include <string>
#include <vector>

#include "pdf_invoice/document_parts.h"
#include "pdf_invoice/pdf_text.h"
#include "pdf_invoice/primitives.h"
#include "platform/dates.h"
#include "platform/text.h"

namespace qv {
namespace {

// The first detail line of each party column sits 44.5 mm below the top, under the 9.5-point name
// lines drawn at T − 40. Each further line stands 3.6 mm lower.
constexpr float kDetailStart = 44.5f;  // below T, first detail line of both party columns
constexpr float kDetailStep = 3.6f;

// Address, then the non-empty parts of city, state and pincode joined by ", ".
std::string business_address_line(const BusinessProfile& profile) {
  // Holds at most two entries: the trimmed address and the joined town group. Empty pieces are
  // dropped so the join never starts or ends with a separator. For example, a blank address, city
  // "Pune", an empty state and pincode "411001" give "Pune, 411001".
  std::vector<std::string> parts;
  if (std::string address = trim(profile.address); !address.empty()) {
    parts.push_back(std::move(address));
  }
  std::vector<std::string> town;
  // The loop walks pointers to the three fields so that only the trimmed copies are stored.
  for (const std::string* part : {&profile.city, &profile.state_name, &profile.pincode}) {
    if (std::string t = trim(*part); !t.empty()) town.push_back(std::move(t));
  }
  if (!town.empty()) parts.push_back(join_parts(town, ", "));
  return join_parts(parts, " \xC2\xB7 ");
}

// Tests the raw fields for emptiness without trimming them. When all three are empty it returns an
// empty string, and the caller then skips the contact line.
std::string business_contact_line(const BusinessProfile& profile) {
  std::vector<std::string> parts;
  if (!profile.gstin.empty()) parts.push_back("GSTIN " + profile.gstin);
  if (!profile.phone.empty()) parts.push_back(profile.phone);
  if (!profile.email.empty()) parts.push_back(profile.email);
  return join_parts(parts, " \xC2\xB7 ");
}

// "City, State - pincode", the pincode alone when nothing stands before it.
std::string town_line(const BusinessProfile& profile) {
  // City "Pune", state "Maharashtra" and pincode "411001" give "Pune, Maharashtra - 411001". State
  // "Goa" alone gives "Goa". The comma needs both city and state, and the dash needs text before
  // the pincode.
  std::string line = profile.city;
  if (!profile.city.empty() && !profile.state_name.empty()) line += ", ";
  line += profile.state_name;
  if (!profile.pincode.empty()) {
    if (!line.empty()) line += " - ";
    line += profile.pincode;
  }
  return line;
}

// Builds the left column's detail lines: GSTIN, then the address and town each cut to 40
// characters. Blank fields are skipped, so a profile can yield zero to three lines.
std::vector<std::string> business_details(const BusinessProfile& profile) {
  std::vector<std::string> lines;
  if (!profile.gstin.empty()) lines.push_back("GSTIN  " + profile.gstin);
  if (!is_blank(profile.address)) lines.push_back(truncate_text(profile.address, 40));
  if (const std::string town = town_line(profile); !is_blank(town)) {
    lines.push_back(truncate_text(town, 40));
  }
  return lines;
}

// Always yields at least two lines: either the GSTIN or "Unregistered", then the place of supply.
// The address line between them is optional.
std::vector<std::string> party_details(const Invoice& document) {
  std::vector<std::string> lines;
  lines.push_back(document.customer_gstin.empty() ? std::string("Unregistered")
                                                  : "GSTIN  " + document.customer_gstin);
  if (!is_blank(document.customer_address)) {
    lines.push_back(truncate_text(document.customer_address, 40));
  }
  // An empty place_of_supply falls back to the state code and name joined by a space, for example
  // "27 Maharashtra".
  const std::string place =
      document.place_of_supply.empty()
          ? document.customer_state_code + " " + document.customer_state_name
          : document.place_of_supply;
  lines.push_back(truncate_text("Place of supply  " + place, 40));
  return lines;
}

// Draws the lines from T − 44.5 down, 3.6 apart; returns the column's next position.
float draw_details(PageOps& ops, float x, float top, const std::vector<std::string>& lines) {
  // The returned y is one step below the last drawn line. With three lines drawn at T − 44.5, T −
  // 48.1 and T − 51.7 it returns T − 55.3. With no lines it returns T − 44.5.
  float y = top - kDetailStart;
  for (const std::string& line : lines) {
    push_text(ops, x, y, 7.5f, false, kDocSecondary, line);
    y -= kDetailStep;
  }
  return y;
}

}  // namespace

float draw_first_page_header(PageOps& ops, const DocumentStyle& style,
                             const BusinessProfile& profile, const Invoice& document,
                             const DocumentLabels& labels,
                             const std::shared_ptr<const PdfImage>& logo) {
  const float m = style.margin;
  const float r = style.right();
  const float t = style.top();

  // x0 is where the business text starts. When a logo is present, x0 moves past the logo's width
  // plus a 4 mm gap.
  float x0 = m;
  if (logo) {
    // The logo's top edge stands on the top line t.
    const LogoSize size = logo_size(*logo);
    draw_image(ops, logo, m, t - size.height, size.width, size.height);
    x0 = m + size.width + 4;
  }

  // The name is cut to 34 characters beside a logo and to 42 without one, so that it stays clear
  // of the right-aligned title stack.
  push_text(ops, x0, t - 4.5f, 14, true, kDocMain, truncate_text(profile.name, logo ? 34 : 42));
  const std::string address = business_address_line(profile);
  // The contact line moves up into the address line's place when there is no address, so no blank
  // line is left between the name and the contact details.
  float contact_y = t - 9.5f;
  if (!address.empty()) {
    push_text(ops, x0, t - 9.5f, 8, false, kDocSecondary, truncate_text(address, 48));
    contact_y = t - 13.5f;
  }
  if (const std::string contact = business_contact_line(profile); !contact.empty()) {
    push_text(ops, x0, contact_y, 7.5f, false, kDocSecondary, truncate_text(contact, 48));
  }

  push_text_right(ops, r, t - 4.5f, 13, true, kDocMain, labels.title);
  // An empty subtitle falls back to the supply line for the document's inter_state flag.
  push_text_right(ops, r, t - 10, 8, false, kDocSecondary,
                  labels.subtitle.empty() ? supply_line(document.inter_state) : labels.subtitle);
  push_text_right(ops, r, t - 15.5f, 9, true, kDocMain, document.invoice_no);
  push_text_right(ops, r, t - 20, 8, false, kDocSecondary,
                  format_date(document.invoice_date, "%Y-%m-%d"));
  // The header rule lies 7 mm below the date, which is the lowest line of the right-hand stack.
  draw_rule(ops, m, r, t - 27, 0.7f, kDocStrong);

  const float c = style.party_x();
  push_text(ops, m, t - 35, 7, false, kDocCaption, "FROM");
  push_text(ops, c, t - 35, 7, false, kDocCaption, labels.party_label);
  push_text(ops, m, t - 40, 9.5f, true, kDocMain, truncate_text(profile.name, 36));
  push_text(ops, c, t - 40, 9.5f, true, kDocMain, truncate_text(document.customer_name, 36));
  // The two columns start at the same top but may end at different heights. The party rule goes 6
  // mm below whichever column ends lower. For example, one left line returns T − 48.1 and three
  // right lines return T − 55.3. The rule then lands at T − 61.3 and the heads' line at T − 72.8.
  const float left_next = draw_details(ops, m, t, business_details(profile));
  const float right_next = draw_details(ops, c, t, party_details(document));

  const float party_rule = std::min(left_next, right_next) - 6;
  draw_rule(ops, m, r, party_rule, 0.4f, kDocLight);
  // The returned value is head_y. draw_column_heads writes the heads 2 mm above it.
  return party_rule - 11.5f;
}

float draw_continuation_header(PageOps& ops, const DocumentStyle& style,
                               const Invoice& document, const DocumentLabels& labels) {
  const float t = style.top();
  // Later pages put their heading on the top line itself, with a rule 8 mm below it. The heads'
  // line then follows 20.5 mm under the top.
  push_text(ops, style.margin, t, 9, false, kDocSecondary,
            labels.title + " " + document.invoice_no + "  \xC2\xB7  continued");
  draw_rule(ops, style.margin, style.right(), t - 8, 0.4f, kDocLight);
  return t - 20.5f;
}

}  // namespace qv
