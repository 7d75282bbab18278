/*
 * Creates and upgrades the SQLite layout of a book. init_schema reads the stored user_version and,
 * inside one transaction, runs each upgrade step from that version up to kSchemaVersion, seeds the
 * single business row, calls ensure_list_indexes and ensure_default_warehouse, and records the new
 * version. The first step builds the tables in two batches of CREATE ... IF NOT EXISTS. It then
 * appends the columns of later layouts with ALTER TABLE from a fixed list and runs two data fixes.
 * Later steps add their own columns and fill stored totals. is_later_column answers from the same
 * lists, and shared column fragments are spliced into several CREATE statements.
 */
#include "db/schema.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "db/challans.h"
#include "db/index_build.h"
#include "db/quotations.h"
#include "db/search_index_build.h"
#include "db/warehouses.h"

namespace qv {
namespace {

// The seven line tables share one layout; `discount_percent` is created in place only where
// the table was born with it, elsewhere it is added later and so ends the row.
std::string line_table(const char* table, const char* owner_col, const char* owner_table, bool product_fk,
                       bool discount_in_create) {
  // IF NOT EXISTS leaves an existing table untouched, so a table made by an older layout keeps its
  // own column order. Example: line_table("challan_items", "challan_id", "delivery_challans",
  // false, true) puts discount_percent after gst_rate and declares no foreign key to products.
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + table +
                    " (\n"
                    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n  " +
                    owner_col +
                    " INTEGER NOT NULL,\n"
                    "  product_id INTEGER,\n"
                    "  description TEXT NOT NULL DEFAULT '',\n"
                    "  hsn_sac TEXT NOT NULL DEFAULT '',\n"
                    "  quantity REAL NOT NULL DEFAULT 1,\n"
                    "  unit TEXT NOT NULL DEFAULT 'Nos',\n"
                    "  unit_price REAL NOT NULL DEFAULT 0,\n"
                    "  gst_rate REAL NOT NULL DEFAULT 18,\n";
  // The same column therefore sits at different positions: after gst_rate in challan_items and
  // recurring_items, but after sort_order in invoice_items, where the later ALTER appends it.
  if (discount_in_create) sql += "  discount_percent REAL NOT NULL DEFAULT 0,\n";
  // The owner key is declared ON DELETE CASCADE, so wherever the connection enforces foreign keys,
  // deleting a document deletes its lines.
  sql +=
      "  taxable_amount REAL NOT NULL DEFAULT 0,\n"
      "  cgst REAL NOT NULL DEFAULT 0,\n"
      "  sgst REAL NOT NULL DEFAULT 0,\n"
      "  igst REAL NOT NULL DEFAULT 0,\n"
      "  line_total REAL NOT NULL DEFAULT 0,\n"
      "  sort_order INTEGER NOT NULL DEFAULT 0,\n"
      "  FOREIGN KEY (" +
      std::string(owner_col) + ") REFERENCES " + owner_table + "(id) ON DELETE CASCADE";
  // Only invoice_items and purchase_items pass true. SET NULL keeps a line, with its copied
  // description, HSN, unit and price, when its product is deleted.
  if (product_fk) sql += ",\n  FOREIGN KEY (product_id) REFERENCES products(id) ON DELETE SET NULL";
  // The trailing semicolon and newline let the statement be appended to a batch that exec_batch
  // runs as a whole.
  sql += "\n);\n";
  return sql;
}

// Shared by customers and suppliers. The fragment has no opening or closing parenthesis and its
// last column has no comma, so the caller wraps it as "CREATE TABLE ... (" + columns + ");".
const char* kPartyColumns =
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  name TEXT NOT NULL,\n"
    "  gstin TEXT NOT NULL DEFAULT '',\n"
    "  address TEXT NOT NULL DEFAULT '',\n"
    "  city TEXT NOT NULL DEFAULT '',\n"
    "  state_code TEXT NOT NULL DEFAULT '27',\n"
    "  state_name TEXT NOT NULL DEFAULT 'Maharashtra',\n"
    "  pincode TEXT NOT NULL DEFAULT '',\n"
    "  phone TEXT NOT NULL DEFAULT '',\n"
    "  email TEXT NOT NULL DEFAULT '',\n"
    "  notes TEXT NOT NULL DEFAULT '',\n"
    "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n";

// The party snapshot and place of supply shared by invoices, quotations, challans and
// recurring templates.
const char* kCustomerSnapshot =
    "  customer_id INTEGER,\n"
    "  customer_name TEXT NOT NULL DEFAULT '',\n"
    "  customer_gstin TEXT NOT NULL DEFAULT '',\n"
    "  customer_address TEXT NOT NULL DEFAULT '',\n"
    "  customer_state_code TEXT NOT NULL DEFAULT '',\n"
    "  customer_state_name TEXT NOT NULL DEFAULT '',\n"
    "  place_of_supply TEXT NOT NULL DEFAULT '',\n"
    "  inter_state INTEGER NOT NULL DEFAULT 0,\n";

// Ends with a comma, so every user follows it with created_at. Invoices, purchase bills and
// credit/debit notes splice it in; quotations and challans do not, and get grand_total only from
// version 3.
const char* kTotals =
    "  taxable_total REAL NOT NULL DEFAULT 0,\n"
    "  cgst_total REAL NOT NULL DEFAULT 0,\n"
    "  sgst_total REAL NOT NULL DEFAULT 0,\n"
    "  igst_total REAL NOT NULL DEFAULT 0,\n"
    "  grand_total REAL NOT NULL DEFAULT 0,\n";

// The first layout's tables. Version 1 runs this batch before the first add_missing_columns pass,
// so the ALTERs aimed at business, products, invoices and invoice_items find their tables even in
// an empty file.
std::string batch_a() {
  // CHECK (id = 1) allows at most one row; init_schema inserts it with id 1 when the table is
  // empty.
  std::string sql =
      "CREATE TABLE IF NOT EXISTS business (\n"
      "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
      "  name TEXT NOT NULL DEFAULT 'My Business',\n"
      "  gstin TEXT NOT NULL DEFAULT '',\n"
      "  address TEXT NOT NULL DEFAULT '',\n"
      "  city TEXT NOT NULL DEFAULT '',\n"
      "  state_code TEXT NOT NULL DEFAULT '27',\n"
      "  state_name TEXT NOT NULL DEFAULT 'Maharashtra',\n"
      "  pincode TEXT NOT NULL DEFAULT '',\n"
      "  phone TEXT NOT NULL DEFAULT '',\n"
      "  email TEXT NOT NULL DEFAULT '',\n"
      "  bank_name TEXT NOT NULL DEFAULT '',\n"
      "  bank_account TEXT NOT NULL DEFAULT '',\n"
      "  bank_ifsc TEXT NOT NULL DEFAULT '',\n"
      "  invoice_prefix TEXT NOT NULL DEFAULT 'INV',\n"
      "  next_invoice_no INTEGER NOT NULL DEFAULT 1\n"
      ");\n";
  // Customers take the shared party columns as they stand, so their layout matches suppliers
  // column for column.
  sql += std::string("CREATE TABLE IF NOT EXISTS customers (\n") + kPartyColumns + ");\n";
  sql +=
      "CREATE TABLE IF NOT EXISTS products (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  name TEXT NOT NULL,\n"
      "  description TEXT NOT NULL DEFAULT '',\n"
      "  hsn_sac TEXT NOT NULL DEFAULT '',\n"
      "  unit TEXT NOT NULL DEFAULT 'Nos',\n"
      "  unit_price REAL NOT NULL DEFAULT 0,\n"
      "  gst_rate REAL NOT NULL DEFAULT 18,\n"
      "  is_service INTEGER NOT NULL DEFAULT 0,\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n";
  // Columns such as due_date, discount_percent and warehouse_id are missing here. They come from
  // kColumnAdditions, so in every file they sit after created_at, in the list's order.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS invoices (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  invoice_no TEXT NOT NULL UNIQUE,\n"
             "  invoice_date TEXT NOT NULL,\n") +
         kCustomerSnapshot +
         "  status TEXT NOT NULL DEFAULT 'Draft',\n"
         "  notes TEXT NOT NULL DEFAULT '',\n" +
         kTotals +
         "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
         "  FOREIGN KEY (customer_id) REFERENCES customers(id) ON DELETE SET NULL\n"
         ");\n";
  // Invoice lines keep a foreign key to products but get discount_percent only through the later
  // ALTER.
  sql += line_table("invoice_items", "invoice_id", "invoices", true, false);
  // Categories and the first indexes follow. Every index uses IF NOT EXISTS, so running this batch
  // again on a file that has them is harmless.
  sql +=
      "CREATE TABLE IF NOT EXISTS categories (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  name TEXT NOT NULL,\n"
      "  parent_id INTEGER NOT NULL DEFAULT 0,\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS idx_invoices_date ON invoices(invoice_date);\n"
      "CREATE INDEX IF NOT EXISTS idx_invoices_customer ON invoices(customer_id);\n"
      "CREATE INDEX IF NOT EXISTS idx_customers_name ON customers(name);\n"
      "CREATE INDEX IF NOT EXISTS idx_products_name ON products(name);\n"
      "CREATE INDEX IF NOT EXISTS idx_categories_parent ON categories(parent_id);\n";
  return sql;
}

// Tables of later layouts. The first add_missing_columns pass runs before this batch, skips their
// additions and leaves them for the second pass.
std::string batch_b() {
  // Suppliers use the same party fragment as customers.
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS suppliers (\n") + kPartyColumns + ");\n";
  // Purchase bills copy the supplier's details into the row, like the invoice's customer snapshot,
  // and keep supplier_id nullable so SET NULL can clear it.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS purchase_bills (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  bill_no TEXT NOT NULL UNIQUE,\n"
             "  bill_date TEXT NOT NULL,\n"
             "  supplier_id INTEGER,\n"
             "  supplier_name TEXT NOT NULL DEFAULT '',\n"
             "  supplier_gstin TEXT NOT NULL DEFAULT '',\n"
             "  supplier_address TEXT NOT NULL DEFAULT '',\n"
             "  supplier_state_code TEXT NOT NULL DEFAULT '',\n"
             "  supplier_state_name TEXT NOT NULL DEFAULT '',\n"
             "  place_of_supply TEXT NOT NULL DEFAULT '',\n"
             "  inter_state INTEGER NOT NULL DEFAULT 0,\n"
             "  status TEXT NOT NULL DEFAULT 'Draft',\n"
             "  notes TEXT NOT NULL DEFAULT '',\n") +
         kTotals +
         "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
         "  FOREIGN KEY (supplier_id) REFERENCES suppliers(id) ON DELETE SET NULL\n"
         ");\n";
  // Purchase lines are the other line table with a product foreign key; discount_percent is
  // appended later.
  sql += line_table("purchase_items", "purchase_id", "purchase_bills", true, false);
  // payment_allocations points at documents of several tables through doc_kind and doc_id, so it
  // has no foreign key to them; only its payment cascades.
  sql +=
      "CREATE INDEX IF NOT EXISTS idx_suppliers_name ON suppliers(name);\n"
      "CREATE INDEX IF NOT EXISTS idx_purchase_date ON purchase_bills(bill_date);\n"
      "CREATE TABLE IF NOT EXISTS payments (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  kind TEXT NOT NULL DEFAULT 'Receipt',\n"
      "  entry_date TEXT NOT NULL,\n"
      "  party_id INTEGER,\n"
      "  party_name TEXT NOT NULL DEFAULT '',\n"
      "  amount REAL NOT NULL DEFAULT 0,\n"
      "  mode TEXT NOT NULL DEFAULT 'Cash',\n"
      "  reference TEXT NOT NULL DEFAULT '',\n"
      "  notes TEXT NOT NULL DEFAULT '',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS idx_payments_date ON payments(entry_date);\n"
      "CREATE INDEX IF NOT EXISTS idx_payments_party ON payments(party_id, kind);\n"
      "CREATE TABLE IF NOT EXISTS payment_allocations (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  payment_id INTEGER NOT NULL,\n"
      "  doc_kind TEXT NOT NULL DEFAULT 'invoice',\n"
      "  doc_id INTEGER NOT NULL,\n"
      "  doc_no TEXT NOT NULL DEFAULT '',\n"
      "  amount REAL NOT NULL DEFAULT 0,\n"
      "  FOREIGN KEY (payment_id) REFERENCES payments(id) ON DELETE CASCADE\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS idx_alloc_payment ON payment_allocations(payment_id);\n"
      "CREATE INDEX IF NOT EXISTS idx_alloc_doc ON payment_allocations(doc_kind, doc_id);\n"
      "CREATE TABLE IF NOT EXISTS purchase_orders (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  po_no TEXT NOT NULL UNIQUE,\n"
      "  po_date TEXT NOT NULL,\n"
      "  supplier_id INTEGER,\n"
      "  supplier_name TEXT NOT NULL DEFAULT '',\n"
      "  supplier_gstin TEXT NOT NULL DEFAULT '',\n"
      "  supplier_address TEXT NOT NULL DEFAULT '',\n"
      "  supplier_state_code TEXT NOT NULL DEFAULT '',\n"
      "  supplier_state_name TEXT NOT NULL DEFAULT '',\n"
      "  status TEXT NOT NULL DEFAULT 'Draft',\n"
      "  notes TEXT NOT NULL DEFAULT '',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n";
  // PO lines carry no product foreign key, and their discount column is appended by the later
  // list.
  sql += line_table("po_items", "po_id", "purchase_orders", false, false);
  // Notes hold a free party_id with no foreign key, because kind decides whether the party is a
  // customer or a supplier.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS credit_debit_notes (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  note_no TEXT NOT NULL UNIQUE,\n"
             "  note_date TEXT NOT NULL,\n"
             "  kind TEXT NOT NULL DEFAULT 'SalesCredit',\n"
             "  party_id INTEGER,\n"
             "  party_name TEXT NOT NULL DEFAULT '',\n"
             "  party_gstin TEXT NOT NULL DEFAULT '',\n"
             "  party_address TEXT NOT NULL DEFAULT '',\n"
             "  party_state_code TEXT NOT NULL DEFAULT '',\n"
             "  party_state_name TEXT NOT NULL DEFAULT '',\n"
             "  place_of_supply TEXT NOT NULL DEFAULT '',\n"
             "  inter_state INTEGER NOT NULL DEFAULT 0,\n"
             "  status TEXT NOT NULL DEFAULT 'Draft',\n"
             "  ref_doc_no TEXT NOT NULL DEFAULT '',\n"
             "  notes TEXT NOT NULL DEFAULT '',\n") +
         kTotals +
         "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
         ");\n";
  // Note lines have the same shape as PO lines: no product key and a discount appended later.
  sql += line_table("note_items", "note_id", "credit_debit_notes", false, false);
  // These date indexes are created here, next to their tables, because they are still needed
  // whenever batch B runs.
  sql +=
      "CREATE INDEX IF NOT EXISTS idx_po_date ON purchase_orders(po_date);\n"
      "CREATE INDEX IF NOT EXISTS idx_notes_date ON credit_debit_notes(note_date);\n";
  // Quotations have no totals in the create; version 3 adds grand_total to them.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS quotations (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  quote_no TEXT NOT NULL UNIQUE,\n"
             "  quote_date TEXT NOT NULL,\n"
             "  valid_until TEXT NOT NULL,\n") +
         kCustomerSnapshot +
         "  status TEXT NOT NULL DEFAULT 'Draft',\n"
         "  notes TEXT NOT NULL DEFAULT '',\n"
         "  discount_percent REAL NOT NULL DEFAULT 0,\n"
         "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
         "  FOREIGN KEY (customer_id) REFERENCES customers(id) ON DELETE SET NULL\n"
         ");\n";
  // Quotation lines also get discount_percent from kColumnAdditions rather than in place.
  sql += line_table("quotation_items", "quote_id", "quotations", false, false);
  // The quotation date index is built in the same batch as its table.
  sql += "CREATE INDEX IF NOT EXISTS idx_quote_date ON quotations(quote_date);\n";
  // Challans store vehicle and transporter in place; their grand_total also arrives only in
  // version 3.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS delivery_challans (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  challan_no TEXT NOT NULL UNIQUE,\n"
             "  challan_date TEXT NOT NULL,\n") +
         kCustomerSnapshot +
         "  status TEXT NOT NULL DEFAULT 'Draft',\n"
         "  notes TEXT NOT NULL DEFAULT '',\n"
         "  vehicle_no TEXT NOT NULL DEFAULT '',\n"
         "  transporter_name TEXT NOT NULL DEFAULT '',\n"
         "  discount_percent REAL NOT NULL DEFAULT 0,\n"
         "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
         "  FOREIGN KEY (customer_id) REFERENCES customers(id) ON DELETE SET NULL\n"
         ");\n";
  // Challan lines were born with discount_percent, so it is created in place and the later list
  // does not name them.
  sql += line_table("challan_items", "challan_id", "delivery_challans", false, true);
  // The challan date index goes with its table.
  sql += "CREATE INDEX IF NOT EXISTS idx_challan_date ON delivery_challans(challan_date);\n";
  // Recurring templates carry due_days and next_run in the create; every column they need is here.
  sql += std::string(
             "CREATE TABLE IF NOT EXISTS recurring_invoices (\n"
             "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
             "  title TEXT NOT NULL DEFAULT '',\n") +
         kCustomerSnapshot +
         "  frequency TEXT NOT NULL DEFAULT 'Monthly',\n"
         "  next_run TEXT NOT NULL,\n"
         "  active INTEGER NOT NULL DEFAULT 1,\n"
         "  notes TEXT NOT NULL DEFAULT '',\n"
         "  discount_percent REAL NOT NULL DEFAULT 0,\n"
         "  due_days INTEGER NOT NULL DEFAULT 30,\n"
         "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
         "  FOREIGN KEY (customer_id) REFERENCES customers(id) ON DELETE SET NULL\n"
         ");\n";
  // Recurring lines, like challan lines, have discount_percent in place.
  sql += line_table("recurring_items", "recurring_id", "recurring_invoices", false, true);
  // The composite primary keys keep one stock row per warehouse and product and one price per
  // party and product. Deleting either side cascades to these rows.
  sql +=
      "CREATE TABLE IF NOT EXISTS expenses (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  expense_date TEXT NOT NULL,\n"
      "  category TEXT NOT NULL DEFAULT 'Other',\n"
      "  description TEXT NOT NULL DEFAULT '',\n"
      "  vendor_name TEXT NOT NULL DEFAULT '',\n"
      "  taxable REAL NOT NULL DEFAULT 0,\n"
      "  gst_rate REAL NOT NULL DEFAULT 0,\n"
      "  cgst REAL NOT NULL DEFAULT 0,\n"
      "  sgst REAL NOT NULL DEFAULT 0,\n"
      "  igst REAL NOT NULL DEFAULT 0,\n"
      "  total REAL NOT NULL DEFAULT 0,\n"
      "  mode TEXT NOT NULL DEFAULT 'Cash',\n"
      "  reference TEXT NOT NULL DEFAULT '',\n"
      "  claim_itc INTEGER NOT NULL DEFAULT 0,\n"
      "  notes TEXT NOT NULL DEFAULT '',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS idx_expense_date ON expenses(expense_date);\n"
      "CREATE TABLE IF NOT EXISTS warehouses (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  name TEXT NOT NULL UNIQUE,\n"
      "  is_default INTEGER NOT NULL DEFAULT 0,\n"
      "  notes TEXT NOT NULL DEFAULT '',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n"
      "CREATE TABLE IF NOT EXISTS warehouse_stock (\n"
      "  warehouse_id INTEGER NOT NULL,\n"
      "  product_id INTEGER NOT NULL,\n"
      "  qty REAL NOT NULL DEFAULT 0,\n"
      "  PRIMARY KEY (warehouse_id, product_id),\n"
      "  FOREIGN KEY (warehouse_id) REFERENCES warehouses(id) ON DELETE CASCADE,\n"
      "  FOREIGN KEY (product_id) REFERENCES products(id) ON DELETE CASCADE\n"
      ");\n"
      "CREATE TABLE IF NOT EXISTS stock_adjustments (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  adj_date TEXT NOT NULL,\n"
      "  warehouse_id INTEGER NOT NULL,\n"
      "  notes TEXT NOT NULL DEFAULT '',\n"
      "  status TEXT NOT NULL DEFAULT 'Draft',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
      "  FOREIGN KEY (warehouse_id) REFERENCES warehouses(id)\n"
      ");\n"
      "CREATE TABLE IF NOT EXISTS stock_adjustment_items (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  adjustment_id INTEGER NOT NULL,\n"
      "  product_id INTEGER NOT NULL,\n"
      "  description TEXT NOT NULL DEFAULT '',\n"
      "  unit TEXT NOT NULL DEFAULT 'Nos',\n"
      "  book_qty REAL NOT NULL DEFAULT 0,\n"
      "  counted_qty REAL NOT NULL DEFAULT 0,\n"
      "  sort_order INTEGER NOT NULL DEFAULT 0,\n"
      "  FOREIGN KEY (adjustment_id) REFERENCES stock_adjustments(id) ON DELETE CASCADE\n"
      ");\n"
      "CREATE TABLE IF NOT EXISTS document_attachments (\n"
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  doc_kind TEXT NOT NULL DEFAULT 'invoice',\n"
      "  doc_id INTEGER NOT NULL,\n"
      "  file_name TEXT NOT NULL DEFAULT '',\n"
      "  file_path TEXT NOT NULL DEFAULT '',\n"
      "  created_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS idx_attach_doc ON document_attachments(doc_kind, doc_id);\n"
      "CREATE TABLE IF NOT EXISTS customer_prices (\n"
      "  customer_id INTEGER NOT NULL,\n"
      "  product_id INTEGER NOT NULL,\n"
      "  unit_price REAL NOT NULL DEFAULT 0,\n"
      "  PRIMARY KEY (customer_id, product_id),\n"
      "  FOREIGN KEY (customer_id) REFERENCES customers(id) ON DELETE CASCADE,\n"
      "  FOREIGN KEY (product_id) REFERENCES products(id) ON DELETE CASCADE\n"
      ");\n"
      "CREATE TABLE IF NOT EXISTS supplier_prices (\n"
      "  supplier_id INTEGER NOT NULL,\n"
      "  product_id INTEGER NOT NULL,\n"
      "  unit_price REAL NOT NULL DEFAULT 0,\n"
      "  PRIMARY KEY (supplier_id, product_id),\n"
      "  FOREIGN KEY (supplier_id) REFERENCES suppliers(id) ON DELETE CASCADE,\n"
      "  FOREIGN KEY (product_id) REFERENCES products(id) ON DELETE CASCADE\n"
      ");\n";
  // Batch B ends with no trailing index statements; its own indexes appear next to each table.
  return sql;
}

// A column to append: declaration is spliced verbatim after the column name in ALTER TABLE ... ADD
// COLUMN.
struct ColumnAddition {
  const char* table;
  const char* column;
  const char* declaration;
};

// The columns later layouts added to the tables of the first one, in the order they were added
// (which is their physical order in a file made today).
constexpr ColumnAddition kColumnAdditions[] = {
    {"business", "logo_path", "TEXT NOT NULL DEFAULT ''"},
    {"products", "barcode", "TEXT NOT NULL DEFAULT ''"},
    {"products", "item_type", "TEXT NOT NULL DEFAULT 'goods'"},
    {"products", "category_id", "INTEGER"},
    {"products", "subcategory_id", "INTEGER"},
    {"products", "stock_qty", "REAL NOT NULL DEFAULT 0"},
    {"products", "reorder_level", "REAL NOT NULL DEFAULT 0"},
    {"business", "purchase_prefix", "TEXT NOT NULL DEFAULT 'PUR'"},
    {"business", "next_purchase_no", "INTEGER NOT NULL DEFAULT 1"},
    {"business", "po_prefix", "TEXT NOT NULL DEFAULT 'PO'"},
    {"business", "next_po_no", "INTEGER NOT NULL DEFAULT 1"},
    {"business", "cn_prefix", "TEXT NOT NULL DEFAULT 'CN'"},
    {"business", "next_cn_no", "INTEGER NOT NULL DEFAULT 1"},
    {"business", "dn_prefix", "TEXT NOT NULL DEFAULT 'DN'"},
    {"business", "next_dn_no", "INTEGER NOT NULL DEFAULT 1"},
    {"business", "quote_prefix", "TEXT NOT NULL DEFAULT 'QT'"},
    {"business", "next_quote_no", "INTEGER NOT NULL DEFAULT 1"},
    {"invoices", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"invoices", "discount_amount", "REAL NOT NULL DEFAULT 0"},
    {"invoices", "transporter_name", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "transporter_id", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "vehicle_no", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "transport_mode", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "distance_km", "REAL NOT NULL DEFAULT 0"},
    {"invoices", "eway_bill_no", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "eway_bill_date", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "due_date", "TEXT NOT NULL DEFAULT ''"},
    {"invoice_items", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"purchase_items", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"po_items", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"quotation_items", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"note_items", "discount_percent", "REAL NOT NULL DEFAULT 0"},
    {"business", "dc_prefix", "TEXT NOT NULL DEFAULT 'DC'"},
    {"business", "next_dc_no", "INTEGER NOT NULL DEFAULT 1"},
    {"business", "opening_cash", "REAL NOT NULL DEFAULT 0"},
    {"business", "opening_bank", "REAL NOT NULL DEFAULT 0"},
    {"business", "opening_as_of", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "warehouse_id", "INTEGER NOT NULL DEFAULT 0"},
    {"purchase_bills", "warehouse_id", "INTEGER NOT NULL DEFAULT 0"},
    {"credit_debit_notes", "warehouse_id", "INTEGER NOT NULL DEFAULT 0"},
    {"invoices", "payment_terms", "TEXT NOT NULL DEFAULT ''"},
    {"purchase_orders", "warehouse_id", "INTEGER NOT NULL DEFAULT 0"},
    {"business", "payment_terms_config", "TEXT NOT NULL DEFAULT ''"},
    {"business", "default_payment_terms", "TEXT NOT NULL DEFAULT 'Net 30'"},
    {"business", "pan", "TEXT NOT NULL DEFAULT ''"},
    {"business", "invoice_template", "TEXT NOT NULL DEFAULT 'classic'"},
    {"business", "invoice_declaration", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "po_no", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "po_date", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "challan_no", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "challan_date", "TEXT NOT NULL DEFAULT ''"},
};

// The table name is bound as ?1, so it is never spliced into the query. Any count above zero means
// the table exists.
[[nodiscard]] Result<bool> has_table(Db& db, const char* table) {
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", table));
  return n > 0;
}

[[nodiscard]] Result<bool> has_column(Db& db, const char* table, const char* column) {
  QV_TRY(n, db.query_int("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2", table, column));
  return n > 0;
}

// Adds every column that is missing from a table that exists; a table still to be created is
// left for the next pass. The statements are composed only from the fixed list above.
[[nodiscard]] Result<void> add_missing_columns(Db& db) {
  // Walking the list in order appends columns in the same order on every file, old or new. SQLite
  // accepts ADD COLUMN ... NOT NULL only with a non-null default, which every NOT NULL entry here
  // has.
  for (const ColumnAddition& c : kColumnAdditions) {
    QV_TRY(table, has_table(db, c.table));
    // A table batch B has not made yet is skipped and caught by the second pass.
    if (!table) continue;
    QV_TRY(present, has_column(db, c.table, c.column));
    // A column already there is skipped, so a second pass over the same file adds nothing.
    if (present) continue;
    QV_CHECK(db.execute(std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.declaration));
  }
  return {};
}

// A barcode names one product; a file of an earlier build may already hold the same barcode
// twice, and then the book opens without the index rather than not at all.
[[nodiscard]] Result<void> add_barcode_index(Db& db) {
  // EXISTS yields 0 or 1. Empty barcodes are left out, since many products have none: two products
  // sharing "ABC" give 1, two with "" give 0.
  QV_TRY(duplicates, db.query_int("SELECT EXISTS (SELECT 1 FROM products WHERE barcode != '' GROUP BY barcode "
                                  "HAVING COUNT(*) > 1)"));
  // With duplicates the open goes on without the unique index.
  if (duplicates != 0) return {};
  // The partial index uses the same condition as the check, so any number of products may keep an
  // empty barcode.
  return db.exec_batch(
      "CREATE UNIQUE INDEX IF NOT EXISTS idx_products_barcode ON products(barcode) WHERE barcode != ''");
}

// Version 1: every layout before the version was recorded (user_version 0, any age), and an
// empty file, brought to today's tables, columns and indexes with the two data fixes.
[[nodiscard]] Result<void> upgrade_to_version_1(Db& db) {
  // Batch A comes first so the column pass that follows finds the first layout's tables.
  QV_CHECK(db.exec_batch(batch_a()));
  // This pass adds products.barcode and invoices.due_date, which the next two steps read.
  QV_CHECK(add_missing_columns(db));
  // The barcode column must already exist here, or the duplicate query fails and the whole upgrade
  // with it.
  QV_CHECK(add_barcode_index(db));
  // Invoices that just got due_date hold the default ''. Example: one dated 2024-04-01 gets
  // due_date 2024-04-01.
  QV_CHECK(db.execute("UPDATE invoices SET due_date = invoice_date WHERE due_date IS NULL OR due_date = ''"));
  // Batch B's tables are created only after the first column pass.
  QV_CHECK(db.exec_batch(batch_b()));
  // Batch B's tables did not exist in a new file when the columns were first added.
  QV_CHECK(add_missing_columns(db));
  // The line tables' owner indexes are made over every line, seconds in a large book: at the
  // end of the open over empty tables, else off the frame (index_build.h).
  return db.exec_batch(
      "UPDATE products SET item_type = 'service' WHERE is_service = 1 AND (item_type = '' OR item_type = 'goods')");
}

// Version 2: a party's ledger reads its notes by party id and kind through idx_notes_party, one
// of the indexes made at the end of the open or off the frame (index_build.h).
[[nodiscard]] Result<void> upgrade_to_version_2(Db&) { return {}; }

// The stored total of every quotation or challan that holds none, from its lines, as their
// saves now write it. A column just added holds 0 in every row; the rows of a restored backup
// of this layout come with their totals, which are kept (a true total of 0 is merely
// computed again). Every line is read in one pass, so the fix needs no owner index of the
// lines (those are built off the frame).
template <class Doc>
[[nodiscard]] Result<void> fill_stored_totals(Db& db, const char* table,
                                              Result<void> (*each)(Db&, const std::function<Result<void>(const Doc&)>&)) {
  // All totals are gathered before any UPDATE, so no row of the table is written while each's read
  // is still walking it.
  std::vector<std::pair<Id, double>> totals;
  // The callback is handed only the documents that hold no total and records their id with the
  // total that doc.grand_total() returns.
  QV_CHECK(each(db, [&](const Doc& doc) -> Result<void> {
    totals.emplace_back(doc.id, doc.grand_total());
    return {};
  }));
  // One statement text serves every row: ?1 is the total, ?2 the id.
  const std::string update = std::string("UPDATE ") + table + " SET grand_total = ?1 WHERE id = ?2";
  // One UPDATE per document. The first failure returns it to init_schema, whose transaction then
  // leaves the file unchanged.
  for (const auto& [id, total] : totals) QV_CHECK(db.execute(update, total, id));
  return {};
}

// The columns that a version step adds (beside the first layout's later columns above).
constexpr ColumnAddition kStepColumns[] = {
    {"quotations", "grand_total", "REAL NOT NULL DEFAULT 0"},
    {"delivery_challans", "grand_total", "REAL NOT NULL DEFAULT 0"},
};

// Version 3: quotations and delivery challans keep their total, so their lists read no lines.
[[nodiscard]] Result<void> upgrade_to_version_3(Db& db) {
  // No has_table check is made here: version 1's batch B has created both tables by the time this
  // step runs. The column check keeps a file that already has grand_total from a second ALTER.
  for (const ColumnAddition& c : kStepColumns) {
    QV_TRY(present, has_column(db, c.table, c.column));
    if (!present)
      QV_CHECK(db.execute(std::string("ALTER TABLE ") + c.table + " ADD COLUMN " + c.column + " " + c.declaration));
  }
  // Quotations are filled first; a failure here returns before the challans are touched.
  QV_CHECK(fill_stored_totals<Quotation>(db, "quotations", &each_quotation_without_total));
  // The challans' result is the step's result.
  return fill_stored_totals<DeliveryChallan>(db, "delivery_challans", &each_challan_without_total);
}

// The upgrade from version i to i + 1 at index i; a later layout adds its step here.
using UpgradeStep = Result<void> (*)(Db&);
// Index i moves version i to i + 1. A file at version 0 runs all three steps; one at version 2
// runs only upgrade_to_version_3.
constexpr UpgradeStep kUpgradeSteps[] = {upgrade_to_version_1, upgrade_to_version_2, upgrade_to_version_3};
// The assert ties kSchemaVersion to the step count, three here, so raising one without the other
// stops the build.
static_assert(std::size(kUpgradeSteps) == kSchemaVersion, "one upgrade step per schema version");

}  // namespace

// Scans both lists in full. Example: ("invoices", "due_date") is true, while ("invoices",
// "invoice_no"), a column of the first create, is false.
bool is_later_column(std::string_view table, std::string_view column) {
  for (const ColumnAddition& c : kColumnAdditions)
    if (table == c.table && column == c.column) return true;
  for (const ColumnAddition& c : kStepColumns)
    if (table == c.table && column == c.column) return true;
  return false;
}

// A new empty file reads 0 here, which the loop treats like any unversioned layout.
Result<int64_t> schema_version(Db& db) { return db.query_int("PRAGMA user_version"); }

// Runs before any write, so a book it refuses is left untouched.
Result<void> check_schema_version(Db& db) {
  QV_TRY(version, schema_version(db));
  // A book written by a newer layout is refused rather than read with columns this build does not
  // know.
  if (version > kSchemaVersion) {
    return fail("the book has layout version " + std::to_string(version) + " from a newer Quorvanest; this one reads " +
                "up to version " + std::to_string(kSchemaVersion) + ".");
  }
  // user_version is a signed integer, so a file can hold a negative value that no step here
  // understands.
  if (version < 0) return fail("the book has an unknown layout version " + std::to_string(version) + ".");
  return {};
}

// Each open runs this function; a file already at kSchemaVersion skips the loop and gets only the
// seed checks.
Result<void> init_schema(Db& db) {
  // This check and its early return come before the transaction begins.
  QV_CHECK(check_schema_version(db));
  // One transaction: a failure anywhere (a read-only file, a full disk) leaves the file as it
  // was, at its old version, rather than half upgraded.
  QV_TRY(txn, Txn::begin(db));
  // The version is read again inside the transaction, and the rest of the upgrade works from that
  // value.
  QV_TRY(version, schema_version(db));
  // The cast cannot wrap, since negative versions were refused above. Example: version 1 runs the
  // steps at index 1 and 2, and version 3 runs none.
  for (auto v = static_cast<std::size_t>(version); v < std::size(kUpgradeSteps); ++v) QV_CHECK(kUpgradeSteps[v](db));
  // The seeds are checked at every open: the profile and the default godown must exist.
  QV_TRY(businesses, db.query_int("SELECT COUNT(*) FROM business"));
  // Only id 1 passes the table's CHECK, so this seed can never make a second business row.
  if (businesses == 0) QV_CHECK(db.execute("INSERT INTO business (id, name) VALUES (1, 'My Business')"));
  // Called inside the same transaction on every open, so it also runs on a file at the current
  // version.
  QV_CHECK(ensure_list_indexes(db));
  // Like the business seed, this runs on each open.
  QV_CHECK(ensure_default_warehouse(db));
  // The version is written only when it changed, so an open of a current book writes nothing here.
  if (version != kSchemaVersion) QV_CHECK(db.exec_batch("PRAGMA user_version = " + std::to_string(kSchemaVersion)));
  // Nothing above, the steps, seeds and version, is stored in the file until this commit succeeds.
  return txn.commit();
}

}  // namespace qv
