#pragma once

// The statements of the database time clock's import: the clock's table QARN read
// through an ODBC data source, the month's collection window, and the work table
// SALRELOGIO the import rebuilds.

#include "payroll/core/DatabaseClockRules.h"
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

// The company's work rows of the range (SALRELOGIO) replaced by `work`, inside the
// caller's transaction; the rows written.
int rewriteClockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo, const ClockWork &work);

// SALRELOGIO of the company for the range, in employee and transaction order: EMPRESA,
// CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL,
// JUSTIFICADO_NOCTURNO, DESC_SUBS.
QList<QVariantList> clockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo);

} // namespace zz::payroll
