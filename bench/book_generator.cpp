/*
 * Builds a synthetic bookkeeping database for the benchmarks, filled from a fixed-seed random
 * generator so every build of the same size gives the same book. Generator::run writes the
 * business row, parties, catalogue, invoices, bills, payments, expenses, notes and the other
 * document kinds in that order inside one transaction, because later steps draw from the ids and
 * the finalized-document lists that earlier steps collect. The built book is cached as a file in
 * the temp directory and reused by later runs. large_book and million_book open that file once per
 * process and share the connection.
 */
#include "book_generator.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/warehouses.h"
#include "models/documents.h"
#include "models/money.h"
#include "platform/dates.h"

namespace qv::bench {
namespace {

// Raise when the generator or the book's shape changes: the cached file is then rebuilt.
constexpr int kBookVersion = 2;

// Length of the generated period in days; day indexes run 0..kDays-1 from book_first_day.
constexpr int kDays = 1096;  // 2023-01-01 .. 2025-12-31

// A statement's success without its changed-row count.
Result<void> done(Result<int> r) {
  // Drops the row count and keeps only the error, so an execute can end a step that returns
  // Result<void>.
  if (!r) return fail(r.error());
  return {};
}

// Zero-pads n to width digits, e.g. pad(7, 4) gives "0007"; a longer number is not truncated.
std::string pad(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, n);
  return buf;
}

// A state's code and name, copied onto parties and documents.
struct State {
  const char* code;
  const char* name;
};
// Index 0 holds code "27", the same state that business() stores for the firm; a party is
// inter-state when its code differs from "27".
constexpr std::array<State, 8> kStates = {{{"27", "Maharashtra"},
                                           {"29", "Karnataka"},
                                           {"24", "Gujarat"},
                                           {"33", "Tamil Nadu"},
                                           {"07", "Delhi"},
                                           {"09", "Uttar Pradesh"},
                                           {"36", "Telangana"},
                                           {"19", "West Bengal"}}};

// A generated party as stored, kept so documents can copy its details without reading the table
// back.
struct PartyInfo {
  int64_t id = 0;
  std::string name;
  std::string gstin;
  std::string address;
  // Points into kStates, which outlives every PartyInfo.
  const State* state = nullptr;
};

// A catalogue entry as stored, reused when drawing document lines.
struct ProductInfo {
  int64_t id = 0;
  std::string name;
  std::string hsn;
  std::string unit;
  double price = 0;
  double rate = 0;
  bool service = false;
};

// One stored document with what its payments need.
struct DocInfo {
  int64_t id = 0;
  std::string no;
  // Index into customers_ or suppliers_, not a row id.
  int party = 0;
  // Day index of the document date, used to date its payments and notes.
  int day = 0;
  double total = 0;
};

// Holds the RNG and the id lists that each generation step fills for the steps after it, so the
// private steps only work when called in the order run() uses.
class Generator {
 public:
  // The fixed seed makes the book repeatable; any change to the number or order of draws changes
  // every later value.
  Generator(Db& db, const BookSize& size) : db_(db), size_(size), rng_(20260115) {}

  // Each step returns early on the first error, so commit is reached only when all steps succeed.
  Result<void> run() {
    QV_TRY(txn, Txn::begin(db_));
    QV_TRY(wh, default_warehouse_id(db_));
    warehouse_ = wh;
    QV_CHECK(business());
    QV_CHECK(parties("customers", size_.customers, "Traders", customers_));
    QV_CHECK(parties("suppliers", size_.suppliers, "Industries", suppliers_));
    QV_CHECK(products());
    QV_CHECK(invoices());
    QV_CHECK(bills());
    QV_CHECK(payments(true));
    QV_CHECK(payments(false));
    QV_CHECK(expenses());
    QV_CHECK(notes());
    QV_CHECK(other_kinds());
    return txn.commit();
  }

 private:
  // Both bounds are inclusive, as in std::uniform_int_distribution.
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // True with probability p, e.g. chance(0.75) is true about three times in four.
  bool chance(double p) { return real(0, 1) < p; }
  // Skewed towards the low indexes: a few parties do most of the trade.
  int skewed(int n) {
    // Squaring a uniform value crowds results near zero: for n = 100, u = 0.5 gives index 25, so
    // half of all picks fall in the first quarter.
    const double u = real(0, 1);
    // The min keeps the index below n even at the top of the range.
    return std::min(n - 1, static_cast<int>(n * u * u));
  }
  // Turns a day index into its date text, counting from book_first_day.
  static std::string date_of(int day) { return ymd(add_days(book_first_day(), day)); }

  // A statement prepared once and rebound for every row.
  template <class... A>
  static Result<void> put(Stmt& st, const A&... args) {
    // Clears the previous execution so the same prepared statement can be bound and run again.
    sqlite3_reset(st.raw());
    QV_CHECK(st.bind_all(args...));
    QV_CHECK(st.run());
    return {};
  }

  // Stores the firm in state "27", which is why every inter-state test below compares against that
  // code.
  Result<void> business() {
    return done(db_.execute(
            "UPDATE business SET name = 'Sahyadri Hardware Mart', gstin = '27AAPFS1234K1Z5', address = "
            "'14 Market Yard', city = 'Pune', state_code = '27', state_name = 'Maharashtra', pincode = '411037', "
            "opening_cash = 50000, opening_bank = 750000, opening_as_of = '2023-01-01' WHERE id = 1"));
  }

  // Inserts count parties into the named table and appends them to out in insert order, so an
  // index in out matches creation order.
  Result<void> parties(const char* table, int count, const char* suffix, std::vector<PartyInfo>& out) {
    QV_TRY(st, db_.prepare(std::string("INSERT INTO ") + table +
                           " (name, gstin, address, city, state_code, state_name, pincode, phone) "
                           "VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"));
    for (int i = 0; i < count; ++i) {
      PartyInfo p;
      // Three parties in four sit in the home state; the rest are spread evenly over the seven
      // other states.
      p.state = chance(0.75) ? &kStates[0] : &kStates[static_cast<size_t>(uniform(1, kStates.size() - 1))];
      // Every seventh name gets a lowercase prefix, e.g. i = 0 gives "shree Party 0001 Traders".
      p.name = std::string(i % 7 == 0 ? "shree " : "") + "Party " + pad(i + 1, 4) + " " + suffix;
      // About one party in five gets an empty GSTIN; the rest are built from the state code and
      // the index.
      p.gstin = chance(0.8) ? std::string(p.state->code) + "AABC" + pad(i, 5) + "A1Z" + std::to_string(i % 10) : "";
      p.address = std::to_string(uniform(1, 400)) + " Main Road";
      QV_CHECK(put(st, p.name, p.gstin, p.address, "City " + std::to_string(i % 40), p.state->code, p.state->name,
                   pad(400000 + i, 6), "98" + pad(i, 8)));
      // Read straight after the insert, before any other statement runs on the connection.
      p.id = db_.last_insert_rowid();
      out.push_back(std::move(p));
    }
    return {};
  }

  Result<void> products() {
    // Twenty categories; products pick one by index modulo 20.
    for (int c = 0; c < 20; ++c) {
      QV_CHECK(db_.execute("INSERT INTO categories (name) VALUES (?1)", "Category " + pad(c + 1, 2)));
      categories_.push_back(db_.last_insert_rowid());
    }
    std::vector<std::string> hsn_pool;
    // 150 HSN codes, every third with two extra digits: i = 0 gives "700010", i = 1 gives "7013".
    for (int i = 0; i < 150; ++i) hsn_pool.push_back(std::to_string(7000 + i * 13) + (i % 3 == 0 ? "10" : ""));
    constexpr std::array<const char*, 5> kUnits = {"Nos", "Kg", "Box", "Mtr", "Ltr"};
    constexpr std::array<double, 5> kRates = {0, 5, 12, 18, 28};
    QV_TRY(st, db_.prepare("INSERT INTO products (name, description, hsn_sac, unit, unit_price, gst_rate, is_service, "
                           "item_type, barcode, category_id, stock_qty, reorder_level) "
                           "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)"));
    QV_TRY(stock, db_.prepare("INSERT INTO warehouse_stock (warehouse_id, product_id, qty) VALUES (?1,?2,?3)"));
    for (int i = 0; i < size_.products; ++i) {
      ProductInfo p;
      // Every twentieth product, i = 19, 39, ..., is a service.
      p.service = i % 20 == 19;
      p.name = (p.service ? "Service " : "Item ") + pad(i + 1, 4);
      const int r = uniform(0, 99);
      // Rate weights from r in 0..99: 5% at 0, 20% at 5, 25% at 12, 40% at 18 and 10% at 28.
      p.rate = kRates[r < 5 ? 0 : r < 25 ? 1 : r < 50 ? 2 : r < 90 ? 3 : 4];
      // Services get a "9987" code with two digits; goods with i % 50 == 7 get an empty code;
      // other goods reuse the pool.
      p.hsn = p.service ? "9987" + pad(i % 10, 2) : (i % 50 == 7 ? "" : hsn_pool[static_cast<size_t>(i % 150)]);
      // Products with i % 97 == 3 get the HSN wrapped in spaces.
      if (i % 97 == 3) p.hsn = " " + p.hsn + " ";  // typed with stray spaces
      p.unit = p.service ? "Nos" : kUnits[static_cast<size_t>(i % 5)];
      p.price = round2(real(10, 5000));
      const char* type = p.service ? "service" : (i % 10 == 3 ? "raw" : "goods");
      // Opening stock for goods is a whole number from -20 up to 499, so some items start below
      // zero; services carry none.
      const double qty = p.service ? 0 : std::floor(real(-20, 500));
      // Only every third goods item gets a reorder level, from 5 to 59.
      const double reorder = (!p.service && i % 3 == 0) ? std::floor(real(5, 60)) : 0;
      // Every fourth product gets a barcode; the rest bind an empty string.
      QV_CHECK(put(st, p.name, "Catalogue item " + std::to_string(i), p.hsn, p.unit, p.price, p.rate, p.service, type,
                   i % 4 == 0 ? "890" + pad(i, 10) : std::string(), categories_[static_cast<size_t>(i % 20)], qty,
                   reorder));
      p.id = db_.last_insert_rowid();
      // Goods also get a warehouse_stock row with the same quantity as products.stock_qty.
      if (!p.service) QV_CHECK(put(stock, warehouse_, p.id, qty));
      products_.push_back(std::move(p));
    }
    return {};
  }

  // Lines drawn from the catalogue, with their amounts by the program's own line rule.
  std::vector<LineItem> lines(bool inter_state) {
    std::vector<LineItem> items(static_cast<size_t>(uniform(1, 8)));
    for (auto& l : items) {
      const ProductInfo& p = products_[static_cast<size_t>(skewed(size_.products))];
      l.product_id = p.id;
      l.description = p.name;
      l.hsn_sac = p.hsn;
      l.unit = p.unit;
      l.unit_price = p.price;
      l.gst_rate = p.rate;
      // Items sold by Kg get fractional quantities from 0.5 to 50; other units get whole numbers
      // from 1 to 20.
      l.quantity = p.unit == "Kg" ? round2(real(0.5, 50)) : uniform(1, 20);
      l.discount_percent = chance(0.1) ? uniform(1, 10) : 0;
      // Runs after every input field is set, because the tax split depends on inter_state.
      l.recalculate(inter_state);
    }
    return items;
  }

  // Binds one row per line, giving sort_order from 0 upward in vector order.
  static Result<void> put_lines(Stmt& st, int64_t owner, const std::vector<LineItem>& items) {
    int64_t position = 0;
    for (const auto& l : items) {
      QV_CHECK(put(st, owner, l.product_id, l.description, l.hsn_sac, l.quantity, l.unit, l.unit_price, l.gst_rate,
                   l.discount_percent, l.taxable_amount, l.cgst, l.sgst, l.igst, l.line_total, position++));
    }
    return {};
  }

  // The %s slot takes the owner column name, so one column list serves all five line tables.
  static constexpr const char* kLineInsert =
      " (%s, product_id, description, hsn_sac, quantity, unit, unit_price, gst_rate, discount_percent, "
      "taxable_amount, cgst, sgst, igst, line_total, sort_order) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,"
      "?14,?15)";
  static std::string line_insert(const char* table, const char* owner) {
    std::string tail = kLineInsert;
    // E.g. line_insert("invoice_items", "invoice_id") gives "INSERT INTO invoice_items
    // (invoice_id, product_id, ...".
    tail.replace(tail.find("%s"), 2, owner);
    return std::string("INSERT INTO ") + table + tail;
  }

  // Dates spread over the three years, sorted so the numbers run with the dates.
  std::vector<int> sorted_days(int n) {
    // Days are drawn independently, so several documents can share a day.
    std::vector<int> days(static_cast<size_t>(n));
    for (auto& d : days) d = uniform(0, kDays - 1);
    std::sort(days.begin(), days.end());
    return days;
  }

  Result<void> invoices() {
    QV_TRY(head, db_.prepare(
                     "INSERT INTO invoices (invoice_no, invoice_date, due_date, customer_id, customer_name, "
                     "customer_gstin, customer_address, customer_state_code, customer_state_name, place_of_supply, "
                     "inter_state, status, notes, discount_percent, discount_amount, taxable_total, cgst_total, "
                     "sgst_total, igst_total, grand_total, warehouse_id, payment_terms) "
                     "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20,?21,?22)"));
    QV_TRY(items, db_.prepare(line_insert("invoice_items", "invoice_id")));
    // Status codes: 0 is Finalized, 1 is Draft and 2 is Cancelled.
    const int total = size_.finalized_invoices + size_.draft_invoices + size_.cancelled_invoices;
    std::vector<int> status(static_cast<size_t>(total), 0);
    // Drafts fill the first slots and cancelled ones the next; the shuffle then scatters them
    // among dates that stay in numbering order.
    for (int i = 0; i < size_.draft_invoices; ++i) status[static_cast<size_t>(i)] = 1;
    for (int i = 0; i < size_.cancelled_invoices; ++i) status[static_cast<size_t>(size_.draft_invoices + i)] = 2;
    std::shuffle(status.begin(), status.end(), rng_);
    const std::vector<int> days = sorted_days(total);
    for (int i = 0; i < total; ++i) {
      const int c = skewed(size_.customers);
      const PartyInfo& p = customers_[static_cast<size_t>(c)];
      Invoice inv;
      // Compared with the firm's state code to choose IGST or CGST plus SGST.
      inv.inter_state = std::string_view(p.state->code) != "27";
      inv.items = lines(inv.inter_state);
      inv.discount_percent = chance(0.1) ? uniform(2, 10) : 0;
      // Runs after the document discount is set, so the totals include it.
      inv.recalculate();
      const int day = days[static_cast<size_t>(i)];
      // Credit days are 0, 15, 30 or 45 with equal odds.
      const int terms = std::array<int, 4>{0, 15, 30, 45}[static_cast<size_t>(uniform(0, 3))];
      const char* st = status[static_cast<size_t>(i)] == 0 ? "Finalized" : status[static_cast<size_t>(i)] == 1
                                                                                ? "Draft"
                                                                                : "Cancelled";
      const std::string no = "INV-" + pad(i + 1, 6);
      // The due date is the document day plus terms, so it can fall after the last day of the
      // book.
      QV_CHECK(put(head, no, date_of(day), date_of(day + terms), p.id, p.name, p.gstin, p.address, p.state->code,
                   p.state->name, std::string(p.state->code) + "-" + p.state->name, inv.inter_state, st,
                   i % 11 == 0 ? std::string("Delivered at site") : std::string(), inv.discount_percent,
                   inv.discount_amount, inv.taxable_total, inv.cgst_total, inv.sgst_total, inv.igst_total,
                   inv.grand_total, warehouse_, terms == 0 ? std::string("Due on receipt") : "Net " + std::to_string(terms)));
      const int64_t id = db_.last_insert_rowid();
      QV_CHECK(put_lines(items, id, inv.items));
      // Only finalized invoices are kept, so payments and notes refer only to them.
      if (status[static_cast<size_t>(i)] == 0) invoices_.push_back({id, no, c, day, inv.grand_total});
    }
    // The next number continues the series, e.g. 930 invoices set it to 931.
    return done(db_.execute("UPDATE business SET next_invoice_no = ?1 WHERE id = 1", total + 1));
  }

  Result<void> bills() {
    QV_TRY(head, db_.prepare(
                     "INSERT INTO purchase_bills (bill_no, bill_date, supplier_id, supplier_name, supplier_gstin, "
                     "supplier_address, supplier_state_code, supplier_state_name, place_of_supply, inter_state, "
                     "status, notes, taxable_total, cgst_total, sgst_total, igst_total, grand_total, warehouse_id) "
                     "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18)"));
    QV_TRY(items, db_.prepare(line_insert("purchase_items", "purchase_id")));
    // Drafts are marked first and shuffled, in the same way as invoice statuses.
    const int total = size_.bills + size_.draft_bills;
    std::vector<bool> drafts(static_cast<size_t>(total), false);
    std::fill_n(drafts.begin(), size_.draft_bills, true);
    std::shuffle(drafts.begin(), drafts.end(), rng_);
    const std::vector<int> days = sorted_days(total);
    for (int i = 0; i < total; ++i) {
      const int s = skewed(size_.suppliers);
      const PartyInfo& p = suppliers_[static_cast<size_t>(s)];
      PurchaseBill bill;
      bill.inter_state = std::string_view(p.state->code) != "27";
      bill.items = lines(bill.inter_state);
      bill.recalculate();
      const int day = days[static_cast<size_t>(i)];
      const std::string no = "PUR-" + pad(i + 1, 6);
      const bool draft = drafts[static_cast<size_t>(i)];
      QV_CHECK(put(head, no, date_of(day), p.id, p.name, p.gstin, p.address, p.state->code, p.state->name,
                   std::string(p.state->code) + "-" + p.state->name, bill.inter_state, draft ? "Draft" : "Finalized",
                   std::string(), bill.taxable_total, bill.cgst_total, bill.sgst_total, bill.igst_total,
                   bill.grand_total, warehouse_));
      const int64_t id = db_.last_insert_rowid();
      QV_CHECK(put_lines(items, id, bill.items));
      // Draft bills are left out of bills_, so no payment or note refers to them.
      if (!draft) bills_.push_back({id, no, s, day, bill.grand_total});
    }
    return done(db_.execute("UPDATE business SET next_purchase_no = ?1 WHERE id = 1", total + 1));
  }

  // Receipts (customers, invoices) or supplier payments (suppliers, bills). Each party's
  // older documents are paid in runs of one to three by one payment; the newest tenth, a few
  // older ones and the tail of some part payments stay open, and one payment in twenty is an
  // advance with no allocation.
  Result<void> payments(bool receipts) {
    // Receipts work on finalized invoices and customers; supplier payments work on finalized bills
    // and suppliers.
    const std::vector<DocInfo>& docs = receipts ? invoices_ : bills_;
    const std::vector<PartyInfo>& parties = receipts ? customers_ : suppliers_;
    const int wanted = receipts ? size_.receipts : size_.supplier_payments;
    // With wanted = 400, advances = 20 and allocated_target = 380.
    const int advances = wanted / 20;
    const int allocated_target = wanted - advances;

    // Docs are already in date order, so each party's list is oldest first.
    std::vector<std::vector<size_t>> by_party(parties.size());
    for (size_t i = 0; i < docs.size(); ++i) by_party[static_cast<size_t>(docs[i].party)].push_back(i);
    // Runs of documents, each to be one payment.
    std::vector<std::vector<size_t>> runs;
    for (auto& list : by_party) {
      // The newest tenth is left out: 25 documents give 23 paid; fewer than 10 give none left out.
      const size_t paid = list.size() - list.size() / 10;
      size_t at = 0;
      while (at < paid) {
        // A run takes one to three documents but never goes past the paid limit.
        const size_t len = std::min(paid - at, static_cast<size_t>(uniform(1, 3)));
        std::vector<size_t> run;
        for (size_t k = 0; k < len; ++k) {
          // Each document is dropped with 2% odds and stays open.
          if (!chance(0.02)) run.push_back(list[at + k]);  // now and then an old one stays open
        }
        // A run whose documents were all dropped becomes no payment.
        if (!run.empty()) runs.push_back(std::move(run));
        at += len;
      }
    }
    // Exactly the wanted number of payments: split long runs or merge neighbours.
    while (static_cast<int>(runs.size()) > allocated_target) {
      const size_t i = static_cast<size_t>(uniform(0, static_cast<int>(runs.size()) - 2));
      if (docs[runs[i][0]].party != docs[runs[i + 1][0]].party) {
        runs.erase(runs.begin() + static_cast<long>(i));  // a party's last run left unpaid
        continue;
      }
      runs[i].insert(runs[i].end(), runs[i + 1].begin(), runs[i + 1].end());
      runs.erase(runs.begin() + static_cast<long>(i) + 1);
    }
    // Moves the last document of each multi-document run into a run of its own, in one pass, until
    // the target is reached or the list is exhausted.
    for (size_t i = 0; static_cast<int>(runs.size()) < allocated_target && i < runs.size(); ++i) {
      if (runs[i].size() > 1) {
        runs.push_back({runs[i].back()});
        runs[i].pop_back();
      }
    }

    QV_TRY(pay, db_.prepare("INSERT INTO payments (kind, entry_date, party_id, party_name, amount, mode, reference, "
                            "notes) VALUES (?1,?2,?3,?4,?5,?6,?7,?8)"));
    QV_TRY(alloc, db_.prepare("INSERT INTO payment_allocations (payment_id, doc_kind, doc_id, doc_no, amount) "
                              "VALUES (?1,?2,?3,?4,?5)"));
    const char* kind = receipts ? "Receipt" : "Payment";
    const char* doc_kind = receipts ? "invoice" : "purchase";
    // A payment to write: its day, party index, and each document index with the amount allocated
    // to it.
    struct Pending {
      int day;
      int party;
      std::vector<std::pair<size_t, double>> parts;
    };
    std::vector<Pending> pending;
    for (const auto& run : runs) {
      // The day starts at 0 and becomes the latest document date in the run.
      Pending p{0, docs[run[0]].party, {}};
      for (size_t k = 0; k < run.size(); ++k) {
        const DocInfo& d = docs[run[k]];
        p.day = std::max(p.day, d.day);
        // Only the run's last document can be part-paid, with 8% odds, e.g. a total of 10000 gets
        // between 4000 and 9000.
        const bool part = k + 1 == run.size() && chance(0.08);
        p.parts.emplace_back(run[k], part ? round2(d.total * real(0.4, 0.9)) : d.total);
      }
      // Paid up to 40 days after the latest document, capped at the last day of the book.
      p.day = std::min(kDays - 1, p.day + uniform(0, 40));
      pending.push_back(std::move(p));
    }
    for (int i = 0; i < advances; ++i) {
      // Advances get a random day and a skewed party with no allocations.
      pending.push_back({uniform(0, kDays - 1), skewed(static_cast<int>(parties.size())), {}});
    }
    // Stable sorting writes payments in date order and keeps the run order for ties.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.day < b.day; });

    constexpr std::array<const char*, 4> kModes = {"Cash", "Bank", "UPI", "Cheque"};
    for (const auto& p : pending) {
      const PartyInfo& party = parties[static_cast<size_t>(p.party)];
      double amount = 0;
      for (const auto& [doc, part] : p.parts) amount += part;
      // The amount is the sum of the allocations; an advance gets a random amount from 1000 to
      // 50000.
      amount = p.parts.empty() ? round2(real(1000, 50000)) : round2(amount);
      const int m = uniform(0, 99);
      // Mode weights from m in 0..99: 30% Cash, 50% Bank, 15% UPI and 5% Cheque.
      const char* mode = kModes[m < 30 ? 0 : m < 80 ? 1 : m < 95 ? 2 : 3];
      const std::string mode_text = mode;
      // Cash has no reference; a cheque gets "CHQ " and six digits; Bank and UPI get "UTR" and six
      // digits.
      const std::string reference =
          mode_text == "Cash" ? std::string() : (mode_text == "Cheque" ? "CHQ " : "UTR") + pad(uniform(0, 999999), 6);
      QV_CHECK(put(pay, kind, date_of(p.day), party.id, party.name, amount, mode_text, reference,
                   p.parts.empty() ? std::string("On account") : std::string()));
      const int64_t pid = db_.last_insert_rowid();
      for (const auto& [doc, part] : p.parts) {
        const DocInfo& d = docs[doc];
        // Allocation rows copy the document id and number, tied to the payment just inserted.
        QV_CHECK(put(alloc, pid, doc_kind, d.id, d.no, part));
      }
    }
    return {};
  }

  Result<void> expenses() {
    constexpr std::array<const char*, 9> kCategories = {"Rent",   "Electricity", "Salaries", "Transport", "Office Supplies",
                                                        "Repairs", "Telephone",  "Travel",   "Other"};
    QV_TRY(st, db_.prepare("INSERT INTO expenses (expense_date, category, description, vendor_name, taxable, gst_rate, "
                           "cgst, sgst, igst, total, mode, reference, claim_itc) "
                           "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"));
    const std::vector<int> days = sorted_days(size_.expenses);
    for (int i = 0; i < size_.expenses; ++i) {
      const char* category = kCategories[static_cast<size_t>(uniform(0, kCategories.size() - 1))];
      const double taxable = round2(real(200, 40000));
      // Every third expense carries 18% GST and the rest none; all of it is split as CGST and
      // SGST, with IGST left at zero.
      const double rate = i % 3 == 0 ? 18 : 0;
      // E.g. taxable 1000 at 18 gives tax 180, half 90 and total 1180.
      const double half = round2(round2(taxable * rate / 100) / 2);
      QV_CHECK(put(st, date_of(days[static_cast<size_t>(i)]), category,
                   i % 4 == 0 ? std::string() : std::string(category) + " for the month",
                   i % 5 == 0 ? std::string() : "Vendor " + pad(i % 120, 3), taxable, rate, half, half, 0.0,
                   round2(taxable + 2 * half), i % 2 == 0 ? "Cash" : "Bank", "EXP-" + pad(i + 1, 5), rate > 0));
    }
    return {};
  }

  // Notes written after the document they name, a few days to two months later: sales credit
  // notes the most, then purchase debit notes, and fewer debit notes to customers and credit
  // notes from suppliers; one to three lines each. Numbered in the credit or the debit series
  // in date order.
  Result<void> notes() {
    struct Pending {
      NoteKind kind;
      const DocInfo* doc;
      int day;
      const char* status;
    };
    std::vector<Pending> pending;
    const int total = size_.notes + size_.draft_notes + size_.cancelled_notes;
    for (int i = 0; i < total; ++i) {
      const int k = uniform(0, 99);
      // Kind weights from k in 0..99: 40% sales credit, 15% sales debit, 30% purchase debit and
      // 15% purchase credit.
      const NoteKind kind = k < 40   ? NoteKind::SalesCredit
                            : k < 55 ? NoteKind::SalesDebit
                            : k < 85 ? NoteKind::PurchaseDebit
                                     : NoteKind::PurchaseCredit;
      const std::vector<DocInfo>& docs = is_sales_note(kind) ? invoices_ : bills_;
      // With no finalized document of the needed side, the note is skipped, so fewer than total
      // notes can be written.
      if (docs.empty()) continue;
      const DocInfo& doc = docs[static_cast<size_t>(uniform(0, static_cast<int>(docs.size()) - 1))];
      // Status follows the draw index: the first size_.notes are Finalized, then the drafts, then
      // the cancelled ones.
      const char* status = i < size_.notes ? "Finalized" : i < size_.notes + size_.draft_notes ? "Draft" : "Cancelled";
      // The pointer stays valid because invoices_ and bills_ do not change during this step.
      pending.push_back({kind, &doc, std::min(kDays - 1, doc.day + uniform(3, 60)), status});
    }
    // Sorting by date before numbering makes CN and DN numbers rise with note dates.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.day < b.day; });

    QV_TRY(head, db_.prepare(
                     "INSERT INTO credit_debit_notes (note_no, note_date, kind, party_id, party_name, party_gstin, "
                     "party_address, party_state_code, party_state_name, place_of_supply, inter_state, status, "
                     "ref_doc_no, notes, taxable_total, cgst_total, sgst_total, igst_total, grand_total, warehouse_id) "
                     "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19,?20)"));
    QV_TRY(items, db_.prepare(line_insert("note_items", "note_id")));
    int64_t credit_no = 0, debit_no = 0;
    for (const Pending& n : pending) {
      // The party comes from the referenced document, so a note always names its document's party.
      const PartyInfo& p = (is_sales_note(n.kind) ? customers_ : suppliers_)[static_cast<size_t>(n.doc->party)];
      CreditDebitNote note;
      note.kind = n.kind;
      note.inter_state = std::string_view(p.state->code) != "27";
      note.items = lines(note.inter_state);
      // Cuts the one to eight drawn lines down to at most one to three, before the totals are
      // computed.
      note.items.resize(std::min<size_t>(note.items.size(), static_cast<size_t>(uniform(1, 3))));
      note.recalculate();
      const bool credit = is_credit_note(n.kind);
      // Credit and debit notes have separate counters, e.g. the third credit note is "CN-000003"
      // whatever debit notes came between.
      const std::string no = (credit ? "CN-" : "DN-") + pad(credit ? ++credit_no : ++debit_no, 6);
      QV_CHECK(put(head, no, date_of(n.day), to_text(n.kind), p.id, p.name, p.gstin, p.address, p.state->code,
                   p.state->name, std::string(p.state->code) + "-" + p.state->name, note.inter_state, n.status,
                   n.doc->no, credit ? std::string("Goods returned") : std::string("Rate difference"),
                   note.taxable_total, note.cgst_total, note.sgst_total, note.igst_total, note.grand_total,
                   warehouse_));
      QV_CHECK(put_lines(items, db_.last_insert_rowid(), note.items));
    }
    // Each counter is left one past the last number it issued.
    return done(db_.execute("UPDATE business SET next_cn_no = ?1, next_dn_no = ?2 WHERE id = 1", credit_no + 1,
                            debit_no + 1));
  }

  // Quotations, challans, recurring templates and purchase orders: numbered with their
  // dates, each with lines drawn like a bill's, their totals by the program's own rules.
  Result<void> other_kinds() {
    QV_TRY(quote, db_.prepare("INSERT INTO quotations (quote_no, quote_date, valid_until, customer_id, customer_name, "
                              "customer_gstin, customer_address, customer_state_code, customer_state_name, "
                              "place_of_supply, inter_state, status, notes, discount_percent, grand_total) "
                              "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,'',?13,?14)"));
    QV_TRY(quote_lines, db_.prepare(line_insert("quotation_items", "quote_id")));
    constexpr std::array<const char*, 5> kQuoteStatus = {"Draft", "Sent", "Accepted", "Converted", "Cancelled"};
    std::vector<int> days = sorted_days(size_.quotations);
    for (int i = 0; i < size_.quotations; ++i) {
      const PartyInfo& p = customers_[static_cast<size_t>(skewed(size_.customers))];
      Quotation q;
      q.inter_state = std::string_view(p.state->code) != "27";
      q.items = lines(q.inter_state);
      q.discount_percent = chance(0.1) ? uniform(2, 10) : 0;
      const int day = days[static_cast<size_t>(i)];
      // A quotation is valid for 30 days from its date.
      QV_CHECK(put(quote, "QT-" + pad(i + 1, 6), date_of(day), date_of(day + 30), p.id, p.name, p.gstin, p.address,
                   p.state->code, p.state->name, std::string(p.state->code) + "-" + p.state->name, q.inter_state,
                   kQuoteStatus[static_cast<size_t>(uniform(0, 4))], q.discount_percent, q.grand_total()));
      QV_CHECK(put_lines(quote_lines, db_.last_insert_rowid(), q.items));
    }
    QV_TRY(challan, db_.prepare("INSERT INTO delivery_challans (challan_no, challan_date, customer_id, customer_name, "
                                "customer_gstin, customer_address, customer_state_code, customer_state_name, "
                                "place_of_supply, inter_state, status, notes, vehicle_no, transporter_name, "
                                "discount_percent, grand_total) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,'',?12,?13,"
                                "0,?14)"));
    QV_TRY(challan_lines, db_.prepare(line_insert("challan_items", "challan_id")));
    constexpr std::array<const char*, 5> kChallanStatus = {"Draft", "Dispatched", "Delivered", "Converted", "Cancelled"};
    days = sorted_days(size_.challans);
    for (int i = 0; i < size_.challans; ++i) {
      const PartyInfo& p = customers_[static_cast<size_t>(skewed(size_.customers))];
      DeliveryChallan c;
      c.inter_state = std::string_view(p.state->code) != "27";
      c.items = lines(c.inter_state);
      QV_CHECK(put(challan, "DC-" + pad(i + 1, 6), date_of(days[static_cast<size_t>(i)]), p.id, p.name, p.gstin,
                   p.address, p.state->code, p.state->name, std::string(p.state->code) + "-" + p.state->name,
                   c.inter_state, kChallanStatus[static_cast<size_t>(uniform(0, 4))],
                   i % 3 == 0 ? std::string() : "MH12 AB " + pad(uniform(0, 9999), 4),
                   i % 2 == 0 ? std::string("City Transport") : std::string(), c.grand_total()));
      QV_CHECK(put_lines(challan_lines, db_.last_insert_rowid(), c.items));
    }
    QV_TRY(tpl, db_.prepare("INSERT INTO recurring_invoices (title, customer_id, customer_name, customer_gstin, "
                            "customer_address, customer_state_code, customer_state_name, place_of_supply, inter_state, "
                            "frequency, next_run, active, notes, discount_percent, due_days) "
                            "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,'',0,?13)"));
    QV_TRY(tpl_lines, db_.prepare(line_insert("recurring_items", "recurring_id")));
    constexpr std::array<const char*, 3> kFrequency = {"Weekly", "Monthly", "Quarterly"};
    for (int i = 0; i < size_.recurring; ++i) {
      const PartyInfo& p = customers_[static_cast<size_t>(skewed(size_.customers))];
      const bool inter = std::string_view(p.state->code) != "27";
      QV_CHECK(put(tpl, "Monthly supply " + pad(i + 1, 6), p.id, p.name, p.gstin, p.address, p.state->code,
                   p.state->name, std::string(p.state->code) + "-" + p.state->name, inter,
                   kFrequency[static_cast<size_t>(uniform(0, 2))], date_of(uniform(kDays - 60, kDays + 90)),
                   !chance(0.2), int64_t{std::array<int, 3>{0, 15, 30}[static_cast<size_t>(uniform(0, 2))]}));
      // The lines are drawn only after the template row is inserted, so the RNG sequence differs
      // from the document kinds above.
      QV_CHECK(put_lines(tpl_lines, db_.last_insert_rowid(), lines(inter)));
    }
    QV_TRY(order, db_.prepare("INSERT INTO purchase_orders (po_no, po_date, supplier_id, supplier_name, supplier_gstin, "
                              "supplier_address, supplier_state_code, supplier_state_name, status, notes, warehouse_id) "
                              "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,'',?10)"));
    QV_TRY(order_lines, db_.prepare(line_insert("po_items", "po_id")));
    constexpr std::array<const char*, 4> kOrderStatus = {"Draft", "Confirmed", "Closed", "Cancelled"};
    days = sorted_days(size_.purchase_orders);
    for (int i = 0; i < size_.purchase_orders; ++i) {
      const PartyInfo& p = suppliers_[static_cast<size_t>(skewed(size_.suppliers))];
      QV_CHECK(put(order, "PO-" + pad(i + 1, 6), date_of(days[static_cast<size_t>(i)]), p.id, p.name, p.gstin,
                   p.address, p.state->code, p.state->name, kOrderStatus[static_cast<size_t>(uniform(0, 3))],
                   warehouse_));
      // Order lines use the supplier's inter-state flag even though the order row itself does not
      // store one.
      QV_CHECK(put_lines(order_lines, db_.last_insert_rowid(), lines(std::string_view(p.state->code) != "27")));
    }
    return {};
  }

  // The caller's connection, which must stay open until run() returns.
  Db& db_;
  BookSize size_;
  // One generator shared by every step, so reordering steps or draws changes the whole book.
  std::mt19937_64 rng_;
  // Default warehouse id, read at the start of run() and written on stock and document rows.
  int64_t warehouse_ = 0;
  std::vector<int64_t> categories_;
  std::vector<PartyInfo> customers_;
  std::vector<PartyInfo> suppliers_;
  std::vector<ProductInfo> products_;
  // Finalized invoices only, in number and date order, used by payments and notes.
  std::vector<DocInfo> invoices_;
  std::vector<DocInfo> bills_;
};

}  // namespace

Date book_first_day() { return Date{std::chrono::year{2023}, std::chrono::January, std::chrono::day{1}}; }
// The last generated day, which the opened books use as today.
Date book_today() { return add_days(book_first_day(), kDays - 1); }

// The generator is used for a single run and discarded.
Result<void> generate_book(Db& db, const BookSize& size) { return Generator(db, size).run(); }

// A small book for tests; it has no expenses and none of the kinds set only by with_every_kind.
BookSize small_test_book_size() {
  return {.customers = 40,
          .suppliers = 12,
          .products = 30,
          .finalized_invoices = 900,
          .draft_invoices = 20,
          .cancelled_invoices = 10,
          .bills = 250,
          .draft_bills = 5,
          .receipts = 400,
          .supplier_payments = 120,
          .expenses = 0,
          .notes = 300,
          .draft_notes = 10,
          .cancelled_notes = 10};
}

// Sets quotations, challans, recurring templates, notes and purchase orders to the bill count
// including drafts, replacing any notes count already set.
BookSize with_every_kind(BookSize size) {
  const int each = size.bills + size.draft_bills;
  size.quotations = size.challans = size.recurring = size.notes = size.purchase_orders = each;
  return size;
}

// Ten times every document count of the default sized book; parties and products keep the default
// counts.
BookSize million_book_size() {
  BookSize s = with_every_kind(BookSize{});
  s.finalized_invoices *= 10;
  s.draft_invoices *= 10;
  s.cancelled_invoices *= 10;
  s.bills *= 10;
  s.draft_bills *= 10;
  s.receipts *= 10;
  s.supplier_payments *= 10;
  s.expenses *= 10;
  s.notes *= 10;
  s.draft_notes *= 10;
  s.cancelled_notes *= 10;
  s.quotations *= 10;
  s.challans *= 10;
  s.recurring *= 10;
  s.purchase_orders *= 10;
  return s;
}

namespace {

// The file name holds only the stem and kBookVersion, so an existing file is reused whatever size
// is asked for.
Result<std::string> cached_book_path(const std::string& stem, const BookSize& size) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (stem + "_v" + std::to_string(kBookVersion) + ".db");
  std::error_code ec;
  // An error from the check is treated like a missing file and leads to a rebuild.
  if (std::filesystem::is_regular_file(path, ec)) return path.string();

  // Written under a name of this process and renamed when whole, so an interrupted or a
  // concurrent run never leaves a half book under the cached name.
  const std::filesystem::path part = path.string() + ".part" + std::to_string(getpid());
  // Clears a leftover part file from an earlier process that had the same pid.
  std::filesystem::remove(part, ec);
  std::fprintf(stderr, "Writing the benchmark book %s (once)...\n", path.c_str());
  {
    QV_TRY(db, Db::open(part.string()));
    QV_CHECK(prepare_connection(db));
    // Turning off sync speeds the build; the file is only kept after the build succeeds.
    QV_CHECK(db.exec_batch("PRAGMA synchronous = OFF"));
    QV_CHECK(generate_book(db, size));
    // Folds the WAL into the main file so the renamed file holds the whole book.
    QV_CHECK(db.exec_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
  }
  std::filesystem::rename(part, path, ec);
  if (ec) return fail("Unable to keep the benchmark book: " + ec.message());
  // Side files left under the part name are removed; errors here are ignored.
  std::filesystem::remove(part.string() + "-wal", ec);
  std::filesystem::remove(part.string() + "-shm", ec);
  return path.string();
}

// The cached book opened once per process, or the error that stopped it.
Result<Db*> open_cached(Db& db, std::string& error, Result<std::string> (*path_of)()) {
  // Only the first call opens the file; an error is remembered and returned by every later call
  // without a retry.
  if (!db.is_open() && error.empty()) {
    auto path = path_of();
    auto opened = path ? Db::open(*path) : Result<Db>(fail(path.error()));
    if (opened) {
      db = std::move(*opened);
      auto prepared = prepare_connection(db);
      if (!prepared) {
        error = prepared.error();
        db.close();
      }
    } else {
      error = opened.error();
    }
  }
  if (!error.empty()) return fail(error);
  // Runs on each successful call, fixing the clock at noon on book_today so date-based results
  // match the book.
  set_fixed_now(LocalDateTime{book_today(), 12, 0, 0});
  return &db;
}

}  // namespace

// The default sized book with every document kind.
Result<std::string> large_book_path() { return cached_book_path("qv_bench_book", with_every_kind(BookSize{})); }
Result<std::string> million_book_path() { return cached_book_path("qv_bench_book_1m", million_book_size()); }

// Function statics keep one connection and its error for the life of the process.
Result<Db*> large_book() {
  static Db db;
  static std::string error;
  return open_cached(db, error, &large_book_path);
}

// Opened only when the named environment variable is exactly "1"; any other value returns an
// error.
Result<Db*> million_book() {
  // Writing that book takes minutes and a gigabyte, so a run asks for it.
  if (const char* asked = std::getenv(kMillionVariable); asked == nullptr || std::string_view(asked) != "1")
    return fail(std::string("the million-invoice book is opt-in: set ") + kMillionVariable + "=1");
  static Db db;
  static std::string error;
  return open_cached(db, error, &million_book_path);
}

}  // namespace qv::bench
