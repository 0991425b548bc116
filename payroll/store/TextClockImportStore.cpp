#include "payroll/store/TextClockImportStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/Format.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

#include <map>

namespace zz::payroll {

namespace {

// The table that records each file imported: processing date, the file's SHA-256, who
// and when.
const QString kImportLog = QStringLiteral("RELPONTOFICHEIRO");

void ensureImportLog(Database &company)
{
    if (company.dialect().tableExists(company, kImportLog))
        return;
    createTable(company, makeTable(kImportLog, DbKind::Company,
                                   QStringLiteral("DATAPROC datetime, SHA256 varchar(64), UTIL varchar(15), "
                                                  "DATAHORA datetime"),
                                   QStringLiteral("DATAPROC, SHA256")));
}

// A field of digits (blanks around it allowed); nullopt when it holds anything else.
std::optional<int> digits(const QByteArray &field)
{
    const QByteArray t = field.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

QString unreadable(const char *what, const QByteArray &field)
{
    return QStringLiteral("%1 inválido: \"%2\"").arg(QString::fromUtf8(what), Format::fromWindows1252(field));
}

bool countedInHours(int calculo)
{
    for (int c : {2, 3, 11, 12, 17, 21})
        if (c == calculo)
            return true;
    return false;
}

struct Sum
{
    double horas = 0;
    int subAlim = 0;
    int mapCxaDias = 0;
};

} // namespace

ClockLine readClockLine(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    ClockLine out;
    if (line.left(8).trimmed().isEmpty()) {
        out.kind = ClockLine::Blank;
        return out;
    }
    out.kind = ClockLine::Unreadable;
    if (line.size() < 27) {
        out.message = QStringLiteral("Linha incompleta: %1 caracteres, são precisos 27").arg(line.size());
        return out;
    }
    const std::optional<int> codigo = digits(line.mid(0, 8));
    if (!codigo) {
        out.message = unreadable("Nº de funcionário", line.mid(0, 8));
        return out;
    }
    const std::optional<int> trsnro = digits(line.mid(17, 3));
    if (!trsnro) {
        out.message = unreadable("Nº de transacção", line.mid(17, 3));
        return out;
    }
    const std::optional<int> whole = digits(line.mid(20, 5));
    if (!whole) {
        out.message = unreadable("Nº de horas", line.mid(20, 5));
        return out;
    }
    const char tenths = line.at(26);
    if (tenths < '0' || tenths > '9') {
        out.message = unreadable("Décimas das horas", line.mid(26, 1));
        return out;
    }
    out.kind = ClockLine::Fields;
    out.codigo = *codigo;
    out.trsnro = *trsnro;
    out.horas = (*whole * 10 + (tenths - '0')) / 10.0;
    return out;
}

QString importAgainQuestion(const PreviousImport &previous)
{
    return QStringLiteral("Este ficheiro já foi importado para esta data em %1 por %2. Importar de novo ?")
        .arg(Format::dateTime(previous.when), previous.user);
}

namespace {
QByteArray readClockFile(const QString &path, ReadBudget &budget)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw Error(kMsgFicheiroInexistente + path);
    return budget.readAll(f);
}
} // namespace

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

TextClockResult importTextClock(Database &company, const TextClockRequest &request)
{
    const QString refusedDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!refusedDate.isEmpty())
        throw Error(refusedDate);

    ReadBudget budget(request.path, QStringLiteral("linhas"), request.limits);
    const QByteArray bytes = readClockFile(request.path, budget);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());

    // What the lines are checked against, read once.
    QHash<int, QString> employees; // establishment 1: number -> remuneration type
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1"));
        while (q.next())
            employees.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    const QHash<int, TransInfo> trans = readTransactions(company);
    QHash<QPair<int, int>, MovementRow> existing;
    for (const MovementRow &m : dateMovements(company, request.date, 1))
        existing.insert({m.key.codigo, m.key.trsnro}, m);

    TextClockResult result;
    std::map<std::pair<int, int>, Sum> sums; // by employee and transaction
    qsizetype from = 0;
    int lineNo = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const ClockLine l = readClockLine(QByteArray::fromRawData(bytes.constData() + from, end - from));
        from = end + 1;
        ++lineNo;
        budget.takeItems();
        if (request.progress && lineNo % 1000 == 0)
            request.progress(lineNo);
        if (l.kind == ClockLine::Blank)
            break;
        ++result.lines;
        if (l.kind == ClockLine::Unreadable) {
            result.refused << ClockNotice{lineNo, 0, l.message};
            continue;
        }
        if (l.codigo == 0) {
            ++result.ignored;
            continue;
        }
        if (!employees.contains(l.codigo)) {
            result.refused << ClockNotice{lineNo, l.codigo, kMsgFuncionarioInexistente + QString::number(l.codigo)};
            continue;
        }
        if (l.trsnro == 0) {
            ++result.ignored;
            continue;
        }
        const auto t = trans.constFind(l.trsnro);
        if (t == trans.constEnd()) {
            result.refused << ClockNotice{lineNo, l.codigo, kMsgTransaccaoInex + QString::number(l.codigo)};
            continue;
        }
        const bool absence = t->tipo == QLatin1String("D") || t->tipo == QLatin1String("E");
        if (absence && !countedInHours(t->calculo)) {
            result.refused << ClockNotice{lineNo, l.codigo, kMsgFaltasEmHoras + QString::number(l.codigo)};
            continue;
        }
        const auto m = existing.constFind({l.codigo, l.trsnro});
        if (m != existing.constEnd() && (m->processed() || m->recnro != 0)) {
            result.refused << ClockNotice{lineNo, l.codigo, kMsgNaoPodeAlterar};
            continue;
        }
        Sum &s = sums[{l.codigo, l.trsnro}];
        s.horas += l.horas;
        if (t->subAlim == QLatin1String("S") && l.horas > 0)
            s.subAlim += 1;
        if (absence)
            s.mapCxaDias += l.horas <= 8 ? 1 : static_cast<int>(l.horas / 8);
    }
    if (request.progress)
        request.progress(lineNo);

    ensureImportLog(company);
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT DATAHORA, UTIL FROM %1 WHERE DATAPROC = ? AND SHA256 = ?").arg(kImportLog),
            {request.date, sha});
        if (q.next()) {
            const PreviousImport previous{Format::toDateTime(q.value(0)), q.value(1).toString().trimmed()};
            if (!request.importAgain || !request.importAgain(previous)) {
                result.cancelled = true;
                return result;
            }
        }
    }

    zz::Transaction tx(company);
    MovementWriter writer(company);
    for (const auto &[key, s] : sums) {
        const MovementKey k{request.date, 1, key.first, key.second};
        if (existing.contains({key.first, key.second})) {
            writer.add(k, s.horas, s.subAlim, s.mapCxaDias);
            ++result.addedTo;
            continue;
        }
        MovementRow m = newMovement(k, trans.value(key.second), employees.value(key.first), request.workingYear);
        m.horas = s.horas;
        m.subAlim = s.subAlim;
        m.mapCxaDias = s.mapCxaDias;
        writer.insert(m);
        ++result.created;
    }
    company.exec(QStringLiteral("DELETE FROM %1 WHERE DATAPROC = ? AND SHA256 = ?").arg(kImportLog),
                 {request.date, sha});
    company.exec(
        QStringLiteral("INSERT INTO %1 (DATAPROC, SHA256, UTIL, DATAHORA) VALUES (?, ?, ?, ?)").arg(kImportLog),
        {request.date, sha, request.user, QDateTime::currentDateTime()});
    tx.commit();
    logRefusedRows(QStringLiteral("Importação do Relógio de Ponto (ficheiro)"), result.refused);
    return result;
}

QString textClockSummary(const TextClockResult &result)
{
    return QStringLiteral("Importação do relógio: %1 linha(s) lida(s), %2 movimento(s) criado(s), %3 movimento(s) "
                          "existente(s) acrescentado(s), %4 linha(s) sem funcionário ou transação passada(s) à frente, "
                          "%5 linha(s) não importada(s).")
        .arg(result.lines)
        .arg(result.created)
        .arg(result.addedTo)
        .arg(result.ignored)
        .arg(result.refused.size());
}

} // namespace zz::payroll
