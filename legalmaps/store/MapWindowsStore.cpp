/*
 * Supplies the legal maps' windows with their opening checks, the names beside typed codes, the
 * look-up lists and the dataset behind the social security grid. Most functions fetch one value;
 * the lists return a query to step through. A value that was not found has to be told apart by the
 * caller, and the way to do so depends on the function.
 */
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Dataset.h"

namespace zz::legalmaps {

QVariant yearParametersRow(Database &db, const QString &year)
{
    // The filter fixes REGISTO, so a valid result is 1.
    return db.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant yearParametersFlag(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant yearParametersCount(Database &db, const QString &year)
{
    // A count returns a row even when nothing matches: a year without parameters gives 0, not an
    // invalid value, so test the number rather than isValid().
    return db.scalar(QStringLiteral("SELECT count(*) FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant lastMonthProcessed(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant personnelTablesFolder(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT PATHQUAPESSOAL FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariant companyIdentificationYear(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT ANO FROM PARGEROBS WHERE ANO = ?"), {year});
}

QVariant companyRegistered(Database &db, int companyNumber)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"), {companyNumber});
}

QSqlQuery queryDeclarationParameters(Database &db)
{
    return db.query(QStringLiteral("SELECT NIF, REP_FINANCAS, NIF_REPLEGAL, NIF_TOC FROM EMPRESAQP WHERE REGISTO = 1"));
}

QVariant establishmentName(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {code});
}

QVariant firstEstablishmentName(Database &db)
{
    // Means the establishment with code 1, not the lowest code in use; a company whose codes start
    // at 2 gets no name here.
    return db.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = 1"));
}

QSqlQuery queryEstablishments(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
}

QVariant unionName(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.SINDICATOS WHERE CODIGO = ?"), {code});
}

QSqlQuery queryUnions(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.SINDICATOS ORDER BY CODIGO"));
}

void setupSocialSecurityRowsDataset(Dataset &rows, Database &db, int record, const QString &user)
{
    rows.setDatabase(&db);
    // The table and its order depend on the record; 1 and 2 have their own cases and any other
    // value falls to MAPACAIXAR3.
    switch (record) {
    case 1:
        rows.setSql(
            QStringLiteral("SELECT * FROM MAPACAIXAR1 WHERE UTIL = :WUtil ORDER BY TIPREG, NUMCONT, CAIXAPREV"));
        break;
    case 2:
        rows.setSql(
            QStringLiteral("SELECT * FROM MAPACAIXAR2 WHERE UTIL = :WUtil ORDER BY NUMCONT, NOMEBEN, FUNCNRO, NATREM"));
        break;
    default:
        rows.setSql(
            QStringLiteral("SELECT * FROM MAPACAIXAR3 WHERE UTIL = :WUtil ORDER BY TIPREG, NUMCONT, CAIXAPREV"));
        break;
    }
    // The three statements share the WUtil parameter, so one assignment after the switch serves
    // whichever was chosen. The dataset is not opened here.
    rows.setParam(QStringLiteral("WUtil"), user);
}

} // namespace zz::legalmaps
