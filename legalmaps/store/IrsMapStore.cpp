/*
 * Reads transaction flags and employee names into hashes and stores the rows of the yearly IRS
 * map, swapping out what the user had for that year. Amounts arrive as whole cents and are stored
 * as decimal numbers. The column list and the values are built separately and meet by position
 * alone, so both must change together.
 */
#include "legalmaps/store/IrsMapStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/UserWorkRows.h"

#include <QSqlQuery>

namespace zz::legalmaps {

namespace {

// "IRSMES1, IRSMES2, ..., IRSMES12, IRSTOT" and so on for the four blocks.
QStringList amountColumns()
{
    // Gives 52 columns, four blocks of twelve months and a total, in the order in which
    // replaceIrsMapRows appends its values.
    QStringList c;
    for (const char *block : {"IRSMES", "IRSINCID", "IRSEXTRAMES", "IRSEXTRAINCID"}) {
        const QString b = QString::fromLatin1(block);
        for (int m = 1; m <= 12; ++m)
            c << b + QString::number(m);
        // Two totals lose the MES of their block, IRSTOT and IRSEXTRATOT; the other two append to
        // the whole name, IRSINCIDTOT and IRSEXTRAINCIDTOT.
        c << (b == QLatin1String("IRSMES")        ? QStringLiteral("IRSTOT")
              : b == QLatin1String("IRSEXTRAMES") ? QStringLiteral("IRSEXTRATOT")
                                                  : b + QStringLiteral("TOT"));
    }
    return c;
}

} // namespace

void ensureYearMapTables(Database &company)
{
    ensureUserTables(company, {QStringLiteral("IRSMAS"), QStringLiteral("DECLREND")});
}

namespace yearmap {

QHash<int, TransactionFlags> readTransactionFlags(Database &company)
{
    QHash<int, TransactionFlags> transactions;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, CALCULO, IRS_SN, IRS_EXTRA FROM SQSSALSTANDARD.TRANS"));
    // A null or anything other than exactly "S" leaves the flag false.
    while (q.next())
        transactions.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2).toString() == QLatin1String("S"),
                                                 q.value(3).toString() == QLatin1String("S")});
    return transactions;
}

QHash<qint64, QString> readEmployeeNames(Database &company)
{
    QHash<qint64, QString> names;
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC"));
    while (q.next())
        names.insert(employeeKey(q.value(0).toInt(), q.value(1).toInt()), q.value(2).toString());
    return names;
}

void replaceIrsMapRows(Database &company, const QString &user, const QString &year, const std::vector<IrsMapRow> &rows)
{
    WorkRows written{QStringLiteral("IRSMAS"),
                     QStringList{QStringLiteral("ANO"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                                 QStringLiteral("FUNCNOME")}
                         + amountColumns(),
                     {}};
    written.rows.reserve(rows.size());
    for (const IrsMapRow &row : rows) {
        // Same order as the columns: four keys, then thirteen amounts from each block. 123456
        // cents are stored as 1234.56.
        QVariantList values;
        values.reserve(written.columns.size());
        values << year << row.estabel << row.funcnro << row.name;
        for (const Months *block : {&row.irs, &row.incidence, &row.surtax, &row.surtaxIncidence})
            for (qint64 cents : *block)
                values << static_cast<double>(cents) / 100.0;
        written.rows.push_back(std::move(values));
    }
    // The rows are ready before the transaction opens, which keeps the lock short. The lock
    // precedes the delete, and the delete is limited to the year, so the user's other years stay.
    Transaction tx(company);
    lockUserRows(company, user);
    company.exec(QStringLiteral("DELETE FROM IRSMAS WHERE UTIL = ? AND ANO = ?"), {user, year});
    insertUserRows(company, user, written);
    tx.commit();
}

} // namespace yearmap
} // namespace zz::legalmaps
