/*
 * Checks how rights rows become allowed or denied menu commands and the flag values a form works
 * with. Rows stands in for the stored rights and is reached only through the lookup function it
 * hands out, which answers for the user and application that the fixture puts into the shared
 * session. Both readers also change the session's current chapter, so the tests look at that as
 * well. The last test works on a real company database and covers the registration of catalogue
 * entries.
 */
#include "shell/jobs/Rights.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "shell/core/MenuDefinition.h"
#include "shell/store/RightsStore.h"
#include "tests/support/TestEnv.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {
// Rights rows of one user, keyed by chapter and program.
struct Rows
{
    QMap<QPair<QString, QString>, zz::RightsFlags> rows;
    // Setting the same chapter and program again replaces the earlier row, which lets a test grant
    // everything and then alter a few. INSERIR is fixed at S, and no other flag is stored.
    void set(const char *chapter, const char *program, const char *aceder)
    {
        rows[{QString::fromUtf8(chapter), QString::fromUtf8(program)}] = zz::RightsFlags{
            {QStringLiteral("ACEDER"), QString::fromUtf8(aceder)}, {QStringLiteral("INSERIR"), QStringLiteral("S")}};
    }
    // The returned function keeps a pointer to this object, so the Rows must outlive it. When
    // nothing is found it returns false and leaves the caller's row untouched.
    zz::RightsLookup lookup() const
    {
        return [this](const QString &app, const QString &chapter, const QString &program, const QString &util,
                      zz::RightsFlags *row) {
            // A different user or application finds nothing, so a granted right also proves that
            // the session's values were passed on.
            if (app != QLatin1String("LUMARVIA") || util != QLatin1String("ANA"))
                return false;
            const auto it = rows.find({chapter, program});
            if (it == rows.end())
                return false;
            *row = *it;
            return true;
        };
    }
};

class Rights : public ::testing::Test
{
protected:
    // The session is shared by the whole process, so both values are set afresh before each test.
    void SetUp() override
    {
        zz::session().UtilActual = QStringLiteral("ANA");
        zz::session().AplicacaoActual = QStringLiteral("LUMARVIA");
    }
};
} // namespace

TEST_F(Rights, UserWithoutRowsIsDeniedEveryGovernedCommand)
{
    Rows none;
    const auto allowed = zz::readMainWindowRights(none.lookup());
    // An empty map would slip through this loop; the contains check further down makes sure that
    // the governed commands are in it.
    for (auto it = allowed.begin(); it != allowed.end(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
    EXPECT_EQ(zz::session().CapituloActual, QStringLiteral("Seguranca"));

    // Exactly these menu commands are not governed by a rights row.
    QStringList ungoverned;
    for (const zz::MenuRow &row : zz::mainMenu()) {
        if (row.kind != zz::MenuRow::Item)
            continue;
        // A null key marks a command without a rights row.
        if (zz::rightsKeyOf(row.name).isNull())
            ungoverned << row.name;
        else
            EXPECT_TRUE(allowed.contains(row.name)) << row.name.toStdString();
    }
    EXPECT_EQ(ungoverned, (QStringList{"CAL000", "CAL001", "AEmpresaeData1", "EInformaosltimasalteraes1", "Sair1",
                                       "MAPLEG009", "MAPLEG010", "RELAT004A", "RELAT007"}));
}

TEST_F(Rights, OnlyAcederNDeniesAndSharedKeysGovernBothCommands)
{
    Rows r;
    // The UTF-8 buffers last only until the end of this statement, which is enough because set
    // copies them into strings.
    for (const zz::CatalogueEntry &e : zz::rightsCatalogue())
        r.set(e.chapter.toUtf8().constData(), e.program.toUtf8().constData(), "S");
    r.set("Tabelas", "Codigos Postais", "");
    r.set("Tabelas", "Bancos", "x");
    // Two rows set to N deny four commands. PROC002B and RELAT008 stay allowed, so a denial
    // follows the key and not the look of the command name.
    r.set("Relogio de Ponto", "Importacao do Relogio", "N");
    r.set("Relatorios", "Folha de Ferias por Transaccao", "N");
    const auto allowed = zz::readMainWindowRights(r.lookup());
    EXPECT_TRUE(allowed.value(QStringLiteral("TAB001")));
    EXPECT_TRUE(allowed.value(QStringLiteral("TAB020")));
    EXPECT_TRUE(allowed.value(QStringLiteral("PROC002B")));
    EXPECT_FALSE(allowed.value(QStringLiteral("PROC002")));
    EXPECT_FALSE(allowed.value(QStringLiteral("PROC008")));
    EXPECT_FALSE(allowed.value(QStringLiteral("RELAT005")));
    EXPECT_FALSE(allowed.value(QStringLiteral("RELAT006")));
    EXPECT_TRUE(allowed.value(QStringLiteral("RELAT008")));
    EXPECT_TRUE(allowed.value(QStringLiteral("SEG001")));
}

TEST_F(Rights, FormLookUpGivesNForEveryFlagWithoutARow)
{
    Rows r;
    r.set("Tabelas", "Codigos Postais", "S");
    const QStringList flags{QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR")};
    zz::RightsFlags f =
        zz::ReadAcessosUtil(r.lookup(), QStringLiteral("Tabelas"), QStringLiteral("Codigos Postais"), flags);
    EXPECT_EQ(f.value(QStringLiteral("ACEDER")), QStringLiteral("S"));
    EXPECT_EQ(f.value(QStringLiteral("INSERIR")), QStringLiteral("S"));
    EXPECT_EQ(f.value(QStringLiteral("ELIMINAR")), QString()); // the row's own (empty) value
    EXPECT_EQ(zz::session().CapituloActual, QStringLiteral("Tabelas"));

    // With no row at all each requested flag reads N, while a flag missing from an existing row
    // stays empty. The chapter changes even though nothing was found.
    f = zz::ReadAcessosUtil(r.lookup(), QStringLiteral("Funcionarios"), QStringLiteral("Ficha dos Funcionarios"),
                            flags);
    for (const QString &flag : flags)
        EXPECT_EQ(f.value(flag), QStringLiteral("N"));
    EXPECT_EQ(zz::session().CapituloActual, QStringLiteral("Funcionarios"));
}

TEST(RightsCatalogue, LateEntriesAreRegisteredOnce)
{
    zz::test::Installation inst;
    auto company = inst.company();
    // Removes the entries first, so that registration has something to add. The counts are taken
    // after this, which makes the differences below exactly what was registered.
    company->exec(QStringLiteral("DELETE FROM APLICACAOCAP WHERE CAPITULO = 'Log'"));
    company->exec(QStringLiteral("DELETE FROM APLICACAOMST WHERE CAPITULO IN ('Log', 'Banco de Horas')"));
    const int caps = company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOCAP")).toInt();
    const int progs = company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST")).toInt();
    zz::registerLateCatalogue(*company);
    // The second call must add nothing: one chapter and four programs remain the whole difference.
    zz::registerLateCatalogue(*company);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOCAP")).toInt(), caps + 1);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST")).toInt(), progs + 4);
    EXPECT_EQ(company
                  ->scalar(QStringLiteral("SELECT count(*) FROM APLICACAOMST WHERE APLICACAO = 'LUMARVIA' AND "
                                          "CAPITULO = 'Log' AND PROGRAMA = 'Aprovacao Alteracoes'"))
                  .toInt(),
              1);
}
