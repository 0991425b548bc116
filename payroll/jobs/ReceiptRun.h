#pragma once

// The receipt processing run on the company's payroll database: reads every table it
// needs once, computes the receipts in memory (ReceiptEngine) and writes each receipt
// whole (header, lines and the movements it takes) in a transaction of a batch of
// receipts, so an interrupted run leaves no receipt half done and a second run
// finishes the work. Each batch first takes its movements again under its lock (on SQLite
// only when another workstation has committed since the read): one changed since it was
// read (a clock import, a colleague's entry) has its receipt computed again from what is
// stored, so a movement is marked processed only with what its receipt paid; the receipt is
// named among the report's warnings, and the new computation's messages are told once the
// batch has committed.

#include "payroll/store/ReceiptRunStore.h"

namespace zz::payroll {

// The whole run. A request the checks refuse throws zz::Error with the message, and so
// does a figure past the money's range, naming its employee, before anything is written; a
// statement the database refuses throws DbError, leaving the receipts written before it
// and rolling back the batch in hand; receipts another workstation wrote first (the
// receipt key refuses ours) throw zz::Error saying so, the same way.
RunReport runReceipts(Database &company, const RunRequest &request, const RunObserver &observer = {});

} // namespace zz::payroll
