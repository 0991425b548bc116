#include "employees/store/SalaryChangeStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Mail.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <vector>

namespace zz::employees {

int buildSalarySimulation(Database &company, const QString &util, int vencBase, const SalarySelection &sel)
{
    // A database made before the simulation rows were kept per user gets the column first.
    ensureUserKey(company, QStringLiteral("SIMULAFUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")});
    Transaction tx(company);
    company.exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {util});
    QString sql = QStringLiteral("INSERT INTO SIMULAFUNC (UTIL, ESTABEL, CODIGO, NOME, TIPOFUNC, VALOR) "
                                 "SELECT ?, F.ESTABEL, F.CODIGO, F.NOME, F.TIPOFUNC, X.VALOR FROM FUNC F "
                                 "JOIN FUNCFIXAS X ON X.ESTABEL = F.ESTABEL AND X.CODIGO = F.CODIGO AND X.TRSNRO = ? "
                                 "WHERE F.ESTABEL >= ? AND F.ESTABEL <= ? AND F.CODIGO >= ? AND F.CODIGO <= ? "
                                 "AND COALESCE(F.ACTUAL, '') <> 'D'");
    QVariantList values{util, vencBase, sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2};
    if (sel.categoria != 0) {
        sql += QStringLiteral(" AND F.CATEGORIA = ?");
        values << sel.categoria;
    }
    const int n = company.exec(sql, values);
    tx.commit();
    return n;
}

void clearSalarySimulation(Database &company, const QString &util)
{
    company.exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {util});
}

std::optional<Money::Amount> raisedSalary(Money::Amount valor, double perc, Money::Amount amount)
{
    if (!(perc > 0) && amount <= 0)
        return std::nullopt;
    if (amount > 0)
        return Money::roundCents(valor + amount);
    // A typed percentage: the raised value is brought to cents once, on its decimal value, so
    // no rounding between the product and the sum moves a cent.
    const double v = Money::toDouble(valor);
    return Money::amountOf(Money::round(v * perc / 100 + v, 2));
}

bool simulateRaise(Database &company, const QString &util, double perc, Money::Amount amount)
{
    if (!raisedSalary(0, perc, amount))
        return false;
    struct Row
    {
        int estabel, codigo;
        Money::Amount valor;
    };
    std::vector<Row> rows;
    Transaction tx(company);
    {
        NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, VALOR FROM SIMULAFUNC WHERE UTIL = ?"), {util});
        while (q.next())
            rows.push_back({q.intValue(0), q.intValue(1), Money::amountOf(q.doubleValue(2))});
    }
    KeyedUpdate upd(company, QStringLiteral("SIMULAFUNC"), {QStringLiteral("VALOR")},
                    {QStringLiteral("UTIL"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")});
    for (const Row &r : rows) {
        upd.add(Money::stored(*raisedSalary(r.valor, perc, amount))).add(util).add(r.estabel).add(r.codigo);
        upd.endRow();
    }
    upd.finish();
    tx.commit();
    return true;
}

SalaryTotals salaryTotals(Money::Amount monthlySum)
{
    SalaryTotals t;
    t.monthly = Money::roundCents(monthlySum);
    if (t.monthly > 0) {
        t.annual = t.monthly * 14;
        t.x14by11 = Money::fromUnits(Money::units(t.monthly) * 14 / 11);
    }
    return t;
}

SalaryTotals simulationTotals(Database &company, const QString &util)
{
    // Summed here, exactly, rather than as floats by the database.
    Money::Amount sum = 0;
    NativeQuery q(company, QStringLiteral("SELECT VALOR FROM SIMULAFUNC WHERE UTIL = ?"), {util});
    while (q.next())
        sum += Money::amountOf(q.doubleValue(0));
    return salaryTotals(sum);
}

std::optional<SalaryNotice> prepareSalaryNotice(const QString &util, const QDateTime &now, const SalarySelection &sel)
{
    QFile settings(mapSystemPath(kSalaryNoticeSettings));
    if (!settings.exists())
        return std::nullopt;
    if (!settings.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(settings.fileName(), settings.errorString()));
    // Two short lines are all the file holds; a larger one is not read whole.
    const QStringList lines = Windows1252::decode(settings.read(64 * 1024)).split(QLatin1Char('\n'));
    const auto line = [&lines](int i) { return i < lines.size() ? lines.at(i).trimmed() : QString(); };
    SalaryNotice n;
    n.recipient = line(0);
    n.host = line(1);
    if (n.recipient.isEmpty())
        return std::nullopt;
    n.sender = util;
    n.subject = kSalaryNoticeSubject;
    const QString logPath = mapSystemPath(kSalaryNoticeLog);
    if (QFileInfo::exists(logPath)) {
        const QStringList log{QStringLiteral("----Inicio------"),
                              QString(),
                              util + QStringLiteral(" em : ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                              QStringLiteral(".Alteração e simulação de Remunerações (Funcionários) "),
                              QStringLiteral("Do Funcionário Nº : ") + QString::number(sel.codigo1),
                              QStringLiteral("Ao Funcionário Nº : ") + QString::number(sel.codigo2),
                              QString(),
                              QStringLiteral("------Fim------")};
        QSaveFile out(logPath);
        qsizetype bad = -1;
        const QByteArray bytes = Windows1252::encode(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &bad);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw Error(QStringLiteral("Não foi possível escrever %1: %2").arg(logPath, out.errorString()));
        n.attachment = logPath;
    }
    return n;
}

int saveSalaryChange(Database &company, const QString &util, int vencBase, const SalarySelection &sel,
                     const SalaryNoticeSender &send, const QDateTime &now)
{
    if (const std::optional<SalaryNotice> notice = prepareSalaryNotice(util, now, sel)) {
        const QString failure = send ? send(*notice) : QStringLiteral("Envio de correio indisponível");
        if (!failure.isEmpty())
            throw Error(failure);
    }
    Transaction tx(company);
    const int n = company.exec(
        QStringLiteral("UPDATE FUNCFIXAS SET VALOR = (SELECT S.VALOR FROM SIMULAFUNC S WHERE S.UTIL = ? "
                       "AND S.ESTABEL = FUNCFIXAS.ESTABEL AND S.CODIGO = FUNCFIXAS.CODIGO) WHERE TRSNRO = ? "
                       "AND EXISTS (SELECT 1 FROM SIMULAFUNC S WHERE S.UTIL = ? AND S.ESTABEL = FUNCFIXAS.ESTABEL "
                       "AND S.CODIGO = FUNCFIXAS.CODIGO)"),
        {util, vencBase, util});
    tx.commit();
    return n;
}

} // namespace zz::employees

namespace zz::employees {

SalaryNoticeSender defaultSalaryNoticeSender()
{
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
