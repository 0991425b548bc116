#pragma once

// A session of the demo company with its data modules, for the month closing and the
// year opening: both databases at the program's version, the rights of the chapter
// "Proc. Periodicos" as a test sets them, messages recorded.

#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Messages.h"
#include "shell/Rights.h"
#include "tests/support/TestEnv.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zz::test {

class ClosingSession
{
public:
    ClosingSession() : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        general = inst.general();
        {
            auto standard = inst.standard();
            auto company = inst.company();
            VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime(QDate(2024, 3, 7), QTime()));
            QString v = up.testActualVersaoSta();
            EXPECT_EQ(up.actualizaVersaoStandard(v), UpgradeResult::Upgraded);
            v = up.testActualVersao();
            EXPECT_EQ(up.actualizaVersaoEmpresa(v), UpgradeResult::Upgraded);
        }
        Session &s = session();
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
        const QString all = QStringLiteral("S");
        for (const char *program : {"Fecho Mes", "Fecho Ano"})
            rights.insert(QString::fromUtf8(program), {{QStringLiteral("ACEDER"), all}, {QStringLiteral("INSERIR"), all}});
        setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program, const QString &,
                                      RightsFlags *row) {
            if (chapter != QLatin1String("Proc. Periodicos") || !rights.contains(program))
                return false;
            *row = rights.value(program);
            return true;
        });
    }
    ~ClosingSession()
    {
        setSessionRightsLookup({});
        modules.reset();
    }

    Database &db() { return *DTDATABASE().SALARIOS; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }
    int openMonth(const QString &year = QStringLiteral("2024"))
    {
        return db().scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}).toInt();
    }

    // Makes the database refuse the rows of `table` that match `condition` (written with the
    // row's own column names), on insert and on update; allow() lifts it.
    void refuse(const QString &table, const QString &condition)
    {
        if (db().dialect().isPostgres()) {
            db().exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT ZZ_TEST_REFUSE CHECK (NOT (%2))").arg(table, condition));
            return;
        }
        QString c = condition;
        for (const char *col : {"ANO", "CODIGO", "MES", "ESTABEL", "REGISTO"})
            c.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(col))),
                      QStringLiteral("NEW.%1").arg(QString::fromLatin1(col)));
        for (const char *when : {"INSERT", "UPDATE"})
            db().exec(QStringLiteral("CREATE TRIGGER ZZ_TEST_REFUSE_%1 BEFORE %1 ON %2 WHEN %3 "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END")
                          .arg(QString::fromLatin1(when), table, c));
    }
    void allow(const QString &table)
    {
        if (db().dialect().isPostgres()) {
            db().exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT ZZ_TEST_REFUSE").arg(table));
            return;
        }
        for (const char *when : {"INSERT", "UPDATE"})
            db().exec(QStringLiteral("DROP TRIGGER ZZ_TEST_REFUSE_%1").arg(QString::fromLatin1(when)));
    }

    Installation inst;
    ScopedEnv env;
    MessageRecorder messages;
    std::unique_ptr<Database> general;
    std::unique_ptr<DataModules> modules;
    QHash<QString, RightsFlags> rights;  // by program; a program missing has no row
};

} // namespace zz::test
