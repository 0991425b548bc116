// The statements of the monthly receipts of the bank of hours (RECMAS_BNCHORAS,
// RECDET_BNCHORAS): the receipts table's key upgrade and write lock, the
// month's movements, the writer of a generation's lines and receipts, the
// annulment's deletes, and the per-user print rows (BNCHORAS_IMPR) of a
// printing run. jobs/HoursReceipts strings the generation and the annulment,
// one transaction each.
#pragma once

#include "data/Letterhead.h"
#include "employees/core/HoursReceiptsRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <set>
#include <utility>

namespace zz {
class Database;
class NativeQuery;
} // namespace zz

namespace zz::employees {

// A database whose receipt tables came before a day could hold a debit and a
// credit gets the line key (RECNRO, DATA, TIPO), its lines kept, and the
// one-receipt-per-month-end index when its receipts allow it. Does nothing on a
// database that has them.
void ensureHoursReceiptKeys(Database &company);

// Every other generation or annulment waits behind this, to the end of the
// caller's transaction.
void lockHoursReceipts(Database &company);
// The number after the highest receipt's.
int nextHoursReceiptNumber(Database &company);
// The employees (ESTNRO, FUNCNRO) of the ranges with a receipt of the month
// end.
std::set<std::pair<int, int>> hoursReceiptHolders(Database &company, const HoursReceiptRange &range);

// The movements of the month within the ranges: their number, and the rows
// themselves straight from the engine (ESTABEL, CODIGO, DATA, TIPO, DESIGNACAO,
// NHORAS, NHORAS_REAL, by employee, day and type).
int countHoursMovements(Database &company, const HoursReceiptRange &range);
std::unique_ptr<NativeQuery> openHoursMovements(Database &company, const HoursReceiptRange &range);

// The employee's NOME; empty when he is gone.
QString hoursEmployeeName(Database &company, int estabel, int codigo);

// Writes a generation's lines and receipts on the connection's own handle:
// statements prepared once on SQLite; on PostgreSQL, where an insert is a round
// trip per row, the lines stream through COPY and the receipts follow in a
// second one. Made after the movements are read from (PostgreSQL's copy holds
// the connection).
class HoursReceiptWriter
{
public:
    explicit HoursReceiptWriter(Database &company);
    ~HoursReceiptWriter();
    HoursReceiptWriter(const HoursReceiptWriter &) = delete;
    HoursReceiptWriter &operator=(const HoursReceiptWriter &) = delete;

    void line(int recnro, const QVariant &data, const QString &tipo, const QVariant &designacao, double nhoras,
              const QVariant &real);
    void receipt(int recnro, const QDate &monthEnd, int estnro, int funcnro, double abonos, double descontos);
    // Ends the copies; nothing on SQLite.
    void finish();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Deletes the month end's receipts of the ranges with their lines, in the
// caller's transaction; the receipts deleted.
int deleteHoursReceipts(Database &company, const HoursReceiptRange &range);

// The receipts a printing run selects, by number: the month end's within the
// ranges, only the unprinted ones unless `reprint`.
QList<int> hoursReceiptsToPrint(Database &company, const HoursReceiptRange &range, bool reprint);
// CreateReciboPaisagem for each receipt: a print row per non-empty caption, in
// caption order, after the user's former rows are gone. The rows written.
int writeHoursPrintRows(Database &company, const QString &util, const QList<int> &receipts,
                        const QStringList &captions);
void deleteHoursPrintRows(Database &company, const QString &util);
// PRINTE "S" on the receipts.
void markHoursReceiptsPrinted(Database &company, const QList<int> &receipts);

} // namespace zz::employees
