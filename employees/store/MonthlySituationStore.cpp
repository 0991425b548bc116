#include "employees/store/MonthlySituationStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "platform/Error.h"

#include <QSet>

namespace zz::employees {

QString laterMonthsQuestion(int month)
{
    return QStringLiteral("Mês = %1 Deseja colocar a nova situação para os meses seguintes !!! Confirma ?").arg(month);
}

void CreateFuncSitEmpr(Database &company, const SituationChange &c, const LaterMonthsAnswer &writeLaterMonths)
{
    if (c.sitEmpresa == 0 || c.month < 1 || c.month > 12)
        throw Error(kMsgCodigoInvalido);
    QSqlQuery sit =
        company.query(QStringLiteral("SELECT ACTIVIDADE FROM SQSSALSTANDARD.SITEMPR WHERE CODIGO = ?"), {c.sitEmpresa});
    if (!sit.next())
        throw Error(kMsgCodigoInvalido);
    const QString actividade = sit.value(0).toString();

    // Only known columns of FUNC go into the statement; their values are bound.
    static const TableDef *func = findFullTable(QStringLiteral("FUNC"), DbKind::Company);
    QStringList sets{QStringLiteral("SITEMPRESA = ?"), QStringLiteral("ACTUAL = ?")};
    QVariantList funcValues{c.sitEmpresa, actividade};
    for (auto it = c.funcChanges.cbegin(); it != c.funcChanges.cend(); ++it) {
        const QString col = it.key().toUpper();
        if (col == QLatin1String("SITEMPRESA") || col == QLatin1String("ACTUAL") || col == QLatin1String("ESTABEL")
            || col == QLatin1String("CODIGO"))
            continue;
        if (!func || !func->column(col))
            throw Error(QStringLiteral("Campo desconhecido da ficha do funcionário : ") + col);
        sets << col + QStringLiteral(" = ?");
        funcValues << it.value();
    }
    funcValues << c.estabel << c.codigo;

    const QVariantList key{c.estabel, c.codigo, c.ano};
    QSet<int> existing;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT MES FROM FUNCSITEMPR WHERE ESTABEL = ? AND CODIGO = ? AND ANO = ?"), key);
    while (q.next())
        existing.insert(q.value(0).toInt());

    // The one question, before the transaction opens: at the first later month with a row.
    int firstLater = 0;
    for (int m = c.month + 1; m <= 12 && firstLater == 0; ++m)
        if (existing.contains(m))
            firstLater = m;
    const bool writeLater = firstLater == 0 || (writeLaterMonths && writeLaterMonths(firstLater));

    Transaction tx(company);
    for (int m = 1; m <= 12; ++m) {
        if (firstLater != 0 && m >= firstLater && !writeLater)
            break;
        if (!existing.contains(m)) {
            company.exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {c.estabel, c.codigo, c.ano, m, c.sitEmpresa, actividade});
        } else if (m >= c.month) {
            company.exec(QStringLiteral("UPDATE FUNCSITEMPR SET SITEMPR = ?, ACTUAL = ? "
                                        "WHERE ESTABEL = ? AND CODIGO = ? AND ANO = ? AND MES = ?"),
                         {c.sitEmpresa, actividade, c.estabel, c.codigo, c.ano, m});
        }
    }
    // RewriteFunc: the working month's row now always exists and holds the new activity.
    company.exec(
        QStringLiteral("UPDATE FUNC SET %1 WHERE ESTABEL = ? AND CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
        funcValues);
    tx.commit();
}

} // namespace zz::employees
