#include "db/invoice_search.h"

namespace qv {

Result<void> ensure_invoice_search(Db& db) {
  QV_TRY(txn, Txn::begin(db));
  QV_CHECK(db.exec_batch(
      "CREATE INDEX IF NOT EXISTS idx_invoices_list_order ON invoices(" QV_INVOICE_ORDER_KEY " DESC, id DESC);"));
  QV_TRY(present, db.query_int("SELECT COUNT(*) FROM sqlite_master WHERE name = 'invoice_search'"));
  if (present == 0) {
    // External content: the text stays in `invoices`, the index holds only its trigrams.
    QV_CHECK(db.exec_batch(
        "CREATE VIRTUAL TABLE invoice_search USING fts5(invoice_no, customer_name, customer_gstin, "
        "content='invoices', content_rowid='id', tokenize='trigram');\n"
        "INSERT INTO invoice_search(invoice_search) VALUES('rebuild');\n"));
  }
  // Every change of a row replaces its entry, whatever columns it touched, so the index never
  // holds a text the table no longer has.
  QV_CHECK(db.exec_batch(
      "CREATE TRIGGER IF NOT EXISTS invoice_search_insert AFTER INSERT ON invoices BEGIN\n"
      "  INSERT INTO invoice_search(rowid, invoice_no, customer_name, customer_gstin)\n"
      "  VALUES (new.id, new.invoice_no, new.customer_name, new.customer_gstin);\n"
      "END;\n"
      "CREATE TRIGGER IF NOT EXISTS invoice_search_delete AFTER DELETE ON invoices BEGIN\n"
      "  INSERT INTO invoice_search(invoice_search, rowid, invoice_no, customer_name, customer_gstin)\n"
      "  VALUES ('delete', old.id, old.invoice_no, old.customer_name, old.customer_gstin);\n"
      "END;\n"
      "CREATE TRIGGER IF NOT EXISTS invoice_search_update AFTER UPDATE ON invoices BEGIN\n"
      "  INSERT INTO invoice_search(invoice_search, rowid, invoice_no, customer_name, customer_gstin)\n"
      "  VALUES ('delete', old.id, old.invoice_no, old.customer_name, old.customer_gstin);\n"
      "  INSERT INTO invoice_search(rowid, invoice_no, customer_name, customer_gstin)\n"
      "  VALUES (new.id, new.invoice_no, new.customer_name, new.customer_gstin);\n"
      "END;\n"));
  return txn.commit();
}

}  // namespace qv
