/*
 * Checks company login, the store of users and the mirror of the rights directly against the
 * databases, with no window open. Each test builds a Company of its own, but the steps inside one
 * build on each other: a trigger, a deleted row or a changed right is the starting point of the
 * next step, so their order matters. Rights are written through the payroll connection, and the
 * mirror is read back from the general database as a set, so row order plays no part.
 */
#include "data/Dataset.h"
#include "shell/jobs/SessionStart.h"
#include "shell/ui/PasswordChangeDialog.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/jobs/CompanyLogin.h"
#include "useradmin/jobs/MirrorRights.h"
#include "useradmin/store/RightsStore.h"
#include "useradmin/store/UserStore.h"

using namespace zz::useradmin;
using useradmintest::Company;

TEST(UserAdminLogin, OnlyASupervisorWithTheRightPasswordGetsIn)
{
    // ANA has the right password and a database login but is no supervisor; BIA is a supervisor
    // without a database login. Each of them fails on one condition alone.
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    c.addUser(QStringLiteral("BIA"), QStringLiteral("SEGREDO"), QStringLiteral("S"), false);
    struct Case
    {
        const char *user;
        const char *password;
        QString message;
    };
    // An empty message stands for a login that succeeds. A wrong password, an unknown user and a
    // missing database login share one message, so the text does not tell which it was; ANA's
    // refusal for lacking supervisor rights has its own.
    const Case cases[] = {
        {"DEMO", "DEMO", QString()},
        {"DEMO", "DEMA", zz::kMsgPasswordInvalida},
        {"DEMO", "", zz::kMsgPasswordInvalida},
        {"NINGUEM", "DEMO", zz::kMsgPasswordInvalida},
        {"ANA", "SEGREDO", kMsgNoUserAdminAccess},
        {"BIA", "SEGREDO", zz::kMsgPasswordInvalida}, // no database login of her own
    };
    for (const Case &k : cases) {
        const CompanyLogin login = loginCompany(c.inst.aliases(), *c.general, 1, zz::kDemoCompanyAlias,
                                                QString::fromLatin1(k.user), QString::fromLatin1(k.password));
        EXPECT_EQ(login.message, k.message) << k.user << "/" << k.password;
        EXPECT_EQ(login.payroll != nullptr, k.message.isEmpty()) << k.user;
    }
}

TEST(UserAdminLogin, APayrollDatabaseBelowTheProgramsVersionIsRefused)
{
    // False leaves the databases at the version the demo installation has. DEMO's password is
    // right, so the version is what stops this login.
    Company c(false);
    const CompanyLogin login = loginCompany(c.inst.aliases(), *c.general, 1, zz::kDemoCompanyAlias,
                                            QStringLiteral("DEMO"), QStringLiteral("DEMO"));
    EXPECT_EQ(login.payroll, nullptr);
    EXPECT_TRUE(login.message.contains(QStringLiteral("01.039"))) << login.message.toStdString();
    EXPECT_TRUE(login.message.contains(QStringLiteral("Zazizezi")));

    zz::test::raiseToProgramVersion(c.inst);
    EXPECT_EQ(payrollVersion(*c.payroll, 1), QStringLiteral("01.039"));
    EXPECT_TRUE(payrollVersionRefusal(*c.payroll, 1).isEmpty());
}

// ---------------------------------------------------------------------------------------
TEST(UserAdminUsers, WritesLeaveTheStoredPasswordUnlessOneWasTyped)
{
    Company c;
    const auto hashOf = [&](const char *nro) {
        return c.payroll
            ->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = ?"), {QString::fromLatin1(nro)})
            .toString();
    };
    zz::Dataset users;
    setupUsersDataset(users, *c.payroll);
    users.open();
    ASSERT_TRUE(users.locate(QStringLiteral("NRO"), QStringLiteral("DEMO")));

    // The payroll program stores a new password after the list was read: a name change
    // written later keeps it.
    ASSERT_TRUE(zz::storeNewPassword(*c.payroll, QStringLiteral("DEMO"), QStringLiteral("NOVA")));
    // The dataset still holds the row read before NOVA was stored. An update that wrote PASSWOR
    // back from that copy would restore the old hash, and the check on NOVA below would fail.
    users.edit();
    users.setValue(QStringLiteral("NOM"), QStringLiteral("Demonstração"));
    users.post();
    users.applyUpdates();
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("NOVA"), hashOf("DEMO")));
    EXPECT_EQ(c.payroll->scalar(QStringLiteral("SELECT NOM FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString(),
              QStringLiteral("Demonstração"));

    // A typed password replaces it (a supervisor's reset).
    users.edit();
    // The field takes a finished hash, so the caller hashes the typed text. The dataset still
    // stands on DEMO, so no new locate is needed.
    users.setValue(kNewPasswordField, zz::hashPassword(QStringLiteral("RESET")));
    users.post();
    users.applyUpdates();
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("RESET"), hashOf("DEMO")));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("NOVA"), hashOf("DEMO")));

    // A new row writes its typed password and every column.
    users.append();
    users.setValue(QStringLiteral("NRO"), QStringLiteral("ANA"));
    users.setValue(QStringLiteral("TIPOEMAIL"), 2);
    users.setValue(kNewPasswordField, zz::hashPassword(QStringLiteral("ABC")));
    users.post();
    users.applyUpdates();
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("ABC"), hashOf("ANA")));
    EXPECT_EQ(c.count(QStringLiteral("SELECT TIPOEMAIL FROM UTILIZADORES WHERE NRO = 'ANA'")), 2);
}

TEST(UserAdminUsers, DeletingAUserTakesItsRightsRowsOrNothing)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("X"), QStringLiteral("N"));
    // Two companies and a foreign application give ANA three rows. The delete has to go by user
    // alone: limited to company 1 or to this program's application it would leave rows behind.
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"), 1);
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"), 2);
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Outro"), QStringLiteral("P"), QStringLiteral("N"), 1,
               QStringLiteral("OUTRA"));
    const int demoRights = c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO'"));
    ASSERT_GT(demoRights, 0);

    // Refused by the database: the rights rows stay with the user.
    useradmintest::refuse(*c.payroll, QStringLiteral("UTILIZADORES"), QStringLiteral("DELETE"));
    EXPECT_THROW(deleteUser(*c.payroll, QStringLiteral("ANA")), zz::DbError);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA'")), 3);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM UTILIZADORES WHERE NRO = 'ANA'")), 1);
    // The trigger has to go before the delete that should succeed. PostgreSQL also wants the
    // table's name here, and its unquoted trigger name folds to lower case just as it did when
    // created.
    c.payroll->exec(c.payroll->dialect().isSQLite()
                        ? QStringLiteral("DROP TRIGGER REFUSE_UTILIZADORES_DELETE")
                        : QStringLiteral("DROP TRIGGER refuse_UTILIZADORES_DELETE ON UTILIZADORES"));

    EXPECT_EQ(deleteUser(*c.payroll, QStringLiteral("ANA")), DeleteResult::Deleted);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA'")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM UTILIZADORES WHERE NRO = 'ANA'")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO'")), demoRights);

    // The last supervisor stays, with its rights.
    EXPECT_TRUE(isLastSupervisor(*c.payroll, QStringLiteral("DEMO")));
    // Refusing the last supervisor is a result and not an exception, so callers must look at the
    // return value.
    EXPECT_EQ(deleteUser(*c.payroll, QStringLiteral("DEMO")), DeleteResult::LastSupervisor);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO'")), demoRights);
    c.addUser(QStringLiteral("BIA"), QStringLiteral("X"), QStringLiteral("S"));
    EXPECT_FALSE(isLastSupervisor(*c.payroll, QStringLiteral("DEMO")));
    EXPECT_FALSE(isLastSupervisor(*c.payroll, QStringLiteral("NINGUEM")));
}

// ---------------------------------------------------------------------------------------
TEST(UserAdminMirror, ReplacesTheRowsOfEveryProgramARightsRowNames)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("X"), QStringLiteral("N"));
    // Company 1 gets Bancos with S and Turnos with N, company 2 gets Turnos with S. So the mirror
    // should gain ANA's Bancos in company 1 and her Turnos in company 2, and no row for Turnos in
    // company 1.
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"));
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Turnos"), QStringLiteral("N"));
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Turnos"), QStringLiteral("S"), 2);
    // Programs no rights row names: another company's, another application's, one gone
    // from the catalogue. They keep their rows.
    const QString company2 = QStringLiteral("2|ZE|LUMARVIA|Tabelas|Bancos");
    const QString other = QStringLiteral("1|ZE|OUTRA|Geral|Programa");
    const QString old = QStringLiteral("1|ANA|LUMARVIA|Velho|Programa");
    c.addSod(2, QStringLiteral("ZE"), zz::kAplicacao, QStringLiteral("Tabelas"), QStringLiteral("Bancos"));
    c.addSod(1, QStringLiteral("ZE"), QStringLiteral("OUTRA"), QStringLiteral("Geral"), QStringLiteral("Programa"));
    c.addSod(1, QStringLiteral("ANA"), zz::kAplicacao, QStringLiteral("Velho"), QStringLiteral("Programa"));
    // A deleted user's grant of a program that rights rows name, in other letter case: it
    // goes, whatever the user.
    c.addSod(1, QStringLiteral("GONE"), QStringLiteral("lumarvia"), QStringLiteral("TABELAS"),
             QStringLiteral("bancos"));

    QSet<QString> expected{company2, other, old, QStringLiteral("1|ANA|LUMARVIA|Tabelas|Bancos"),
                           QStringLiteral("2|ANA|LUMARVIA|Tabelas|Turnos")};
    for (const zz::CatalogueEntry &e : zz::rightsCatalogue())
        expected.insert(QStringLiteral("1|DEMO|LUMARVIA|%1|%2").arg(e.chapter, e.program));

    // The call gets the payroll connection alone, yet the table it fills lies in the general
    // database, from which sod() reads it back.
    mirrorRights(*c.payroll);
    EXPECT_EQ(c.sod(), expected);

    // S -> N for one user takes only that user's row of the program.
    c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'N' WHERE UTIL = 'ANA' AND PROGRAMA = 'Bancos'"));
    mirrorRights(*c.payroll);
    expected.remove(QStringLiteral("1|ANA|LUMARVIA|Tabelas|Bancos"));
    EXPECT_EQ(c.sod(), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("1|DEMO|LUMARVIA|Tabelas|Bancos")));

    // The last rights rows of a program gone: its rows stay as they were.
    c.payroll->exec(QStringLiteral("DELETE FROM APLICACAODET WHERE EMPNRO = 2"));
    // ANA's Turnos in company 2 stays in expected although the rights row behind it is gone.
    // Deleting a program's last rights row therefore does not withdraw the grant from the mirror,
    // while setting ACEDER to N did so above.
    mirrorRights(*c.payroll);
    EXPECT_EQ(c.sod(), expected);

    // Refused by the database: the table stays as it was.
    c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET ACEDER = 'S' WHERE UTIL = 'ANA'"));
    // With ANA's rights back at S there are grants to insert, and the trigger refuses them. An
    // unchanged set shows that removal and insert are undone together.
    useradmintest::refuse(*c.general, QStringLiteral("SOD_APLICACAODET"), QStringLiteral("INSERT"));
    EXPECT_THROW(mirrorRights(*c.payroll), zz::DbError);
    EXPECT_EQ(c.sod(), expected);
}

TEST(UserAdminMirror, CreatesAMissingTableOnce)
{
    Company c;
    c.general->exec(QStringLiteral("DROP TABLE SOD_APLICACAODET"));
    EXPECT_TRUE(createSodTableIfMissing(*c.payroll));
    EXPECT_FALSE(createSodTableIfMissing(*c.payroll));
    refreshSodAplicacaoDet(*c.payroll);
    // The rights rows here are DEMO's in company 1, one per catalogue entry, so the refreshed
    // table has as many rows as the catalogue.
    EXPECT_EQ(c.sod().size(), static_cast<qsizetype>(zz::rightsCatalogue().size()));
    // Its key refuses a second copy of a row.
    EXPECT_THROW(c.addSod(1, QStringLiteral("DEMO"), zz::kAplicacao, zz::rightsCatalogue().front().chapter,
                          zz::rightsCatalogue().front().program),
                 zz::DbError);
}
