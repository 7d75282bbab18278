// The P.O./challan and transport grids of the invoice editor: fields stored as typed, the mode
// box, the distance kept within 0 to 50000, and the read-only labels of a Finalized invoice.
#include <gtest/gtest.h>

#include <string>

#include "db/invoices.h"
#include "ui/invoice_desk.h"
#include "ui/invoices/invoice_transport.h"

namespace qv::test {
namespace {

class InvoiceTransportTest : public InvoiceDesk {
 protected:
  // The labels drawn inside one of the two detail areas.
  [[nodiscard]] std::vector<std::string> labels_in(std::string_view area) const {
    std::vector<std::string> out;
    // The id path is matched on a substring, so every label drawn anywhere under the named area
    // counts. Labels keep the order in which the items come, which lets the expectations below
    // pair each caption with its value.
    for (const ProbeItem& i : h.items())
      if (i.kind == "label" && i.id_path.find(area) != std::string::npos) out.push_back(i.label);
    return out;
  }
};

TEST_F(InvoiceTransportTest, FieldsAreStoredAsTypedWithoutChecks) {
  start_new_invoice();
  fill_goods_line(1);
  // Each text is unusual: surrounding spaces, a 31 February, a word in place of a date, and a
  // five-letter transporter id. The test expects every one to be stored unchanged, spaces
  // included.
  const std::pair<const char*, const char*> typed[] = {
      {"inv_po_no", " PO/77 "},           {"inv_po_date", "31-02-2025"},   {"inv_challan_no", "DC-9"},
      {"inv_challan_date", "tomorrow"},   {"inv_transporter", "Blue Dart"}, {"inv_transporter_id", "SHORT"},
      {"inv_vehicle_no", "MH12AB1234"},   {"inv_eway_no", "EWB 1"},         {"inv_eway_date", "2025/04/02"},
  };
  for (const auto& [id, text] : typed) ASSERT_TRUE(h.type(id, text)) << id;
  // The mode is picked from the box rather than typed, and the form holds the picked text.
  ASSERT_TRUE(h.choose("inv_tmode", "Rail"));
  EXPECT_EQ(value_of("inv_tmode"), "Rail");
  // The distance is typed as text and stored as the number 120.
  ASSERT_TRUE(h.type("inv_distance", "120"));
  ASSERT_TRUE(h.click("Save Draft"));
  auto stored = get_invoice(h.db(), s().form.id);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(stored->po_no, " PO/77 ");
  EXPECT_EQ(stored->po_date, "31-02-2025");
  EXPECT_EQ(stored->challan_no, "DC-9");
  EXPECT_EQ(stored->challan_date, "tomorrow");
  EXPECT_EQ(stored->transporter_name, "Blue Dart");
  EXPECT_EQ(stored->transporter_id, "SHORT");
  EXPECT_EQ(stored->transport_mode, "Rail");
  EXPECT_EQ(stored->vehicle_no, "MH12AB1234");
  EXPECT_DOUBLE_EQ(stored->distance_km, 120);
  EXPECT_EQ(stored->eway_bill_no, "EWB 1");
  EXPECT_EQ(stored->eway_bill_date, "2025/04/02");
}

TEST_F(InvoiceTransportTest, TheModeBoxAndTheDistanceStayInTheirRange) {
  start_new_invoice();
  EXPECT_EQ(value_of("inv_tmode"), "—");
  ASSERT_TRUE(h.choose("inv_tmode", "In-Transit"));
  EXPECT_EQ(s().form.transport_mode, "In-Transit");
  // Choosing the dash entry stores an empty mode, not the dash itself, and an empty mode shows as
  // the dash again.
  ASSERT_TRUE(h.choose("inv_tmode", "—"));
  EXPECT_EQ(s().form.transport_mode, "");
  EXPECT_EQ(value_of("inv_tmode"), "—");
  s().form.transport_mode = "Bullock cart";  // stored by an older version: shown as it is
  // The frame is drawn again so the box reads the changed form; a mode that is not among its
  // choices is still shown.
  h.settle();
  EXPECT_EQ(value_of("inv_tmode"), "Bullock cart");

  // Each typed distance is paired with the value kept: 60000 is cut to 50000, -5 is raised to 0,
  // and 42.6 keeps its decimals.
  const std::pair<const char*, double> distances[] = {{"60000", 50000}, {"-5", 0}, {"42.6", 42.6}};
  for (const auto& [typed, kept] : distances) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(h.type("inv_distance", typed));
    EXPECT_DOUBLE_EQ(s().form.distance_km, kept);
  }
  // The last value, 42.6, is shown rounded to 43, while the form keeps 42.6.
  EXPECT_EQ(value_of("inv_distance"), "43") << "no decimals shown";
}

TEST_F(InvoiceTransportTest, AFinalizedInvoiceShowsLabelsAndDashesForEmptyFields) {
  start_new_invoice();
  fill_goods_line(1);
  ASSERT_TRUE(h.type("inv_transporter", "Blue Dart"));
  ASSERT_TRUE(h.type("inv_challan_no", "DC-9"));
  ASSERT_TRUE(h.click("Finalize Invoice"));
  // Once the invoice is Finalized, no editable widget id from either grid is drawn.
  for (const char* id : {"inv_po_no", "inv_transporter", "inv_tmode", "inv_distance", "inv_eway_date"})
    EXPECT_EQ(h.find_id(id), nullptr) << id;
  using V = std::vector<std::string>;
  // Each caption is followed by its value, and empty fields read as a dash.
  EXPECT_EQ(labels_in("invoice_po_challan_details"),
            (V{"P.O. No", "—", "P.O. Date", "—", "Challan no", "DC-9", "Challan date", "—"}));
  // The untouched distance shows as 0 rather than a dash, unlike the empty text fields.
  EXPECT_EQ(labels_in("invoice_transport_details"),
            (V{"Transporter", "Blue Dart", "Transporter GSTIN", "—", "Mode", "—", "Vehicle no.", "—",
               "Distance (km)", "0", "E-way bill no.", "—", "E-way bill date", "—"}));
}

}  // namespace
}  // namespace qv::test
