/*
 * Supplies cost centres from two sources: the rows a window's dataset holds and the CCUSTO tables
 * of the accounting and company databases. For an import, accountingCentres gives the candidates,
 * centreCodes the codes already there, and CentreInsert writes one row per call. Choosing which to
 * add, and opening a transaction, is left to the caller.
 */
#include "tables/store/CostCentresStore.h"

#include "data/Database.h"
#include "data/Dataset.h"

namespace zz::tables {

std::vector<CostCentre> centresOf(const Dataset &ccusto, int skipRow)
{
    std::vector<CostCentre> out;
    const int fc = ccusto.fieldIndex(QStringLiteral("CODIGO"));
    const int ft = ccusto.fieldIndex(QStringLiteral("TIPO"));
    const int fg = ccusto.fieldIndex(QStringLiteral("GRAU"));
    // Without one of the three fields no row can be built, so the list is empty, as for a dataset
    // without rows.
    if (fc < 0 || ft < 0 || fg < 0)
        return out;
    out.reserve(static_cast<size_t>(ccusto.recordCount()));
    for (int r = 0; r < ccusto.recordCount(); ++r) {
        // The default of -1 matches no row, so nothing is skipped.
        if (r == skipRow)
            continue;
        out.push_back({ccusto.value(r, fc).toString(), ccusto.value(r, ft).toString(), ccusto.value(r, fg)});
    }
    return out;
}

std::vector<AccountingCentre> accountingCentres(Database &accounting, const QString &year)
{
    std::vector<AccountingCentre> rows;
    QSqlQuery q = accounting.query(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA "
                                                  "FROM CCUSTO WHERE ANO = ? ORDER BY ANO, CODIGO"),
                                   {year});
    // The values fill AccountingCentre by position, so the SELECT and the struct must keep the
    // same order.
    while (q.next())
        rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
    return rows;
}

QSet<QString> centreCodes(Database &payroll, const QString &year)
{
    QSet<QString> present;
    QSqlQuery q = payroll.query(QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = ?"), {year});
    while (q.next())
        present.insert(q.value(0).toString());
    return present;
}

CentreInsert::CentreInsert(Database &payroll)
    : m_payroll(payroll)
    , m_insert(payroll.prepare(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, "
                                              "INTEGRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
{
}

void CentreInsert::add(const QString &year, const AccountingCentre &r)
{
    // A null stays null: toInt() alone would store it as 0.
    auto small = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(v.toInt()); };
    m_payroll.run(m_insert, {year, r.code.toString(), r.design, r.type, small(r.sector), small(r.depart),
                             small(r.level), r.parent});
}

} // namespace zz::tables
