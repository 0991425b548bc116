#include "data/Database.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using zz::test::Installation;

TEST(Database, CompanyStatementsReachTheGeneralAndStandardDatabases)
{
    Installation inst;
    auto company = inst.company();
    auto standard = inst.standard();
    standard->exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO) VALUES (1, 'Activo')"));

    QSqlQuery q = company->query(
        QStringLiteral(
            "SELECT E.NOME, S.DESIGNACAO, U.NRO FROM QARNGERAL.EMPRESAS E, SQSSALSTANDARD.SITEMPR S, UTILIZADORES U "
            "WHERE E.EMPNRO = ? AND S.CODIGO = ?"),
        {1, 1});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Empresa de Demonstração, Lda"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Activo"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("DEMO"));

    // The standard database reaches the general one too.
    EXPECT_EQ(standard->scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.UTILPASSWORD")).toInt(), 1);
}

TEST(Database, TransactionSpansDatabasesAndRollsBackWhole)
{
    Installation inst;
    auto company = inst.company();
    {
        zz::Transaction t(*company);
        company->exec(QStringLiteral("INSERT INTO QARNGERAL.EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"),
                      {2, QStringLiteral("Segunda")});
        company->exec(QStringLiteral("DELETE FROM APLICACAODET"));
        // Not committed: both changes go.
    }
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.EMPRESAS")).toInt(), 1);
    EXPECT_GT(company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAODET")).toInt(), 0);

    {
        zz::Transaction t(*company);
        company->exec(QStringLiteral("INSERT INTO QARNGERAL.EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"),
                      {2, QStringLiteral("Segunda")});
        t.commit();
    }
    auto general = inst.general();
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = 2")).toString(),
              QStringLiteral("Segunda"));
}

TEST(Database, ValuesAreBoundNeverSpliced)
{
    Installation inst;
    auto general = inst.general();
    const QString hostile = QStringLiteral("x'); DELETE FROM EMPRESAS; --");
    general->exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME) VALUES (?, ?)"), {7, hostile});
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT NOME FROM EMPRESAS WHERE EMPNRO = ?"), {7}).toString(), hostile);
    EXPECT_EQ(general->scalar(QStringLiteral("SELECT count(*) FROM EMPRESAS")).toInt(), 2);
    QSqlQuery q =
        general->queryNamed(QStringLiteral("SELECT count(*) FROM EMPRESAS WHERE NOME = :WNome OR EMPNRO = :WNro"),
                            {{QStringLiteral("WNome"), hostile}, {QStringLiteral("WNro"), 1}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST(Database, ErrorsAreReportedWithTheAlias)
{
    Installation inst;
    auto general = inst.general();
    try {
        general->exec(QStringLiteral("INSERT INTO EMPRESAS (NOME_ERRADO) VALUES (1)"));
        ADD_FAILURE() << "unknown column accepted";
    } catch (const zz::DbError &e) {
        EXPECT_TRUE(e.message().contains(zz::kGeneralAlias));
    }
    EXPECT_THROW(inst.open(QStringLiteral("SQSNADA")), zz::Error);
    EXPECT_THROW(zz::Database::checkedIdentifier(QStringLiteral("a; DROP SCHEMA x")), zz::Error);
}
