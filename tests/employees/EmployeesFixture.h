#pragma once

// A session of the demo company for the register's tests: both databases at the program's
// version, the data modules created, the reference codes an employee uses, rights from a
// table the test may change, and messages recorded.

#include "data/DataModules.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/VersionUpgrade.h"
#include "employees/ui/EmployeePages.h"
#include "employees/ui/RegisterPages.h"
#include "install/Installer.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace employeestest {

class EmployeesSession
{
public:
    EmployeesSession() : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        general = inst.general();
        {
            auto standard = inst.standard();
            auto company = inst.company();
            zz::VersionUpgrade up(*general, *standard, *company, zz::kDemoCompany,
                                  QDateTime(QDate(2024, 3, 7), QTime()));
            QString v = up.testActualVersaoSta();
            EXPECT_EQ(up.actualizaVersaoStandard(v), zz::UpgradeResult::Upgraded);
            v = up.testActualVersao();
            EXPECT_EQ(up.actualizaVersaoEmpresa(v), zz::UpgradeResult::Upgraded);
        }
        zz::Session &s = zz::session();
        s = zz::Session();
        s.aliases = inst.aliases();
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = zz::kAplicacao;
        s.EmpNroActual = zz::kDemoCompany;
        s.EmpNomActual = QStringLiteral("Empresa de Demonstração, Lda");
        s.BdSalarios = zz::kDemoCompanyAlias;
        QSqlQuery p = general->query(
            QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
            {s.UtilActual, s.EmpNroActual});
        EXPECT_TRUE(p.next());
        s.ParamUserEmpr = p.value(0).toString();
        s.ParamPassEmpr = zz::Secret(p.value(1).toString());
        s.DataProc = QDateTime(QDate(2024, 3, 7), QTime(0, 0));
        s.AnoTrabalho = QStringLiteral("2024");
        s.TextoAssinatura = QStringLiteral("Assinatura de teste");
        modules = std::make_unique<zz::DataModules>(s, *general);
        zz::setSessionRightsLookup([this](const QString &app, const QString &chapter, const QString &program,
                                          const QString &util, zz::RightsFlags *row) {
            if (app != zz::kAplicacao || util != QLatin1String("DEMO") || denied.contains(program))
                return false;
            const QString all = QStringLiteral("S");
            *row = {{QStringLiteral("ACEDER"), all},   {QStringLiteral("INSERIR"), all},
                    {QStringLiteral("ALTERAR"), all},  {QStringLiteral("ELIMINAR"), all},
                    {QStringLiteral("IMPORTAR"), all}, {QStringLiteral("IMPRIMIR"), all},
                    {QStringLiteral("SCANNER"), all}};
            const zz::RightsFlags own = flags.value(chapter + QLatin1Char('/') + program);
            for (auto it = own.cbegin(); it != own.cend(); ++it)
                row->insert(it.key(), it.value());
            return true;
        });
        addReferenceCodes();
    }
    ~EmployeesSession()
    {
        zz::setSessionRightsLookup({});
        modules.reset();
    }

    zz::Database &payroll() { return *zz::DTDATABASE().SALARIOS; }
    zz::Database &standard() { return *zz::DTDATABASE().SALSTANDARD; }
    int count(const QString &sql, const QVariantList &v = {}) { return payroll().scalar(sql, v).toInt(); }

    // An employee row with the codes below.
    void addEmployee(int estabel, int codigo, const QString &nome, const QString &actual = QStringLiteral("S"),
                     const QString &nomeFoto = QString())
    {
        payroll().exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SIGLA, TIPOFUNC, ACTUAL, CXAPREV, "
                           "FORMAPAG, NOMEFOTO, APROVADO) VALUES (?, ?, ?, ?, 'E', ?, 1, 'C', ?, 'S')"),
            {estabel, codigo, nome, nome.left(15), actual, nomeFoto.isEmpty() ? QVariant() : QVariant(nomeFoto)});
    }

    zz::test::Installation inst;
    zz::test::ScopedEnv env;
    zz::MessageRecorder messages;
    std::unique_ptr<zz::Database> general;
    std::unique_ptr<zz::DataModules> modules;
    QSet<QString> denied;                  // programs without a rights row
    QHash<QString, zz::RightsFlags> flags; // "chapter/program" -> flags other than "S"

private:
    void addReferenceCodes()
    {
        zz::Database &st = standard();
        st.exec(QStringLiteral(
            "INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO, INDICATIVO) VALUES ('1100-148', 'Lisboa', '21')"));
        st.exec(QStringLiteral("INSERT INTO CAIXAPREV (CODIGO, DESIGNACAO) VALUES (1, 'Segurança Social')"));
        st.exec(QStringLiteral("INSERT INTO SINDICATOS (CODIGO, DESIGNACAO) VALUES (3, 'Sindicato dos Escritórios')"));
        st.exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa')"));
        st.exec(QStringLiteral("INSERT INTO PROFISSOES (CODIGO, DESIGNACAO) VALUES (7, 'Escriturário')"));
        st.exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
        st.exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (9, 'Demitido', 'D')"));
        zz::Database &pay = payroll();
        pay.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        pay.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (2, 'Filial')"));
        pay.exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Banco de Teste')"));
        pay.exec(QStringLiteral(
            "INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO) VALUES ('2024', '10', 'Administração', 'I')"));
        pay.exec(QStringLiteral(
            "INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO) VALUES ('2024', '101010', 'Contabilidade', 'L')"));
        pay.exec(
            QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO) VALUES ('2023', '2023', 'Antigo', 'L')"));
        pay.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE) VALUES ('2024', 1, 3, 1)"));
    }
};

// The register's own pages registered for one test, and taken away after it.
struct RegisterPages
{
    RegisterPages() { zz::employees::registerRegisterPages(); }
    ~RegisterPages()
    {
        for (const QString &title : zz::employees::employeePageTitles())
            zz::employees::unregisterEmployeePage(title);
    }
};

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A clerk's click on a row of a grid.
inline void clickRow(QTableView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    settle();
}

// A clerk's click on a notebook's tab.
inline void clickTab(QTabWidget *pages, const QString &title)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == title)
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
    settle();
}

// A clerk's Alt and a letter where the focus is: the button it names clicks once Qt has shown
// its press.
inline void altKey(QWidget *window, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key, Qt::AltModifier);
    const bool released = QTest::qWaitFor(
        [window] {
            for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (b->isDown())
                    return false;
            return true;
        },
        2000);
    EXPECT_TRUE(released);
    settle();
}

// The program's own message boxes during `step`: the recorder stands aside and each box is
// answered with a click on "Yes" (or "No"; a box with one button, on it). The texts shown come back.
inline QStringList throughTheBoxes(zz::MessageRecorder &recorder, bool yes, const std::function<void()> &step)
{
    QStringList shown;
    QWidget *active = QApplication::activeWindow();
    zz::Messages::setSink(nullptr);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown << box->text();
        QAbstractButton *answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
        if (!answer)
            answer = box->buttons().value(0);
        QTest::mouseClick(answer, Qt::LeftButton);
    });
    poll.start();
    step();
    settle();
    poll.stop();
    zz::Messages::setSink(&recorder);
    // The offscreen platform gives the window back its activation only when asked.
    if (active)
        QApplication::setActiveWindow(active);
    settle();
    return shown;
}

} // namespace employeestest
