/*
 * Builds the whole setting in the constructor: it upgrades the databases, fills the session that
 * the program's code shares, creates the data modules on it and installs a rights lookup that
 * answers from `rights`. A test then fills `rights`, runs the program's code and looks at the
 * company's data through db() and count(). The session and the lookup are shared by the process,
 * so only one of these objects should live at a time.
 */
#pragma once

// A session of the demo company with its data modules: both databases at the program's
// version, the rights of one chapter of the menu as a test sets them, messages recorded.

#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/support/TestEnv.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zz::test {

class ChapterSession
{
public:
    explicit ChapterSession(const QString &chapter) : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        general = inst.general();
        {
            // These two connections close with the block, once the upgrades are done; `general`
            // stays open because the data modules use it.
            auto standard = inst.standard();
            auto company = inst.company();
            VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime(QDate(2024, 3, 7), QTime()));
            // Each upgrade takes the version just read from its own database, and both must report
            // Upgraded: a demo already up to date would fail here.
            QString v = up.testActualVersaoSta();
            EXPECT_EQ(up.actualizaVersaoStandard(v), UpgradeResult::Upgraded);
            v = up.testActualVersao();
            EXPECT_EQ(up.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded);
        }
        Session &s = session();
        // Starts from a blank session, so nothing an earlier test set carries over.
        s = Session();
        s.aliases = inst.aliases();
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = kAplicacao;
        s.EmpNroActual = kDemoCompany;
        s.BdSalarios = kDemoCompanyAlias;
        QSqlQuery p = general->query(
            QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
            {s.UtilActual, s.EmpNroActual});
        EXPECT_TRUE(p.next());
        s.ParamUserEmpr = p.value(0).toString();
        s.ParamPassEmpr = Secret(p.value(1).toString());
        s.DataProc = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
        s.AnoTrabalho = QStringLiteral("2024");
        s.TextoAssinatura = QStringLiteral("Assinatura de teste");
        modules = std::make_unique<DataModules>(s, *general);
        // The lookup reads `rights` at every call, so a test may change them after construction.
        // Another chapter, or a program not in the hash, gets false and `row` is left untouched.
        setSessionRightsLookup([this, chapter](const QString &, const QString &asked, const QString &program,
                                               const QString &, RightsFlags *row) {
            if (asked != chapter || !rights.contains(program))
                return false;
            *row = rights.value(program);
            return true;
        });
    }
    ~ChapterSession()
    {
        // The lookup holds `this`, so it must be gone before the members are.
        setSessionRightsLookup({});
        modules.reset();
    }
    ChapterSession(const ChapterSession &) = delete;
    ChapterSession &operator=(const ChapterSession &) = delete;

    Database &db() { return *DTDATABASE().SALARIOS; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

    // The order of the members matters: `env` is built from the root of `inst`, and `modules`
    // refers to `*general`, so each must come after what it uses.
    Installation inst;
    ScopedEnv env;
    MessageRecorder messages;
    std::unique_ptr<Database> general;
    std::unique_ptr<DataModules> modules;
    QHash<QString, RightsFlags> rights; // by program; a program missing has no row
};

} // namespace zz::test
