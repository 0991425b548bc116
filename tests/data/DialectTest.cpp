#include "data/Database.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using zz::test::Installation;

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
    EXPECT_FALSE(d.tableExists(*db, QStringLiteral("EMPRESAS")));
    EXPECT_TRUE(d.tableExists(*db, QStringLiteral("EMPRESAS"), zz::kGeneralAlias));
    EXPECT_FALSE(d.tableExists(*db, QStringLiteral("PARAMTMP"), zz::kGeneralAlias));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("consultalog")));
    EXPECT_FALSE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("LOGGERAL"), QStringLiteral("HISTORICO"), zz::kGeneralAlias));
}

TEST_F(Dialect, AddColumnAndChangeItsType)
{
    db->exec(d.addColumn(QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL"), QStringLiteral("smallint")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("UTILIZADORES"), QStringLiteral("TIPOEMAIL")));
    db->exec(d.addColumn(QStringLiteral("QARNGERAL.LOGGERAL"), QStringLiteral("ESTABEL"), QStringLiteral("int")));
    EXPECT_TRUE(d.columnExists(*db, QStringLiteral("LOGGERAL"), QStringLiteral("ESTABEL"), zz::kGeneralAlias));

    // Widening a text column keeps the rows; a long value then fits (PostgreSQL enforces the width).
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO, MES) VALUES ('U', 'A', '12')"));
    const QString alter = d.alterColumnType(QStringLiteral("PARAMTMP"), QStringLiteral("MES"), QStringLiteral("varchar(10)"));
    EXPECT_EQ(alter.isEmpty(), d.isSQLite());
    if (!alter.isEmpty())
        db->exec(alter);
    db->exec(QStringLiteral("UPDATE PARAMTMP SET MES = '1234567890'"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT MES FROM PARAMTMP")).toString(), QStringLiteral("1234567890"));
    // Numbers stored as text become integers.
    db->exec(QStringLiteral("UPDATE PARAMTMP SET DIA = '7'"));
    const QString toInt = d.alterColumnType(QStringLiteral("PARAMTMP"), QStringLiteral("DIA"), QStringLiteral("int"));
    if (!toInt.isEmpty())
        db->exec(toInt);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DIA + 1 FROM PARAMTMP")).toInt(), 8);
}

TEST_F(Dialect, IdentityColumnNumbersRows)
{
    db->exec(QStringLiteral("CREATE TABLE T_IDENT (%1, NOME varchar(10))").arg(d.identityColumn(QStringLiteral("ID"))));
    db->exec(QStringLiteral("INSERT INTO T_IDENT (NOME) VALUES ('a')"));
    db->exec(QStringLiteral("INSERT INTO T_IDENT (NOME) VALUES ('b')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ID FROM T_IDENT WHERE NOME = 'b'")).toInt(), 2);
}

TEST_F(Dialect, UpdateFromAnotherDatabasesTable)
{
    // Copy each user's company name from the general database's register.
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO) VALUES ('U1', 'LUMARVIA', 1), ('U2', 'LUMARVIA', 2)"));
    db->exec(d.updateFrom(QStringLiteral("PARAMTMP"), QStringLiteral("EMPNOM = E.NOME"),
                          QStringLiteral("QARNGERAL.EMPRESAS E"), QStringLiteral("E.EMPNRO = PARAMTMP.EMPNRO")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'U1'")).toString(),
              QStringLiteral("Empresa de Demonstração, Lda"));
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

    const QString next = d.addDays(QStringLiteral("DATA"), QStringLiteral("2"));
    const QVariant added = db->scalar(QStringLiteral("SELECT %1 FROM PARAMTMP").arg(next));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(added).toDateTime().date(), QDate(2024, 3, 1));
    const QVariant back = db->scalar(QStringLiteral("SELECT %1 FROM PARAMTMP").arg(d.addDays(QStringLiteral("DATA"), QStringLiteral("-59"))));
    EXPECT_EQ(zz::SqlDialect::dateFromDb(back).toDateTime().date(), QDate(2023, 12, 31));

    QSqlQuery q = db->query(QStringLiteral("SELECT %1, %2, %3 FROM PARAMTMP WHERE DATA >= ? AND DATA < ?")
                                .arg(d.yearOf(QStringLiteral("HORA")), d.monthOf(QStringLiteral("HORA")), d.dayOf(QStringLiteral("HORA"))),
                            {QDate(2024, 2, 28), QDate(2024, 2, 29)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2024);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 28);
    EXPECT_EQ(zz::SqlDialect::dateFromDb(QVariant()).toDateTime(), QDateTime());
}

TEST_F(Dialect, LimitAfterOrderBy)
{
    db->exec(QStringLiteral("INSERT INTO PARAMTMP (UTIL, APLICACAO) VALUES ('C', 'A'), ('A', 'A'), ('B', 'A')"));
    QSqlQuery q = db->query(QStringLiteral("SELECT UTIL FROM PARAMTMP ORDER BY UTIL") + d.limit(2));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    EXPECT_EQ(got, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}
