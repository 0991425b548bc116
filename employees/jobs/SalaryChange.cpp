/*
 * Simulates a salary raise, totals it and saves it, with a notice by mail ahead of the save. The
 * simulation rows are kept per `util`: simulateRaise rewrites their values, simulationTotals adds
 * them up and saveSalaryChange makes them final. The notice depends on a settings file; when one
 * is due, a failure to build or send it throws before saveSimulation runs.
 */
#include "employees/jobs/SalaryChange.h"

#include "data/Database.h"
#include "employees/store/SalaryChangeStore.h"
#include "platform/Error.h"
#include "platform/Mail.h"
#include "platform/OutputFile.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace zz::employees {

bool simulateRaise(Database &company, const QString &util, double perc, Money::Amount amount)
{
    // A trial on salary 0 refuses a bad percentage or amount before the transaction opens. The
    // loop below dereferences each result, so raisedSalary's refusal must depend on these two
    // figures and not on the salary.
    if (!raisedSalary(0, perc, amount))
        return false;
    Transaction tx(company);
    std::vector<SimulationRow> rows = simulationRows(company, util);
    for (SimulationRow &r : rows)
        r.valor = *raisedSalary(r.valor, perc, amount);
    writeSimulationValues(company, util, rows);
    tx.commit();
    return true;
}

SalaryTotals simulationTotals(Database &company, const QString &util)
{
    // Summed here, exactly, rather than as floats by the database.
    Money::Amount sum = 0;
    for (const Money::Amount v : simulationValues(company, util))
        sum += v;
    return salaryTotals(sum);
}

std::optional<SalaryNotice> prepareSalaryNotice(const QString &util, const QDateTime &now, const SalarySelection &sel)
{
    QFile settings(mapSystemPath(kSalaryNoticeSettings));
    // No settings file, or one with an empty first line, means no notice and the save goes on; a
    // file that is there but cannot be read is an error.
    if (!settings.exists())
        return std::nullopt;
    if (!settings.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(settings.fileName(), fileErrorText(settings)));
    // Two short lines are all the file holds; a larger one is not read whole.
    const QStringList lines = Windows1252::decode(settings.read(64 * 1024)).split(QLatin1Char('\n'));
    // A missing line reads as empty. Trimming also drops the carriage return that splitting at the
    // line feed leaves behind.
    const auto line = [&lines](int i) { return i < lines.size() ? lines.at(i).trimmed() : QString(); };
    SalaryNotice n;
    n.recipient = line(0);
    n.host = line(1);
    if (n.recipient.isEmpty())
        return std::nullopt;
    n.sender = util;
    n.subject = kSalaryNoticeSubject;
    const QString logPath = mapSystemPath(kSalaryNoticeLog);
    // The log is written and attached only where the file already exists; otherwise the notice
    // goes without an attachment.
    if (QFileInfo::exists(logPath)) {
        const QStringList log = salaryNoticeLog(util, now, sel);
        OutputFile out(logPath);
        qsizetype bad = -1;
        const QByteArray bytes = Windows1252::encode(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &bad);
        // The commit comes last in the chain, so a failed open or a short write throws before the
        // new content is committed.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Error(QStringLiteral("Não foi possível escrever %1: %2").arg(logPath, fileErrorText(out)));
        n.attachment = logPath;
    }
    return n;
}

int saveSalaryChange(Database &company, const QString &util, int vencBase, const SalarySelection &sel,
                     const SalaryNoticeSender &send, const QDateTime &now)
{
    if (const std::optional<SalaryNotice> notice = prepareSalaryNotice(util, now, sel)) {
        // A missing sender counts as a failure: when a notice is due, the salaries are not saved
        // without it.
        const QString failure = send ? send(*notice) : QStringLiteral("Envio de correio indisponível");
        if (!failure.isEmpty())
            throw Error(failure);
    }
    // Reached only when the notice was sent or none was due.
    return saveSimulation(company, util, vencBase);
}

SalaryNoticeSender defaultSalaryNoticeSender()
{
    // The returned text is the failure, empty when the mail went. A server configuration error
    // comes back the same way, so saveSalaryChange turns either into an Error.
    return [](const SalaryNotice &n) {
        const mail::ServerConfig config = mail::smtpServer(n.host);
        if (!config.error.isEmpty())
            return config.error;
        mail::Message m;
        m.sender = n.sender;
        m.recipients = {n.recipient};
        m.subject = n.subject;
        if (!n.attachment.isEmpty())
            m.attachments = {n.attachment};
        return mail::send(config.server, m);
    };
}

} // namespace zz::employees
