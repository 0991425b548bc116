#pragma once

// The import of the database time clock: the month's overtime minutes and justified
// absences that the clock program keeps per employee and day in its table QARN, read
// through an ODBC data source. Phase 1 adds the rows up per employee and transaction
// into the work table SALRELOGIO; phase 2 turns each sum into an automatic movement of
// the processing date where the key has none. A row that cannot be taken is listed with
// its reason and the import goes on with the next; both phases run in one transaction
// that rebuilds only the current company's work rows of the range.

#include "payroll/store/TextClockImportStore.h"
#include "platform/ReadLimits.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <utility>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The data source's name: the setting "RelPontoDSN" of Definicoes.ini, "RelPonto" by default.
QString clockDataSourceName();

// A read-only connection to the clock's data source through the ODBC driver, closed
// when the object goes. Throws zz::Error with the driver's message when it cannot open.
class ClockSource
{
public:
    explicit ClockSource(const QString &dataSource);
    ~ClockSource();
    ClockSource(const ClockSource &) = delete;
    ClockSource &operator=(const ClockSource &) = delete;
    QSqlDatabase database() const;

private:
    QString m_name;
};

// One row of QARN as the import takes it.
struct ClockSourceRow
{
    int codigo = 0;
    int departamento = 0;
    std::array<int, 7> extra{}; // E1..E7, minutes
    QDate dia;
    QString justificacao;      // as stored, trimmed
    int justificadoNormal = 0; // minutes
    double justificadoNoturno = 0;
    double aJustificar = 0;
    QString unreadable; // a column that held no number: what and where
};

struct ClockSourceQuery
{
    int company = 0; // Empresa
    int codigoFrom = 0;
    int codigoTo = 0;
    QDate from; // first and last day taken
    QDate to;
    ReadLimits limits;
};

// Runs the one forward-only query of the rows and hands each over in employee order.
// Throws zz::Error when the query fails or passes the limits.
void readClockSource(ClockSource &source, const ClockSourceQuery &query,
                     const std::function<void(const ClockSourceRow &)> &row);

// The days of the processing month whose rows are taken: the month's time-clock
// collection window of the year's parameters (RELP_DATAmm1 to RELP_DATAmm2), or the
// whole month of the date when that window is not set.
std::pair<QDate, QDate> collectionWindow(Database &company, const QString &workingYear, const QDate &date);

struct DatabaseClockRequest
{
    int company = 0; // EmpNroActual
    int codigoFrom = 0;
    int codigoTo = 0;
    QDate date; // processing date
    QString workingYear;
    int openMonth = 0;
    ReadLimits limits;
    // phase 1 or 2, and its percentage.
    std::function<void(int phase, int percent)> progress;
};

struct DatabaseClockResult
{
    int sourceRows = 0;         // rows read
    int workRows = 0;           // SALRELOGIO rows written
    int created = 0;            // movements written
    int leftExisting = 0;       // work rows whose movement was already there
    QList<ClockNotice> refused; // source rows passed over (line: the row's place in the read)
};

// The whole import from an open source. Throws zz::Error for a processing date outside
// the open month, a failed read or a source beyond the limits; DbError when the payroll
// database refuses a statement; in each case with nothing written.
DatabaseClockResult importDatabaseClock(Database &company, ClockSource &source, const DatabaseClockRequest &request);

// SALRELOGIO of the company for the range, in employee and transaction order: EMPRESA,
// CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL,
// JUSTIFICADO_NOCTURNO, DESC_SUBS.
QList<QVariantList> clockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo);

} // namespace zz::payroll
