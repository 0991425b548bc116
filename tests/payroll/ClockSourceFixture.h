#pragma once

// A real ODBC data source for the database clock import: a SQLite file holding QARN,
// named "RelPonto" in a temporary odbc.ini through the SQLite ODBC driver, the system's
// ODBC files left alone.

#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace zz::test {

// The SQLite ODBC driver of libsqliteodbc, or empty when it is not installed.
inline QString sqliteOdbcDriver()
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                            "/usr/lib64", "/usr/lib"}) {
        const QString p = QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("libsqlite3odbc.so"));
        if (QFile::exists(p))
            return p;
    }
    return QString();
}

// The ODBC files, written once for the test program: the driver manager keeps what it
// read of them for the life of the process, so they and the source file stay at one path
// and each test empties the table.
inline QTemporaryDir &odbcFolder()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        written = true;
        const QString driver = sqliteOdbcDriver();
        EXPECT_FALSE(driver.isEmpty()) << "libsqliteodbc is not installed";
        auto write = [](const QString &path, const QString &text) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        write(dir.filePath(QStringLiteral("odbcinst.ini")), QStringLiteral("[SQLite3]\nDriver=%1\n").arg(driver));
        write(dir.filePath(QStringLiteral("odbc.ini")), QStringLiteral("[RelPonto]\nDriver=SQLite3\nDatabase=%1\n")
                                                            .arg(dir.filePath(QStringLiteral("Ficheiro.db"))));
        qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
        qputenv("ODBCSYSINI", dir.path().toUtf8());
    }
    return dir;
}

class ClockSourceFile
{
public:
    ClockSourceFile()
    {
        file = odbcFolder().filePath(QStringLiteral("Ficheiro.db"));
        QDir().rmdir(file);
        QFile::remove(file);
        exec(QStringLiteral("CREATE TABLE QARN (Codigo integer, Departamento integer, Empresa smallint, E1 integer, "
                            "E2 integer, E3 integer, E4 integer, E5 integer, E6 integer, E7 integer, Dia date, "
                            "Justificacao varchar(10), Justificado_Normal smallint, Justificado_Noturno smallint, "
                            "A_Justificar float, Ciclo integer, Desc_Subs_Alimentacao integer)"));
    }
    ~ClockSourceFile()
    {
        close();
        QDir().rmdir(file);
        QFile::remove(file);
    }

    // A row of company 1 unless said otherwise: employee, day, E1..E3, justification, minutes.
    void add(int codigo, const QDate &dia, QList<int> extras, const QString &justificacao = QString(), int normal = 0,
             int noturno = 0, double aJustificar = 0, int empresa = 1, int departamento = 4)
    {
        while (extras.size() < 7)
            extras << 0;
        QVariantList v{codigo, departamento, empresa};
        for (int e : extras)
            v << e;
        v << dia.toString(Qt::ISODate) << (justificacao.isNull() ? QVariant() : QVariant(justificacao)) << normal
          << noturno << aJustificar;
        exec(QStringLiteral("INSERT INTO QARN (Codigo, Departamento, Empresa, E1, E2, E3, E4, E5, E6, E7, Dia, "
                            "Justificacao, Justificado_Normal, Justificado_Noturno, A_Justificar, Ciclo, "
                            "Desc_Subs_Alimentacao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
             v);
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Lets go of the file, so that it can be replaced: no other caller may touch a file SQLite holds.
    void close() { QSqlDatabase::removeDatabase(m_conn); }
    // What changes when the file is written (read by stat: the file is open in this process).
    QByteArray digest() const { return fileStamp(file); }

    QString file;

private:
    QSqlDatabase connection()
    {
        if (!QSqlDatabase::contains(m_conn)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
            db.setDatabaseName(file);
            EXPECT_TRUE(db.open());
        }
        return QSqlDatabase::database(m_conn);
    }
    QString m_conn = QStringLiteral("qarn-writer-%1").arg(reinterpret_cast<quintptr>(this));
};

} // namespace zz::test
