// The invoice editor's share row through the whole application: it offers only the PDF
// exported from the invoice now in the editor. A status change keeps it; the invoice a
// quotation's conversion opens, and a new one started from the Dashboard, start without one.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/invoices.h"
#include "db/parties.h"
#include "db/quotations.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"

namespace qv::test {
namespace {

Id customer(Db& db, const std::string& name, const std::string& phone) {
  Party p;
  p.name = name;
  p.phone = phone;
  auto id = save_customer(db, p);
  EXPECT_TRUE(id) << id.error();
  return id.value_or(0);
}

// A document of one described line for the customer.
template <class Doc>
void store_for(Db& db, Id party, const std::string& name, Result<Id> (*save)(Db&, Doc&)) {
  Doc doc = Doc::make();
  doc.customer_id = party;
  doc.customer_name = name;
  doc.items[0].description = "Steel rod";
  doc.items[0].unit_price = 100;
  auto id = save(db, doc);
  ASSERT_TRUE(id) << id.error();
}

TEST(ShareRowInTheShell, ItOffersOnlyThePdfOfTheInvoiceInTheEditor) {
  set_fixed_now(LocalDateTime{*parse_ymd("2025-06-20"), 10, 0, 0});
  Harness h(whole_application());
  HeadlessApp whole;
  App* app = whole.app.get();
  const Id first = customer(app->db, "Asha Stores", "98200 00001");
  const Id second = customer(app->db, "Bina Traders", "98200 00002");
  store_for<Invoice>(app->db, first, "Asha Stores", save_invoice);
  store_for<Quotation>(app->db, second, "Bina Traders", save_quotation);
  h.show([&](Ui& ui) { app->update(ui); });
  h.frame(2);

  ASSERT_TRUE(h.click(nav_item_text(Screen::SalesInvoices)));
  ASSERT_TRUE(h.click("Edit invoice"));
  h.settle();
  ASSERT_TRUE(h.click("  Export PDF  "));
  const std::string exported = app->invoices.last_pdf_path;
  ASSERT_FALSE(exported.empty()) << app->invoices.error;
  EXPECT_TRUE(h.shows("Copy path"));
  ASSERT_TRUE(h.click("Finalize Invoice"));
  EXPECT_EQ(app->invoices.form.status, DocStatus::Finalized) << app->invoices.error;
  EXPECT_EQ(app->invoices.last_pdf_path, exported) << "a status change keeps it";

  ASSERT_TRUE(h.click(nav_item_text(Screen::Quotations)));
  ASSERT_TRUE(h.click("Edit this quotation"));
  h.settle();
  ASSERT_TRUE(h.click("Convert to Invoice"));
  h.frame(2);
  ASSERT_EQ(app->screen, Screen::SalesInvoices);
  EXPECT_EQ(app->invoices.form.customer_name, "Bina Traders");
  EXPECT_EQ(app->invoices.last_pdf_path, "");
  EXPECT_FALSE(h.shows("Copy path"));
  EXPECT_FALSE(h.shows("WhatsApp"));

  ASSERT_TRUE(h.click("  Export PDF  "));
  ASSERT_FALSE(app->invoices.last_pdf_path.empty()) << app->invoices.error;
  ASSERT_TRUE(h.click(nav_item_text(Screen::Dashboard)));
  ASSERT_TRUE(h.click("+ New Invoice"));
  h.frame(2);
  ASSERT_EQ(app->screen, Screen::SalesInvoices);
  EXPECT_EQ(app->invoices.form.id, 0);
  EXPECT_EQ(app->invoices.last_pdf_path, "");
  EXPECT_FALSE(h.shows("Copy path"));
  set_fixed_now(std::nullopt);
}

}  // namespace
}  // namespace qv::test
