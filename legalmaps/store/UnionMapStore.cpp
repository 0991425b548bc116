#include "legalmaps/store/UnionMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <QHash>

#include <algorithm>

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
    std::size_t firstLine = 0;   // its lines, together in the month's lines
    std::size_t lineCount = 0;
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
            transactions.insert(q.intValue(0),
                                {q.text(1).trimmed(), q.intValue(2), q.text(3).trimmed() != QLatin1String("N")});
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
            receiptIndex.insert(q.intValue(0), receipts.size());
            receipts.push_back({q.intValue(0), q.intValue(1), q.doubleValue(2), 0, 0});
        }
    }
    // Every line in one array, grouped by receipt here and in transaction order within each:
    // the engine would sort every joined line.
    std::vector<Line> lines;
    {
        QVariantList values = whereValues;
        values << rq.unionCode;
        NativeQuery q(company,
                      QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBODET D "
                                     "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                     "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                     "WHERE %1 AND F.SINDICATO = ?")
                          .arg(where),
                      values);
        std::vector<std::pair<std::size_t, Line>> read;
        read.reserve(receipts.size() * 6);
        while (q.next()) {
            const auto at = receiptIndex.constFind(q.intValue(0));
            if (at == receiptIndex.cend())
                continue;
            read.push_back({*at, {q.intValue(1), q.doubleValue(2), q.doubleValue(3)}});
            ++receipts[*at].lineCount;
        }
        std::size_t next = 0;
        for (Receipt &r : receipts) {
            r.firstLine = next;
            next += r.lineCount;
        }
        lines.resize(read.size());
        std::vector<std::size_t> filled(receipts.size(), 0);
        for (const auto &[receipt, line] : read)
            lines[receipts[receipt].firstLine + filled[receipt]++] = line;
        for (const Receipt &r : receipts) {
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(r.firstLine);
            std::sort(first, first + static_cast<std::ptrdiff_t>(r.lineCount),
                      [](const Line &x, const Line &y) { return x.trans < y.trans; });
        }
    }

    std::vector<UnionMapRow> rows;
    rows.reserve(receipts.size());
    QHash<int, size_t> rowOf;   // employee -> index in rows
    rowOf.reserve(static_cast<qsizetype>(receipts.size()));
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
        for (std::size_t at = r.firstLine; at < r.firstLine + r.lineCount; ++at) {
            const Line &l = lines[at];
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
    table.rows.reserve(rows.size());
    run.rows.reserve(rows.size());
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
