// The time clock's data: a text export for the text import and, for the database import, a
// SQLite file reached through the SQLite ODBC driver under the data-source name the
// program looks for, defined in the installation's own odbc.ini.
#include "install/demo/DemoSupport.h"

#include "data/Database.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace zz::demo {

namespace {

// The SQLite ODBC driver's library, or its name in the system's driver list when the
// library is not in one of the usual folders.
QString sqliteOdbcDriver()
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                            "/usr/lib64", "/usr/lib"}) {
        const QString p = QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("libsqlite3odbc.so"));
        if (QFile::exists(p))
            return p;
    }
    return QStringLiteral("SQLite3");
}

// The clock's own table, as its software keeps it: the open month's working days of the
// head office's staff, with overtime minutes in E1 and a few justified absences.
void fillClockDatabase(const QString &file, const QDate &today)
{
    const QString name = QStringLiteral("demo-clock-%1").arg(reinterpret_cast<quintptr>(&file));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(file, db.lastError().text()));
        QSqlQuery q(db);
        const auto run = [&q](const QString &sql) {
            if (!q.exec(sql))
                throw Error(q.lastError().text());
        };
        run(QStringLiteral("CREATE TABLE QARN (Codigo integer, Departamento integer, Empresa smallint, E1 integer, "
                           "E2 integer, E3 integer, E4 integer, E5 integer, E6 integer, E7 integer, Dia date, "
                           "Justificacao varchar(10), Justificado_Normal smallint, Justificado_Noturno smallint, "
                           "A_Justificar float, Ciclo integer, Desc_Subs_Alimentacao integer)"));
        db.transaction();
        if (!q.prepare(
                QStringLiteral("INSERT INTO QARN (Codigo, Departamento, Empresa, E1, E2, E3, E4, E5, E6, E7, Dia, "
                               "Justificacao, Justificado_Normal, Justificado_Noturno, A_Justificar, Ciclo, "
                               "Desc_Subs_Alimentacao) VALUES (?, 1, ?, ?, 0, 0, 0, 0, 0, 0, ?, ?, ?, 0, 0, 0, 0)")))
            throw Error(q.lastError().text());
        for (const DemoEmployee &e : demoEmployees()) {
            if (e.estabel != 1 || QLatin1String(e.tipoFunc) == QLatin1String("L"))
                continue;
            for (QDate d(today.year(), today.month(), 1); d.month() == today.month(); d = d.addDays(1)) {
                if (d.dayOfWeek() > 5)
                    continue;
                const bool overtime = (d.day() + e.codigo) % 7 == 0;
                q.addBindValue(e.codigo);
                q.addBindValue(kDemoCompany);
                q.addBindValue(overtime ? 60 : 0);
                q.addBindValue(d.toString(Qt::ISODate));
                q.addBindValue(QString());
                q.addBindValue(0);
                if (!q.exec())
                    throw Error(q.lastError().text());
            }
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void writeClockData(DemoContext &c)
{
    const QDir root(c.options.root);
    // The text export: two lines of overtime (transaction 30) for the first employees.
    QByteArray text;
    for (const DemoEmployee &e : demoEmployees()) {
        if (e.estabel != 1 || e.codigo > 4)
            continue;
        text += QStringLiteral("%1%2 X%3%4,%5\r\n")
                    .arg(e.codigo, 8, 10, QLatin1Char('0'))
                    .arg(QStringLiteral("0101000"))
                    .arg(30, 3, 10, QLatin1Char('0'))
                    .arg(e.codigo % 3 + 1, 5, 10, QLatin1Char('0'))
                    .arg(e.codigo % 2 ? 5 : 0)
                    .toLatin1();
    }
    c.files.write(QStringLiteral("Dados/Relogio.txt"), text);

    const QString clockFile = QStringLiteral("Dados/RelogioPonto.db");
    c.files.write(clockFile, QByteArray());
    fillClockDatabase(root.filePath(clockFile), c.today);
    c.files.write(
        QStringLiteral("Programas/odbc.ini"),
        QStringLiteral("; The data sources of this installation; the programs use this file when it is here.\n"
                       "[RelPonto]\nDescription=Relógio de ponto de demonstração\nDriver=%1\nDatabase=%2\n")
            .arg(sqliteOdbcDriver(), root.filePath(clockFile))
            .toUtf8());

    c.company.exec(
        QStringLiteral("INSERT INTO PARRELPONTO (REGISTO, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, "
                       "LOCRELPONTO, FORNRELPONTO) VALUES (1, 30, 31, 0, 0, 0, 0, 0, ?, 'M')"),
        {QStringLiteral("C:\\Velquarisen\\Dados\\Relogio.txt")});
}

} // namespace zz::demo
