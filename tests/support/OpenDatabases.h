#pragma once

// The demo's three databases open as the programs open them (WAL; the general and standard
// databases attached to the company's), each written once: each file and its -shm locked by
// this process.

#include "tests/support/TestEnv.h"

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <string>

namespace zz::test {

struct OpenDatabases
{
    OpenDatabases()
    {
        company->exec(QStringLiteral("UPDATE UTILIZADORES SET LOGGERAL = LOGGERAL"));
        company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DESIGNACAO = DESIGNACAO"));
        general->exec(QStringLiteral("UPDATE EMPRESAS SET NOME = NOME"));
        const AliasesFile aliases = inst.aliases();
        for (const QString &alias : {kGeneralAlias, kStandardAlias, kDemoCompanyAlias}) {
            const QString file = aliases.target(alias).sqliteFile;
            files << file;
            locked << file << file + QStringLiteral("-shm");
        }
        folder = QFileInfo(files.constFirst()).absolutePath();
    }

    // Every file of `locked` on which this process holds no lock, separated by spaces.
    std::string unlocked() const
    {
        const QSet<quint64> now = lockedInodes();
        QStringList out;
        for (const QString &f : locked)
            if (!now.contains(inodeOf(f)))
                out << f;
        return out.join(QLatin1Char(' ')).toStdString();
    }

    Installation inst;
    ScopedEnv root{"VELQUARISEN_ROOT", inst.root().toUtf8()};
    std::unique_ptr<Database> general = inst.general();
    std::unique_ptr<Database> company = inst.company();
    QStringList files;  // the three databases
    QStringList locked; // the files SQLite locks: each database and its -shm
    QString folder;     // Dados/
};

} // namespace zz::test
