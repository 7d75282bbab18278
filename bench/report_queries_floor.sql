-- The floor of each report benchmark: the same result written directly in SQL, timed in the
-- sqlite3 shell on the same book (scripts/bench runs every block several times and takes the
-- median of the sum of its statements). A block starts with "-- @ " and the benchmark's name.
-- The book's today is 2025-12-31; @CUSTOMER@ and @SUPPLIER@ are the parties with the most
-- Finalized documents, filled in by scripts/bench.

-- @ BM_dashboard_stats
SELECT (SELECT COUNT(*) FROM customers), (SELECT COUNT(*) FROM products), (SELECT COUNT(*) FROM invoices),
       (SELECT COUNT(*) FROM invoices WHERE status = 'Draft'), (SELECT COUNT(*) FROM suppliers),
       (SELECT COUNT(*) FROM purchase_bills),
       (SELECT total(grand_total) FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-12' AND invoice_date < '2025-13'),
       (SELECT total(cgst_total + sgst_total + igst_total) FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-12' AND invoice_date < '2025-13'),
       (SELECT total(grand_total) FROM purchase_bills WHERE status = 'Finalized' AND bill_date >= '2025-12' AND bill_date < '2025-13'),
       (SELECT COUNT(*) FROM products WHERE item_type != 'service' AND reorder_level > 0 AND stock_qty <= reorder_level);

-- @ BM_dashboard_chart/6
SELECT substr(invoice_date, 1, 7), 'sales', total(grand_total) FROM invoices
 WHERE status = 'Finalized' AND invoice_date >= '2025-07-01' AND invoice_date < '2026-01' GROUP BY 1
UNION ALL
SELECT substr(bill_date, 1, 7), 'purchases', total(grand_total) FROM purchase_bills
 WHERE status = 'Finalized' AND bill_date >= '2025-07-01' AND bill_date < '2026-01' GROUP BY 1;

-- @ BM_low_stock_products/12
SELECT p.id, p.name, p.description, p.hsn_sac, p.unit, p.unit_price, p.gst_rate, p.is_service, p.item_type, p.barcode,
       p.category_id, p.subcategory_id, c.name, s.name, p.stock_qty, p.reorder_level
  FROM products p LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN categories s ON s.id = p.subcategory_id
 WHERE p.item_type != 'service' AND p.reorder_level > 0 AND p.stock_qty <= p.reorder_level
 ORDER BY p.stock_qty, p.name COLLATE NOCASE LIMIT 12;

-- @ BM_recent_invoices/-1
SELECT * FROM invoices ORDER BY invoice_date DESC, id DESC;

-- @ BM_ReloadDashboard
SELECT (SELECT COUNT(*) FROM customers), (SELECT COUNT(*) FROM products), (SELECT COUNT(*) FROM invoices),
       (SELECT COUNT(*) FROM invoices WHERE status = 'Draft'), (SELECT COUNT(*) FROM suppliers),
       (SELECT COUNT(*) FROM purchase_bills),
       (SELECT total(grand_total) FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-12' AND invoice_date < '2025-13'),
       (SELECT total(cgst_total + sgst_total + igst_total) FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-12' AND invoice_date < '2025-13'),
       (SELECT total(grand_total) FROM purchase_bills WHERE status = 'Finalized' AND bill_date >= '2025-12' AND bill_date < '2025-13'),
       (SELECT COUNT(*) FROM products WHERE item_type != 'service' AND reorder_level > 0 AND stock_qty <= reorder_level);
SELECT * FROM invoices ORDER BY invoice_date DESC, id DESC LIMIT 50;
SELECT p.id, p.name, p.description, p.hsn_sac, p.unit, p.unit_price, p.gst_rate, p.is_service, p.item_type, p.barcode,
       p.category_id, p.subcategory_id, c.name, s.name, p.stock_qty, p.reorder_level
  FROM products p LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN categories s ON s.id = p.subcategory_id
 WHERE p.item_type != 'service' AND p.reorder_level > 0 AND p.stock_qty <= p.reorder_level
 ORDER BY p.stock_qty, p.name COLLATE NOCASE LIMIT 12;
SELECT substr(invoice_date, 1, 7), 'sales', total(grand_total) FROM invoices
 WHERE status = 'Finalized' AND invoice_date >= '2025-07-01' AND invoice_date < '2026-01' GROUP BY 1
UNION ALL
SELECT substr(bill_date, 1, 7), 'purchases', total(grand_total) FROM purchase_bills
 WHERE status = 'Finalized' AND bill_date >= '2025-07-01' AND bill_date < '2026-01' GROUP BY 1;

-- @ BM_cash_bank_book_month
WITH moves(d, t, n, party, mode, txt, inflow, outflow) AS (
  SELECT entry_date, kind, id, party_name, mode, CASE WHEN notes = '' THEN reference ELSE notes END,
         CASE kind WHEN 'Receipt' THEN amount ELSE 0 END, CASE kind WHEN 'Payment' THEN amount ELSE 0 END
    FROM payments WHERE kind IN ('Receipt', 'Payment') AND entry_date >= '2025-12-01' AND entry_date <= '2025-12-31'
  UNION ALL
  SELECT expense_date, 'Expense', id, CASE WHEN vendor_name = '' THEN category ELSE vendor_name END, mode,
         CASE WHEN description = '' THEN reference ELSE description END, 0, total
    FROM expenses WHERE expense_date >= '2025-12-01' AND expense_date <= '2025-12-31'),
opening(v) AS (
  SELECT 800000
       + (SELECT total(CASE kind WHEN 'Receipt' THEN amount ELSE -amount END) FROM payments
           WHERE kind IN ('Receipt', 'Payment') AND entry_date < '2025-12-01' AND entry_date >= '2023-01-01')
       - (SELECT total(total) FROM expenses WHERE expense_date < '2025-12-01' AND expense_date >= '2023-01-01'))
SELECT moves.*, (SELECT v FROM opening) + SUM(inflow - outflow) OVER (ORDER BY d, t, n ROWS UNBOUNDED PRECEDING)
  FROM moves ORDER BY d, t, n;

-- @ BM_cash_bank_book_month_cash
WITH moves(d, t, n, party, mode, txt, inflow, outflow) AS (
  SELECT entry_date, kind, id, party_name, mode, CASE WHEN notes = '' THEN reference ELSE notes END,
         CASE kind WHEN 'Receipt' THEN amount ELSE 0 END, CASE kind WHEN 'Payment' THEN amount ELSE 0 END
    FROM payments WHERE kind IN ('Receipt', 'Payment') AND mode = 'Cash' AND entry_date >= '2025-12-01' AND entry_date <= '2025-12-31'
  UNION ALL
  SELECT expense_date, 'Expense', id, CASE WHEN vendor_name = '' THEN category ELSE vendor_name END, mode,
         CASE WHEN description = '' THEN reference ELSE description END, 0, total
    FROM expenses WHERE mode = 'Cash' AND expense_date >= '2025-12-01' AND expense_date <= '2025-12-31'),
opening(v) AS (
  SELECT 50000
       + (SELECT total(CASE kind WHEN 'Receipt' THEN amount ELSE -amount END) FROM payments
           WHERE kind IN ('Receipt', 'Payment') AND mode = 'Cash' AND entry_date < '2025-12-01' AND entry_date >= '2023-01-01')
       - (SELECT total(total) FROM expenses WHERE mode = 'Cash' AND expense_date < '2025-12-01' AND expense_date >= '2023-01-01'))
SELECT moves.*, (SELECT v FROM opening) + SUM(inflow - outflow) OVER (ORDER BY d, t, n ROWS UNBOUNDED PRECEDING)
  FROM moves ORDER BY d, t, n;

-- @ BM_cash_bank_book_year
WITH moves(d, t, n, party, mode, txt, inflow, outflow) AS (
  SELECT entry_date, kind, id, party_name, mode, CASE WHEN notes = '' THEN reference ELSE notes END,
         CASE kind WHEN 'Receipt' THEN amount ELSE 0 END, CASE kind WHEN 'Payment' THEN amount ELSE 0 END
    FROM payments WHERE kind IN ('Receipt', 'Payment') AND entry_date >= '2025-01-01' AND entry_date <= '2025-12-31'
  UNION ALL
  SELECT expense_date, 'Expense', id, CASE WHEN vendor_name = '' THEN category ELSE vendor_name END, mode,
         CASE WHEN description = '' THEN reference ELSE description END, 0, total
    FROM expenses WHERE expense_date >= '2025-01-01' AND expense_date <= '2025-12-31'),
opening(v) AS (
  SELECT 800000
       + (SELECT total(CASE kind WHEN 'Receipt' THEN amount ELSE -amount END) FROM payments
           WHERE kind IN ('Receipt', 'Payment') AND entry_date < '2025-01-01' AND entry_date >= '2023-01-01')
       - (SELECT total(total) FROM expenses WHERE expense_date < '2025-01-01' AND expense_date >= '2023-01-01'))
SELECT moves.*, (SELECT v FROM opening) + SUM(inflow - outflow) OVER (ORDER BY d, t, n ROWS UNBOUNDED PRECEDING)
  FROM moves ORDER BY d, t, n;

-- @ BM_party_ledger_customer
WITH rows(d, t, n, notes, debit, credit, k) AS (
  SELECT invoice_date, 'Sales', invoice_no, notes, grand_total, 0, id FROM invoices
   WHERE customer_id = @CUSTOMER@ AND status = 'Finalized'
  UNION ALL
  SELECT entry_date, 'Receipt', reference, notes, 0, amount, id FROM payments WHERE party_id = @CUSTOMER@ AND kind = 'Receipt'
  UNION ALL
  SELECT note_date, CASE kind WHEN 'SalesCredit' THEN 'Sales Credit Note' ELSE 'Sales Debit Note' END, note_no, notes,
         CASE kind WHEN 'SalesDebit' THEN grand_total ELSE 0 END, CASE kind WHEN 'SalesCredit' THEN grand_total ELSE 0 END,
         id FROM credit_debit_notes
   WHERE party_id = @CUSTOMER@ AND status = 'Finalized' AND kind IN ('SalesCredit', 'SalesDebit'))
SELECT *, round(SUM(debit - credit) OVER (ORDER BY d, t, k ROWS UNBOUNDED PRECEDING), 2) FROM rows ORDER BY d, t, k;

-- @ BM_party_ledger_supplier
WITH rows(d, t, n, notes, debit, credit, k) AS (
  SELECT bill_date, 'Purchase', bill_no, notes, 0, grand_total, id FROM purchase_bills
   WHERE supplier_id = @SUPPLIER@ AND status = 'Finalized'
  UNION ALL
  SELECT entry_date, 'Payment', reference, notes, amount, 0, id FROM payments WHERE party_id = @SUPPLIER@ AND kind = 'Payment'
  UNION ALL
  SELECT note_date, CASE kind WHEN 'PurchaseDebit' THEN 'Purchase Debit Note' ELSE 'Purchase Credit Note' END, note_no,
         notes, grand_total, 0, id FROM credit_debit_notes
   WHERE party_id = @SUPPLIER@ AND status = 'Finalized' AND kind IN ('PurchaseDebit', 'PurchaseCredit'))
SELECT *, round(SUM(credit - debit) OVER (ORDER BY d, t, k ROWS UNBOUNDED PRECEDING), 2) FROM rows ORDER BY d, t, k;

-- @ BM_receivables_aging
SELECT i.invoice_no, COALESCE(NULLIF(i.due_date, ''), i.invoice_date) AS due, i.customer_name, i.grand_total,
       round(i.grand_total - COALESCE(a.s, 0), 2) AS outstanding,
       CAST(julianday('2025-12-31') - julianday(COALESCE(NULLIF(i.due_date, ''), i.invoice_date)) AS INTEGER) AS days
  FROM invoices i
  LEFT JOIN (SELECT doc_id, SUM(amount) AS s FROM payment_allocations WHERE doc_kind = 'invoice' GROUP BY doc_id) a
    ON a.doc_id = i.id
 WHERE i.status = 'Finalized' AND round(i.grand_total - COALESCE(a.s, 0), 2) > 0.01
 ORDER BY due, i.id;

-- @ BM_payables_aging
SELECT b.bill_no, b.bill_date, b.supplier_name, b.grand_total, round(b.grand_total - COALESCE(a.s, 0), 2) AS outstanding,
       CAST(julianday('2025-12-31') - julianday(b.bill_date) AS INTEGER) AS days
  FROM purchase_bills b
  LEFT JOIN (SELECT doc_id, SUM(amount) AS s FROM payment_allocations WHERE doc_kind = 'purchase' GROUP BY doc_id) a
    ON a.doc_id = b.id
 WHERE b.status = 'Finalized' AND round(b.grand_total - COALESCE(a.s, 0), 2) > 0.01
 ORDER BY b.bill_date, b.id;

-- @ BM_customer_balances
SELECT c.id, c.name, COALESCE(i.billed, 0) + COALESCE(n.noted, 0) AS billed, COALESCE(p.settled, 0) AS settled,
       round(COALESCE(i.billed, 0) + COALESCE(n.noted, 0) - COALESCE(p.settled, 0), 2) AS balance
  FROM customers c
  LEFT JOIN (SELECT customer_id, SUM(grand_total) AS billed FROM invoices WHERE status = 'Finalized' GROUP BY +customer_id) i
    ON i.customer_id = c.id
  LEFT JOIN (SELECT party_id, SUM(CASE kind WHEN 'SalesDebit' THEN grand_total ELSE -grand_total END) AS noted
               FROM credit_debit_notes WHERE status = 'Finalized' AND kind IN ('SalesCredit', 'SalesDebit')
              GROUP BY +party_id) n
    ON n.party_id = c.id
  LEFT JOIN (SELECT party_id, SUM(amount) AS settled FROM payments WHERE kind = 'Receipt' GROUP BY +party_id) p
    ON p.party_id = c.id
 WHERE abs(COALESCE(i.billed, 0)) > 0.001 OR abs(COALESCE(n.noted, 0)) > 0.001 OR abs(COALESCE(p.settled, 0)) > 0.001
 ORDER BY balance DESC, c.name COLLATE NOCASE;

-- @ BM_supplier_balances
SELECT s.id, s.name, COALESCE(b.billed, 0) - COALESCE(n.noted, 0) AS billed, COALESCE(p.settled, 0) AS settled,
       round(COALESCE(b.billed, 0) - COALESCE(n.noted, 0) - COALESCE(p.settled, 0), 2) AS balance
  FROM suppliers s
  LEFT JOIN (SELECT supplier_id, SUM(grand_total) AS billed FROM purchase_bills WHERE status = 'Finalized' GROUP BY +supplier_id) b
    ON b.supplier_id = s.id
  LEFT JOIN (SELECT party_id, SUM(grand_total) AS noted FROM credit_debit_notes
              WHERE status = 'Finalized' AND kind IN ('PurchaseDebit', 'PurchaseCredit') GROUP BY +party_id) n
    ON n.party_id = s.id
  LEFT JOIN (SELECT party_id, SUM(amount) AS settled FROM payments WHERE kind = 'Payment' GROUP BY +party_id) p
    ON p.party_id = s.id
 WHERE abs(COALESCE(b.billed, 0)) > 0.001 OR abs(COALESCE(n.noted, 0)) > 0.001 OR abs(COALESCE(p.settled, 0)) > 0.001
 ORDER BY balance DESC, s.name COLLATE NOCASE;

-- @ BM_period_summary_month
SELECT COUNT(*), total(taxable_total), total(cgst_total), total(sgst_total), total(igst_total), total(grand_total)
  FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-12-01' AND invoice_date <= '2025-12-31';
SELECT COUNT(*), total(taxable_total), total(cgst_total), total(sgst_total), total(igst_total), total(grand_total)
  FROM purchase_bills WHERE status = 'Finalized' AND bill_date >= '2025-12-01' AND bill_date <= '2025-12-31';
SELECT p.id, p.name, p.item_type, p.unit, p.stock_qty, COALESCE(c.name, '') FROM products p
  LEFT JOIN categories c ON c.id = p.category_id WHERE p.item_type != 'service' ORDER BY p.name COLLATE NOCASE;
SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, MAX(ii.unit), SUM(ii.quantity),
       SUM(ii.taxable_amount * (1 - i.discount_percent / 100.0)), SUM(ii.cgst * (1 - i.discount_percent / 100.0)),
       SUM(ii.sgst * (1 - i.discount_percent / 100.0)), SUM(ii.igst * (1 - i.discount_percent / 100.0)), COUNT(*)
  FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id
 WHERE i.status = 'Finalized' AND i.invoice_date >= '2025-12-01' AND i.invoice_date <= '2025-12-31' GROUP BY 1, 2 ORDER BY 1, 2;
SELECT COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate, MAX(pi.unit), SUM(pi.quantity),
       SUM(pi.taxable_amount), SUM(pi.cgst), SUM(pi.sgst), SUM(pi.igst), COUNT(*)
  FROM purchase_items pi JOIN purchase_bills b ON b.id = pi.purchase_id
 WHERE b.status = 'Finalized' AND b.bill_date >= '2025-12-01' AND b.bill_date <= '2025-12-31' GROUP BY 1, 2 ORDER BY 1, 2;

-- @ BM_period_summary_year
SELECT COUNT(*), total(taxable_total), total(cgst_total), total(sgst_total), total(igst_total), total(grand_total)
  FROM invoices WHERE status = 'Finalized' AND invoice_date >= '2025-01-01' AND invoice_date <= '2025-12-31';
SELECT COUNT(*), total(taxable_total), total(cgst_total), total(sgst_total), total(igst_total), total(grand_total)
  FROM purchase_bills WHERE status = 'Finalized' AND bill_date >= '2025-01-01' AND bill_date <= '2025-12-31';
SELECT p.id, p.name, p.item_type, p.unit, p.stock_qty, COALESCE(c.name, '') FROM products p
  LEFT JOIN categories c ON c.id = p.category_id WHERE p.item_type != 'service' ORDER BY p.name COLLATE NOCASE;
SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, MAX(ii.unit), SUM(ii.quantity),
       SUM(ii.taxable_amount * (1 - i.discount_percent / 100.0)), SUM(ii.cgst * (1 - i.discount_percent / 100.0)),
       SUM(ii.sgst * (1 - i.discount_percent / 100.0)), SUM(ii.igst * (1 - i.discount_percent / 100.0)), COUNT(*)
  FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id
 WHERE i.status = 'Finalized' AND i.invoice_date >= '2025-01-01' AND i.invoice_date <= '2025-12-31' GROUP BY 1, 2 ORDER BY 1, 2;
SELECT COALESCE(NULLIF(TRIM(pi.hsn_sac), ''), '(blank)'), pi.gst_rate, MAX(pi.unit), SUM(pi.quantity),
       SUM(pi.taxable_amount), SUM(pi.cgst), SUM(pi.sgst), SUM(pi.igst), COUNT(*)
  FROM purchase_items pi JOIN purchase_bills b ON b.id = pi.purchase_id
 WHERE b.status = 'Finalized' AND b.bill_date >= '2025-01-01' AND b.bill_date <= '2025-12-31' GROUP BY 1, 2 ORDER BY 1, 2;

-- @ BM_hsn_summary_sales_year
SELECT COALESCE(NULLIF(TRIM(ii.hsn_sac), ''), '(blank)'), ii.gst_rate, MAX(ii.unit), SUM(ii.quantity),
       SUM(ii.taxable_amount * (1 - i.discount_percent / 100.0)), SUM(ii.cgst * (1 - i.discount_percent / 100.0)),
       SUM(ii.sgst * (1 - i.discount_percent / 100.0)), SUM(ii.igst * (1 - i.discount_percent / 100.0)), COUNT(*)
  FROM invoice_items ii JOIN invoices i ON i.id = ii.invoice_id
 WHERE i.status = 'Finalized' AND i.invoice_date >= '2025-01-01' AND i.invoice_date <= '2025-12-31' GROUP BY 1, 2 ORDER BY 1, 2;

-- @ BM_invoices_in_range_month
SELECT * FROM invoices WHERE invoice_date >= '2025-12-01' AND invoice_date <= '2025-12-31' AND status = 'Finalized'
 ORDER BY invoice_date, id;
SELECT l.* FROM invoices d JOIN invoice_items l ON l.invoice_id = d.id
 WHERE d.invoice_date >= '2025-12-01' AND d.invoice_date <= '2025-12-31' AND d.status = 'Finalized'
 ORDER BY d.invoice_date, d.id, l.sort_order, l.id;

-- @ BM_invoices_in_range_year
SELECT * FROM invoices WHERE invoice_date >= '2025-01-01' AND invoice_date <= '2025-12-31' AND status = 'Finalized'
 ORDER BY invoice_date, id;
SELECT l.* FROM invoices d JOIN invoice_items l ON l.invoice_id = d.id
 WHERE d.invoice_date >= '2025-01-01' AND d.invoice_date <= '2025-12-31' AND d.status = 'Finalized'
 ORDER BY d.invoice_date, d.id, l.sort_order, l.id;

-- @ BM_purchase_bills_in_range_year
SELECT * FROM purchase_bills WHERE bill_date >= '2025-01-01' AND bill_date <= '2025-12-31' AND status = 'Finalized'
 ORDER BY bill_date, id;
SELECT l.* FROM purchase_bills d JOIN purchase_items l ON l.purchase_id = d.id
 WHERE d.bill_date >= '2025-01-01' AND d.bill_date <= '2025-12-31' AND d.status = 'Finalized'
 ORDER BY d.bill_date, d.id, l.sort_order, l.id;

-- @ BM_list_invoices_all
SELECT i.*, COALESCE(a.s, 0) FROM invoices i
  LEFT JOIN (SELECT doc_id, SUM(amount) AS s FROM payment_allocations WHERE doc_kind = 'invoice' GROUP BY doc_id) a
    ON a.doc_id = i.id
 ORDER BY CAST(SUBSTR(i.invoice_no, INSTR(i.invoice_no, '-') + 1) AS INTEGER) DESC, i.id DESC;

-- @ BM_list_invoices_search
SELECT i.*, COALESCE(a.s, 0) FROM invoices i
  LEFT JOIN (SELECT doc_id, SUM(amount) AS s FROM payment_allocations WHERE doc_kind = 'invoice' GROUP BY doc_id) a
    ON a.doc_id = i.id
 WHERE i.invoice_no LIKE '%Party 0042%' OR i.customer_name LIKE '%Party 0042%' OR i.customer_gstin LIKE '%Party 0042%'
 ORDER BY CAST(SUBSTR(i.invoice_no, INSTR(i.invoice_no, '-') + 1) AS INTEGER) DESC, i.id DESC;

-- @ BM_get_invoice
SELECT * FROM invoices WHERE id = 50000;
SELECT * FROM invoice_items WHERE invoice_id = 50000 ORDER BY sort_order, id;
SELECT COALESCE(SUM(amount), 0) FROM payment_allocations WHERE doc_kind = 'invoice' AND doc_id = 50000;
