// Unsaved edits inside the shell: a step that would replace the typed invoice keeps it and
// offers the new one; closing the window with unsaved edits asks first; a session's end keeps
// a new form and a stored Draft's edits as Drafts and writes nothing over any other stored
// document.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_driver.h"
#include "app/shell.h"
#include "db/challans.h"
#include "db/invoices.h"
#include "db/notes.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "db/recurring.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "support/stub_programs.h"

namespace qv {
namespace {

using test::AppDriver;

std::string entry_text(Screen s) { return nav_item_text(s); }

std::size_t stored_invoices(Db& db) {
  auto list = list_invoices(db, "");
  return list ? list->size() : 0;
}

void seed_quotation(Db& db) {
  Quotation q = Quotation::make();
  q.customer_name = "Acme Traders";
  q.customer_id = test::stored_party_named(db, true, "Acme Traders");
  q.items[0].description = "Site survey";
  q.items[0].unit_price = 500;
  ASSERT_TRUE(save_quotation(db, q));
}

// "+ New Invoice" on the dashboard and one typed line.
void type_new_invoice(AppDriver& d, const std::string& customer) {
  ASSERT_TRUE(d.click("+ New Invoice"));
  App& app = d.app();
  app.invoices.form.customer_name = customer;
  app.invoices.form.items[0].description = "Typed line";
  app.invoices.form.items[0].unit_price = 75;
  d.frame(2);
  ASSERT_EQ(unsaved_forms(app).size(), 1u);
}

TEST(UnsavedInvoiceInTheShell, AStepThatWouldReplaceItKeepsItAndOffersTheOther) {
  struct Case {
    const char* name;
    std::function<void(Db&)> seed;
    std::function<void(AppDriver&)> step;  // from the dashboard, the step that makes or opens
    const char* notice;                    // with INV-0001 as the number made
    const char* button;
  };
  const Case cases[] = {
      {"quotation converted",
       seed_quotation,
       [](AppDriver& d) {
         ASSERT_TRUE(d.click(entry_text(Screen::Quotations)));
         ASSERT_TRUE(d.click("Edit this quotation"));
         d.frame(3);
         ASSERT_TRUE(d.click("Convert to Invoice"));
       },
       "Created INV-0001 (draft). Your unsaved invoice is still open.", "Open INV-0001"},
      {"challan converted",
       [](Db& db) {
         DeliveryChallan c = DeliveryChallan::make();
         c.customer_name = "Acme Traders";
         c.customer_id = test::stored_party_named(db, true, "Acme Traders");
         c.items[0].description = "Site survey";
         c.items[0].unit_price = 500;
         ASSERT_TRUE(save_challan(db, c));
       },
       [](AppDriver& d) {
         ASSERT_TRUE(d.click(entry_text(Screen::DeliveryChallans)));
         ASSERT_TRUE(d.click("Edit this delivery challan"));
         d.frame(3);
         ASSERT_TRUE(d.click("Convert to Invoice"));
       },
       "Created INV-0001 (draft). Your unsaved invoice is still open.", "Open INV-0001"},
      {"recurring run of one",
       [](Db& db) {
         RecurringInvoice t = RecurringInvoice::make();
         t.title = "Monthly";
         t.customer_name = "Acme Traders";
         t.customer_id = test::stored_party_named(db, true, "Acme Traders");
         t.next_run = add_days(today(), -1);
         t.items[0].description = "Maintenance";
         t.items[0].unit_price = 1000;
         ASSERT_TRUE(save_recurring(db, t));
       },
       [](AppDriver& d) {
         ASSERT_TRUE(d.click(entry_text(Screen::Recurring)));
         ASSERT_TRUE(d.click("\u21BB Refresh"));
         ASSERT_TRUE(d.click("Generate due"));
       },
       "Created INV-0001 (draft). Your unsaved invoice is still open.", "Open INV-0001"},
      {"dashboard new invoice", [](Db&) {},
       [](AppDriver& d) {
         ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
         ASSERT_TRUE(d.click("+ New Invoice"));
       },
       "Your unsaved invoice is still open.", "Start a new invoice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool open_other : {false, true}) {
      SCOPED_TRACE(open_other ? "opens the other" : "keeps editing");
      test::TempEnv home;
      {
        AppDriver first({1280, 820}, &home);
        c.seed(first.app().db);
      }
      AppDriver d({1280, 820}, &home);
      App& app = d.app();
      // Typed with a number it has not stored: the made invoice takes INV-0001 first.
      type_new_invoice(d, "Walk-in Customer");
      c.step(d);

      EXPECT_EQ(app.screen, Screen::SalesInvoices);
      ASSERT_TRUE(app.invoices.editing);
      EXPECT_EQ(app.invoices.form.id, 0);
      EXPECT_EQ(app.invoices.form.items[0].description, "Typed line");
      EXPECT_TRUE(d.shows(c.notice));
      ASSERT_TRUE(d.click(open_other ? c.button : "Keep editing"));
      EXPECT_FALSE(d.shows(c.notice));
      if (open_other) {
        EXPECT_NE(app.invoices.form.items[0].description, "Typed line");
      } else {
        EXPECT_EQ(app.invoices.form.items[0].description, "Typed line");
        EXPECT_TRUE(d.shows("New Tax Invoice"));
      }
    }
  }
}

TEST(UnsavedInvoiceInTheShell, AnInvoiceWithoutEditsIsReplacedAsBefore) {
  AppDriver d;
  App& app = d.app();
  ASSERT_TRUE(d.click("+ New Invoice"));
  d.frame(2);
  EXPECT_TRUE(unsaved_forms(app).empty());
  ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
  ASSERT_TRUE(d.click("+ New Invoice"));
  EXPECT_FALSE(app.held_navigation.has_value());
  EXPECT_FALSE(d.shows("Your unsaved invoice is still open."));
}

TEST(CloseWithUnsavedEdits, WithoutEditsTheCloseIsImmediate) {
  AppDriver d;
  App& app = d.app();
  Invoice stored = Invoice::make();
  stored.invoice_no = "INV-0001";
  stored.customer_name = "Acme Traders";
  stored.items[0].description = "Bolts";
  stored.items[0].unit_price = 12.5;
  ASSERT_TRUE(save_invoice(app.db, stored));
  EXPECT_TRUE(request_close(app));
  // A stored invoice opened and looked at (its totals worked out by the editor) is no edit.
  ASSERT_TRUE(d.click(entry_text(Screen::SalesInvoices)));
  ASSERT_TRUE(d.click("\u21BB Refresh"));
  ASSERT_TRUE(d.click("Edit invoice"));
  d.frame(3);
  ASSERT_TRUE(app.invoices.editing);
  EXPECT_TRUE(request_close(app));
  EXPECT_FALSE(app.close_prompt_open);
  // Saved after an edit: no edit left either.
  app.invoices.form.notes = "Paid by cheque";
  d.frame();
  ASSERT_FALSE(request_close(app));
  choose_on_close(app, CloseChoice::KeepEditing);
  ASSERT_TRUE(d.click("Save Draft"));
  EXPECT_TRUE(request_close(app));
}

TEST(CloseWithUnsavedEdits, ThePromptNamesTheDocumentsAndItsThreeChoicesDoWhatTheySay) {
  struct Case {
    const char* button;
    bool closes;
    std::size_t stored;  // invoices in the book afterwards
    bool still_typed;    // the editor still holds the typed line
  };
  const Case cases[] = {
      {"Save all", true, 1, true},
      {"Discard", true, 0, true},
      {"Keep editing", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    AppDriver d;
    App& app = d.app();
    type_new_invoice(d, "Acme Traders");
    ASSERT_FALSE(request_close(app));
    d.frame(2);
    EXPECT_TRUE(d.shows("These forms have unsaved edits:"));
    // A new invoice holds only the series' proposal, no number of its own.
    EXPECT_TRUE(d.shows("  \u2022 New invoice"));
    ASSERT_TRUE(d.click(c.button));
    EXPECT_EQ(app.close_confirmed, c.closes);
    EXPECT_FALSE(app.close_prompt_open);
    EXPECT_EQ(stored_invoices(app.db), c.stored);
    if (c.stored) {
      auto list = list_invoices(app.db, "");
      ASSERT_TRUE(list);
      EXPECT_EQ(list->front().status, DocStatus::Draft);
    }
    EXPECT_EQ(app.invoices.form.items[0].description == "Typed line", c.still_typed);
  }
}

TEST(CloseWithUnsavedEdits, ARefusedSaveKeepsThePromptWithTheReason) {
  AppDriver d;
  App& app = d.app();
  type_new_invoice(d, "");  // no customer: the invoice's save refuses it
  ASSERT_FALSE(request_close(app));
  d.frame(2);
  const char* const buttons[] = {"Save all", "Discard", "Keep editing"};
  std::vector<ImRect> places;
  for (const char* b : buttons) {
    ASSERT_NE(d.find(b), nullptr) << b;
    places.emplace_back(d.find(b)->min, d.find(b)->max);
  }
  ASSERT_TRUE(d.click("Save all"));
  EXPECT_FALSE(app.close_confirmed);
  EXPECT_TRUE(app.close_prompt_open);
  EXPECT_NE(app.close_prompt_error.find("New invoice could not be saved: "), std::string::npos)
      << app.close_prompt_error;
  // The reason shows, and the buttons stand where they stood: a second click lands on its aim.
  d.frame(2);
  const ProbeItem* reason = nullptr;
  for (const ProbeItem& i : d.items())
    if (i.kind == "banner" && i.label == app.close_prompt_error) reason = &i;
  ASSERT_NE(reason, nullptr);
  for (std::size_t n = 0; n < std::size(buttons); ++n) {
    const ProbeItem* b = d.find(buttons[n]);
    ASSERT_NE(b, nullptr) << buttons[n];
    EXPECT_EQ(b->min.x, places[n].Min.x) << buttons[n];
    EXPECT_EQ(b->min.y, places[n].Min.y) << buttons[n];
    EXPECT_FALSE(reason->min.y < b->max.y && b->min.y < reason->max.y && reason->min.x < b->max.x &&
                 b->min.x < reason->max.x)
        << "the reason lies over " << buttons[n];
  }
  EXPECT_EQ(stored_invoices(app.db), 0u);
  ASSERT_TRUE(d.click("Keep editing"));
  EXPECT_FALSE(app.close_prompt_open);
}

TEST(CloseWithUnsavedEdits, ASessionEndKeepsNewFormsAndStoredDraftsAsDrafts) {
  test::TempEnv home;
  {
    AppDriver first({1280, 820}, &home);
    seed_quotation(first.app().db);
  }
  AppDriver d({1280, 820}, &home);
  App& app = d.app();
  type_new_invoice(d, "Acme Traders");
  ASSERT_TRUE(d.click(entry_text(Screen::Quotations)));
  ASSERT_TRUE(d.click("Edit this quotation"));
  d.frame(3);
  app.quotations.form.items[0].description = "Changed, never saved";
  d.frame();
  ASSERT_EQ(unsaved_forms(app).size(), 2u);

  close_on_signal(app);
  EXPECT_TRUE(app.close_confirmed);
  auto invoices = list_invoices(app.db, "");
  ASSERT_TRUE(invoices);
  ASSERT_EQ(invoices->size(), 1u);
  EXPECT_EQ(invoices->front().status, DocStatus::Draft);
  // The stored draft quotation keeps its edits, as "Save all" would have kept them.
  auto quotations = list_quotations(app.db, "");
  ASSERT_TRUE(quotations);
  ASSERT_EQ(quotations->size(), 1u);
  auto stored = get_quotation(app.db, quotations->front().id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->items[0].description, "Changed, never saved");
  EXPECT_EQ(stored->status, QuotationStatus::Draft);
}

// The first line of a stored document in the signal's cases: quantity 4.
void first_line(std::vector<LineItem>& items) {
  items[0].description = "Bolts";
  items[0].quantity = 4;
  items[0].unit_price = 10;
}
template <class Doc>
void name_customer(Db& db, Doc& doc) {
  doc.customer_name = "Acme Traders";
  doc.customer_id = test::stored_party_named(db, true, "Acme Traders");
}
template <class Doc>
void name_supplier(Db& db, Doc& doc) {
  doc.supplier_name = "Deccan Steel";
  doc.supplier_id = test::stored_party_named(db, false, "Deccan Steel");
}
std::string quantity_and(double quantity, std::string_view what) {
  return std::to_string(static_cast<int>(quantity)) + " " + std::string(what);
}
// Stores (with `save`) a document of the kind in `status`, its party named by `name_party`, with
// first_line.
template <class Doc, class Status>
std::function<Id(Db&)> stored_document(Status status, void (*name_party)(Db&, Doc&),
                                       Result<Id> (*save)(Db&, Doc&)) {
  return [=](Db& db) -> Id {
    Doc doc = Doc::make();
    name_party(db, doc);
    doc.status = status;
    first_line(doc.items);
    return save(db, doc).value_or(0);
  };
}
// "<the first line's quantity> <status>" as stored.
template <class Doc>
std::function<std::string(Db&, Id)> stored_state(Result<Doc> (*get)(Db&, Id)) {
  return [get](Db& db, Id id) {
    auto doc = get(db, id);
    return doc ? quantity_and(doc->items[0].quantity, to_text(doc->status)) : doc.error();
  };
}

// The stored documents of the kinds that name a godown, each in a status of its kind.
std::function<Id(Db&)> invoice(DocStatus status) {
  return stored_document<Invoice>(status, [](Db& db, Invoice& inv) {
    inv.invoice_no = "KT/INV-0108";
    name_customer(db, inv);
  }, save_invoice);
}
std::function<Id(Db&)> bill(DocStatus status) {
  return stored_document<PurchaseBill>(status, [](Db& db, PurchaseBill& b) {
    b.bill_no = "SUP-77";
    name_supplier(db, b);
  }, save_purchase_bill);
}
std::function<Id(Db&)> order(PurchaseOrderStatus status) {
  return stored_document<PurchaseOrder>(status, name_supplier<PurchaseOrder>, save_purchase_order);
}
std::function<Id(Db&)> note(DocStatus status) {
  return stored_document<CreditDebitNote>(status, [](Db& db, CreditDebitNote& n) {
    n.party_name = "Acme Traders";
    n.party_id = test::stored_party_named(db, true, "Acme Traders");
  }, save_note);
}

// Each kind's stored document, open with its first line's quantity raised from 4 to 6 when the
// session ends: a Draft keeps the 6 (and stays a Draft); a document past its draft (finalized,
// sent, dispatched, confirmed, cancelled) and a recurring template, which is no draft, keep 4.
TEST(CloseWithUnsavedEdits, ASessionEndSavesEachKindsStoredDraftAndNoOtherStoredDocument) {
  struct Case {
    const char* name;
    Screen screen;
    const char* edit_tip;
    std::function<Id(Db&)> store;                  // the document, its first line's quantity 4
    std::function<double&(App&)> quantity;         // the first line's quantity in its editor
    std::function<std::string(Db&, Id)> stored;    // "<quantity> <status>" as stored
    bool saved;
  };
  const auto stored_invoice = stored_state<Invoice>(get_invoice);
  auto quotation = [](QuotationStatus status) {
    return stored_document<Quotation>(status, name_customer<Quotation>, save_quotation);
  };
  const auto stored_quotation = stored_state<Quotation>(get_quotation);
  auto challan = [](ChallanStatus status) {
    return stored_document<DeliveryChallan>(status, name_customer<DeliveryChallan>, save_challan);
  };
  const auto stored_challan = stored_state<DeliveryChallan>(get_challan);
  const auto stored_bill = stored_state<PurchaseBill>(get_purchase_bill);
  const auto stored_order = stored_state<PurchaseOrder>(get_purchase_order);
  const auto stored_note = stored_state<CreditDebitNote>(get_note);
  auto first_quantity = [](auto member) {
    return [member](App& a) -> double& { return (a.*member).form.items[0].quantity; };
  };

  // One book a round, each kind at most once in it, so every list has one row to open.
  const std::vector<std::vector<Case>> rounds = {
      {
          {"draft invoice", Screen::SalesInvoices, "Edit invoice", invoice(DocStatus::Draft),
           first_quantity(&App::invoices), stored_invoice, true},
          {"draft quotation", Screen::Quotations, "Edit this quotation", quotation(QuotationStatus::Draft),
           first_quantity(&App::quotations), stored_quotation, true},
          {"draft challan", Screen::DeliveryChallans, "Edit this delivery challan", challan(ChallanStatus::Draft),
           first_quantity(&App::challans), stored_challan, true},
          {"draft bill", Screen::PurchaseBills, "Edit this purchase bill", bill(DocStatus::Draft),
           first_quantity(&App::purchases), stored_bill, true},
          {"draft order", Screen::PurchaseOrders, "Edit this purchase order", order(PurchaseOrderStatus::Draft),
           first_quantity(&App::purchase_orders), stored_order, true},
          {"draft note", Screen::CreditDebitNotes, "Edit this credit/debit note", note(DocStatus::Draft),
           first_quantity(&App::notes), stored_note, true},
      },
      {
          {"finalized invoice", Screen::SalesInvoices, "Edit invoice", invoice(DocStatus::Finalized),
           first_quantity(&App::invoices), stored_invoice, false},
          {"sent quotation", Screen::Quotations, "Edit this quotation", quotation(QuotationStatus::Sent),
           first_quantity(&App::quotations), stored_quotation, false},
          {"dispatched challan", Screen::DeliveryChallans, "Edit this delivery challan",
           challan(ChallanStatus::Dispatched), first_quantity(&App::challans), stored_challan, false},
          {"finalized bill", Screen::PurchaseBills, "Edit this purchase bill", bill(DocStatus::Finalized),
           first_quantity(&App::purchases), stored_bill, false},
          {"confirmed order", Screen::PurchaseOrders, "Edit this purchase order",
           order(PurchaseOrderStatus::Confirmed), first_quantity(&App::purchase_orders), stored_order, false},
          {"finalized note", Screen::CreditDebitNotes, "Edit this credit/debit note", note(DocStatus::Finalized),
           first_quantity(&App::notes), stored_note, false},
          {"recurring template", Screen::Recurring, "Edit this recurring invoice",
           [](Db& db) -> Id {
             RecurringInvoice t = RecurringInvoice::make();
             t.title = "Monthly";
             name_customer(db, t);
             first_line(t.items);
             return save_recurring(db, t).value_or(0);
           },
           first_quantity(&App::recurring),
           [](Db& db, Id id) {
             auto t = get_recurring(db, id);
             return t ? quantity_and(t->items[0].quantity, "template") : t.error();
           },
           false},
      },
      {
          {"cancelled invoice", Screen::SalesInvoices, "Edit invoice", invoice(DocStatus::Cancelled),
           first_quantity(&App::invoices), stored_invoice, false},
          {"cancelled quotation", Screen::Quotations, "Edit this quotation", quotation(QuotationStatus::Cancelled),
           first_quantity(&App::quotations), stored_quotation, false},
          {"cancelled challan", Screen::DeliveryChallans, "Edit this delivery challan",
           challan(ChallanStatus::Cancelled), first_quantity(&App::challans), stored_challan, false},
          {"cancelled bill", Screen::PurchaseBills, "Edit this purchase bill", bill(DocStatus::Cancelled),
           first_quantity(&App::purchases), stored_bill, false},
          {"cancelled order", Screen::PurchaseOrders, "Edit this purchase order",
           order(PurchaseOrderStatus::Cancelled), first_quantity(&App::purchase_orders), stored_order, false},
          {"cancelled note", Screen::CreditDebitNotes, "Edit this credit/debit note", note(DocStatus::Cancelled),
           first_quantity(&App::notes), stored_note, false},
      },
  };
  for (const std::vector<Case>& round : rounds) {
    test::TempEnv home;
    std::vector<Id> ids;
    std::vector<std::string> before;
    {
      AppDriver first({1280, 820}, &home);
      for (const Case& c : round) {
        ids.push_back(c.store(first.app().db));
        ASSERT_NE(ids.back(), 0) << c.name;
        before.push_back(c.stored(first.app().db, ids.back()));
        ASSERT_EQ(before.back().substr(0, 2), "4 ") << c.name;
      }
    }
    AppDriver d({1280, 820}, &home);
    App& app = d.app();
    for (const Case& c : round) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(d.click(entry_text(c.screen)));
      ASSERT_TRUE(d.click(c.edit_tip));
      d.frame(3);
      c.quantity(app) = 6;
      d.frame();
    }
    ASSERT_EQ(unsaved_forms(app).size(), round.size());

    close_on_signal(app);
    EXPECT_TRUE(app.close_confirmed);
    for (std::size_t i = 0; i < round.size(); ++i) {
      const Case& c = round[i];
      SCOPED_TRACE(c.name);
      const std::string after = c.stored(app.db, ids[i]);
      if (c.saved) EXPECT_EQ(after, "6 " + before[i].substr(2));
      else EXPECT_EQ(after, before[i]);
    }
  }
}

// A document `store` writes in a first start of the program over the book in `home`, then
// changed by `leave` as an older book or another program left it; its id, 0 when none.
Id stored_as_left(test::TempEnv& home, const std::function<Id(Db&)>& store,
                  const std::function<void(Db&, Id)>& leave) {
  AppDriver first({1280, 820}, &home);
  Db& db = first.app().db;
  const Id id = store(db);
  if (id != 0) leave(db, id);
  return id;
}

// The document opened in its editor from its list, as a user opens it, and left untouched.
void open_from_list(AppDriver& d, Screen screen, const char* edit_tip) {
  ASSERT_TRUE(d.click(entry_text(screen)));
  ASSERT_TRUE(d.click(edit_tip));
  d.frame(3);
}

// Every row of the tables a stored document of the godown kinds writes (its header, its
// lines, the stock it moved), as text; a figure to its last bit, as the file holds it.
std::string document_rows(Db& db) {
  static constexpr const char* kTables[] = {"invoices",           "invoice_items", "purchase_bills",
                                            "purchase_items",     "purchase_orders", "po_items",
                                            "credit_debit_notes", "note_items",    "warehouse_stock",
                                            "products"};
  std::string out;
  for (const char* table : kTables) {
    out += std::string(table) + ":\n";
    auto st = db.prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    if (!st) return st.error();
    auto read = st->each([&](Stmt& row) -> Result<void> {
      for (int i = 0; i < row.column_count(); ++i) {
        if (row.type(i) == SQLITE_FLOAT) {
          std::array<char, 32> shortest;
          const double v = sqlite3_column_double(row.raw(), i);
          out.append(shortest.data(), std::to_chars(shortest.data(), shortest.data() + shortest.size(), v).ptr);
        } else {
          const unsigned char* v = sqlite3_column_text(row.raw(), i);
          out += v ? reinterpret_cast<const char*>(v) : "NULL";
        }
        out += '|';
      }
      out += '\n';
      return {};
    });
    if (!read) return read.error();
  }
  return out;
}

// What the editor's "Godown" row shows: its box's choice, or the name a read-only form shows.
std::string godown_shown(const AppDriver& d) {
  const std::vector<ProbeItem>& items = d.items();
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].kind != "label" || items[i].label != "Godown") continue;
    const ProbeItem& next = items[i + 1];
    return next.kind == "combo" ? next.value : next.label;
  }
  return "<no godown row>";
}

// A stored document whose godown is 0 (the default one: a book from before the column, an
// invoice converted by an older version), open and untouched while its screen reads the book
// again: its godown row names the default godown, on open and after the reload, and nothing
// is an edit. The window closes without asking, a session's end writes nothing, and "Save as
// draft" for another document leaves it as stored.
TEST(CloseWithUnsavedEdits, AReloadLeavesAnUntouchedDocumentStoredOnGodownZeroUnedited) {
  struct Case {
    const char* name;
    Screen screen;
    const char* edit_tip;
    const char* table;  // its header table
    std::function<Id(Db&)> store;
    const char* godown;  // what its godown row shows
  };
  const Case cases[] = {
      {"draft invoice", Screen::SalesInvoices, "Edit invoice", "invoices", invoice(DocStatus::Draft), "Main \u2605"},
      {"finalized invoice", Screen::SalesInvoices, "Edit invoice", "invoices", invoice(DocStatus::Finalized),
       "Main"},
      {"draft bill", Screen::PurchaseBills, "Edit this purchase bill", "purchase_bills", bill(DocStatus::Draft),
       "Main"},
      {"finalized bill", Screen::PurchaseBills, "Edit this purchase bill", "purchase_bills",
       bill(DocStatus::Finalized), "Main"},
      {"draft note", Screen::CreditDebitNotes, "Edit this credit/debit note", "credit_debit_notes",
       note(DocStatus::Draft), "Main"},
      {"finalized note", Screen::CreditDebitNotes, "Edit this credit/debit note", "credit_debit_notes",
       note(DocStatus::Finalized), "Main"},
      {"draft order", Screen::PurchaseOrders, "Edit this purchase order", "purchase_orders",
       order(PurchaseOrderStatus::Draft), "Main"},
      {"confirmed order", Screen::PurchaseOrders, "Edit this purchase order", "purchase_orders",
       order(PurchaseOrderStatus::Confirmed), "Main"},
  };
  struct Reload {
    const char* name;
    std::function<void(AppDriver&, Screen)> run;
  };
  const Reload reloads[] = {
      {"refresh", [](AppDriver& d, Screen) { ASSERT_TRUE(d.click("\u21BB Refresh")); }},
      // Away, the book changes, back: the screen reads it again on the visit.
      {"visit",
       [](AppDriver& d, Screen screen) {
         ASSERT_TRUE(d.click(entry_text(Screen::Dashboard)));
         ASSERT_NE(test::stored_party_named(d.app().db, true, "Later Customer"), 0);
         ASSERT_TRUE(d.click(entry_text(screen)));
       }},
  };
  // One book a case; a failed step ends its case alone.
  auto check = [](const Case& c, const Reload& r) {
    test::TempEnv home;
    ASSERT_NE(stored_as_left(home, c.store,
                             [&](Db& db, Id id) {
                               ASSERT_TRUE(db.execute(
                                   std::string("UPDATE ") + c.table + " SET warehouse_id = 0 WHERE id = ?1", id));
                             }),
              0);
    AppDriver d({1280, 820}, &home);
    App& app = d.app();
    const std::string before = document_rows(app.db);
    open_from_list(d, c.screen, c.edit_tip);
    EXPECT_EQ(godown_shown(d), c.godown) << "opened";
    ASSERT_TRUE(unsaved_forms(app).empty());

    r.run(d, c.screen);
    d.frame(2);
    EXPECT_EQ(app.screen, c.screen);
    EXPECT_EQ(godown_shown(d), c.godown) << "read again";
    EXPECT_TRUE(unsaved_forms(app).empty());
    EXPECT_TRUE(request_close(app));
    EXPECT_FALSE(app.close_prompt_open);
    close_on_signal(app);
    EXPECT_EQ(document_rows(app.db), before);

    // Another document typed: the prompt names it alone, and its save writes only it.
    ASSERT_TRUE(d.click(entry_text(Screen::Quotations)));
    ASSERT_TRUE(d.click("+ New quotation"));
    app.quotations.form.customer_name = "Walk-in Buyer";
    app.quotations.form.customer_id = test::stored_party_named(app.db, true, "Walk-in Buyer");
    app.quotations.form.items[0].description = "Typed line";
    d.frame(2);
    ASSERT_FALSE(request_close(app));
    std::vector<Screen> unsaved;
    for (const UnsavedForm& u : unsaved_forms(app)) unsaved.push_back(u.screen);
    EXPECT_EQ(unsaved, std::vector<Screen>{Screen::Quotations});
    d.frame(2);
    ASSERT_TRUE(d.click("Save all"));
    EXPECT_FALSE(app.close_prompt_open) << app.close_prompt_error;
    auto quotations = list_quotations(app.db, "");
    ASSERT_TRUE(quotations);
    EXPECT_EQ(quotations->size(), 1u);
    EXPECT_EQ(document_rows(app.db), before);
  };
  for (const Case& c : cases) {
    for (const Reload& r : reloads) {
      SCOPED_TRACE(std::string(c.name) + ", " + r.name);
      check(c, r);
    }
  }
}

// Writes each figure of the rows of `table` whose `key` is `id` one bit nearer zero, as other
// arithmetic (an older book, a row changed outside the program) leaves a figure that the
// program's own sum makes a bit larger: 240.72 where it works out 240.72000000000003.
void figures_off_by_a_bit(Db& db, const std::string& table, const std::string& key, Id id,
                          const std::vector<std::string>& columns) {
  for (const std::string& column : columns) {
    SCOPED_TRACE(table + "." + column);
    auto read = db.prepare("SELECT rowid, " + column + " FROM " + table + " WHERE " + key + " = ?1");
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->bind(1, id));
    std::vector<std::pair<Id, double>> rows;
    ASSERT_TRUE(read->each([&](Stmt& row) -> Result<void> {
      RowReader r(row);
      const Id rowid = r.i64();
      const double value = r.real();
      if (auto e = r.error()) return Error(*e);
      rows.emplace_back(rowid, value);
      return {};
    }));
    ASSERT_FALSE(rows.empty());
    for (const auto& [rowid, value] : rows) {
      if (value == 0) continue;
      ASSERT_TRUE(db.execute("UPDATE " + table + " SET " + column + " = ?1 WHERE rowid = ?2",
                             std::nextafter(value, 0.0), rowid));
    }
  }
}

// A stored document untouched in its editor, its figures as an older book wrote them: "Export
// PDF" (and the invoice's "Print invoice") works the form out again, which moves its figures by
// their last bit, less than a paisa. That is no edit: the window closes without asking, and
// neither a session's end nor "Save all" writes a row.
TEST(CloseWithUnsavedEdits, AnExportThatWorksOutAnUntouchedDocumentAgainIsNoEdit) {
  const std::vector<std::string> line_figures = {"taxable_amount", "cgst", "sgst", "igst", "line_total"};
  const std::vector<std::string> totals = {"taxable_total", "cgst_total", "sgst_total", "igst_total", "grand_total"};
  std::vector<std::string> invoice_totals = totals;
  invoice_totals.push_back("discount_amount");
  struct Case {
    const char* name;
    Screen screen;
    const char* edit_tip;
    const char* button;
    const char* table;
    std::vector<std::string> figures;  // of its header
    const char* lines;                 // its lines' table and their key
    const char* line_key;
    std::function<Id(Db&)> store;
    std::function<bool(App&)> moved;  // the form is no longer bit for bit what was opened
  };
  auto moved = [](auto member) {
    return [member](App& a) { return !((a.*member).form == (a.*member).baseline.form); };
  };
  const char* kExport = "  Export PDF  ";
  const char* kPrint = "  Print invoice  ";
  const Case cases[] = {
      {"finalized invoice, export", Screen::SalesInvoices, "Edit invoice", kExport, "invoices", invoice_totals,
       "invoice_items", "invoice_id", invoice(DocStatus::Finalized), moved(&App::invoices)},
      {"draft invoice, export", Screen::SalesInvoices, "Edit invoice", kExport, "invoices", invoice_totals,
       "invoice_items", "invoice_id", invoice(DocStatus::Draft), moved(&App::invoices)},
      {"finalized invoice, print", Screen::SalesInvoices, "Edit invoice", kPrint, "invoices", invoice_totals,
       "invoice_items", "invoice_id", invoice(DocStatus::Finalized), moved(&App::invoices)},
      {"draft invoice, print", Screen::SalesInvoices, "Edit invoice", kPrint, "invoices", invoice_totals,
       "invoice_items", "invoice_id", invoice(DocStatus::Draft), moved(&App::invoices)},
      {"finalized bill", Screen::PurchaseBills, "Edit this purchase bill", "PDF", "purchase_bills", totals,
       "purchase_items", "purchase_id", bill(DocStatus::Finalized), moved(&App::purchases)},
      {"draft bill", Screen::PurchaseBills, "Edit this purchase bill", "PDF", "purchase_bills", totals,
       "purchase_items", "purchase_id", bill(DocStatus::Draft), moved(&App::purchases)},
      {"finalized note", Screen::CreditDebitNotes, "Edit this credit/debit note", "PDF", "credit_debit_notes",
       totals, "note_items", "note_id", note(DocStatus::Finalized), moved(&App::notes)},
      {"draft note", Screen::CreditDebitNotes, "Edit this credit/debit note", "PDF", "credit_debit_notes", totals,
       "note_items", "note_id", note(DocStatus::Draft), moved(&App::notes)},
  };
  // One book a case; a failed step ends its case alone.
  auto check = [&](const Case& c) {
    test::TempEnv home;
    test::StubPrograms bin{home};
    bin.add("lp", 0);
    ASSERT_NE(stored_as_left(home, c.store,
                             [&](Db& db, Id id) {
                               figures_off_by_a_bit(db, c.table, "id", id, c.figures);
                               figures_off_by_a_bit(db, c.lines, c.line_key, id, line_figures);
                             }),
              0);
    AppDriver d({1280, 820}, &home);
    App& app = d.app();
    const std::string before = document_rows(app.db);
    open_from_list(d, c.screen, c.edit_tip);
    ASSERT_TRUE(unsaved_forms(app).empty());

    ASSERT_TRUE(d.click(c.button));
    d.frame(2);
    const test::StatusTexts status = test::status_texts(app, c.screen);
    ASSERT_TRUE(status.error->empty()) << *status.error;
    ASSERT_TRUE(c.moved(app)) << "the PDF works the form out again";
    EXPECT_TRUE(unsaved_forms(app).empty());
    EXPECT_TRUE(request_close(app));
    EXPECT_FALSE(app.close_prompt_open);
    close_on_signal(app);
    EXPECT_EQ(document_rows(app.db), before);
    choose_on_close(app, CloseChoice::SaveAll);
    EXPECT_TRUE(app.close_prompt_error.empty()) << app.close_prompt_error;
    EXPECT_EQ(document_rows(app.db), before);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

}  // namespace
}  // namespace qv
