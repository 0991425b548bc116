/*
 * Builds the union map of one month and establishment: one row per member, with the amount subject
 * to dues and the dues themselves. runUnionMap loads employees, categories and transactions into
 * hashes, reads the closed receipts and their lines, and sums them in memory by employee. Only
 * then does it replace the user's rows in the work table, so a run that meets unknown data returns
 * with run.problem set and writes no rows.
 */
#include "legalmaps/UnionMap.h"

#include "data/BulkSql.h"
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

// The defaults are overwritten from TRANS; subject is false only when SINDICATO_SN is N, so a
// blank counts as subject.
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

// One receipt header with its dues. The lines stay empty for employees of other unions.
struct Receipt
{
    int number = 0;
    int employee = 0;
    double dues = 0;
    std::vector<Line> lines;
};

} // namespace

void ensureUnionMapTable(Database &company)
{
    ensureUserKey(company, kTable, {QStringLiteral("ESTABEL"), QStringLiteral("SINDICATO"), QStringLiteral("FUNCNRO")});
}

// Stops at the first employee, category or transaction it cannot find. The progress callback may
// be empty.
UnionMapRun runUnionMap(Database &company, const UnionMapRequest &rq, const std::function<void(int)> &progress)
{
    ensureUnionMapTable(company);
    UnionMapRun run;

    QHash<int, Employee> employees;
    {
        NativeQuery q(company, QStringLiteral("SELECT CODIGO, NOME, SINDICATO, CATEGORIA FROM FUNC WHERE ESTABEL = ?"),
                      {rq.establishment});
        while (q.next())
            employees.insert(q.intValue(0),
                             {q.text(1), q.intValue(2), q.isNull(3) ? QVariant() : QVariant(q.intValue(3))});
    }
    QHash<int, QString> categories;
    {
        NativeQuery q(company, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
        while (q.next())
            categories.insert(q.intValue(0), q.text(1));
    }
    QHash<int, Transaction> transactions;
    {
        NativeQuery q(company, QStringLiteral("SELECT CODIGO, TIPO, CALCULO, SINDICATO_SN FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.intValue(0), {q.text(1).trimmed(), q.intValue(2), q.text(3).trimmed() != QLatin1String("N")});
    }

    // The month's closed receipts and, for the union's members only, their lines: one query each.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList whereValues{rq.year, rq.month, rq.establishment};
    std::vector<Receipt> receipts;
    QHash<int, std::size_t> receiptIndex;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.SINDICATO FROM RECIBOMAS M WHERE %1 "
                                     "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                          .arg(where),
                      whereValues);
        while (q.next()) {
            // Records the position the receipt is about to take, so it must come before push_back.
            receiptIndex.insert(q.intValue(0), receipts.size());
            receipts.push_back({q.intValue(0), q.intValue(1), q.doubleValue(2), {}});
        }
    }
    {
        QVariantList values = whereValues;
        values << rq.unionCode;
        NativeQuery q(company,
                      QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBODET D "
                                     "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                     "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                     "WHERE %1 AND F.SINDICATO = ? ORDER BY D.RECNRO, D.TRSNRO")
                          .arg(where),
                      values);
        // Created once receipts is complete; lines whose receipt is not in the index are skipped.
        EntryOfRow<Receipt> receiptOf(receiptIndex, receipts);
        while (q.next())
            if (Receipt *r = receiptOf(q.intValue(0)))
                r->lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3)});
    }

    std::vector<UnionMapRow> rows;
    QHash<int, size_t> rowOf;   // employee -> index in rows
    const int total = static_cast<int>(receipts.size());
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const Receipt &r = receipts[static_cast<size_t>(i)];
        if (progress) {
            // Three receipts report 33, 66 and 100; with thousands, repeated percentages are
            // dropped. With none, the loop and its division are not reached.
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        const auto emp = employees.constFind(r.employee);
        if (emp == employees.cend()) {
            run.problem = QStringLiteral("Funcionário Inexistente %1").arg(r.employee);
            return run;
        }
        // Comes after the existence check, so an unknown employee stops the run, while a member of
        // another union is just passed over.
        if (emp->unionCode != rq.unionCode)
            continue;
        // A null category is treated like an unknown one and ends the run.
        const auto cat = emp->category.isNull() ? categories.cend() : categories.constFind(emp->category.toInt());
        if (cat == categories.cend()) {
            run.problem = QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee);
            return run;
        }
        // Summed in whole cents to avoid rounding drift: an A line of 1000.00 and a D line of
        // 50.00 give 95000.
        qint64 subject = 0;
        for (const Line &l : r.lines) {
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
            // Stores an index, not a pointer, because push_back may move the rows. The size before
            // the push is the new row's index.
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
        // Names are cut for the table only; run.rows keeps them whole. This copy must precede the
        // move below, which empties the row's strings.
        table.rows.push_back({row.establishment, row.unionCode, row.employee, row.name.left(40), row.category.left(30),
                              static_cast<double>(row.subjectCents) / 100.0,
                              static_cast<double>(row.duesCents) / 100.0});
        run.rows.push_back(std::move(row));
    }
    // Also called when no member qualified, with an empty set of rows.
    replaceUserRows(company, rq.user, {table});
    return run;
}

} // namespace zz::legalmaps
