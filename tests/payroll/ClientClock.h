/*
 * Creates an empty JUSTIFICACOES table and records in the aliases file where it is. With SQLite
 * the table gets a database file of its own under the installation's root; otherwise it goes into
 * a schema beside the company's tables. The alias line is written last, once the table exists. The
 * caller then has to reopen the company, because the connection passed in was opened before that
 * line.
 */
#pragma once
// The client's time clock for tests: its justifications table behind the VESKOR alias.

#include "data/Database.h"
#include "platform/Aliases.h"
#include "platform/Error.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zz::test {

// Makes the clock's justifications table reachable from the company's connections as the
// installation would: a line of the aliases file. Connections opened afterwards reach it.
inline void installClock(Installation &inst, Database &company)
{
    const AliasesFile aliases = inst.aliases();
    // Starts from the company's own target, so backend and connection settings carry over and just
    // the alias and the file or schema differ.
    AliasTarget clock = aliases.target(company.alias());
    clock.alias = kClockAlias;
    const QString columns = QStringLiteral("(FUNCIONARIO int, JUSTIFICACAO varchar(10), DIA %1, "
                                           "\"TEMPO JUSTIFICADO\" int, \"TEMPO JUSTIFICADO NOTURNO\" int)");
    if (clock.backend == AliasTarget::Backend::SQLite) {
        clock.sqliteFile = QDir(inst.root()).filePath(QStringLiteral("VESKOR.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("veskor-setup"));
            db.setDatabaseName(clock.sqliteFile);
            if (!db.open())
                throw Error(QStringLiteral("VESKOR"));
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE TABLE JUSTIFICACOES ") + columns.arg(QStringLiteral("datetime"))))
                throw Error(q.lastError().text());
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery left on a connection being removed, hence the
        // inner block that ends their lives first.
        QSqlDatabase::removeDatabase(QStringLiteral("veskor-setup"));
    } else {
        clock.schema = QStringLiteral("veskor");
        company.exec(QStringLiteral("CREATE SCHEMA veskor"));
        company.exec(QStringLiteral("CREATE TABLE veskor.JUSTIFICACOES ")
                     + columns.arg(QStringLiteral("timestamp(0)")));
    }
    const QString path = AliasesFile::defaultPath(inst.root());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(path);
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Puts the new line directly under the section header and keeps the other aliases.
    text.replace(QStringLiteral("[aliases]\n"),
                 QStringLiteral("[aliases]\n") + AliasesFile::lineFor(clock, inst.root()) + QLatin1Char('\n'));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(path);
    f.write(text.toUtf8());
    f.close();
}

} // namespace zz::test
