// Pictures of every document screen in both themes, for a look by eye when a change moves
// their layout: the list, a new form, a filled Draft and a final one, drawn by the whole
// application. Written only when QV_DOCUMENT_SHOTS names a folder; the run checks that each
// picture was painted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/shell.h"
#include "db/challans.h"
#include "db/database.h"
#include "db/invoices.h"
#include "db/notes.h"
#include "db/parties.h"
#include "db/products.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "db/recurring.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "ui/harness.h"
#include "ui/kit/textures.h"

namespace qv::test {
namespace {

// The label of a screen's sidebar entry, which is the text the harness clicks to open that screen.
std::string entry_text(Screen s) { return nav_item_text(s); }

// One line of 4 at 250 with 18% GST, with the same description, HSN and price as the stored
// product, so every seeded document has a filled item list.
LineItem rod_line(Id product) {
  LineItem l;
  l.product_id = product;
  l.description = "Steel Rod";
  l.hsn_sac = "7214";
  l.quantity = 4;
  l.unit_price = 250;
  l.gst_rate = 18;
  return l;
}

// One document screen: the word that starts its picture files, its sidebar screen, the labels the
// loop clicks (new form, edit tooltip, way back to the list), and the function that seeds its two
// stored documents.
struct Kind {
  const char* name;
  Screen screen;
  const char* new_button;
  const char* edit_tip;
  const char* back;
  // Stores a Draft and then a final form for the party (customer or supplier) and the product.
  std::function<void(Db&, const Party& customer, const Party& supplier, Id product)> seed;
};

// The two-argument save of each kind (the stores also take how the number was entered).
template <class Doc, class Saved>
void store(Db& db, Doc d, Result<Saved> (*save)(Db&, Doc&)) {
  auto saved = save(db, d);
  // ASSERT_TRUE returns only from store, so a failed save is reported with its error but the
  // seeding lambda goes on to the next document.
  ASSERT_TRUE(saved) << saved.error();
}

// Every seeder saves its Draft (or active template) before its final one, and the loop at the
// bottom picks rows by that order.
const Kind kKinds[] = {
    {"invoice", Screen::SalesInvoices, "+ New Invoice", "Edit invoice", "Back to list",
     [](Db& db, const Party& c, const Party&, Id p) {
       for (DocStatus st : {DocStatus::Draft, DocStatus::Finalized}) {
         Invoice d = Invoice::make();
         d.set_party(c, "29");
         d.items = {rod_line(p)};
         d.status = st;
         d.recalculate();
         store(db, d, save_invoice);
       }
     }},
    {"quotation", Screen::Quotations, "+ New quotation", "Edit this quotation", "Back",
     [](Db& db, const Party& c, const Party&, Id p) {
       for (QuotationStatus st : {QuotationStatus::Draft, QuotationStatus::Accepted}) {
         Quotation d = Quotation::make();
         d.set_party(c, "29");
         d.items = {rod_line(p)};
         d.status = st;
         store(db, d, save_quotation);
       }
     }},
    {"challan", Screen::DeliveryChallans, "+ New challan", "Edit this delivery challan", "Back",
     [](Db& db, const Party& c, const Party&, Id p) {
       for (ChallanStatus st : {ChallanStatus::Draft, ChallanStatus::Delivered}) {
         DeliveryChallan d = DeliveryChallan::make();
         d.set_party(c, "29");
         d.items = {rod_line(p)};
         d.status = st;
         store(db, d, save_challan);
       }
     }},
    {"recurring", Screen::Recurring, "+ New template", "Edit this recurring invoice", "Back",
     [](Db& db, const Party& c, const Party&, Id p) {
       // Recurring templates have no status, so the pair differs by the active flag and by title.
       for (bool active : {true, false}) {
         RecurringInvoice d = RecurringInvoice::make();
         d.title = active ? "Monthly rods" : "Paused rods";
         d.set_party(c, "29");
         d.items = {rod_line(p)};
         d.active = active;
         store(db, d, save_recurring);
       }
     }},
    {"bill", Screen::PurchaseBills, "+ New purchase bill", "Edit this purchase bill", "Back",
     [](Db& db, const Party&, const Party& s, Id p) {
       // The bills get distinct numbers, "SUP-1" for the Draft and "SUP-2" for the final one,
       // because n is incremented before it is used.
       int n = 0;
       for (DocStatus st : {DocStatus::Draft, DocStatus::Finalized}) {
         PurchaseBill d = PurchaseBill::make();
         d.bill_no = "SUP-" + std::to_string(++n);
         d.set_party(s, "29");
         d.items = {rod_line(p)};
         d.status = st;
         d.recalculate();
         store(db, d, save_purchase_bill);
       }
     }},
    {"order", Screen::PurchaseOrders, "+ New PO", "Edit this purchase order", "Back",
     [](Db& db, const Party&, const Party& s, Id p) {
       for (PurchaseOrderStatus st : {PurchaseOrderStatus::Draft, PurchaseOrderStatus::Confirmed}) {
         PurchaseOrder d = PurchaseOrder::make();
         d.set_party(s);
         d.items = {rod_line(p)};
         d.status = st;
         store(db, d, save_purchase_order);
       }
     }},
    {"note", Screen::CreditDebitNotes, "+ Sales CN", "Edit this credit/debit note", "Back",
     [](Db& db, const Party& c, const Party&, Id p) {
       for (DocStatus st : {DocStatus::Draft, DocStatus::Finalized}) {
         CreditDebitNote d = CreditDebitNote::make();
         d.set_party(c, "29");
         d.items = {rod_line(p)};
         d.status = st;
         d.recalculate();
         store(db, d, save_note);
       }
     }},
};

TEST(DocumentShots, EveryDocumentScreenInBothThemes) {
  // Null when the variable is unset: the pictures are still saved and checked under the harness's
  // own root, only not copied out.
  const char* dir = std::getenv("QV_DOCUMENT_SHOTS");
  // A fixed clock keeps every date the forms show the same from run to run.
  set_fixed_now(LocalDateTime{*parse_ymd("2025-04-01"), 10, 0, 0});
  HarnessOptions o;
  o.open_database = false;
  o.window = false;
  Harness h(o);
  {
    auto db = open_database();
    ASSERT_TRUE(db) << db.error();
    Party c;
    c.name = "Acme Traders";
    c.gstin = "29AAACA1234A1Z5";
    c.state_code = "29";
    c.state_name = "Karnataka";
    c.phone = "98765 43210";
    auto cid = save_customer(*db, c);
    ASSERT_TRUE(cid) << cid.error();
    // The seeders receive the party as a whole and pass it to set_party, so it must carry the id
    // the save assigned.
    c.id = *cid;
    Party s;
    s.name = "Bharat Steel";
    s.state_code = "29";
    s.state_name = "Karnataka";
    auto sid = save_supplier(*db, s);
    ASSERT_TRUE(sid) << sid.error();
    s.id = *sid;
    Product p;
    p.name = "Steel Rod";
    p.hsn_sac = "7214";
    p.unit_price = 250;
    p.stock_qty = 10;
    auto pid = save_product(*db, p);
    ASSERT_TRUE(pid) << pid.error();
    for (const Kind& k : kKinds) k.seed(*db, c, s, *pid);
  }
  std::uintptr_t next_texture = 100;
  // Pixels are never uploaded: each texture gets a made-up id counting up from 100 (100, 101,
  // ...), and freeing one does nothing.
  TextureStore textures([&](const unsigned char*, int w, int hgt) -> Result<Texture> {
    return Texture{reinterpret_cast<ImTextureID>(next_texture++), w, hgt};
  },
                        [](const Texture&) {});
  CreationContext context{textures};
  std::unique_ptr<App> app = create_app(context);
  h.show([&](Ui& ui) { app->update(ui); });
  // Two frames run before the first click.
  h.frame(2);

  // One screen's pictures, for example "invoice_list_dark.png" and then "invoice_list_light.png",
  // each taken after the frames settle in that theme.
  auto shot = [&](const Kind& k, const char* state) {
    h.settle();
    for (bool dark : {true, false}) {
      app->dark_mode = dark;
      h.set_dark(dark);
      h.settle();
      const std::string file = std::string(k.name) + "_" + state + (dark ? "_dark" : "_light") + ".png";
      const auto png = h.env().root() / file;
      // A false result fails the test for that file, so every picture must be painted.
      ASSERT_TRUE(h.save_screenshot(png)) << file;
      // The copy overwrites a picture left by an earlier run.
      if (dir) std::filesystem::copy_file(png, std::filesystem::path(dir) / file,
                                          std::filesystem::copy_options::overwrite_existing);
    }
    // Every shot ends in dark mode, so each click in the loop happens in the same theme.
    app->dark_mode = true;
    h.set_dark(true);
    h.settle();
  };
  // For each kind: the list, an empty new form, the Draft (row 1), and the final form (row 0),
  // going back to the list between them.
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(h.click(entry_text(k.screen)));
    shot(k, "list");
    ASSERT_TRUE(h.click(k.new_button));
    shot(k, "new");
    ASSERT_TRUE(h.click(k.back));
    // Newest first: the final form, then the Draft.
    ASSERT_TRUE(h.click_nth(k.edit_tip, 1));
    shot(k, "filled");
    ASSERT_TRUE(h.click(k.back));
    ASSERT_TRUE(h.click_nth(k.edit_tip, 0));
    shot(k, "final");
    ASSERT_TRUE(h.click(k.back));
  }
  set_fixed_now(std::nullopt);
}

}  // namespace
}  // namespace qv::test
