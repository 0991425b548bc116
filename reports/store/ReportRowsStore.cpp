/*
 * Holds the fixed SELECTs behind the report layouts, over work tables keyed by user and over
 * reference tables. Values are bound by position, so a `key` must list them in the order of the
 * question marks. Where a report has heads and lines, both queries sort by the same leading
 * columns, which lets a layout go through the two together. The open functions hand the caller a
 * NativeQuery to own, the others return a QSqlQuery.
 */
#include "reports/store/ReportRowsStore.h"

#include "data/BulkSql.h"

namespace zz::reports {

QSqlQuery queryTransactionKinds(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, TIPO, CALCULO FROM SQSSALSTANDARD.TRANS"));
}

QSqlQuery queryDistributionCentres(Database &db, const QVariantList &key)
{
    return db.query(
        QStringLiteral(
            "SELECT CCUSTO, CCUSTODESIGN FROM CCUSTOMAS WHERE UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ? "
            "ORDER BY CCUSTO"),
        key);
}

QSqlQuery queryDistributionLines(Database &db, const QVariantList &key)
{
    // CCUSTO leads the order as in queryDistributionCentres, so the lines of a centre are adjacent
    // and the centres come in the same sequence.
    return db.query(
        QStringLiteral("SELECT CCUSTO, TRSNRO, TRSDES, TIPO, VALOR, PERC, CAIXAINCID FROM CCUSTODET WHERE UTIL = ? "
                       "AND ANO = ? AND MES = ? AND ESTABEL = ? ORDER BY CCUSTO, TRSNRO"),
        key);
}

QSqlQuery queryAbsenteeismCentres(Database &db, const QVariantList &key)
{
    return db.query(
        QStringLiteral(
            "SELECT CCUSTO, CCUSTODESIGN FROM ABSENTMAS WHERE UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ? "
            "ORDER BY CCUSTO"),
        key);
}

QSqlQuery queryAbsenteeismLines(Database &db, const QVariantList &key)
{
    // Follows the centre order of queryAbsenteeismCentres, then the transaction number.
    return db.query(
        QStringLiteral("SELECT CCUSTO, TRSNRO, TRSDES, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, HRSFALTAIJNREM, "
                       "HRSEXTRAS FROM ABSENTDET WHERE UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL = ? "
                       "ORDER BY CCUSTO, TRSNRO"),
        key);
}

std::unique_ptr<NativeQuery> openCostCentreMapEmployees(Database &db, const QVariantList &key)
{
    // Takes five values, the last two being the ends of the establishment range. BETWEEN includes
    // both ends, so 3 and 3 reads establishment 3 alone, and a first above the last reads nothing.
    // ANO and MES are fixed by the WHERE and do not affect the order.
    return std::make_unique<NativeQuery>(
        db,
        QStringLiteral("SELECT ESTABEL, FUNCNRO, FUNCNOME FROM FOLHAFERMAS WHERE UTIL = ? AND ANO = ? "
                       "AND MES = ? AND ESTABEL BETWEEN ? AND ? ORDER BY ANO, MES, ESTABEL, FUNCNRO"),
        key);
}

std::unique_ptr<NativeQuery> openCostCentreMapLines(Database &db, const QVariantList &key)
{
    // Needs the same key as openCostCentreMapEmployees, or heads and lines would cover different
    // employees. TRSNRO only orders the lines within one employee.
    return std::make_unique<NativeQuery>(
        db,
        QStringLiteral("SELECT ESTABEL, FUNCNRO, TRSNRO, TRSDES, ABONO, DESCONTO FROM FOLHAFERDET "
                       "WHERE UTIL = ? AND ANO = ? AND MES = ? AND ESTABEL BETWEEN ? AND ? "
                       "ORDER BY ANO, MES, ESTABEL, FUNCNRO, TRSNRO"),
        key);
}

QSqlQuery queryPostingCentres(Database &db, const QString &year)
{
    // The type is fixed in the text, so centres of other types are absent from the result and a
    // lookup on it must allow for a miss.
    return db.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ? AND TIPO = 'L'"), {year});
}

QSqlQuery queryEmployeeCentres(Database &db, int establishment1, int establishment2)
{
    return db.query(QStringLiteral("SELECT ESTABEL, CODIGO, CCUSTO FROM FUNC WHERE ESTABEL BETWEEN ? AND ?"),
                    {establishment1, establishment2});
}

QSqlQuery queryEmployeeKinds(Database &db, int establishment)
{
    return db.query(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = ?"), {establishment});
}

QSqlQuery queryAllEmployeeKinds(Database &db)
{
    return db.query(QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC FROM FUNC"));
}

std::unique_ptr<NativeQuery> openEarningsMapLines(Database &db, const QVariantList &key)
{
    // DETAIL sets the order of the rows but is not selected, so a reader can't get it from the
    // result. Columns read by index follow the SELECT list, so a new one is best added at the end.
    return std::make_unique<NativeQuery>(
        db,
        QStringLiteral("SELECT FUNCNRO, FUNCNOME, CATEGORIA, TOTALDIAS, VALORCOL1, VALORCOL2, "
                       "VALORCOL3, VALORCOL4, VALORCOL5, VALORCOL5A, VALORCAIXA, VALORIRS, "
                       "IRS_EXTRA, VALORSINDICATO FROM MAPADET WHERE UTIL = ? AND ANO = ? "
                       "AND MES = ? AND ESTABEL = ? ORDER BY DETAIL"),
        key);
}

QSqlQuery queryEarningsMapCopies(Database &db, const QVariantList &key)
{
    return db.query(QStringLiteral("SELECT VIA FROM MAPAIMPR WHERE UTIL = ? AND ANO = ? AND MES = ? "
                                   "AND ESTABEL = ? ORDER BY VIA"),
                    key);
}

QSqlQuery queryFamilyTransactionHours(Database &db, const QString &user, const QString &family)
{
    // Adds the hours up over all the user's employees: 8 hours for one and 4 for another under the
    // same transaction give one row of 12. The inner join leaves out work rows whose transaction
    // is not in TRANS.
    return db.query(QStringLiteral("SELECT W.TRSNRO, T.DESIGNACAO, SUM(W.HORAS) FROM WORKRECMOVIM W "
                                   "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = W.TRSNRO "
                                   "WHERE W.UTIL = ? AND T.AGRUPATRANS = ? "
                                   "GROUP BY W.TRSNRO, T.DESIGNACAO ORDER BY W.TRSNRO"),
                    {user, family});
}

QSqlQuery queryFamilyMovements(Database &db, const QString &user)
{
    // Hours stay per employee here, with the family beside each row, where
    // queryFamilyTransactionHours sums them for a single family.
    return db.query(QStringLiteral("SELECT W.ESTABEL, W.FUNCNRO, W.TRSNRO, T.DESIGNACAO, T.AGRUPATRANS, W.HORAS "
                                   "FROM WORKRECMOVIM W JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = W.TRSNRO "
                                   "WHERE W.UTIL = ? ORDER BY W.ESTABEL, W.FUNCNRO, W.TRSNRO"),
                    {user});
}

QSqlQuery queryOtherFamilies(Database &db, const QString &user, const QStringList &families)
{
    QStringList names;
    // The user goes in first because its placeholder precedes the list. Two families give NOT IN
    // (?, ?) and three bound values; the names are bound and never written into the text.
    QVariantList values{user};
    for (const QString &f : families) {
        names << QStringLiteral("?");
        values << f;
    }
    // A row with a null FAMILIA is not returned either, since NOT IN is not true for a null.
    return db.query(QStringLiteral("SELECT ESTABEL, CODIGO, FAMILIA, VALOR FROM FUNCCALCDET WHERE UTIL = ? "
                                   "AND FAMILIA NOT IN (%1) ORDER BY ESTABEL, CODIGO, FAMILIA")
                        .arg(names.join(QStringLiteral(", "))),
                    values);
}

} // namespace zz::reports
