// Every paged list against its kind's whole-table read (list_quotations, list_payments, ...):
// for a table of searches and of sizes (empty, one page, several pages), reading the whole
// paged list (its pages from the last back to the first, a walk in small budgets, the trigram
// index or, with a low candidate limit, the walk instead) gives exactly the rows, in the
// order, that the whole-table read gives. Rows share numbers' keys and dates, so the id
// breaks ties; names carry LIKE's wildcards and a character beyond ASCII.
#include "db/document_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/challans.h"
#include "db/expenses.h"
#include "db/notes.h"
#include "db/payments.h"
#include "db/purchase_bills.h"
#include "db/purchase_orders.h"
#include "db/quotations.h"
#include "db/recurring.h"
#include "db/search_index_build.h"
#include "db_fixture.h"
#include "paged_read.h"

namespace qv::test {
namespace {

// The texts row i is made of: names repeat, numbers' keys collide, dates tie.
const char* const kNames[] = {"Party 0042 Traders", "50% Off_Traders", "Ünal Stores", "shree Party 0041",
                              "Plain Mart",         "Par Agencies",    "Zed Co"};
std::string name_of(int i) { return kNames[i % std::size(kNames)]; }
std::string number_of(const char* prefix, int i) { return std::string(prefix) + "-" + std::to_string(i % 23); }
std::string date_of(int i) { return "2025-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 7); }
std::string gstin_of(int i) { return i % 3 == 0 ? "27AABC%0" + std::to_string(i % 10) + "_1Z1" : ""; }

// Short keys no trigram serves, dense and sparse trigrams, LIKE's wildcards, case, nothing.
const char* const kSearches[] = {"",     "P",    "Pa",     "Par",  "Party 0042", "0042", "%",     "_",
                                 "Off_", "% Of", "Ünal",   "ünal", "zzz",        "   ",  "Cash",  "Purchase",
                                 "-1",   "REF1", "aabc%0", "Rent", "Traders",    "/1",   "MH12 "};

// Makes sure a statement ran, naming it when not.
template <class R>
void must(const R& r, const char* what) {
  ASSERT_TRUE(r) << what << ": " << r.error();
}

struct Bills {
  static constexpr const char* kTable = "purchase_bills";
  static constexpr const char* kName = "purchase bills";
  static PurchaseBillList paged(std::string s) { return purchase_bill_list(std::move(s)); }
  static void add(Db& db, int i) {
    must(db.execute("INSERT INTO purchase_bills (bill_no, bill_date, supplier_name, supplier_gstin, status, "
                    "grand_total) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                    (i % 11 == 0 ? std::string("X") + std::to_string(i) : number_of("PUR", i)) + "/" + std::to_string(i),
                    date_of(i), name_of(i), gstin_of(i), i % 2 ? "Finalized" : "Draft", 100.0 + i),
         "bill");
    if (i % 4 == 0) {
      must(db.execute("INSERT INTO payments (kind, entry_date, party_name, amount) VALUES ('Payment', ?1, ?2, 10)",
                      date_of(i), name_of(i)),
           "payment");
      must(db.execute("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, amount) VALUES "
                      "(?1, 'purchase', ?2, 10.5), (?1, 'invoice', ?2, 99)",
                      db.last_insert_rowid(), i + 1),
           "allocation");
    }
  }
  static Result<std::vector<PurchaseBillListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_purchase_bills(db, s));
    std::vector<PurchaseBillListRow> out;
    for (const auto& b : all)
      out.push_back({b.id, b.bill_no, b.bill_date, b.supplier_name, b.status, b.grand_total, b.paid});
    return out;
  }
};

struct Quotations {
  static constexpr const char* kTable = "quotations";
  static constexpr const char* kName = "quotations";
  static QuotationList paged(std::string s) { return quotation_list(std::move(s)); }
  static void add(Db& db, int i) {
    Quotation q = Quotation::make();
    q.quote_no = number_of("QT", i) + "/" + std::to_string(i);
    q.customer_name = name_of(i);
    q.customer_gstin = gstin_of(i);
    q.items.front().description = "Item";
    q.items.front().quantity = 1 + i % 3;
    q.items.front().unit_price = 10.25 * i;
    must(save_quotation(db, q), "quotation");
  }
  static Result<std::vector<QuotationListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_quotations(db, s));
    std::vector<QuotationListRow> out;
    for (const auto& q : all)
      out.push_back({q.id, q.quote_no, q.quote_date, q.valid_until, q.customer_name, q.status, q.grand_total()});
    return out;
  }
};

struct Challans {
  static constexpr const char* kTable = "delivery_challans";
  static constexpr const char* kName = "delivery challans";
  static ChallanList paged(std::string s) { return challan_list(std::move(s)); }
  static void add(Db& db, int i) {
    DeliveryChallan c = DeliveryChallan::make();
    c.challan_no = number_of("DC", i) + "/" + std::to_string(i);
    c.customer_name = name_of(i);
    c.vehicle_no = i % 2 ? "MH12 AB " + std::to_string(i) : "";
    c.items.front().description = "Item";
    c.items.front().quantity = 2;
    c.items.front().unit_price = 7.5 * i;
    must(save_challan(db, c), "challan");
  }
  static Result<std::vector<ChallanListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_challans(db, s));
    std::vector<ChallanListRow> out;
    for (const auto& c : all)
      out.push_back({c.id, c.challan_no, c.challan_date, c.customer_name, c.vehicle_no, c.status, c.grand_total()});
    return out;
  }
};

struct Recurring {
  static constexpr const char* kTable = "recurring_invoices";
  static constexpr const char* kName = "recurring templates";
  static RecurringList paged(std::string s) { return recurring_list(std::move(s)); }
  static void add(Db& db, int i) {
    must(db.execute("INSERT INTO recurring_invoices (title, customer_name, frequency, next_run, active, due_days) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                    "Rent " + std::to_string(i % 13), name_of(i), i % 2 ? "Monthly" : "Weekly", date_of(i), i % 3 != 0,
                    int64_t{i % 30}),
         "template");
  }
  static Result<std::vector<RecurringListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_recurring(db, s));
    std::vector<RecurringListRow> out;
    for (const auto& t : all)
      out.push_back({t.id, t.title, t.customer_name, t.frequency, t.next_run, t.active, t.due_days});
    return out;
  }
};

struct Notes {
  static constexpr const char* kTable = "credit_debit_notes";
  static constexpr const char* kName = "credit/debit notes";
  static NoteList paged(std::string s) { return note_list(std::move(s)); }
  static void add(Db& db, int i) {
    const char* kinds[] = {"SalesCredit", "SalesDebit", "PurchaseDebit", "PurchaseCredit"};
    must(db.execute("INSERT INTO credit_debit_notes (note_no, note_date, kind, party_name, ref_doc_no, status, "
                    "grand_total) VALUES (?1, ?2, ?3, ?4, ?5, 'Finalized', ?6)",
                    number_of("CN", i) + "/" + std::to_string(i), date_of(i), kinds[i % 4], name_of(i),
                    "INV-" + std::to_string(i % 17), 5.5 * i),
         "note");
  }
  static Result<std::vector<NoteListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_notes(db, s));
    std::vector<NoteListRow> out;
    for (const auto& n : all) out.push_back({n.id, n.note_no, n.note_date, n.kind, n.party_name, n.status, n.grand_total});
    return out;
  }
};

struct Orders {
  static constexpr const char* kTable = "purchase_orders";
  static constexpr const char* kName = "purchase orders";
  static PurchaseOrderList paged(std::string s) { return purchase_order_list(std::move(s)); }
  static void add(Db& db, int i) {
    must(db.execute("INSERT INTO purchase_orders (po_no, po_date, supplier_name, status) VALUES (?1, ?2, ?3, ?4)",
                    number_of("PO", i) + "/" + std::to_string(i), date_of(i), name_of(i),
                    i % 2 ? "Confirmed" : "Draft"),
         "order");
  }
  static Result<std::vector<PurchaseOrderListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_purchase_orders(db, s));
    std::vector<PurchaseOrderListRow> out;
    for (const auto& o : all) out.push_back({o.id, o.po_no, o.po_date, o.supplier_name, o.status});
    return out;
  }
};

struct Payments {
  static constexpr const char* kTable = "payments";
  static constexpr const char* kName = "payments";
  static PaymentList paged(std::string s) { return payment_list(std::move(s)); }
  static void add(Db& db, int i) {
    must(db.execute("INSERT INTO payments (kind, entry_date, party_name, amount, mode, reference) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                    i % 3 ? "Receipt" : "Payment", date_of(i), name_of(i), 50.0 + i, i % 2 ? "Cash" : "UPI",
                    "REF" + std::to_string(i % 19)),
         "payment");
    const int64_t id = db.last_insert_rowid();
    for (int a = 0; a < i % 3; ++a)
      must(db.execute("INSERT INTO payment_allocations (payment_id, doc_id, amount) VALUES (?1, ?2, ?3)", id,
                      int64_t{a + 1}, 1.25 * (a + 1)),
           "allocation");
  }
  static Result<std::vector<PaymentListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_payments(db, s));
    std::vector<PaymentListRow> out;
    for (const auto& p : all) {
      double allocated = 0;
      for (const auto& a : p.allocations) allocated += a.amount;
      out.push_back({p.id, p.kind, p.entry_date, p.party_name, p.amount, p.mode, p.reference, allocated});
    }
    return out;
  }
};

struct Expenses {
  static constexpr const char* kTable = "expenses";
  static constexpr const char* kName = "expenses";
  static ExpenseList paged(std::string s) { return expense_list(std::move(s)); }
  static void add(Db& db, int i) {
    must(db.execute("INSERT INTO expenses (expense_date, category, description, vendor_name, taxable, cgst, sgst, igst, "
                    "total, mode, reference) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9, ?10)",
                    date_of(i), i % 2 ? "Rent" : "Travel", "Paid " + name_of(i + 1), name_of(i), 100.0 + i, 0.1 * i,
                    0.3 * (i % 2), 120.0 + i, i % 2 ? "Cash" : "Bank", "R" + std::to_string(i % 5)),
         "expense");
  }
  static Result<std::vector<ExpenseListRow>> whole(Db& db, const std::string& s) {
    QV_TRY(all, list_expenses(db, s));
    std::vector<ExpenseListRow> out;
    for (const auto& e : all)
      out.push_back({e.id, e.expense_date, e.category, e.vendor_name, e.mode, e.taxable, e.cgst + e.sgst + e.igst,
                     e.total});
    return out;
  }
};

template <class Kind>
class DocumentListTest : public DbTest {
 protected:
  using Row = std::remove_cvref_t<decltype(**std::declval<decltype(Kind::paged(""))&>().row(std::declval<Db&>(), 0))>;

  // Every row of the paged list, the walk driven in small budgets (or one row a step, every
  // deadline passed), pages read from the last one back to the first.
  std::vector<Row> paged(const std::string& search, std::size_t match_limit, std::size_t kept_hits,
                         bool deadline_passed) {
    auto list = Kind::paged(search);
    list.set_match_limit(match_limit);
    list.set_kept_hits(kept_hits);
    return read_paged(db, list, 29, deadline_passed);
  }

  void expect_equal_for_every_search() {
    for (const char* search : kSearches) {
      SCOPED_TRACE(std::string("search \"") + search + "\"");
      auto expected = Kind::whole(db, search);
      ASSERT_TRUE(expected) << expected.error();
      struct Limits {
        std::size_t candidates, kept;
        bool deadline_passed = false;
      };
      for (const Limits limit : {Limits{ListPager::kMatchLimit, ListPager::kKeptHits},
                                 Limits{ListPager::kMatchLimit, ListPager::kPageRows}, Limits{3, 0},
                                 Limits{ListPager::kMatchLimit, ListPager::kPageRows, true}, Limits{3, 0, true}}) {
        SCOPED_TRACE("candidate limit " + std::to_string(limit.candidates) + ", kept " + std::to_string(limit.kept) +
                     (limit.deadline_passed ? ", every deadline passed" : ""));
        const auto got = paged(search, limit.candidates, limit.kept, limit.deadline_passed);
        ASSERT_EQ(got.size(), expected->size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(got[i] == (*expected)[i]) << "row " << i;
      }
    }
  }
};

using Kinds = ::testing::Types<Bills, Quotations, Challans, Recurring, Notes, Orders, Payments, Expenses>;
class KindName {
 public:
  template <class T>
  static std::string GetName(int) {
    std::string n = T::kName;
    for (char& c : n)
      if (c == ' ' || c == '/') c = '_';
    return n;
  }
};
TYPED_TEST_SUITE(DocumentListTest, Kinds, KindName);

TYPED_TEST(DocumentListTest, EqualsTheWholeTableReadForEverySearchAndSize) {
  int added = 0;
  for (const int size : {0, 37, 260}) {
    SCOPED_TRACE(std::to_string(size) + " rows");
    for (; added < size; ++added) TypeParam::add(this->db, added);
    this->expect_equal_for_every_search();
  }
}

// A book whose rows were stored before the lists' indexes: the index fills in slices, the
// lists are right before, during and after, and a write during the fill reaches the index.
TYPED_TEST(DocumentListTest, IndexFilledInSlicesAfterTheRowsWereStored) {
  for (int i = 0; i < 150; ++i) TypeParam::add(this->db, i);
  for (const PagedListSpec* layout : all_list_specs()) {
    ASSERT_TRUE(this->db.exec_batch("DROP TABLE " + layout->search_index + "; DROP TRIGGER " + layout->search_index +
                                    "_insert; DROP TRIGGER " + layout->search_index + "_update; DROP TRIGGER " +
                                    layout->search_index + "_delete;"));
  }
  {
    auto txn = Txn::begin(this->db);
    ASSERT_TRUE(txn);
    ASSERT_TRUE(ensure_list_indexes(this->db));
    ASSERT_TRUE(txn->commit());
  }
  auto progress = search_index_progress(this->db);
  ASSERT_TRUE(progress);
  EXPECT_LT(*progress, 1.0);
  this->expect_equal_for_every_search();  // the search walks while the index fills
  double last = *progress;
  for (int slice = 0; last < 1.0 && slice < 1000; ++slice) {
    if (slice == 3) TypeParam::add(this->db, 1000 + slice);  // a write between slices
    auto step = step_search_indexes(this->db, 40);
    ASSERT_TRUE(step) << step.error();
    EXPECT_GE(*step, last);
    last = *step;
  }
  EXPECT_EQ(last, 1.0);
  this->expect_equal_for_every_search();
}

// A search's page is read in one statement after its hits' keys: a hit deleted in between is
// left out, the others keep their order.
TYPED_TEST(DocumentListTest, HitDeletedBeforeItsPageIsReadIsLeftOut) {
  for (int i = 0; i < 500; ++i) TypeParam::add(this->db, i);
  for (const char* search : {"Party 0042", "Pa"}) {  // the index's hits, a walk's
    SCOPED_TRACE(search);
    auto expected = TypeParam::whole(this->db, search);
    ASSERT_TRUE(expected) << expected.error();
    ASSERT_GT(expected->size(), ListPager::kPageRows + 1);
    auto list = TypeParam::paged(search);
    ASSERT_TRUE(list.open(this->db));
    for (int guard = 0; !list.complete() && guard < 100; ++guard) ASSERT_TRUE(list.advance(this->db, 1'000));
    const auto gone = (*expected)[ListPager::kPageRows + 1];  // on the second page
    ASSERT_TRUE(this->db.execute(std::string("DELETE FROM ") + TypeParam::kTable + " WHERE id = ?1", gone.id));
    expected->erase(expected->begin() + ListPager::kPageRows + 1);
    for (std::size_t i = ListPager::kPageRows; i < std::min(expected->size(), 2 * ListPager::kPageRows - 1); ++i) {
      auto row = list.row(this->db, i);
      ASSERT_TRUE(row) << row.error();
      ASSERT_TRUE(**row == (*expected)[i]) << "row " << i;
    }
  }
}

// The sum beside the expenses' count, through the index, the walk or the table, equals the sum
// of the whole-table read's rows for every search and size, before and while the index fills:
// walked to the end (in steps of a row cap, or of one row each when every deadline has passed),
// or counted to the end ahead of the walk. While the walk goes on it is the sum of the rows found.
class ExpenseListTotalTest : public DbTest {
 protected:
  void expect_sums() {
    for (const char* search : kSearches) {
      SCOPED_TRACE(std::string("search \"") + search + "\"");
      auto rows = list_expenses(db, search);
      ASSERT_TRUE(rows) << rows.error();
      double expected = 0;
      for (const auto& e : *rows) expected += e.total;
      for (const bool deadline_passed : {false, true}) {
        SCOPED_TRACE(deadline_passed ? "every deadline passed" : "row caps");
        const auto until = [&] { return deadline_passed ? StepClock::now() : StepClock::time_point::max(); };
        ExpenseList walked = expense_list(search);
        walked.set_first_step(29);
        if (deadline_passed) walked.set_step_time(StepClock::duration::zero());
        ASSERT_TRUE(walked.open(db));
        for (int guard = 0; !walked.complete() && guard < 100'000; ++guard) {
          ASSERT_TRUE(walked.advance(db, 29, until()));
          double found = 0;
          for (std::size_t i = 0; i < walked.size(); ++i) found += (*rows)[i].total;
          ASSERT_NEAR(walked.sum(), found, 1e-6) << "the rows found so far";
        }
        EXPECT_NEAR(walked.sum(), expected, 1e-6);

        ExpenseList counted = expense_list(search);
        counted.set_first_step(29);
        if (deadline_passed) counted.set_step_time(StepClock::duration::zero());
        ASSERT_TRUE(counted.open(db));
        for (int guard = 0; !counted.complete() && !counted.total() && guard < 100'000; ++guard)
          ASSERT_TRUE(counted.count_ahead(db, 29, until()));
        ASSERT_EQ(counted.total(), rows->size());
        EXPECT_NEAR(counted.sum(), expected, 1e-6);
      }
    }
  }
};

TEST_F(ExpenseListTotalTest, EqualsTheWholeTableReadForEverySearch) {
  int added = 0;
  for (const int size : {0, 37, 260}) {
    SCOPED_TRACE(std::to_string(size) + " rows");
    for (; added < size; ++added) Expenses::add(db, added);
    expect_sums();
  }
  ASSERT_TRUE(db.exec_batch("DELETE FROM search_index_build; INSERT INTO search_index_build (name, done_through, done, "
                            "total) VALUES ('expense_search', 0, 0, 260)"));
  expect_sums();  // the index is not asked while it fills
}

// A step that gives way at its deadline after fewer rows than its cap has not reached the end:
// the walk and the count ahead go on from where they stopped, one row a step, until their
// statements run out of rows, and find what one unhurried walk finds.
TEST_F(ExpenseListTotalTest, StepCutShortByItsDeadlineGoesOn) {
  for (int i = 0; i < 200; ++i) Expenses::add(db, i);
  auto rows = list_expenses(db, "a");
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_GT(rows->size(), 100u);
  ExpenseList list = expense_list("a");
  list.set_step_time(StepClock::duration::zero());
  ASSERT_TRUE(list.open(db));
  EXPECT_EQ(list.size(), 1u) << "the open read one row and gave way";
  EXPECT_FALSE(list.complete());
  ASSERT_TRUE(list.advance(db, 1'000, StepClock::now()));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(list.complete()) << "fewer rows than the cap came back, yet the table goes on";
  ASSERT_TRUE(list.count_ahead(db, 1'000, StepClock::now()));
  EXPECT_FALSE(list.total()) << "the count gave way after one row";
  int steps = 0;
  while (!list.total() && steps < 1'000) {
    ASSERT_TRUE(list.count_ahead(db, 1'000, StepClock::now()));
    ++steps;
  }
  EXPECT_EQ(list.total(), rows->size());
  EXPECT_GT(steps, 100);
  while (!list.complete() && steps < 2'000) {
    ASSERT_TRUE(list.advance(db, 1'000, StepClock::now()));
    ++steps;
  }
  ASSERT_TRUE(list.complete());
  ASSERT_EQ(list.size(), rows->size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    auto row = list.row(db, i);
    ASSERT_TRUE(row && *row) << "row " << i;
    ASSERT_EQ((*row)->id, (*rows)[i].id) << "row " << i;
  }
}

// A search the index serves reads its candidates, then their rows, under the same deadline as
// a walk's step: with every deadline passed, one of them a step, the list incomplete meanwhile
// (however few they are), until it holds what the whole-table read finds, summed the same.
TEST_F(ExpenseListTotalTest, AnIndexSearchReadsItsCandidatesAndRowsUnderTheDeadlineToo) {
  for (int i = 0; i < 260; ++i) Expenses::add(db, i);
  auto rows = list_expenses(db, "Party 0042");
  ASSERT_TRUE(rows) << rows.error();
  ASSERT_GE(rows->size(), 2u);
  double expected = 0;
  for (const auto& e : *rows) expected += e.total;
  ExpenseList list = expense_list("Party 0042");
  list.set_step_time(StepClock::duration::zero());
  ASSERT_TRUE(list.open(db));
  EXPECT_FALSE(list.complete()) << "the open gave way among the candidates";
  std::size_t steps = 0;
  for (; !list.complete() && steps < 1'000; ++steps) ASSERT_TRUE(list.advance(db, 1'000, StepClock::now()));
  ASSERT_TRUE(list.complete());
  EXPECT_GE(steps, rows->size()) << "a candidate or a row a step";
  ASSERT_EQ(list.size(), rows->size());
  for (std::size_t i = 0; i < rows->size(); ++i) {
    auto row = list.row(db, i);
    ASSERT_TRUE(row && *row) << "row " << i;
    EXPECT_EQ((*row)->id, (*rows)[i].id) << "row " << i;
  }
  EXPECT_NEAR(list.sum(), expected, 1e-6);
}

}  // namespace
}  // namespace qv::test
