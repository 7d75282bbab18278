#include "db/gst_summary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "models/money.h"
#include "models/paise_shares.h"

namespace qv {
namespace {

Result<DocumentTotals> totals(Db& db, const char* sql, std::string_view from, std::string_view to) {
  QV_TRY(st, db.query_row(sql, from, to));
  RowReader r(st);
  DocumentTotals t;
  t.count = r.i64();
  t.taxable = r.real();
  t.cgst = r.real();
  t.sgst = r.real();
  t.igst = r.real();
  t.grand = r.real();
  if (r.error()) return fail(*r.error());
  return t;
}

Result<std::vector<StockRow>> stock_on_hand(Db& db) {
  QV_TRY(st, db.prepare("SELECT p.id, p.name, COALESCE(p.item_type,'goods'), p.unit, COALESCE(p.stock_qty,0), "
                        "COALESCE(c.name,'') FROM products p LEFT JOIN categories c ON c.id = p.category_id "
                        "WHERE COALESCE(p.item_type,'goods') != 'service' ORDER BY p.name COLLATE NOCASE"));
  std::vector<StockRow> out;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    RowReader r(row);
    StockRow s;
    s.product_id = r.i64();
    s.product_name = r.text();
    s.item_type = r.text();
    s.unit = r.text();
    s.qty = r.real();
    s.category_name = r.text();
    if (r.error()) return fail(*r.error());
    s.warehouse_id = 0;
    s.warehouse_name = "All";
    out.push_back(std::move(s));
    return {};
  }));
  return out;
}

// One row per line of the period's Finalized documents: the trimmed code, the rate, the unit,
// the quantity, the document discount and the line's amounts; for sales also the invoice's id
// (taken from the line, which SQLite has decoded already). The stored totals that an invoice
// with a document discount shares among its groups are read by kStoredTotals, once per such
// invoice: read here they would cost more than the rest of the row, since SQLite decodes the
// invoice's row anew for every line.
constexpr const char* kSalesLines =
    "SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, ii.unit, ii.quantity, "
    "COALESCE(i.discount_percent, 0), ii.taxable_amount, ii.cgst, ii.sgst, ii.igst, ii.invoice_id "
    "FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id "
    "WHERE i.status = 'Finalized' AND i.invoice_date >= ?1 AND i.invoice_date <= ?2";

constexpr const char* kStoredTotals =
    "SELECT taxable_total, cgst_total, sgst_total, igst_total FROM invoices WHERE id = ?1";

constexpr const char* kPurchaseLines =
    "SELECT COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate, pi.unit, pi.quantity, 0, "
    "pi.taxable_amount, pi.cgst, pi.sgst, pi.igst "
    "FROM purchase_items pi JOIN purchase_bills b ON b.id = pi.purchase_id "
    "WHERE b.status = 'Finalized' AND b.bill_date >= ?1 AND b.bill_date <= ?2";

// The text of a column without copying it (valid until the statement steps again); any other
// type fails with the database layer's text.
Result<std::string_view> text_view(const Stmt& st, int col) {
  if (st.type(col) != SQLITE_TEXT) return fail(st.col_text(col).error());
  return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st.raw(), col)),
                          static_cast<size_t>(sqlite3_column_bytes(st.raw(), col)));
}

// The group of a code and a rate, written into `key` (reused from line to line); 0 and -0
// are one rate.
void group_key(std::string& key, std::string_view code, double rate) {
  if (rate == 0) rate = 0;
  key.assign(code);
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&rate), sizeof rate);
}

// The amount columns of a line or a group: taxable, CGST, SGST, IGST.
constexpr size_t kColumns = 4;
constexpr size_t kTaxableColumn = 0;
using Paise4 = std::array<int64_t, kColumns>;
using Amounts4 = std::array<double, kColumns>;
constexpr double HsnSummaryRow::*kAmountOf[kColumns] = {&HsnSummaryRow::taxable, &HsnSummaryRow::cgst,
                                                        &HsnSummaryRow::sgst, &HsnSummaryRow::igst};

// What an invoice with a document discount brings: its stored totals, its (1 - discount / 100)
// and, per group it has lines in, the group's weights (the sums of those lines' columns in
// paise) and the same lines scaled by the discount. Its groups form a list through `next` in
// one pool, so an invoice costs no allocation of its own.
struct DiscountedInvoice {
  Paise4 stored{};
  double factor = 1;
  uint32_t first = UINT32_MAX;  // its first InvoiceGroup
};
struct InvoiceGroup {
  size_t group = 0;  // index into the unsorted groups
  Paise4 weights{};
  Amounts4 scaled{};
  uint32_t next = UINT32_MAX;
};

class DiscountShares {
 public:
  // The invoice's entry, made when the invoice is new with its discount (held to 0..100 %) and
  // its stored totals, read by its id (kStoredTotals) while the lines' statement still holds the
  // read open.
  Result<size_t> invoice(Db& db, int64_t id, double discount) {
    if (last_ && last_id_ == id) return *last_;
    auto [at, added] = index_.try_emplace(id, invoices_.size());
    if (added) {
      auto stored = read_stored(db, id);
      if (!stored) {
        index_.erase(at);
        return fail(stored.error());
      }
      invoices_.push_back({.stored = *stored, .factor = 1 - clamp_percent(discount) / 100});
    }
    last_id_ = id;
    last_ = at->second;
    return at->second;
  }
  // A line of the invoice in a group; a line of a 0 % group counts no tax.
  void add(size_t invoice, size_t group, bool taxed, const Amounts4& line) {
    DiscountedInvoice& inv = invoices_[invoice];
    uint32_t at = inv.first;
    while (at != UINT32_MAX && groups_[at].group != group) at = groups_[at].next;
    if (at == UINT32_MAX) {
      at = static_cast<uint32_t>(groups_.size());
      groups_.push_back({group, {}, {}, inv.first});
      inv.first = at;
    }
    InvoiceGroup& g = groups_[at];
    for (size_t c = 0; c < kColumns; ++c) {
      const double amount = c == kTaxableColumn || taxed ? line[c] : 0;
      g.weights[c] = add_paise(g.weights[c], to_paise(amount));
      g.scaled[c] += amount * inv.factor;
    }
  }
  // Each invoice's stored totals shared among its groups, column by column: where the
  // column's weights can share (try_share_paise), in whole paise, ties going to the group that
  // comes first in the summary (`position` of each unsorted group), added into `paise` of the
  // unsorted groups; where they add up to 0 or nearly cancel, each group's lines scaled by the
  // discount, added into the group's amount in `rows`.
  void share(const std::vector<size_t>& position, std::vector<Paise4>& paise, std::vector<HsnSummaryRow>& rows) {
    for (const DiscountedInvoice& inv : invoices_) {
      mine_.clear();
      for (uint32_t at = inv.first; at != UINT32_MAX; at = groups_[at].next) mine_.push_back(at);
      std::sort(mine_.begin(), mine_.end(),
                [&](uint32_t a, uint32_t b) { return position[groups_[a].group] < position[groups_[b].group]; });
      weights_.resize(mine_.size());
      shares_.resize(mine_.size());
      for (size_t c = 0; c < kColumns; ++c) {
        for (size_t k = 0; k < mine_.size(); ++k) weights_[k] = groups_[mine_[k]].weights[c];
        if (!try_share_paise(inv.stored[c], weights_, shares_)) {
          for (uint32_t at : mine_) rows[groups_[at].group].*kAmountOf[c] += groups_[at].scaled[c];
          continue;
        }
        for (size_t k = 0; k < mine_.size(); ++k) {
          int64_t& sum = paise[groups_[mine_[k]].group][c];
          sum = add_paise(sum, shares_[k]);
        }
      }
    }
  }

 private:
  // The invoice's stored totals (kStoredTotals, prepared once), in paise.
  Result<Paise4> read_stored(Db& db, int64_t id) {
    if (!stored_) {
      QV_TRY(st, db.prepare(kStoredTotals));
      stored_ = std::move(st);
    }
    Stmt& st = *stored_;
    sqlite3_reset(st.raw());
    QV_CHECK(st.bind(1, id));
    QV_TRY(found, st.step());
    if (!found) return fail(kNoRows);
    RowReader r(st);
    Paise4 stored;
    for (int64_t& t : stored) t = to_paise(r.real());
    if (r.error()) return fail(*r.error());
    return stored;
  }

  std::unordered_map<int64_t, size_t> index_;
  std::vector<DiscountedInvoice> invoices_;
  std::vector<InvoiceGroup> groups_;
  std::optional<size_t> last_;
  int64_t last_id_ = 0;
  std::optional<Stmt> stored_;
  // Reused by share() from invoice to invoice.
  std::vector<uint32_t> mine_;
  std::vector<int64_t> weights_;
  std::vector<int64_t> shares_;
};

}  // namespace

// The lines are grouped here rather than by the database: a year's lines are some 150,000,
// and sorting them for a GROUP BY costs several times what reading them does. A line of an
// invoice without a document discount adds its amounts to its group; the lines of one with a
// discount are stored before it, so they add only their weights to the invoice's groups, and at
// the end each such invoice's stored totals are shared out among its groups in whole paise (or,
// for a column whose weights cannot share them, its lines scaled by the discount are added).
Result<std::vector<HsnSummaryRow>> hsn_summary(Db& db, std::string_view from, std::string_view to, bool sales) {
  QV_TRY(st, db.prepare(sales ? kSalesLines : kPurchaseLines, from, to));
  std::vector<HsnSummaryRow> found;
  std::unordered_map<std::string, size_t> groups;
  DiscountShares discounted;
  std::string key;
  QV_CHECK(st.each([&](Stmt& row) -> Result<void> {
    QV_TRY(code, text_view(row, 0));
    QV_TRY(unit, text_view(row, 2));
    RowReader r(row, 3);
    const double quantity = r.real();
    const double discount = r.real();
    const double taxable = r.real();
    const double cgst = r.real();
    const double sgst = r.real();
    const double igst = r.real();
    if (r.error()) return fail(*r.error());
    QV_TRY(rate, row.col_real(1));
    group_key(key, code, rate);
    auto [at, added] = groups.try_emplace(key, found.size());
    if (added) {
      HsnSummaryRow g;
      g.hsn_sac = code;
      g.gst_rate = rate;
      found.push_back(std::move(g));
    }
    HsnSummaryRow& g = found[at->second];
    if (unit > g.unit) g.unit = unit;
    g.quantity += quantity;
    ++g.line_count;
    if (sales && clamp_percent(discount) > 0) {
      QV_TRY(id, row.col_int(9));
      QV_TRY(invoice, discounted.invoice(db, id, discount));
      discounted.add(invoice, at->second, rate != 0, {taxable, cgst, sgst, igst});
      return {};
    }
    g.taxable += taxable;
    g.cgst += cgst;
    g.sgst += sgst;
    g.igst += igst;
    return {};
  }));
  // By the code's bytes, then the rate.
  std::vector<size_t> order(found.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (found[a].hsn_sac != found[b].hsn_sac) return found[a].hsn_sac < found[b].hsn_sac;
    return found[a].gst_rate < found[b].gst_rate;
  });
  std::vector<size_t> position(found.size());
  for (size_t k = 0; k < order.size(); ++k) position[order[k]] = k;
  std::vector<Paise4> shared(found.size(), Paise4{});
  discounted.share(position, shared, found);

  std::vector<HsnSummaryRow> out;
  out.reserve(found.size());
  for (size_t k : order) {
    HsnSummaryRow& g = found[k];
    const Paise4& p = shared[k];
    g.taxable += static_cast<double>(p[0]) / 100;
    g.cgst += static_cast<double>(p[1]) / 100;
    g.sgst += static_cast<double>(p[2]) / 100;
    g.igst += static_cast<double>(p[3]) / 100;
    out.push_back(std::move(g));
  }
  return out;
}

Result<PeriodSummary> period_summary(Db& db, std::string_view from, std::string_view to) {
  auto sales = totals(db,
                      "SELECT COUNT(*), COALESCE(SUM(taxable_total),0), COALESCE(SUM(cgst_total),0), "
                      "COALESCE(SUM(sgst_total),0), COALESCE(SUM(igst_total),0), COALESCE(SUM(grand_total),0) "
                      "FROM invoices WHERE status='Finalized' AND invoice_date >= ?1 AND invoice_date <= ?2",
                      from, to);
  auto purchases = totals(db,
                          "SELECT COUNT(*), COALESCE(SUM(taxable_total),0), COALESCE(SUM(cgst_total),0), "
                          "COALESCE(SUM(sgst_total),0), COALESCE(SUM(igst_total),0), COALESCE(SUM(grand_total),0) "
                          "FROM purchase_bills WHERE status='Finalized' AND bill_date >= ?1 AND bill_date <= ?2",
                          from, to);
  QV_TRY(stock, stock_on_hand(db));
  if (!sales) return fail(sales.error());
  if (!purchases) return fail(purchases.error());
  QV_TRY(hsn_sales, hsn_summary(db, from, to, true));
  QV_TRY(hsn_purchases, hsn_summary(db, from, to, false));
  return PeriodSummary{*sales, *purchases, std::move(stock), std::move(hsn_sales), std::move(hsn_purchases)};
}

}  // namespace qv
