/*
 * Test fixture for report queries. It freezes the clock at 2026-01-15 10:00 for each test and
 * clears it afterwards. Each helper inserts one row and returns its rowid through exec_id, so a
 * test first creates its parties, then the documents that name them, then lines and allocations
 * that point at those documents. The Doc, Note, Pay, Exp and Line structs give defaults to every
 * field but the few each case sets.
 */
#pragma once
// Rows for the report query tests, written with plain SQL so each case states exactly what is
// stored, and a frozen clock.
#include <optional>
#include <string>

#include "db_fixture.h"
#include "platform/clock.h"
#include "platform/dates.h"

namespace qv::test {

class ReportTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    freeze("2026-01-15");
  }
  // Clears the fixed clock, which otherwise would stay frozen after this test.
  void TearDown() override { set_fixed_now(std::nullopt); }

  // The date must parse as year-month-day, since the parsed result is dereferenced without a
  // check.
  static void freeze(const std::string& date) { set_fixed_now(LocalDateTime{*parse_ymd(date), 10, 0, 0}); }

  // Records a failed statement as a test failure but still returns last_insert_rowid. set_business
  // and allocate call it only for the check and ignore the id.
  int64_t exec_id(Result<int> r) {
    EXPECT_TRUE(r) << r.error();
    return db.last_insert_rowid();
  }
  int64_t customer(const std::string& name) {
    return exec_id(db.execute("INSERT INTO customers (name) VALUES (?1)", name));
  }
  int64_t supplier(const std::string& name) {
    return exec_id(db.execute("INSERT INTO suppliers (name) VALUES (?1)", name));
  }

  // Shared by invoices and bills. The totals are stored exactly as given, and grand is never
  // derived from taxable and the taxes, so a case can store figures that do not add up.
  struct Doc {
    std::string no;
    std::string date;
    double grand = 0;
    std::string status = "Finalized";
    std::optional<int64_t> party = std::nullopt;
    std::string party_name = "";
    std::string due = "";  // invoices only
    double discount = 0;   // invoices only
    double taxable = 0, cgst = 0, sgst = 0, igst = 0;
    std::string notes = "";
  };
  int64_t invoice(const Doc& d) {
    return exec_id(db.execute(
        "INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, status, notes, "
        "discount_percent, taxable_total, cgst_total, sgst_total, igst_total, grand_total) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)",
        d.no, d.date, d.due, d.party, d.party_name, d.status, d.notes, d.discount, d.taxable, d.cgst, d.sgst, d.igst,
        d.grand));
  }
  // Writes a bill from the same Doc; due and discount are not stored here.
  int64_t bill(const Doc& d) {
    return exec_id(db.execute(
        "INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, supplier_name, status, notes, taxable_total, "
        "cgst_total, sgst_total, igst_total, grand_total) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)",
        d.no, d.date, d.party, d.party_name, d.status, d.notes, d.taxable, d.cgst, d.sgst, d.igst, d.grand));
  }

  // kind is stored exactly as given, so a case controls the exact text the reports read.
  struct Note {
    std::string no;
    std::string date;
    std::string kind;  // the stored text, "SalesCredit" ...
    double grand = 0;
    std::string status = "Finalized";
    std::optional<int64_t> party = std::nullopt;
    std::string notes = "";
    std::string party_name = "";
  };
  int64_t note(const Note& n) {
    return exec_id(db.execute(
        "INSERT INTO credit_debit_notes (note_no, note_date, kind, party_id, status, notes, grand_total, party_name) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
        n.no, n.date, n.kind, n.party, n.status, n.notes, n.grand, n.party_name));
  }

  struct Pay {
    std::string kind = "Receipt";
    std::string date;
    double amount = 0;
    std::optional<int64_t> party = std::nullopt;
    std::string mode = "Cash";
    std::string reference = "";
    std::string notes = "";
    std::string party_name = "";
  };
  int64_t payment(const Pay& p) {
    return exec_id(db.execute(
        "INSERT INTO payments (kind, entry_date, party_id, party_name, amount, mode, reference, notes) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)",
        p.kind, p.date, p.party, p.party_name, p.amount, p.mode, p.reference, p.notes));
  }
  // Ties an amount of a payment to one document, named by its kind text and its id.
  void allocate(int64_t payment_id, const std::string& doc_kind, int64_t doc_id, double amount) {
    exec_id(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) VALUES (?1,?2,?3,?4)",
                       payment_id, doc_kind, doc_id, amount));
  }

  struct Exp {
    std::string date;
    double total = 0;
    std::string mode = "Cash";
    std::string category = "Other";
    std::string vendor = "";
    std::string description = "";
    std::string reference = "";
  };
  int64_t expense(const Exp& e) {
    return exec_id(db.execute(
        "INSERT INTO expenses (expense_date, category, vendor_name, mode, total, description, reference) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7)",
        e.date, e.category, e.vendor, e.mode, e.total, e.description, e.reference));
  }

  // rate is only stored as the line's GST rate; the taxes come from the fields below and are not
  // computed from it.
  struct Line {
    std::string hsn;
    double rate = 18;
    double qty = 1;
    double taxable = 0, cgst = 0, sgst = 0, igst = 0;
    std::string unit = "Nos";
    int sort = 0;
    std::string description = "Item";
  };
  // A line of an invoice ("invoice_items") or a bill ("purchase_items").
  int64_t line(bool invoice_line, int64_t owner, const Line& l) {
    // The two statements differ only in table and owner column (invoice_id or purchase_id), so the
    // same twelve values bind to either.
    const char* sql = invoice_line
                          ? "INSERT INTO invoice_items (invoice_id, description, hsn_sac, quantity, unit, gst_rate, "
                            "taxable_amount, cgst, sgst, igst, line_total, sort_order) "
                            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)"
                          : "INSERT INTO purchase_items (purchase_id, description, hsn_sac, quantity, unit, gst_rate, "
                            "taxable_amount, cgst, sgst, igst, line_total, sort_order) "
                            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)";
    // The line total is the sum of the parts: taxable 100 with cgst 9 and sgst 9 stores 118.
    return exec_id(db.execute(sql, owner, l.description, l.hsn, l.qty, l.unit, l.rate, l.taxable, l.cgst, l.sgst,
                              l.igst, l.taxable + l.cgst + l.sgst + l.igst, l.sort));
  }
  // Sets the opening cash, bank and as-of date on the single business row, id 1.
  void set_business(double cash, double bank, const std::string& as_of) {
    exec_id(db.execute("UPDATE business SET opening_cash = ?1, opening_bank = ?2, opening_as_of = ?3 WHERE id = 1",
                       cash, bank, as_of));
  }
  // Makes every later statement on a table fail with "no such table: <name>".
  void hide_table(const std::string& name) {
    // The name is pasted into the SQL, so it must be a plain table name. The table is not renamed
    // back here.
    ASSERT_TRUE(db.exec_batch("ALTER TABLE " + name + " RENAME TO " + name + "_hidden"));
  }
};

}  // namespace qv::test
