#pragma once
// Tally import files ("Import Data" envelopes of vouchers) of the invoices or the purchase
// bills of a period, written into the exports folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "models/business.h"
#include "models/documents.h"
#include "platform/result.h"

namespace qv {

// Escapes "&", "<", ">", '"' and "'" as entities. Control characters other than tab, line feed
// and carriage return are dropped, as are U+FFFE and U+FFFF, since no XML file may hold them;
// a byte sequence that is not UTF-8 becomes one U+FFFD. Everything else passes unchanged, so
// the result is always well-formed XML text.
[[nodiscard]] std::string xml_escape(std::string_view text);
void append_xml_escaped(std::string& out, std::string_view text);

// "tally_sales_{from}_to_{to}.xml": one Sales voucher per invoice of the list, whatever its
// status. An invoice with a document discount carries its lines undiscounted, so its voucher
// gets a "Discount" ledger entry that brings the voucher's amounts to exactly 0.00.
[[nodiscard]] Result<std::filesystem::path> export_tally_sales(const BusinessProfile& business,
                                                               const std::vector<Invoice>& invoices,
                                                               std::string_view from, std::string_view to);

// "tally_purchases_{from}_to_{to}.xml": one Purchase voucher per bill of the list.
[[nodiscard]] Result<std::filesystem::path> export_tally_purchases(const BusinessProfile& business,
                                                                   const std::vector<PurchaseBill>& bills,
                                                                   std::string_view from, std::string_view to);

}  // namespace qv
