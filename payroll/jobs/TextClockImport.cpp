#include "payroll/jobs/TextClockImport.h"

#include "data/Database.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "payroll/store/TextClockImportStore.h"
#include "platform/Crypto.h"
#include "platform/Error.h"
#include "platform/Format.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace zz::payroll {

namespace {

// A line that passed the checks on the employee and the transaction; what it adds to its
// movement is checked against the movement as it stands once the import writes.
struct TakenLine
{
    int line = 0;
    int codigo = 0;
    int trsnro = 0;
    double horas = 0;
    bool mealAllowance = false;
    bool absence = false;
};

// The taken lines added to the date's movements as they stand, inside the caller's locked
// transaction; the lines a movement refuses, and those of the employees `gone` since they were
// read, join result.refused.
void addLines(Database &company, const TextClockRequest &request, const std::vector<TakenLine> &taken,
              const QHash<int, TransInfo> &trans, const QHash<int, QString> &employees,
              const std::set<EmployeeKey> &gone, TextClockResult &result);

} // namespace

TextClockResult importTextClock(Database &company, const TextClockRequest &request)
{
    const QString refusedDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!refusedDate.isEmpty())
        throw Error(refusedDate);

    ReadBudget budget(request.path, QStringLiteral("linhas"), request.limits);
    const QByteArray bytes = readClockFile(request.path, budget);
    const QString sha = QString::fromLatin1(sha256(bytes).toHex());

    // What the lines are checked against, read once.
    const QHash<int, QString> employees = headOfficeEmployees(company); // number -> remuneration type
    const QHash<int, TransInfo> trans = readTransactions(company);

    TextClockResult result;
    std::vector<TakenLine> taken;
    qsizetype from = 0;
    int lineNo = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + from, end - from);
        const ClockLine l = readClockLine(line);
        from = end + 1;
        ++lineNo;
        budget.takeItems();
        if (l.kind == ClockLine::Blank)
            break;
        ++result.lines;
        if (request.reading && !(l.kind == ClockLine::Fields && l.codigo == 0))
            request.reading(lineNo, line.first(std::min<qsizetype>(8, line.size())));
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
        if (absence && !clockAbsenceInHours(t->calculo)) {
            result.refused << ClockNotice{lineNo, l.codigo, kMsgFaltasEmHoras + QString::number(l.codigo)};
            continue;
        }
        taken.push_back({lineNo, l.codigo, l.trsnro, l.horas, t->subAlim == QLatin1String("S"), absence});
    }

    std::set<EmployeeKey> lineEmployees;
    for (const TakenLine &l : taken)
        lineEmployees.insert({1, l.codigo});

    // The clerk is asked about an earlier import of the file before anything is locked (he may
    // take his time over it), and it is looked for again under the lock: an import recorded
    // meanwhile (a colleague with the same file) is asked about in its turn, with nothing
    // written until he answers.
    std::optional<PreviousImport> agreed; // the earlier import he chose to import over
    std::optional<PreviousImport> previous = previousImport(company, request.date, sha);
    for (;;) {
        if (previous != agreed) {
            if (previous && (!request.importAgain || !request.importAgain(*previous))) {
                result.cancelled = true;
                return result;
            }
            agreed = previous;
        }
        // The automatic movements read an employee's movements (his meal days among them)
        // long before they write his: while they run, the import waits its turn, and they
        // theirs while it writes.
        const MovementsImportLock writing(company);
        zz::Transaction tx(company);
        // The date's movements read under the write lock, after the question: what a colleague
        // deleted or processed while it was open is seen, and nothing changes them until the
        // commit.
        lockMovements(company);
        // The lines' employees held until the commit: one a colleague deleted since the file was
        // read gets nothing, and the clerk is told.
        const std::set<EmployeeKey> gone = employeesGone(company, lineEmployees);
        previous = previousImport(company, request.date, sha);
        if (previous != agreed)
            continue;
        addLines(company, request, taken, trans, employees, gone, result);
        recordImport(company, request.date, sha, request.user);
        tx.commit();
        break;
    }
    logRefusedRows(QStringLiteral("Importação do Relógio de Ponto (ficheiro)"), result.refused);
    return result;
}

namespace {

void addLines(Database &company, const TextClockRequest &request, const std::vector<TakenLine> &taken,
              const QHash<int, TransInfo> &trans, const QHash<int, QString> &employees,
              const std::set<EmployeeKey> &gone, TextClockResult &result)
{
    QHash<QPair<int, int>, MovementRow> existing;
    for (const MovementRow &m : dateMovements(company, request.date, 1))
        existing.insert({m.key.codigo, m.key.trsnro}, m);

    std::map<std::pair<int, int>, ClockSum> sums; // by employee and transaction
    QList<ClockNotice> refusedByMovement;
    for (const TakenLine &l : taken) {
        if (gone.count({1, l.codigo})) {
            refusedByMovement << ClockNotice{l.line, l.codigo, kMsgFuncionarioEliminado};
            continue;
        }
        const auto m = existing.constFind({l.codigo, l.trsnro});
        if (m != existing.constEnd() && (m->processed() || m->recnro != 0)) {
            refusedByMovement << ClockNotice{l.line, l.codigo, kMsgNaoPodeAlterar};
            continue;
        }
        // The hours the movement would hold: what it has, the lines before and this one.
        const std::pair<int, int> key{l.codigo, l.trsnro};
        auto sum = sums.lower_bound(key); // one look-up a line, the hint of the insert
        const bool summed = sum != sums.end() && sum->first == key;
        const double horas = (m != existing.constEnd() ? m->horas : 0) + (summed ? sum->second.horas : 0) + l.horas;
        if (!withinLimit(horas, kMaxQuantity)) {
            refusedByMovement << ClockNotice{
                l.line, l.codigo, outOfLimits(QStringLiteral("Nº de horas do movimento"), Format::plain(horas))};
            continue;
        }
        if (!summed)
            sum = sums.emplace_hint(sum, key, ClockSum());
        sum->second.add(l.horas, l.mealAllowance, l.absence);
    }
    addInLineOrder(result.refused, refusedByMovement);

    std::vector<MovementRow> fresh;
    {
        MovementWriter writer(company);
        for (const auto &[key, s] : sums) {
            const MovementKey k{request.date, 1, key.first, key.second};
            if (existing.contains({key.first, key.second})) {
                // A movement read here that is gone has lost nothing yet: the import is
                // refused whole (the transaction rolls back) rather than its hours dropped.
                if (!writer.add(k, s.horas, s.subAlim, s.mapCxaDias))
                    throw Error(kMsgMovimentoDesapareceu.arg(key.first).arg(key.second));
                ++result.addedTo;
                continue;
            }
            const TransInfo &t = *trans.constFind(key.second);
            MovementRow m = newMovement(k, t, employees.value(key.first), request.workingYear);
            m.horas = s.horas;
            // Overtime at its transaction's percentage, as the database clock writes it; a
            // movement added to keeps its own.
            m.perc = clockOvertime(t.tipo, t.calculo) ? t.perc : 0;
            m.subAlim = s.subAlim;
            m.mapCxaDias = s.mapCxaDias;
            fresh.push_back(std::move(m));
            ++result.created;
        }
    }
    // The new movements by the engine's bulk path (a month's clock is tens of thousands), after
    // the additions: nothing else may run on the connection while it writes.
    insertMovements(company, fresh);
}

} // namespace

} // namespace zz::payroll
