/*
 * Gathers what the union map is worked out from and stores the finished rows for one user. The
 * readers turn query results into lookups by code and into one month's receipts with their lines,
 * and keep nothing between calls. The month's lines lie in one array where a receipt finds its own
 * through firstLine and lineCount, so the two vectors must stay together and keep their order.
 */
#include "legalmaps/store/UnionMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"

#include <algorithm>

namespace zz::legalmaps {

namespace {

const QString kTable = QStringLiteral("SINDICATODET");

} // namespace

void ensureUnionMapTable(Database &company)
{
    // With the user, these three columns tell one row of the table from another.
    ensureUserKey(company, kTable, {QStringLiteral("ESTABEL"), QStringLiteral("SINDICATO"), QStringLiteral("FUNCNRO")});
}

namespace unionmap {

QHash<int, Employee> readEmployees(Database &company, int establishment)
{
    QHash<int, Employee> employees;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO, NOME, SINDICATO, CATEGORIA FROM FUNC WHERE ESTABEL = ?"),
                  {establishment});
    // A null category stays an invalid QVariant, so it can be told from category code 0. A code
    // met twice would keep the later row.
    while (q.next())
        employees.insert(q.intValue(0), {q.text(1), q.intValue(2), q.isNull(3) ? QVariant() : QVariant(q.intValue(3))});
    return employees;
}

QHash<int, QString> readCategories(Database &company)
{
    QHash<int, QString> categories;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"));
    while (q.next())
        categories.insert(q.intValue(0), q.text(1));
    return categories;
}

QHash<int, Transaction> readTransactions(Database &company)
{
    QHash<int, Transaction> transactions;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO, TIPO, CALCULO, SINDICATO_SN FROM SQSSALSTANDARD.TRANS"));
    // The last field is true unless the trimmed text is exactly N, so a blank one counts as true.
    while (q.next())
        transactions.insert(q.intValue(0),
                            {q.text(1).trimmed(), q.intValue(2), q.text(3).trimmed() != QLatin1String("N")});
    return transactions;
}

Month readMonth(Database &company, const QString &year, int month, int establishment, int unionCode)
{
    // The month's closed receipts and, for the union's members only, their lines: one query each.
    const QString where =
        QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    // Both queries bind these first, in the order of the placeholders in `where`; the union code
    // comes after them.
    const QVariantList whereValues{year, month, establishment};
    Month m;
    std::vector<Receipt> &receipts = m.receipts;
    QHash<int, std::size_t> receiptIndex;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.SINDICATO FROM RECIBOMAS M WHERE %1 "
                                     "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                          .arg(where),
                      whereValues);
        while (q.next()) {
            // Taken before the push, size() is the position the receipt is about to get.
            receiptIndex.insert(q.intValue(0), receipts.size());
            receipts.push_back({q.intValue(0), q.intValue(1), q.doubleValue(2), 0, 0});
        }
    }
    // Every line in one array, grouped by receipt here and in transaction order within each:
    // the engine would sort every joined line.
    std::vector<Line> &lines = m.lines;
    {
        QVariantList values = whereValues;
        values << unionCode;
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
            // The two queries run one after the other, so a line may belong to a receipt the first
            // did not return. It is dropped, as there is no receipt to count it under.
            const auto at = receiptIndex.constFind(q.intValue(0));
            if (at == receiptIndex.cend())
                continue;
            read.push_back({*at, {q.intValue(1), q.doubleValue(2), q.doubleValue(3)}});
            ++receipts[*at].lineCount;
        }
        // Running totals turn the counts into start positions: counts of 2, 0 and 3 give 0, 2 and
        // 2, and `next` ends at 5, the number of lines kept. A receipt without lines gets an empty
        // stretch.
        std::size_t next = 0;
        for (Receipt &r : receipts) {
            r.firstLine = next;
            next += r.lineCount;
        }
        lines.resize(read.size());
        std::vector<std::size_t> filled(receipts.size(), 0);
        for (const auto &[receipt, line] : read)
            lines[receipts[receipt].firstLine + filled[receipt]++] = line;
        // Sorting stays inside one receipt's stretch at a time, so the grouping holds. Lines with
        // equal transaction numbers come out in no fixed order.
        for (const Receipt &r : receipts) {
            const auto first = lines.begin() + static_cast<std::ptrdiff_t>(r.firstLine);
            std::sort(first, first + static_cast<std::ptrdiff_t>(r.lineCount),
                      [](const Line &x, const Line &y) { return x.trans < y.trans; });
        }
    }
    return m;
}

void replaceRows(Database &company, const QString &user, const std::vector<UnionMapRow> &rows)
{
    // The values pushed below must follow this column order. Names are cut to 40 characters and
    // categories to 30, and cents become units: 12345 is stored as 123.45.
    WorkRows table{kTable,
                   {QStringLiteral("ESTABEL"), QStringLiteral("SINDICATO"), QStringLiteral("FUNCNRO"),
                    QStringLiteral("FUNCNOME"), QStringLiteral("CATEGORIA"), QStringLiteral("VALINCID"),
                    QStringLiteral("VALOR")},
                   {}};
    table.rows.reserve(rows.size());
    for (const UnionMapRow &row : rows)
        table.rows.push_back({row.establishment, row.unionCode, row.employee, row.name.left(40), row.category.left(30),
                              static_cast<double>(row.subjectCents) / 100.0,
                              static_cast<double>(row.duesCents) / 100.0});
    replaceUserRows(company, user, {table});
}

} // namespace unionmap
} // namespace zz::legalmaps
