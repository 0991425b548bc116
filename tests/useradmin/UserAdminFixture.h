#pragma once

#include "data/Database.h"
#include "data/RightsCatalogue.h"
#include "platform/Messages.h"
#include "platform/PasswordHash.h"
#include "tests/shell/ShellSession.h"
#include "tests/support/TestEnv.h"
#include "useradmin/ui/CompanyChoiceDialog.h"
#include "useradmin/ui/LoginDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace useradmintest {

// The demo installation raised to the program's version, with its root as the
// programs' root folder.
class Company
{
public:
    explicit Company(bool raise = true) : env("VELQUARISEN_ROOT", inst.root().toUtf8())
    {
        if (raise)
            zz::test::raiseToProgramVersion(inst);
        general = inst.general();
        payroll = inst.company();
    }

    // A user of the payroll database, with a database login like DEMO's as the site's
    // tools would write it (none when withLogin is false).
    void addUser(const QString &nro, const QString &password, const QString &suputil, bool withLogin = true)
    {
        payroll->exec(
            QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL, UPGRADE_LICENSE) VALUES (?, ?, ?, 'N')"),
            {nro, zz::hashPassword(password), suputil});
        if (withLogin)
            general->exec(
                QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                               "SELECT ?, EMPRESA, BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = 'DEMO'"),
                {nro});
    }
    void addRight(const QString &util, const QString &chapter, const QString &program, const QString &aceder,
                  int empNro = 1, const QString &app = zz::kAplicacao)
    {
        payroll->exec(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {app, chapter, program, empNro, util, aceder});
    }
    void addSod(int empNro, const QString &util, const QString &app, const QString &chapter, const QString &program)
    {
        general->exec(QStringLiteral("INSERT INTO SOD_APLICACAODET (EMPNRO, UTIL, APLICACAO, CAPITULO, PROGRAMA) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {empNro, util, app, chapter, program});
    }
    // Every row of the mirror as "company|user|application|chapter|program".
    QSet<QString> sod()
    {
        QSet<QString> out;
        QSqlQuery q =
            general->query(QStringLiteral("SELECT EMPNRO, UTIL, APLICACAO, CAPITULO, PROGRAMA FROM SOD_APLICACAODET"));
        while (q.next())
            out.insert(
                QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()));
        return out;
    }
    int count(const QString &sql, const QVariantList &values = {}) { return payroll->scalar(sql, values).toInt(); }

    zz::test::Installation inst;
    zz::test::ScopedEnv env;
    zz::MessageRecorder messages;
    std::unique_ptr<zz::Database> general;
    std::unique_ptr<zz::Database> payroll;
};

// Makes the database refuse every insert or delete ("INSERT", "DELETE") on a table of
// the connection's own database.
inline void refuse(zz::Database &db, const QString &table, const QString &event)
{
    if (db.dialect().isSQLite()) {
        db.exec(QStringLiteral("CREATE TRIGGER REFUSE_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                    .arg(table, event));
        return;
    }
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'recusado'; END $$"));
    db.exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_write()")
                .arg(table, event));
}

// Runs `answer` on the next modal dialog of type T, once it is shown.
template <class T>
inline void whenShown(std::function<void(T &)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*d);
        }
    });
    timer->start();
}

// The company dialog: the row of `empNro` and "Ok", or "Sair" when empNro is 0.
inline void chooseCompany(int empNro)
{
    whenShown<zz::useradmin::CompanyChoiceDialog>([empNro](zz::useradmin::CompanyChoiceDialog &d) {
        if (empNro == 0) {
            d.controls().quit->click();
            return;
        }
        EXPECT_TRUE(d.companies().locate(QStringLiteral("EMPNRO"), empNro));
        d.controls().ok->click();
    });
}

// The login dialog: typed as a user types (upper case), or cancelled.
inline void typeLogin(const QString &user, const QString &password, bool cancel = false)
{
    whenShown<zz::useradmin::LoginDialog>([=](zz::useradmin::LoginDialog &d) {
        if (cancel) {
            d.controls().cancel->click();
            return;
        }
        QTest::keyClicks(d.controls().user, user);
        QTest::keyClicks(d.controls().password, password);
        d.controls().ok->click();
    });
}

} // namespace useradmintest
