/*
 * Keeps one user's draft of new base salaries in SIMULAFUNC and copies it into FUNCFIXAS on
 * request. The draft is the shared state: building fills it from the current salaries, reading and
 * rewriting work on VALOR under the same UTIL, and saving matches it back by ESTABEL and CODIGO.
 * It has to be built before there is anything to read, rewrite or save. Saving leaves the draft
 * rows in place.
 */
#include "employees/store/SalaryChangeStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Money.h"

namespace zz::employees {

int buildSalarySimulation(Database &company, const QString &util, int vencBase, const SalarySelection &sel)
{
    // A database made before the simulation rows were kept per user gets the column first.
    ensureUserKey(company, QStringLiteral("SIMULAFUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")});
    // The old rows go and the new ones arrive under one commit, with the user's rows locked first.
    Transaction tx(company);
    lockUserRows(company, util);
    company.exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {util});
    // The join drops an employee without a row of transaction vencBase. COALESCE keeps one whose
    // ACTUAL is null, since null <> 'D' would not be true.
    QString sql = QStringLiteral("INSERT INTO SIMULAFUNC (UTIL, ESTABEL, CODIGO, NOME, TIPOFUNC, VALOR) "
                                 "SELECT ?, F.ESTABEL, F.CODIGO, F.NOME, F.TIPOFUNC, X.VALOR FROM FUNC F "
                                 "JOIN FUNCFIXAS X ON X.ESTABEL = F.ESTABEL AND X.CODIGO = F.CODIGO AND X.TRSNRO = ? "
                                 "WHERE F.ESTABEL >= ? AND F.ESTABEL <= ? AND F.CODIGO >= ? AND F.CODIGO <= ? "
                                 "AND COALESCE(F.ACTUAL, '') <> 'D'");
    QVariantList values{util, vencBase, sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    // Category 0 means no filter on category. The extra placeholder stands last in the text, so
    // its value is appended last too.
    if (sel.categoria != 0) {
        sql += QStringLiteral(" AND F.CATEGORIA = ?");
        values << sel.categoria;
    }
    const int n = company.exec(sql, values);
    tx.commit();
    return n;
}

void clearSalarySimulation(Database &company, const QString &util)
{
    company.exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {util});
}

std::vector<SimulationRow> simulationRows(Database &company, const QString &util)
{
    std::vector<SimulationRow> rows;
    NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, VALOR FROM SIMULAFUNC WHERE UTIL = ?"), {util});
    while (q.next())
        rows.push_back({q.intValue(0), q.intValue(1), Money::amountOf(q.doubleValue(2))});
    return rows;
}

void writeSimulationValues(Database &company, const QString &util, const std::vector<SimulationRow> &rows)
{
    KeyedUpdate upd(company, QStringLiteral("SIMULAFUNC"), {QStringLiteral("VALOR")},
                    {QStringLiteral("UTIL"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")});
    for (const SimulationRow &r : rows) {
        // The values follow the column lists above: VALOR first, then the three key columns.
        upd.add(Money::stored(r.valor)).add(util).add(r.estabel).add(r.codigo);
        upd.endRow();
    }
    upd.finish();
}

std::vector<Money::Amount> simulationValues(Database &company, const QString &util)
{
    std::vector<Money::Amount> values;
    NativeQuery q(company, QStringLiteral("SELECT VALOR FROM SIMULAFUNC WHERE UTIL = ?"), {util});
    while (q.next())
        values.push_back(Money::amountOf(q.doubleValue(0)));
    return values;
}

int saveSimulation(Database &company, const QString &util, int vencBase)
{
    Transaction tx(company);
    // Without the EXISTS test, a row of this transaction that has no draft would get a null VALOR
    // from the subquery. The user is bound twice, on either side of vencBase.
    const int n = company.exec(
        QStringLiteral("UPDATE FUNCFIXAS SET VALOR = (SELECT S.VALOR FROM SIMULAFUNC S WHERE S.UTIL = ? "
                       "AND S.ESTABEL = FUNCFIXAS.ESTABEL AND S.CODIGO = FUNCFIXAS.CODIGO) WHERE TRSNRO = ? "
                       "AND EXISTS (SELECT 1 FROM SIMULAFUNC S WHERE S.UTIL = ? AND S.ESTABEL = FUNCFIXAS.ESTABEL "
                       "AND S.CODIGO = FUNCFIXAS.CODIGO)"),
        {util, vencBase, util});
    tx.commit();
    return n;
}

} // namespace zz::employees
