/*
 * Single-statement reads of the year's settings and of employees run on the company database
 * passed in, with values bound as parameters; the overtime list instead configures a caller's
 * dataset over a separate database pointer.
 */
#include "payroll/store/PayrollLookupsStore.h"

#include "data/Database.h"
#include "data/Dataset.h"

namespace zz::payroll {

QVariant yearPhotoFolder(Database &company, const QVariant &year)
{
    return company.scalar(QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

int companyIdentificationRows(Database &company, const QVariant &year)
{
    // An aggregate without GROUP BY yields one row even when nothing matches, so a year without
    // rows gives 0.
    return company.scalar(QStringLiteral("SELECT count(*) FROM PARGEROBS WHERE ANO = ?"), {year}).toInt();
}

// Both ranges include their ends and apply independently: establishments 1 to 2 with numbers 10 to
// 20 give numbers 10 to 20 in each, not everyone between 1/10 and 2/20. A reversed range gives no
// rows.
QSqlQuery activeEmployeesInRanges(Database &company, int estabelFrom, int estabelTo, int codigoFrom, int codigoTo)
{
    return company.query(QStringLiteral("SELECT TIPOFUNC, ACTUAL, ESTABEL, CODIGO, NOME, NOMEFOTO FROM FUNC "
                                        "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                        "AND ACTUAL = 'S' ORDER BY ESTABEL, CODIGO"),
                         {estabelFrom, estabelTo, codigoFrom, codigoTo});
}

// A NULL photo name reads as an empty string, the same as a stored empty one.
QString employeePhotoName(Database &company, int estabel, int codigo)
{
    return company
        .scalar(QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo})
        .toString();
}

void setupOvertimeTransactionsDataset(Dataset &ds, Database *standard)
{
    ds.setDatabase(standard);
    ds.setSql(QStringLiteral("SELECT * FROM TRANS WHERE AGRUPATRANS = 'EX' ORDER BY CODIGO"));
}

} // namespace zz::payroll
