#include "payroll/store/TextClockImportStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "payroll/store/ClockParametersStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace zz::payroll {

namespace {

// The table that records each file imported: processing date, the file's SHA-256, who
// and when.
const QString kImportLog = QStringLiteral("RELPONTOFICHEIRO");

// Made by a company's first import, outside its transaction.
void ensureImportLog(Database &company)
{
    if (company.dialect().tableExists(company, kImportLog))
        return;
    try {
        createTable(company, makeTable(kImportLog, DbKind::Company,
                                       QStringLiteral("DATAPROC datetime, SHA256 varchar(64), UTIL varchar(15), "
                                                      "DATAHORA datetime"),
                                       QStringLiteral("DATAPROC, SHA256")));
    } catch (const DbError &) {
        // Two clerks' first imports both found it missing: the second's creation is refused
        // (on PostgreSQL on the catalog's keys, even with IF NOT EXISTS), and the table the
        // first made is the one both use.
        if (!company.dialect().tableExists(company, kImportLog))
            throw;
    }
}

} // namespace

QByteArray readClockFile(const QString &path, ReadBudget &budget)
{
    refuseHeldFile(path);
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw Error(kMsgFicheiroInexistente + path);
    return budget.readAll(f);
}

QStringList clockFileLines(const QString &path, const ReadLimits &limits)
{
    ReadBudget budget(path, QStringLiteral("linhas"), limits);
    const QByteArray bytes = readClockFile(path, budget);
    QStringList out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        budget.takeItems();
        out << Format::fromWindows1252(line.left(27));
        from = end + 1;
    }
    return out;
}

QHash<int, QString> headOfficeEmployees(Database &company)
{
    QHash<int, QString> employees;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1"));
    while (q.next())
        employees.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return employees;
}

std::optional<PreviousImport> previousImport(Database &company, const QDate &date, const QString &sha)
{
    ensureImportLog(company);
    QSqlQuery q = company.query(
        QStringLiteral("SELECT DATAHORA, UTIL FROM %1 WHERE DATAPROC = ? AND SHA256 = ?").arg(kImportLog), {date, sha});
    if (!q.next())
        return std::nullopt;
    return PreviousImport{Format::toDateTime(q.value(0)), q.value(1).toString().trimmed()};
}

void recordImport(Database &company, const QDate &date, const QString &sha, const QString &user)
{
    company.exec(QStringLiteral("DELETE FROM %1 WHERE DATAPROC = ? AND SHA256 = ?").arg(kImportLog), {date, sha});
    company.exec(
        QStringLiteral("INSERT INTO %1 (DATAPROC, SHA256, UTIL, DATAHORA) VALUES (?, ?, ?, ?)").arg(kImportLog),
        {date, sha, user, QDateTime::currentDateTime()});
}

} // namespace zz::payroll
