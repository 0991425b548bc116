/*
 * Reads transaction calculations and employee keys into hashes for lookup, and swaps one user's
 * DECLREND rows for a year. Amounts stay in whole cents until the rows are built for writing.
 */
#include "legalmaps/store/IncomeDeclarationStore.h"

#include "data/Database.h"
#include "data/UserWorkRows.h"

#include <QSqlQuery>

namespace zz::legalmaps::yearmap {

// A null CALCULO reads as 0, the same as a stored 0.
QHash<int, int> readTransactionCalculations(Database &company)
{
    QHash<int, int> calculation;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, CALCULO FROM SQSSALSTANDARD.TRANS"));
    while (q.next())
        calculation.insert(q.value(0).toInt(), q.value(1).toInt());
    return calculation;
}

// The key joins establishment and employee number, so equal numbers in two establishments are told
// apart.
QSet<qint64> readEmployeeKeys(Database &company)
{
    QSet<qint64> employees;
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO FROM FUNC"));
    while (q.next())
        employees.insert(employeeKey(q.value(0).toInt(), q.value(1).toInt()));
    return employees;
}

void replaceIncomeDeclarationRows(Database &company, const QString &user, const QString &year,
                                  const std::vector<IncomeDeclarationRow> &rows)
{
    // Cents become currency units at this last step: 12345 is written as 123.45.
    auto money = [](qint64 cents) { return static_cast<double>(cents) / 100.0; };
    WorkRows written{QStringLiteral("DECLREND"),
                     {QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                      QStringLiteral("IRSINCID"), QStringLiteral("IRSVAL"), QStringLiteral("CAIXAVAL"),
                      QStringLiteral("SINDICATOVAL"), QStringLiteral("IRS_EXTRA")},
                     {}};
    written.rows.reserve(rows.size());
    for (const IncomeDeclarationRow &t : rows)
        written.rows.push_back({year, t.estabel, t.funcnro, money(t.incidence), money(t.irs), money(t.caixa),
                                money(t.sindicato), money(t.surtax)});
    // The rows are ready before the transaction opens, which keeps it short. The lock precedes the
    // delete; empty rows still clear the year, and other years stay.
    Transaction tx(company);
    lockUserRows(company, user);
    company.exec(QStringLiteral("DELETE FROM DECLREND WHERE UTIL = ? AND ANO = ?"), {user, year});
    insertUserRows(company, user, written);
    tx.commit();
}

} // namespace zz::legalmaps::yearmap
