#include "legalmaps/UnionMap.h"

#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <QHash>

namespace zz::legalmaps {

namespace {

const QString kTable = QStringLiteral("SINDICATODET");

struct Employee
{
    QString name;
    int unionCode = 0;
    QVariant category;
};

struct Transaction
{
    QString type;
    int calculation = 0;
    bool subject = true;
};

struct Line
{
    int trans = 0;
    double abono = 0;
    double desconto = 0;
};

struct Receipt
{
    int number = 0;
    int employee = 0;
    double dues = 0;
};

} // namespace

void ensureUnionMapTable(Database &company)
{
    ensureUserKey(company, kTable, {QStringLiteral("ESTABEL"), QStringLiteral("SINDICATO"), QStringLiteral("FUNCNRO")});
}

UnionMapRun runUnionMap(Database &company, const UnionMapRequest &rq, const std::function<void(int)> &progress)
{
    ensureUnionMapTable(company);
    UnionMapRun run;

    QHash<int, Employee> employees;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT CODIGO, NOME, SINDICATO, CATEGORIA FROM FUNC WHERE ESTABEL = ?"), {rq.establishment});
        q.setForwardOnly(true);
        while (q.next())
            employees.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toInt(), q.value(3)});
    }
    QHash<int, QString> categories;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QHash<int, Transaction> transactions;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPO, CALCULO, SINDICATO_SN FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(), {q.value(1).toString().trimmed(), q.value(2).toInt(),
                                                     q.value(3).toString().trimmed() != QLatin1String("N")});
    }

    // The month's closed receipts and, for the union's members only, their lines: one query each.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList whereValues{rq.year, rq.month, rq.establishment};
    std::vector<Receipt> receipts;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.SINDICATO FROM RECIBOMAS M WHERE %1 "
                           "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                .arg(where),
            whereValues);
        q.setForwardOnly(true);
        while (q.next())
            receipts.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    }
    QHash<int, std::vector<Line>> lines;
    {
        QVariantList values = whereValues;
        values << rq.unionCode;
        QSqlQuery q = company.query(
            QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBODET D "
                           "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                           "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                           "WHERE %1 AND F.SINDICATO = ? ORDER BY D.RECNRO, D.TRSNRO")
                .arg(where),
            values);
        q.setForwardOnly(true);
        while (q.next())
            lines[q.value(0).toInt()].push_back({q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble()});
    }

    std::vector<UnionMapRow> rows;
    QHash<int, size_t> rowOf;   // employee -> index in rows
    const int total = static_cast<int>(receipts.size());
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        if (progress) {
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        const auto emp = employees.constFind(r.employee);
        if (emp == employees.cend()) {
            run.problem = QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
            return run;
        }
        if (emp->unionCode != rq.unionCode)
            continue;
        const auto cat = emp->category.isNull() ? categories.cend() : categories.constFind(emp->category.toInt());
        if (cat == categories.cend()) {
            run.problem = QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
            return run;
        }
        qint64 subject = 0;
        for (const Line &l : lines.value(r.number)) {
            const auto t = transactions.constFind(l.trans);
            if (t == transactions.cend()) {
                run.problem = QStringLiteral("Transacção Inexistente %1").arg(l.trans);
                return run;
            }
            if (t->calculation == 23 || t->type == QLatin1String("E") || !t->subject)
                continue;
            if (t->type == QLatin1String("A"))
                subject += Money::toUnits(l.abono);
            else if (t->type == QLatin1String("D"))
                subject -= Money::toUnits(l.desconto);
        }
        // Every receipt of the month adds its own dues: a second receipt deducts them too.
        const qint64 dues = Money::toUnits(r.dues);
        auto at = rowOf.constFind(r.employee);
        if (at == rowOf.cend()) {
            at = rowOf.insert(r.employee, rows.size());
            rows.push_back({rq.establishment, rq.unionCode, r.employee, emp->name, *cat, 0, 0});
        }
        UnionMapRow &row = rows[*at];
        row.subjectCents += subject;
        row.duesCents += dues;
    }

    WorkRows table{kTable,
                   {QStringLiteral("ESTABEL"), QStringLiteral("SINDICATO"), QStringLiteral("FUNCNRO"),
                    QStringLiteral("FUNCNOME"), QStringLiteral("CATEGORIA"), QStringLiteral("VALINCID"),
                    QStringLiteral("VALOR")},
                   {}};
    for (UnionMapRow &row : rows) {
        // Members without dues in the month are not on the map.
        if (row.duesCents == 0)
            continue;
        table.rows.push_back({row.establishment, row.unionCode, row.employee, row.name.left(40), row.category.left(30),
                              static_cast<double>(row.subjectCents) / 100.0,
                              static_cast<double>(row.duesCents) / 100.0});
        run.rows.push_back(std::move(row));
    }
    replaceUserRows(company, rq.user, {table});
    return run;
}

} // namespace zz::legalmaps
