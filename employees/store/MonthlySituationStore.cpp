/*
 * Reads and writes an employee's situation by month in FUNCSITEMPR, and builds and runs the UPDATE
 * of FUNC that goes with it. The months situationMonths returns tell whether a month takes
 * insertSituationMonth or updateSituationMonth. funcRewrite only builds a statement and
 * rewriteFunc runs it, so building first lets an unknown column throw before anything is written.
 * No transaction is opened here.
 */
#include "employees/store/MonthlySituationStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Error.h"

namespace zz::employees {

std::optional<QString> situationActivity(Database &company, int sitEmpresa)
{
    QSqlQuery sit =
        company.query(QStringLiteral("SELECT ACTIVIDADE FROM SQSSALSTANDARD.SITEMPR WHERE CODIGO = ?"), {sitEmpresa});
    // An unknown code gives nullopt, while a known one whose ACTIVIDADE is NULL gives an empty
    // text.
    if (!sit.next())
        return std::nullopt;
    return sit.value(0).toString();
}

QSet<int> situationMonths(Database &company, int estabel, int codigo, const QString &ano)
{
    QSet<int> existing;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT MES FROM FUNCSITEMPR WHERE ESTABEL = ? AND CODIGO = ? AND ANO = ?"),
                      {estabel, codigo, ano});
    while (q.next())
        existing.insert(q.value(0).toInt());
    return existing;
}

void insertSituationMonth(Database &company, const SituationChange &c, int m, const QString &actividade)
{
    company.exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {c.estabel, c.codigo, c.ano, m, c.sitEmpresa, actividade});
}

void updateSituationMonth(Database &company, const SituationChange &c, int m, const QString &actividade)
{
    // Changes only a row already there, so the month has to be one that situationMonths returned.
    company.exec(QStringLiteral("UPDATE FUNCSITEMPR SET SITEMPR = ?, ACTUAL = ? "
                                "WHERE ESTABEL = ? AND CODIGO = ? AND ANO = ? AND MES = ?"),
                 {c.sitEmpresa, actividade, c.estabel, c.codigo, c.ano, m});
}

FuncRewrite funcRewrite(const SituationChange &c, const QString &actividade)
{
    // Only known columns of FUNC go into the statement; their values are bound.
    static const TableDef *func = findFullTable(QStringLiteral("FUNC"), DbKind::Company);
    // Marks and values grow in step: with NOME as the one change, the values are situation,
    // activity, name, then ESTABEL and CODIGO for the WHERE.
    QStringList sets{QStringLiteral("SITEMPRESA = ?"), QStringLiteral("ACTUAL = ?")};
    QVariantList funcValues{c.sitEmpresa, actividade};
    for (auto it = c.funcChanges.cbegin(); it != c.funcChanges.cend(); ++it) {
        // SITEMPRESA and ACTUAL are already in the list and can't be assigned twice; ESTABEL and
        // CODIGO are the key the WHERE matches.
        const QString col = it.key().toUpper();
        if (col == QLatin1String("SITEMPRESA") || col == QLatin1String("ACTUAL") || col == QLatin1String("ESTABEL")
            || col == QLatin1String("CODIGO"))
            continue;
        // A column name can't be bound and is joined into the SQL text, hence the check; without
        // FUNC's definition every change that gets here is refused.
        if (!func || !func->column(col))
            throw Error(QStringLiteral("Campo desconhecido da ficha do funcionário : ") + col);
        sets << col + QStringLiteral(" = ?");
        funcValues << it.value();
    }
    funcValues << c.estabel << c.codigo;
    return {QStringLiteral("UPDATE FUNC SET %1 WHERE ESTABEL = ? AND CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
            funcValues, employeeNamed(c.estabel, c.codigo)};
}

void rewriteFunc(Database &company, const FuncRewrite &rewrite)
{
    execChanging(company, rewrite.sql, rewrite.values, rewrite.employee);
}

} // namespace zz::employees
