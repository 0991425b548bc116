#pragma once

// A session of the demo company with its data modules, for the time-clock windows and
// imports: both databases at the program's version, the rights of the chapter
// "Relogio de Ponto" as a test sets them, messages recorded.

#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Messages.h"
#include "shell/Rights.h"
#include "tests/support/TestEnv.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zz::test {

class ClockSession
{
public:
    ClockSession() : env("VELQUARISEN_ROOT", inst.root().toUtf8())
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
        setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program, const QString &,
                                      RightsFlags *row) {
            if (chapter != QLatin1String("Relogio de Ponto") || !rights.contains(program))
                return false;
            *row = rights.value(program);
            return true;
        });
        db().exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, DIASUTEIS3, SUBALIM) "
                                 "VALUES ('2024', 1, 3, 21, 20)"));
    }
    ~ClockSession()
    {
        setSessionRightsLookup({});
        modules.reset();
    }

    Database &db() { return *DTDATABASE().SALARIOS; }
    int count(const QString &sql, const QVariantList &values = {}) { return db().scalar(sql, values).toInt(); }

    // TRANS: number, type, calculation code, family, percentage, meal-deducting.
    void addTransaction(int codigo, const char *tipo, int calculo, const char *family, double perc = 0,
                        const char *subAlim = "N")
    {
        db().exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                                 "AGRUPATRANS, PERC, MAPCXA_SN, SINDICATO_SN, IRS_SN, SEGURO_SN, IRS_EXTRA, SUBALIM) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'S', 'N', 'S', 'S', 'S', ?)"),
                  {codigo, QStringLiteral("Transacção %1").arg(codigo), QStringLiteral("Trs %1").arg(codigo),
                   QString::fromLatin1(tipo), calculo, QString::fromLatin1(family), perc, QString::fromLatin1(subAlim)});
    }
    void addEmployee(int estabel, int codigo, const char *tipoFunc = "E")
    {
        db().exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ACTUAL, APROVADO) "
                                 "VALUES (?, ?, ?, ?, 'S', 'S')"),
                  {estabel, codigo, QStringLiteral("Funcionário %1").arg(codigo), QString::fromLatin1(tipoFunc)});
    }
    void setParameters(const QString &supplier, const QString &path, const QList<int> &extras = {})
    {
        db().exec(QStringLiteral("DELETE FROM PARRELPONTO"));
        QVariantList v{supplier, path};
        for (int i = 0; i < 7; ++i)
            v << extras.value(i, 0);
        db().exec(QStringLiteral("INSERT INTO PARRELPONTO (REGISTO, FORNRELPONTO, LOCRELPONTO, EXTRA1, EXTRA2, EXTRA3, "
                                 "EXTRA4, EXTRA5, EXTRA6, EXTRA7) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }

    Installation inst;
    ScopedEnv env;
    MessageRecorder messages;
    std::unique_ptr<Database> general;
    std::unique_ptr<DataModules> modules;
    QHash<QString, RightsFlags> rights;  // by program; a program missing has no row
};

} // namespace zz::test
