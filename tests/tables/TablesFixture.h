/*
 * Sets up what the table tests share: a temporary installation, a filled global session, the data
 * modules and a lookup for rights that each test can bend. The constructor upgrades the databases
 * first, then fills the session, and only then creates the data modules from it. Much of this is
 * global state, so the destructor undoes it and two sessions must not be alive at once. A second
 * helper opens a member's window together with its report and closes it without questions.
 */
#pragma once

#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/Schema.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/VersionUpgrade.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableMember.h"
#include "tables/ui/RefTableReport.h"
#include "tests/support/TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tablestest {

// A session of the demo company with both databases at the program's version, the data
// modules created, every right of the chapter "Tabelas" granted unless a test says
// otherwise, and messages recorded.
class TablesSession
{
public:
    // accounting: the company gets an accounting database (here, for want of another
    // alias, the installation's general database), holding SECTORES and DEPART.
    explicit TablesSession(bool accounting = false) : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        // Opened first and kept for the whole session, because the upgrade, the credentials query
        // and the data modules all use it.
        general = inst.general();
        {
            // These two connections serve only the upgrade and end with this block, before the
            // data modules are created.
            auto standard = inst.standard();
            auto company = inst.company();
            zz::VersionUpgrade up(*general, *standard, *company, zz::kDemoCompany,
                                  QDateTime(QDate(2024, 3, 7), QTime()));
            QString v = up.testActualVersaoSta();
            EXPECT_EQ(up.actualizaVersaoStandard(v), zz::UpgradeResult::Upgraded);
            v = up.testActualVersao();
            EXPECT_EQ(up.actualizaVersaoEmpresa(v), zz::UpgradeResult::Upgraded);
        }
        if (accounting) {
            for (const char *t : {"SECTORES", "DEPART"})
                zz::createTable(*general, *zz::findFullTable(QString::fromLatin1(t), zz::DbKind::Accounting));
        }
        zz::Session &s = zz::session();
        // The session is global, so it is replaced by a new one; otherwise values set by an
        // earlier test would carry over.
        s = zz::Session();
        s.aliases = inst.aliases();
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = zz::kAplicacao;
        s.EmpNroActual = zz::kDemoCompany;
        s.EmpNomActual = QStringLiteral("Empresa de Demonstração, Lda");
        s.BdSalarios = zz::kDemoCompanyAlias;
        // The alias leads to the general database, where the two accounting tables were created
        // above.
        s.BdContab = accounting ? zz::kGeneralAlias : QString();
        QSqlQuery p = general->query(
            QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
            {s.UtilActual, s.EmpNroActual});
        // next() also moves the query onto its row; value() has nothing to read before that.
        EXPECT_TRUE(p.next());
        s.ParamUserEmpr = p.value(0).toString();
        s.ParamPassEmpr = zz::Secret(p.value(1).toString());
        s.DataProc = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
        s.AnoTrabalho = QStringLiteral("2024");
        s.TextoAssinatura = QStringLiteral("Assinatura de teste");
        s.TextoRodape = QStringLiteral("Rodapé de teste");
        // Created after the session is filled, since the modules are built from its values.
        modules = std::make_unique<zz::DataModules>(s, *general);
        // The lookup captures this object and reads denied and flags at each call, so a test can
        // change them after construction. What counts is their state when the program asks.
        zz::setSessionRightsLookup([this](const QString &app, const QString &chapter, const QString &program,
                                          const QString &util, zz::RightsFlags *row) {
            // False means there is no rights row at all, which is different from a row whose flags
            // say "N".
            if (app != zz::kAplicacao || chapter != QLatin1String("Tabelas") || util != QLatin1String("DEMO"))
                return false;
            if (denied.contains(program))
                return false;
            const QString all = QStringLiteral("S");
            *row = {{QStringLiteral("ACEDER"), all},
                    {QStringLiteral("INSERIR"), all},
                    {QStringLiteral("ELIMINAR"), all},
                    {QStringLiteral("IMPRIMIR"), all},
                    {QStringLiteral("IMPORTAR"), all}};
            for (auto it = flags.value(program).cbegin(); it != flags.value(program).cend(); ++it)
                row->insert(it.key(), it.value());
            return true;
        });
        // The states of the members outlive a single test, so each session starts them afresh and
        // clears them at its end.
        zz::tables::resetMemberStates();
    }
    ~TablesSession()
    {
        // The lookup goes first, because it points to this object. The modules go before the
        // members they were built on.
        zz::setSessionRightsLookup({});
        zz::tables::resetMemberStates();
        modules.reset();
    }

    zz::Database &standard() { return *zz::DTDATABASE().SALSTANDARD; }
    zz::Database &payroll() { return *zz::DTDATABASE().SALARIOS; }
    zz::Database &databaseOf(const zz::tables::RefTableMember &m)
    {
        // Only these two tables are in the payroll database; a member with another table is looked
        // for in the standard one.
        return m.table == QLatin1String("SECTORES") || m.table == QLatin1String("DEPART") ? payroll() : standard();
    }

    // The order of these members matters: env is built from inst.root(), so inst has to be
    // declared before it.
    zz::test::Installation inst;
    zz::test::ScopedEnv env;
    zz::MessageRecorder messages;
    std::unique_ptr<zz::Database> general;
    // Declared after general, so that it is destroyed before the connection it was given.
    std::unique_ptr<zz::DataModules> modules;
    QSet<QString> denied;                  // programs without a rights row
    QHash<QString, zz::RightsFlags> flags; // flags other than "S", per program
};

// A member's window shown and active, as its opener shows it (without the modal wait).
struct OpenForm
{
    explicit OpenForm(const zz::tables::RefTableMember &m) : report(m), form(m, &report)
    {
        form.show();
        // A constructor can't use ASSERT, which returns from the function, so a window that fails
        // to become active is only recorded as a failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~OpenForm()
    {
        // A test may have closed the window itself, and then there is nothing to do.
        if (form.isVisible()) {
            // Whatever a test left pending is dropped, not asked about.
            if (form.dataset().isOpen())
                form.dataset().cancelUpdates();
            form.close();
        }
    }
    // Declared before the form, which is given its address: it is built first and destroyed last.
    zz::tables::RefTableReport report;
    zz::tables::RefTableForm form;
};

} // namespace tablestest
