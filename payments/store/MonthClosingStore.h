#pragma once

// What closing a month reads and writes: the year's open month, the month's open receipts
// and pending movements, and PARGER.ULTMES moved on while it holds the month shown.

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// The year's open month, or 0 when the year has no parameters row.
int openMonthOf(Database &company, const QString &year);

// Receipts of the month that the run left open (FECHADO other than "S").
int openReceiptsOf(Database &company, const QString &year, int month);
// Movements of the month no receipt has processed yet.
int pendingMovementsOf(Database &company, const QString &year, int month);

// Locks the receipts for the open transaction: none can be made or closed meanwhile.
void lockReceipts(Database &company);

// ULTMES one month on, only while it holds `shownMonth` and is before December; the rows
// changed (1 when closed).
int advanceOpenMonth(Database &company, const QString &year, int shownMonth);

} // namespace zz::payments
