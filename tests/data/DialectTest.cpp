/*
 * Runs the SQL that a dialect produces against a real company database, so that the same calls are
 * shown to have the same effect on SQLite and PostgreSQL. Many dialect methods only return a piece
 * of SQL, which the tests splice into a statement and run through the connection; those that look
 * up tables and columns take the connection and query it themselves. Tables of the general
 * database are reached from the company connection through an alias. Several tests count or read
 * PARAMTMP without a filter, so they rely on finding it empty at the start.
 */
#include "data/Database.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using zz::test::Installation;

// The members depend on each other in the order they are declared: the connection comes from the
// installation, and the dialect is a reference obtained from the connection. Replacing `db` in a
// test could leave `d` dangling.
class Dialect : public ::testing::Test
{
protected:
    Installation inst{true};
    std::unique_ptr<zz::Database> db = inst.company();
    const zz::SqlDialect &d = db->dialect();
};

TEST_F(Dialect, TableAndColumnExistenceOnEachDatabase)
{
    EXPECT_TRUE(d.tableExists(*db, QStringLiteral("PARAMTMP")));
    EXPECT_TRUE(d.tableExists(*db, QStringLiteral("paramtmp")));
    // Without an alias only the company database is searched; EMPRESAS is in the general one, and
    // the next two lines show that neither database answers for the other.
    EXPECT_FALSE(d.tableExists(*db, QStringLiteral("EMPRESAS")));
    EXPECT_TRUE(d.tableExists(*db, QStringLiteral("EMPRESAS"), zz::kGeneralAlias));
    EXPECT_FALSE(d.tableExists(*db, QStringLiteral("PARAMTMP"), zz::kGeneralAlias));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("consultalog")));
    // AddColumnAndChangeItsType adds this very column, so it must be absent from a new database.
    EXPECT_FALSE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("LOGGERAL"), QStringLiteral("HISTORICO"), zz::kGeneralAlias));
}

TEST_F(Dialect, AnAliasTheConnectionDoesNotReachHasNoTables)
{
    // An alias out of reach answers false instead of throwing.
    EXPECT_FALSE(d.tableExists(*db, QStringLiteral("JUSTIFICACOES"), zz::kClockAlias));
}

TEST_F(Dialect, QuotedIdentifierKeepsBlanksAndCase)
{
    // The result includes the quotes, so it goes into the statements as it is. A quote inside the
    // name is doubled: A"B becomes "A""B".
    const QString column = d.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO"));
    db->exec(QStringLiteral("CREATE TABLE QUOTED_T (ID int, %1 int)").arg(column));
    db->exec(QStringLiteral("INSERT INTO QUOTED_T (ID, %1) VALUES (1, 90)").arg(column));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1 FROM QUOTED_T").arg(column)).toInt(), 90);
    EXPECT_EQ(d.quotedIdentifier(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
}

TEST_F(Dialect, AddColumnAndChangeItsType)
{
    db->exec(d.addColumn(QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL"), QStringLiteral("smallint")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL")));
    // Here the alias is part of the table name, whereas columnExists takes it as a separate
    // argument.
    db->exec(d.addColumn(QStringLiteral("QARNGERAL.LOGGERAL"), QStringLiteral("ESTABEL"), QStringLiteral("int")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("LOGGERAL"), QStringLiteral("ESTABEL"), zz::kGeneralAlias));

    // Widening a text column keeps the rows; a long value then fits (PostgreSQL enforces the width).
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO, MES) VALUES ('U', 'A', '12')"));
    const QString alter =
        d.alterColumnType(QStringLiteral("PARAMTMP"), QStringLiteral("MES"), QStringLiteral("varchar(10)"));
    // SQLite doesn't enforce a declared width, so there is nothing to alter and the text comes
    // back empty. Callers must test for that before running it.
    EXPECT_EQ(alter.isEmpty(), d.isSQLite());
    if (!alter.isEmpty())
        db->exec(alter);
    db->exec(QStringLiteral("UPDATE PARAMTMP SET MES = '1234567890'"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT MES FROM PARAMTMP")).toString(), QStringLiteral("1234567890"));
    // Numbers stored as text become integers.
    db->exec(QStringLiteral("UPDATE PARAMTMP SET DIA = '7'"));
    // On SQLite the column stays as it was and the addition itself turns the text '7' into a
    // number, so both engines give 7 + 1 = 8.
    const QString toInt = d.alterColumnType(QStringLiteral("PARAMTMP"), QStringLiteral("DIA"), QStringLiteral("int"));
    if (!toInt.isEmpty())
        db->exec(toInt);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DIA + 1 FROM PARAMTMP")).toInt(), 8);
}

TEST_F(Dialect, IdentityColumnNumbersRows)
{
    // identityColumn gives the whole column definition, name included. The inserts leave ID out,
    // and numbering from 1 gives 'b' the number 2.
    db->exec(QStringLiteral("CREATE TABLE T_IDENT (%1, NOME varchar(10))").arg(d.identityColumn(QStringLiteral("ID"))));
    db->exec(QStringLiteral("INSERT INTO T_IDENT (NOME) VALUES ('a')"));
    db->exec(QStringLiteral("INSERT INTO T_IDENT (NOME) VALUES ('b')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ID FROM T_IDENT WHERE NOME = 'b'")).toInt(), 2);

    // A 64-bit numbered key goes past 2^31.
    db->exec(QStringLiteral("CREATE TABLE T_IDENT64 (%1, NOME varchar(10))")
                 .arg(d.identityColumn(QStringLiteral("ID"), QStringLiteral("bigint"))));
    // The key is given explicitly, which the numbered column must accept; 3000000000 is above the
    // 32-bit limit of 2147483647.
    db->exec(QStringLiteral("INSERT INTO T_IDENT64 (ID, NOME) VALUES (3000000000, 'a')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ID FROM T_IDENT64")).toLongLong(), 3000000000LL);
}

TEST_F(Dialect, TablesAndColumnTypesAsTheBackendReportsThem)
{
    db->exec(QStringLiteral("CREATE TABLE T_TYPES (A varchar(15) NOT NULL, B %1, C %2, D %3)")
                 .arg(d.columnType(QStringLiteral("float")), d.columnType(QStringLiteral("datetime")),
                      d.columnType(QStringLiteral("smallint"))));
    const QList<zz::SqlDialect::ColumnInfo> cols = d.columns(*db, QStringLiteral("t_types"));
    ASSERT_EQ(cols.size(), 4);
    QStringList names;
    // PostgreSQL folds unquoted names to lower case, so names are compared in upper case. Their
    // order must be that of the declaration.
    for (const auto &c : cols)
        names << c.name.toUpper();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // The types differ by backend, but each type is reported the same way wherever it was declared.
    EXPECT_TRUE(cols.at(0).type.contains(QStringLiteral("15"))) << cols.at(0).type.toStdString();
    EXPECT_NE(cols.at(1).type, cols.at(2).type);
    EXPECT_NE(cols.at(2).type, cols.at(3).type);

    const QStringList tables = d.tableNames(*db);
    EXPECT_TRUE(tables.contains(QStringLiteral("T_TYPES"), Qt::CaseInsensitive));
    EXPECT_TRUE(tables.contains(QStringLiteral("PARAMTMP"), Qt::CaseInsensitive));
    EXPECT_FALSE(tables.contains(QStringLiteral("EMPRESAS"), Qt::CaseInsensitive));
    // SQLite keeps internal tables under this prefix, and the listing must leave them out.
    for (const QString &t : tables)
        EXPECT_FALSE(t.startsWith(QStringLiteral("sqlite_"))) << t.toStdString();
    // Another database's tables, through its alias.
    const QStringList general = d.tableNames(*db, zz::kGeneralAlias);
    EXPECT_TRUE(general.contains(QStringLiteral("EMPRESAS"), Qt::CaseInsensitive));
    EXPECT_FALSE(general.contains(QStringLiteral("T_TYPES"), Qt::CaseInsensitive));
    // The count is tied to the schema: adding a column to EMPRESAS means changing the 10.
    EXPECT_EQ(d.columns(*db, QStringLiteral("EMPRESAS"), zz::kGeneralAlias).size(), 10);
    EXPECT_TRUE(d.columns(*db, QStringLiteral("NO_SUCH_TABLE")).isEmpty());
}

TEST_F(Dialect, TodayIsMidnightOfTheCurrentDate)
{
    // The date is read before the query and again after it, so a run across midnight still passes:
    // with 28 before and 29 from the database, the second comparison holds.
    const QDate before = QDate::currentDate();
    const QDateTime today = zz::SqlDialect::dateFromDb(db->scalar(QStringLiteral("SELECT ") + d.today())).toDateTime();
    EXPECT_EQ(today.time(), QTime(0, 0));
    EXPECT_TRUE(today.date() == before || today.date() == QDate::currentDate());
}

TEST_F(Dialect, UpdateFromAnotherDatabasesTable)
{
    // Copy each user's company name from the general database's register.
    db->exec(QStringLiteral(
        "INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO) VALUES ('U1', 'LUMARVIA', 1), ('U2', 'LUMARVIA', 2)"));
    // The arguments are the target, the assignment, the source with its short name, and the
    // condition joining them. EMPNRO exists in both tables, so the condition qualifies each side.
    db->exec(d.updateFrom(QStringLiteral("PARAMTMP"), QStringLiteral("EMPNOM = E.NOME"),
                          QStringLiteral("QARNGERAL.EMPRESAS E"), QStringLiteral("E.EMPNRO = PARAMTMP.EMPNRO")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'U1'")).toString(),
              QStringLiteral("Empresa de Demonstração, Lda"));
    // No company 2 is registered, so U2 finds no match and its name stays null, as the insert left
    // it.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'U2'")).isNull());
}

TEST_F(Dialect, DatesGoInAndComeOutAsDates)
{
    const QDateTime when(QDate(2024, 2, 28), QTime(13, 45, 10));
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO, DATA, HORA) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("U"), QStringLiteral("A"), QDate(2024, 2, 28), when});
    EXPECT_EQ(zz::SqlDialect::dateFromDb(db->scalar(QStringLiteral("SELECT HORA FROM PARAMTMP"))).toDateTime(), when);
    EXPECT_EQ(zz::SqlDialect::dateFromDb(db->scalar(QStringLiteral("SELECT DATA FROM PARAMTMP"))).toDateTime(),
              QDateTime(QDate(2024, 2, 28), QTime(0, 0)));

    // 2024 is a leap year, so 28 February plus 2 days is 1 March. It is also the 59th day of the
    // year (31 + 28), so going back 59 days gives 31 December 2023.
    const QString next = d.addDays(QStringLiteral("DATA"), QStringLiteral("2"));
    const QVariant added = db->scalar(QStringLiteral("SELECT %1 FROM PARAMTMP").arg(next));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(added).toDateTime().date(), QDate(2024, 3, 1));
    const QVariant back = db->scalar(
        QStringLiteral("SELECT %1 FROM PARAMTMP").arg(d.addDays(QStringLiteral("DATA"), QStringLiteral("-59"))));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(back).toDateTime().date(), QDate(2023, 12, 31));

    // The dates are bound as values and the range is half open: the 28th is included and the 29th
    // is not.
    QSqlQuery q = db->query(
        QStringLiteral("SELECT %1, %2, %3 FROM PARAMTMP WHERE DATA >= ? AND DATA < ?")
            .arg(d.yearOf(QStringLiteral("HORA")), d.monthOf(QStringLiteral("HORA")), d.dayOf(QStringLiteral("HORA"))),
        {QDate(2024, 2, 28), QDate(2024, 2, 29)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2024);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 28);
    // A null from the database becomes an invalid date and time, not some default day.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(QVariant()).toDateTime(), QDateTime());
}

TEST_F(Dialect, LimitAfterOrderBy)
{
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO) VALUES ('C', 'A'), ('A', 'A'), ('B', 'A')"));
    // limit() is appended after ORDER BY, so the cut comes after sorting: C, A, B becomes A, B, C
    // and then A, B.
    QSqlQuery q = db->query(QStringLiteral("SELECT UTIL FROM PARAMTMP ORDER BY UTIL") + d.limit(2));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(Dialect, ByteOrderedTextSortsAndComparesByCharacterCodes)
{
    // Upper case before lower case, digits before letters, a prefix first, and "Z" bounds
    // below lower case: what a locale's order would not give.
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO) VALUES ('b', 'A'), ('Z', 'A'), ('A1', 'A'), "
                            "('A', 'A'), ('9', 'A')"));
    const QString util = d.byteOrdered(QStringLiteral("UTIL"));
    QSqlQuery q = db->query(QStringLiteral("SELECT UTIL FROM PARAMTMP ORDER BY ") + util);
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    EXPECT_EQ(got, (QStringList{"9", "A", "A1", "Z", "b"}));
    // The same expression is used for comparing as for sorting. Only 'b' falls outside, its code
    // 98 being above the 90 of 'Z', which leaves 4 of the 5 rows.
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP WHERE ") + util + QStringLiteral(" BETWEEN ? AND ?"),
                   {QStringLiteral(""), QStringLiteral("ZZZZZZZZZZ")})
            .toInt(),
        4);
}

TEST_F(Dialect, LockForWriteHoldsOffAnotherWriterUntilTheEnd)
{
    std::unique_ptr<zz::Database> other = inst.company();
    // The second connection gives up after a short wait instead of the default one.
    if (d.isSQLite())
        other->exec(QStringLiteral("PRAGMA busy_timeout = 200"));
    else
        other->exec(QStringLiteral("SET lock_timeout = '200ms'"));

    // The lock lasts as long as the transaction that takes it, so begin() must come first.
    db->begin();
    db->exec(d.lockForWrite(QStringLiteral("PARAMTMP")));
    other->begin();
    EXPECT_THROW(other->exec(d.lockForWrite(QStringLiteral("PARAMTMP"))), zz::DbError);
    // After the refused lock PostgreSQL rejects further statements until the transaction is rolled
    // back, so the read below needs this.
    other->rollback();
    // Readers are not held off.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP")).toInt(), 0);
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO) VALUES ('A', 'A')"));
    db->commit();

    // The first connection's commit has released the lock, so the statement refused before now
    // passes. The final count of 2 is one row from each connection.
    other->begin();
    other->exec(d.lockForWrite(QStringLiteral("PARAMTMP")));
    other->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO) VALUES ('B', 'A')"));
    other->commit();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM PARAMTMP")).toInt(), 2);
}
