/*
 * Builds Tally import XML for a period's invoices or purchase bills and writes it into the exports
 * folder. Each exporter opens the envelope with the business name, turns each document into a
 * VoucherDoc view, and passes it to append_voucher for one voucher. A voucher lists its stock
 * lines, the party ledger, the GST ledgers, and then either a Sales/Purchase ledger or a discount
 * line. Amounts are kept as their written text plus the paise read back from that text, so the
 * balance that Balance sums is the balance of the file.
 */
#include "export/tally_xml.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "export/export_file.h"
#include "export/exports_dir.h"
#include "export/finite_amounts.h"
#include "export/number_text.h"
#include "models/money.h"
#include "platform/dates.h"
#include "platform/utf8.h"

namespace qv {
namespace fs = std::filesystem;

// ---- escaping ----

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// Walks the text one byte at a time for ASCII and one whole UTF-8 sequence at a time otherwise. It
// appends to out instead of returning a string, so callers can escape straight into a larger
// buffer.
void append_xml_escaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
          // Other C0 control bytes are dropped, while DEL (0x7F) is not below 0x20 and passes
          // through.
          if (c >= 0x20 || ch == '\t' || ch == '\n' || ch == '\r') out += ch;
      }
      ++i;
      continue;
    }
    // For a lead byte of 0x80 or more, decode_utf8 gives the sequence's length from i. A valid
    // sequence is copied as its original bytes, not re-encoded.
    const Utf8Char seq = decode_utf8(text, i);
    if (!seq.valid) {
      out += kReplacement;
    } else if (seq.code_point != 0xFFFE && seq.code_point != 0xFFFF) {
      out.append(text.substr(i, seq.length));
    }
    i += seq.length;
  }
}

std::string xml_escape(std::string_view text) {
  std::string s;
  append_xml_escaped(s, text);
  return s;
}

// ---- vouchers ----

namespace {

// One written AMOUNT with its value in paise, read back from the text itself so that the
// balance is that of the file, not of the unrounded doubles.
struct Amount {
  std::string text;
  std::optional<std::int64_t> paise;
};

// Reads a two-decimal text back as whole paise by joining the digits on either side of the dot:
// "-12.34" gives "1234" and then -1234.
std::optional<std::int64_t> paise_of(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const auto dot = text.find('.');
  // Exactly two digits must follow the dot, and any other shape gives no paise.
  if (dot == std::string_view::npos || text.size() != dot + 3) return std::nullopt;
  std::string digits(text.substr(0, dot));
  digits += text.substr(dot + 1);
  std::int64_t v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // A value beyond int64, or characters that from_chars cannot read to the end, also give no
  // paise.
  if (r.ec != std::errc{} || r.ptr != digits.data() + digits.size()) return std::nullopt;
  return negative ? -v : v;
}

// The paise are parsed from the text just produced, so they match what the file says whatever
// rounding made that text.
Amount amount(double value) {
  Amount a{fixed_text(value, 2), std::nullopt};
  a.paise = paise_of(a.text);
  return a;
}

// The amount written with the fixed "-" in front (a debit in Tally's signs); a value that is
// already negative loses its sign instead of getting a second one.
Amount debit(double value) {
  Amount a = amount(value);
  // The sign is flipped on the text itself: "118.00" becomes "-118.00" with -11800 paise, and
  // "-5.00" becomes "5.00" with 500.
  if (!a.text.empty() && a.text.front() == '-') a.text.erase(0, 1);
  else a.text.insert(0, 1, '-');
  if (a.paise) a.paise = -*a.paise;
  return a;
}

// The inverse of paise_of: -1050 gives "-10.50" and 7 gives "0.07".
std::string paise_text(std::int64_t paise) {
  std::string s;
  if (paise < 0) s += '-';
  // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
  const std::uint64_t m = paise < 0 ? -static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  s += std::to_string(m / 100);
  s += '.';
  const auto frac = static_cast<unsigned>(m % 100);
  s += static_cast<char>('0' + frac / 10);
  s += static_cast<char>('0' + frac % 10);
  return s;
}

void indent(std::string& out, int spaces) { out.append(static_cast<std::size_t>(spaces), ' '); }

void start_tag(std::string& out, std::string_view tag) {
  out += '<';
  out += tag;
  out += '>';
}
void end_tag(std::string& out, std::string_view tag) {
  out += "</";
  out += tag;
  out += '>';
}

// A whole line: spaces, <tag>text</tag>, line feed. `text` is already escaped.
void leaf_line(std::string& out, int spaces, std::string_view tag, std::string_view text) {
  indent(out, spaces);
  start_tag(out, tag);
  out += text;
  end_tag(out, tag);
  out += '\n';
}
// The same with a text taken from a record, escaped on the way.
void record_line(std::string& out, int spaces, std::string_view tag, std::string_view text) {
  indent(out, spaces);
  start_tag(out, tag);
  append_xml_escaped(out, text);
  end_tag(out, tag);
  out += '\n';
}

// The lines of an entry start with their line feed, so an entry text ends without one.
void entry_open(std::string& out, int spaces, std::string_view tag) {
  out += '\n';
  indent(out, spaces);
  start_tag(out, tag);
}
void entry_close(std::string& out, int spaces, std::string_view tag) {
  out += '\n';
  indent(out, spaces);
  end_tag(out, tag);
}
void entry_leaf(std::string& out, int spaces, std::string_view tag, std::string_view text) {
  entry_open(out, spaces, tag);
  out += text;
  end_tag(out, tag);
}

// Which side a voucher is written for: the ledger names and signs of each.
struct Side {
  std::string_view type;  // "Sales" or "Purchase"
  bool sales;
};
// The type text is written as the VCHTYPE attribute, as VOUCHERTYPENAME, and as the ledger of each
// stock line's accounting allocation.
constexpr Side kSales{"Sales", true};
constexpr Side kPurchase{"Purchase", false};

// The fields of an invoice or a bill that a voucher reads.
struct VoucherDoc {
  // The members refer into the invoice or bill, so a VoucherDoc is built inside the append_voucher
  // call and must not outlive that record.
  const std::string& number;
  Date date;
  const std::string& party;
  const std::string& notes;
  const std::string* place_of_supply;  // sales only
  bool inter_state;
  double taxable_total, cgst_total, sgst_total, igst_total, grand_total;
  double discount_percent;  // sales only
  const std::vector<LineItem>& items;
};

// Sums written amounts in paise; stays unknown once one cannot be read (not a number).
struct Balance {
  std::int64_t paise = 0;
  bool known = true;
  // One unreadable amount makes the sum unknown for good: later adds still sum their paise, but
  // known stays false.
  void add(const Amount& a) {
    if (!a.paise) known = false;
    else paise += *a.paise;
  }
};

// name_escaped is written as it stands, so callers pass either escaped record text or fixed names
// without special characters. The amount is also added to the voucher's running balance.
void ledger_entry(std::string& out, std::string_view name_escaped, bool deemed_positive, bool party,
                  const Amount& a, Balance& balance) {
  entry_open(out, 6, "LEDGERENTRIES.LIST");
  entry_leaf(out, 7, "LEDGERNAME", name_escaped);
  entry_leaf(out, 7, "ISDEEMEDPOSITIVE", deemed_positive ? "Yes" : "No");
  if (party) entry_leaf(out, 7, "ISPARTYLEDGER", "Yes");
  entry_leaf(out, 7, "AMOUNT", a.text);
  entry_close(out, 6, "LEDGERENTRIES.LIST");
  balance.add(a);
}

// Tax totals at or below this count as none.
constexpr double kTaxEpsilon = 0.0001;

void tax_entry(std::string& out, const Side& side, std::string_view tax, double total, Balance& balance) {
  // Written as a negated comparison so that a NaN total is skipped too, along with totals within
  // the epsilon of zero in either sign.
  if (!(std::fabs(total) > kTaxEpsilon)) return;
  if (side.sales) {
    ledger_entry(out, tax, false, false, amount(total), balance);
  } else {
    // A purchase books input tax under "Input CGST" and the like, as a negative amount with deemed
    // positive set.
    ledger_entry(out, "Input " + std::string(tax), true, false, debit(total), balance);
  }
}

void append_voucher(std::string& out, const Side& side, const VoucherDoc& doc) {
  // Escaped once and reused for the voucher number, the reference, and both party fields.
  std::string number;
  append_xml_escaped(number, doc.number);
  std::string party;
  append_xml_escaped(party, doc.party);

  out += "    <TALLYMESSAGE xmlns:UDF=\"TallyUDF\">\n";
  out += "     <VOUCHER VCHTYPE=\"";
  out += side.type;
  out += "\" ACTION=\"Create\" OBJVIEW=\"Invoice Voucher View\">\n";
  // Year, month and day digits are run together with no separators.
  leaf_line(out, 6, "DATE", format_date(doc.date, "%Y%m%d"));
  leaf_line(out, 6, "VOUCHERTYPENAME", side.type);
  leaf_line(out, 6, "VOUCHERNUMBER", number);
  leaf_line(out, 6, "REFERENCE", number);
  leaf_line(out, 6, "PARTYLEDGERNAME", party);
  record_line(out, 6, "NARRATION", doc.notes);
  if (side.sales) {
    record_line(out, 6, "PLACEOFSUPPLY", doc.place_of_supply != nullptr ? *doc.place_of_supply : "");
    leaf_line(out, 6, "PERSISTEDVIEW", "Invoice Voucher View");
  }
  leaf_line(out, 6, "ISINVOICE", "Yes");

  Balance balance;
  // Sales stock lines are positive and not deemed positive, while purchase lines are negative
  // (through debit) and deemed positive.
  const std::string_view deemed = side.sales ? "No" : "Yes";
  std::string text;
  for (const LineItem& l : doc.items) {
    // text holds this line's escaped unit, reuses its buffer across lines, and feeds both RATE and
    // the quantities.
    text.clear();
    append_xml_escaped(text, l.unit);
    const Amount a = side.sales ? amount(l.taxable_amount) : debit(l.taxable_amount);
    entry_open(out, 6, "ALLINVENTORYENTRIES.LIST");
    entry_open(out, 7, "STOCKITEMNAME");
    append_xml_escaped(out, l.description);
    end_tag(out, "STOCKITEMNAME");
    entry_leaf(out, 7, "ISDEEMEDPOSITIVE", deemed);
    entry_leaf(out, 7, "RATE", fixed_text(l.unit_price, 2) + "/" + text);
    entry_leaf(out, 7, "AMOUNT", a.text);
    // The quantity has three decimals between spaces, so 2.5 of unit "kg" gives " 2.500 kg". The
    // same text serves as both the actual and the billed quantity.
    const std::string qty = " " + fixed_text(l.quantity, 3) + " " + text;
    entry_leaf(out, 7, "ACTUALQTY", qty);
    entry_leaf(out, 7, "BILLEDQTY", qty);
    entry_open(out, 7, "ACCOUNTINGALLOCATIONS.LIST");
    entry_leaf(out, 8, "LEDGERNAME", side.type);
    entry_leaf(out, 8, "ISDEEMEDPOSITIVE", deemed);
    entry_leaf(out, 8, "AMOUNT", a.text);
    entry_close(out, 7, "ACCOUNTINGALLOCATIONS.LIST");
    entry_close(out, 6, "ALLINVENTORYENTRIES.LIST");
    balance.add(a);
  }
  // The last entry's closing tag has no line feed of its own, so one is added before the ledger
  // entries.
  out += '\n';

  // The party takes the grand total with the opposite sign to the stock lines: negative for a
  // sale, positive for a purchase.
  if (side.sales) ledger_entry(out, party, true, true, debit(doc.grand_total), balance);
  else ledger_entry(out, party, false, true, amount(doc.grand_total), balance);
  if (doc.inter_state) {
    tax_entry(out, side, "IGST", doc.igst_total, balance);
  } else {
    tax_entry(out, side, "CGST", doc.cgst_total, balance);
    tax_entry(out, side, "SGST", doc.sgst_total, balance);
  }
  // With no stock lines, the taxable total goes straight to the Sales or Purchase ledger, and no
  // discount entry is written.
  if (doc.items.empty()) {
    if (side.sales) ledger_entry(out, "Sales", false, false, amount(doc.taxable_total), balance);
    else ledger_entry(out, "Purchase", true, false, debit(doc.taxable_total), balance);
  } else if (side.sales && clamp_percent(doc.discount_percent) > 0 && balance.known && balance.paise != 0) {
    // The stock lines carry the undiscounted amounts and the party the discounted total: the
    // difference is the discount allowed, a debit.
    const std::int64_t paise = -balance.paise;
    // Example: lines of 1000.00, a party amount of -1062.00 after a 10% discount, CGST 81.00 and
    // SGST 81.00 sum to 10000 paise. The entry is then -100.00, with deemed positive Yes, and the
    // balance ends at 0.
    Amount a{paise_text(paise), paise};
    ledger_entry(out, "Discount", paise < 0, false, a, balance);
  }
  out += '\n';
  out += "     </VOUCHER>\n";
  out += "    </TALLYMESSAGE>\n";
}

// Produces everything up to and including <REQUESTDATA>, with the business name escaped as the
// current company. kEnvelopeEnd closes what this opens.
std::string envelope_start(const BusinessProfile& business) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ENVELOPE>\n"
      " <HEADER>\n"
      "  <TALLYREQUEST>Import Data</TALLYREQUEST>\n"
      " </HEADER>\n"
      " <BODY>\n"
      "  <IMPORTDATA>\n"
      "   <REQUESTDESC>\n"
      "    <REPORTNAME>Vouchers</REPORTNAME>\n"
      "    <STATICVARIABLES>\n"
      "     <SVCURRENTCOMPANY>";
  append_xml_escaped(out, business.name);
  out +=
      "</SVCURRENTCOMPANY>\n"
      "    </STATICVARIABLES>\n"
      "   </REQUESTDESC>\n"
      "   <REQUESTDATA>\n";
  return out;
}

constexpr std::string_view kEnvelopeEnd =
    "\n"
    "   </REQUESTDATA>\n"
    "  </IMPORTDATA>\n"
    " </BODY>\n"
    "</ENVELOPE>\n";

}  // namespace

Result<fs::path> export_tally_sales(const BusinessProfile& business, const std::vector<Invoice>& invoices,
                                    std::string_view from, std::string_view to) {
  // The file name is built from the "tally_sales" stem and the period texts. Vouchers accumulate
  // in file.text(), and the result of file.commit() is returned.
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("tally_sales", from, to, ".xml");
  QV_TRY(file, ExportFile::create(path));
  std::string& out = file.text();
  out += envelope_start(business);
  for (const Invoice& inv : invoices) {
    // Each invoice goes through check_finite before its voucher is appended.
    QV_CHECK(check_finite(inv));
    append_voucher(out, kSales,
                   {inv.invoice_no, inv.invoice_date, inv.customer_name, inv.notes, &inv.place_of_supply,
                    inv.inter_state, inv.taxable_total, inv.cgst_total, inv.sgst_total, inv.igst_total,
                    inv.grand_total, inv.discount_percent, inv.items});
    file.spill();
  }
  out += kEnvelopeEnd;
  return file.commit();
}

Result<fs::path> export_tally_purchases(const BusinessProfile& business, const std::vector<PurchaseBill>& bills,
                                        std::string_view from, std::string_view to) {
  QV_TRY(dir, exports_dir());
  const fs::path path = dir / export_file_name("tally_purchases", from, to, ".xml");
  QV_TRY(file, ExportFile::create(path));
  std::string& out = file.text();
  out += envelope_start(business);
  for (const PurchaseBill& bill : bills) {
    QV_CHECK(check_finite(bill));
    // Bills have no place of supply and a discount of 0, and purchase vouchers never get a
    // discount entry.
    append_voucher(out, kPurchase,
                   {bill.bill_no, bill.bill_date, bill.supplier_name, bill.notes, nullptr, bill.inter_state,
                    bill.taxable_total, bill.cgst_total, bill.sgst_total, bill.igst_total, bill.grand_total, 0,
                    bill.items});
    file.spill();
  }
  out += kEnvelopeEnd;
  return file.commit();
}

}  // namespace qv
