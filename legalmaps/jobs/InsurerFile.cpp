#include "legalmaps/jobs/InsurerFile.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "data/UserWorkRows.h"
#include "legalmaps/store/InsuranceMapStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Money.h"
#include "platform/Paths.h"

#include <QDir>

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace zz::legalmaps {

namespace {

using namespace insurer;

constexpr int kLine = 124;

// Why no file can be made for the request: the establishment's checks, then the month.
QString requestRefusal(Database &company, const InsurerFileRequest &rq, InsuranceEstablishment *est)
{
    const QString refused = checkInsuranceEstablishment(company, rq.establishment, est);
    if (!refused.isEmpty())
        return refused;
    if (rq.month < 1 || rq.month > 12)
        return QStringLiteral("Mês Inválido");
    return {};
}

// Each transaction's nature as the file writes it, with the nature's index among them.
QHash<int, std::pair<QString, int>> transactionNatures(const InsuranceReferences &refs)
{
    QStringList natures;
    QHash<int, std::pair<QString, int>> natureOf; // transaction -> nature, its index in natures
    for (auto t = refs.transactions.cbegin(); t != refs.transactions.cend(); ++t) {
        QString nature = t->nature.trimmed().left(2);
        if (nature.size() == 1)
            nature.prepend(QLatin1Char(' '));
        qsizetype at = natures.indexOf(nature);
        if (at < 0) {
            at = natures.size();
            natures << nature;
        }
        natureOf.insert(t.key(), {nature, static_cast<int>(at)});
    }
    return natureOf;
}

// The workers' rows of the month, gathered receipt by receipt, with the problems met.
class MonthRows
{
public:
    MonthRows(const InsuranceReferences &refs, const std::vector<Regime> &regimes, int baseSalary, int total,
              const std::function<void(int, int)> &progress)
        : m_refs(refs)
        , m_regimes(regimes)
        , m_natureOf(transactionNatures(refs))
        , m_baseSalary(baseSalary)
        , m_total(total)
        , m_progress(progress)
    {
        for (const Regime &r : regimes)
            m_rateOf.insert(r.code, r.rate);
        m_rowOf.reserve(static_cast<size_t>(total) * 6);
    }

    // One receipt with its lines; the rows it makes are added to `made` when given.
    void take(const InsuranceReceipt &r, size_t position, std::vector<WorkerRow *> *made);
    bool refused() const { return !m_problemAt.isEmpty(); }
    // Every problem once, in the order first met.
    QStringList problems() const;
    // R2 in the file's order: regime, worker number, then as read.
    std::vector<const WorkerRow *> inFileOrder();

private:
    void problem(const QString &message);

    // The rows keyed by regime, employee, nature and sign: two employees never share a line,
    // whatever their social security numbers.
    struct RowKey
    {
        int regime, employee, nature;
        bool deduction;
        bool operator==(const RowKey &o) const = default;
    };
    struct RowKeyHash
    {
        size_t operator()(const RowKey &k) const noexcept
        {
            return qHashMulti(0, k.regime, k.employee, k.nature, k.deduction);
        }
    };

    const InsuranceReferences &m_refs;
    const std::vector<Regime> &m_regimes;
    QHash<int, double> m_rateOf;
    const QHash<int, std::pair<QString, int>> m_natureOf;
    const int m_baseSalary;
    const int m_total;
    const std::function<void(int, int)> &m_progress;
    int m_taken = 0;
    int m_lastPercent = -1;
    // Held in place: rows and the map point into them.
    std::deque<Worker> m_workers;
    std::deque<WorkerRow> m_rows;
    std::unordered_map<RowKey, WorkerRow *, RowKeyHash> m_rowOf;
    // Where the run is in the month's order: the receipt's place, then a count of what was met
    // in it. Problems and rows keep the first place they were met at, so they come out in that
    // order whatever order the receipts are taken in.
    quint64 m_place = 0;
    QHash<QString, quint64> m_problemAt;
};

void MonthRows::problem(const QString &message)
{
    const quint64 here = m_place++;
    auto it = m_problemAt.find(message);
    if (it == m_problemAt.end())
        m_problemAt.insert(message, here);
    else
        *it = std::min(*it, here);
}

void MonthRows::take(const InsuranceReceipt &r, size_t position, std::vector<WorkerRow *> *made)
{
    m_place = quint64(position) << 32;
    if (m_progress) {
        const int percent = ++m_taken * 100 / m_total;
        if (percent != m_lastPercent)
            m_progress(m_lastPercent = percent, r.employee);
    }
    if (m_regimes.empty())
        return;
    const InsuranceReferences &refs = m_refs;
    const auto emp = refs.employees.constFind(r.employee);
    if (emp == refs.employees.cend()) {
        problem(QStringLiteral("Funcionário Inexistente %1").arg(r.employee));
        return;
    }
    if (emp->tipoFunc == QLatin1String("L") || emp->mapaSeguro == QLatin1String("N") || !m_rateOf.contains(emp->regime))
        return;
    bool complete = true;
    if (InsuranceReferences::find(refs.situations, emp->situation) == refs.situations.cend()) {
        problem(QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(r.employee));
        complete = false;
    }
    if (InsuranceReferences::find(refs.categories, emp->category) == refs.categories.cend()) {
        problem(QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee));
        complete = false;
    }
    const auto prof = InsuranceReferences::find(refs.professions, emp->profession);
    if (prof == refs.professions.cend()) {
        problem(QStringLiteral("Profissão Inexistente do Funcionário : %1").arg(r.employee));
        complete = false;
    }
    const Worker *person = nullptr;
    for (const InsuranceLine &l : r.lines) {
        const auto t = refs.transactions.constFind(l.trans);
        if (t == refs.transactions.cend()) {
            problem(QStringLiteral("Transacção Inexistente %1").arg(l.trans));
            complete = false;
            continue;
        }
        if (!complete || t->calculo == 23 || t->mapSeguro != QLatin1String("S"))
            continue;
        const bool earning = t->tipo == QLatin1String("A");
        const QChar sign = t->tipo == QLatin1String("D") ? QLatin1Char('-') : QLatin1Char('0');
        const auto &[nature, natureKey] = *m_natureOf.constFind(l.trans);
        const qint64 tenths = l.trans == m_baseSalary ? 300 : l.caixaDays > 0 ? qint64(l.caixaDays) * 10 : 0;
        const quint64 here = m_place++;
        auto [at, inserted] =
            m_rowOf.try_emplace({emp->regime, r.employee, natureKey, sign == QLatin1Char('-')}, nullptr);
        if (inserted) {
            if (!person) {
                QString worker = emp->socialSecurity;
                if (worker.isEmpty() || worker == QLatin1String("000000000"))
                    worker = QStringLiteral("000000000");
                person = &m_workers.emplace_back(
                    Worker{r.employee, worker, emp->name.left(60), emp->birth, zeroFilled(*prof, 5)});
            }
            at->second = &m_rows.emplace_back(
                WorkerRow{emp->regime, m_rateOf.value(emp->regime), person, nature, sign, 0, 0, here});
            if (made)
                made->push_back(at->second);
        }
        WorkerRow &row = *at->second;
        row.order = std::min(row.order, here);
        row.cents += Money::toUnits(earning ? l.abono : l.desconto);
        row.tenthsOfDays += tenths;
    }
}

QStringList MonthRows::problems() const
{
    std::vector<std::pair<quint64, QString>> met;
    for (auto it = m_problemAt.cbegin(); it != m_problemAt.cend(); ++it)
        met.emplace_back(it.value(), it.key());
    std::sort(met.begin(), met.end());
    QStringList out;
    for (const auto &[where, message] : met)
        out << message;
    return out;
}

std::vector<const WorkerRow *> MonthRows::inFileOrder()
{
    std::vector<const WorkerRow *> ordered;
    ordered.reserve(m_rows.size());
    for (const WorkerRow &row : m_rows)
        ordered.push_back(&row);
    // The worker numbers ranked once (equal numbers share a rank), then the rows sorted on whole numbers.
    std::vector<Worker *> byNumber;
    byNumber.reserve(m_workers.size());
    for (Worker &w : m_workers)
        byNumber.push_back(&w);
    std::sort(byNumber.begin(), byNumber.end(), [](const Worker *a, const Worker *b) { return a->number < b->number; });
    for (size_t i = 0, rank = 0; i < byNumber.size(); ++i) {
        if (i > 0 && byNumber[i]->number != byNumber[i - 1]->number)
            ++rank;
        byNumber[i]->rank = rank;
    }
    std::sort(ordered.begin(), ordered.end(), [](const WorkerRow *a, const WorkerRow *b) {
        return std::tie(a->regime, a->person->rank, a->order) < std::tie(b->regime, b->person->rank, b->order);
    });
    return ordered;
}

// The month's lines as the second session reads them, each receipt taken when its lines are
// in; each worker's rows go to the server as soon as his last receipt is taken, while the
// file can still be whole.
void takeStreamed(PgBatchedQuery &q, const std::vector<InsuranceReceipt> &receipts, MonthRows &month,
                  WorkerRowCopy &copy)
{
    QHash<int, size_t> positionOf;
    positionOf.reserve(static_cast<qsizetype>(receipts.size()));
    std::unordered_map<int, int> left; // an employee's receipts still to take
    for (size_t i = 0; i < receipts.size(); ++i) {
        positionOf.insert(receipts[i].number, i);
        ++left[receipts[i].employee];
    }
    std::unordered_map<int, std::vector<WorkerRow *>> waiting; // rows of employees with receipts to come
    std::vector<bool> seen(receipts.size(), false);
    const auto takeReceipt = [&](const InsuranceReceipt &r, size_t position) {
        seen[position] = true;
        std::vector<WorkerRow *> &made = waiting[r.employee];
        month.take(r, position, &made);
        if (--left[r.employee] > 0)
            return;
        // Rows go to the server only while the file can still be whole.
        if (!month.refused())
            for (const WorkerRow *w : made)
                copy.add(w);
        waiting.erase(r.employee);
    };
    InsuranceLineReader readLine;
    InsuranceReceipt current;
    size_t currentAt = 0;
    bool open = false;
    while (q.next()) {
        const int number = q.intValue(0);
        if (!open || number != current.number) {
            if (open)
                takeReceipt(current, currentAt);
            open = false;
            const auto p = positionOf.constFind(number);
            if (p == positionOf.cend() || seen[*p])
                continue; // not a receipt of the month as first read
            currentAt = *p;
            current.number = number;
            current.employee = receipts[currentAt].employee;
            current.lines.clear();
            open = true;
        }
        current.lines.push_back(readLine(q));
    }
    if (open)
        takeReceipt(current, currentAt);
    // Receipts without lines still answer for their employee.
    for (size_t i = 0; i < receipts.size(); ++i)
        if (!seen[i])
            takeReceipt(receipts[i], i);
}

// What every record of the file repeats.
struct FileHead
{
    const InsurerFileRequest &rq;
    const InsuranceEstablishment &est;
    QString monthText;
    QString policy;
    QString insurer;
    QString employer;
    QString estCode;
    QString estWhere;
};

// The file's full path in the request's folder (made when missing); throws zz::Error.
QString insurerFilePath(const FileHead &h)
{
    QString folder = h.rq.folder.isEmpty() ? mapSystemPath(QStringLiteral("c:\\velquarisen\\mapaseg\\")) : h.rq.folder;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString name = insurerFileName(h.est.insurerCode, h.est.policy, h.rq.month, h.rq.year);
    const QString path = safeJoin(folder, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));
    return path;
}

WorkRows regimeRows()
{
    return {QStringLiteral("MAPASEGR1"),
            {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
             QStringLiteral("CODTAXA"), QStringLiteral("NIF"), QStringLiteral("RAZSOCIAL"), QStringLiteral("ANOREM"),
             QStringLiteral("MESREM"), QStringLiteral("APOLICE"), QStringLiteral("COD_SEG")},
            {}};
}

WorkRows totalRows()
{
    return {QStringLiteral("MAPASEGR3"),
            {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
             QStringLiteral("CODTAXA"), QStringLiteral("TOTREM"), QStringLiteral("SINREM"), QStringLiteral("TOTCON"),
             QStringLiteral("SINCOM"), QStringLiteral("TOTREGS")},
            {}};
}

void writeHeadRecord(FixedWidthFile &file, const FileHead &h)
{
    file.write(FixedRecord(QStringLiteral("R0"), kLine, h.estWhere)
                   .constant(QStringLiteral("R0"))
                   .constant(QStringLiteral("FOLHAF  "))
                   .constant(QStringLiteral("01"))
                   .verbatim("ANOREM", h.rq.year, 4)
                   .verbatim("MESREM", h.monthText, 2)
                   .verbatim("APOLICE", h.policy, 20)
                   .verbatim("COD_SEGURADORA", h.insurer, 4)
                   .blanksToEnd());
}

FixedRecord regimeRecord(const FileHead &h, int regime)
{
    FixedRecord rec(QStringLiteral("R1"), kLine, QStringLiteral("%1, Caixa Prev. %2").arg(h.estWhere).arg(regime));
    rec.constant(QStringLiteral("R1")).verbatim("NISSEE", h.employer, 11).number("ESTABEL", qint64(h.est.code), 4);
    if (h.est.nif.size() == 9)
        rec.digits("NIF", h.est.nif, 9);
    else
        rec.verbatim("NIF", h.est.nif, 9);
    return rec.text("RAZSOCIAL", h.rq.companyName.left(66), 66)
        .verbatim("ANOREM", h.rq.year, 4)
        .verbatim("MESREM", h.monthText, 2)
        .verbatim("APOLICE", h.policy, 20)
        .verbatim("COD_SEGURADORA", h.insurer, 4)
        .blanksToEnd();
}

FixedRecord workerRecord(const FileHead &h, const WorkerRow &w)
{
    const QString minus = QStringLiteral("-");
    const QString zero = QStringLiteral("0");
    // A row below 0 (negative earnings) is written as its size with the other sign.
    const bool flip = w.cents < 0;
    const QChar sign = flip ? (w.sign == QLatin1Char('-') ? QLatin1Char('0') : QLatin1Char('-')) : w.sign;
    return FixedRecord(QStringLiteral("R2"), kLine,
                       [&h, &w] {
                           return QStringLiteral("%1, Func. %2, Caixa Prev. %3")
                               .arg(h.estWhere)
                               .arg(w.person->employee)
                               .arg(w.regime);
                       })
        .constant(QStringLiteral("R2"))
        .verbatim("NISSEE", h.employer, 11)
        .number("ESTABEL", qint64(h.est.code), 4)
        .text("NISSPS", w.person->number, 11)
        .text("NOMEBEN", w.person->name, 60)
        .yearMonthDay("DATANASC", w.person->birth)
        .verbatim("ANOREM", h.rq.year, 4)
        .verbatim("MESREM", h.monthText, 2)
        .number("DIASTRAB", w.tenthsOfDays, 3)
        .verbatim("SINDIA", w.sign == QLatin1Char('-') ? minus : zero, 1)
        .verbatim("NATREM", w.nature, 2)
        .number("VALREM", std::abs(w.cents), 9)
        .verbatim("SINREM", sign == QLatin1Char('-') ? minus : zero, 1)
        .verbatim("PROFISS", w.person->profession, 5)
        .blanksToEnd();
}

// R1, the regime's R2 lines and R3 for every regime with lines; R1 and R3 rows for the
// user's tables, an R1 row for every regime.
void writeRegimeRecords(FixedWidthFile &file, const FileHead &h, const std::vector<Regime> &regimes,
                        const std::vector<const WorkerRow *> &ordered, WorkRows &r1, WorkRows &r3)
{
    for (const Regime &regime : regimes) {
        r1.rows.push_back({QStringLiteral("R1"), h.employer, h.estCode, regime.rate, regime.code, h.est.nif,
                           h.rq.companyName.left(66), h.rq.year, h.monthText, h.policy, h.insurer});
        const auto first =
            std::find_if(ordered.begin(), ordered.end(), [&](const WorkerRow *w) { return w->regime == regime.code; });
        if (first == ordered.end())
            continue;
        file.write(regimeRecord(h, regime.code));
        qint64 totalCents = 0;
        qint64 count = 0;
        for (auto it = first; it != ordered.end() && (*it)->regime == regime.code; ++it) {
            const WorkerRow &w = **it;
            totalCents += w.sign == QLatin1Char('-') ? -w.cents : w.cents;
            ++count;
            file.write(workerRecord(h, w));
        }
        const double totalAmount = static_cast<double>(totalCents) / 100.0;
        const qint64 contribution = regime.rate == 0 ? 0 : Money::toUnits(regime.rate * totalAmount / 100.0);
        const bool negative = totalCents < 0;
        const QString sign = negative ? QStringLiteral("-") : QStringLiteral("0");
        file.write(FixedRecord(QStringLiteral("R3"), kLine,
                               QStringLiteral("%1, Caixa Prev. %2").arg(h.estWhere).arg(regime.code))
                       .constant(QStringLiteral("R3"))
                       .verbatim("NISSEE", h.employer, 11)
                       .number("ESTABEL", qint64(h.est.code), 4)
                       .constant(QStringLiteral("99999999999"))
                       .number("TOTREM", std::abs(totalCents), 14)
                       .verbatim("SINREM", sign, 1)
                       .number("TOTCON", std::abs(contribution), 12)
                       .verbatim("SINCOM", sign, 1)
                       .units("TAXA", regime.rate, 2, 4)
                       .number("TOTREGS", count, 6)
                       .blanksToEnd());
        r3.rows.push_back({QStringLiteral("R3"), h.employer, h.estCode, regime.rate, regime.code,
                           std::fabs(totalAmount), sign, static_cast<double>(std::abs(contribution)) / 100.0, sign,
                           count});
    }
}

} // namespace

InsurerFileRun writeInsurerFile(Database &company, const InsurerFileRequest &rq,
                                const std::function<void(int, int)> &progress)
{
    ensureInsuranceTables(company);
    InsurerFileRun run;
    InsuranceEstablishment est;
    const QString refused = requestRefusal(company, rq, &est);
    if (!refused.isEmpty()) {
        run.problems << refused;
        return run;
    }
    // On PostgreSQL the lines are taken as a second session reads them, and each worker's rows
    // go to the server as soon as his last receipt is in: the server stores them meanwhile.
    // The session connects while the references and receipts are read.
    const bool streamed = company.dialect().isPostgres();
    std::optional<PgSession> session;
    if (streamed)
        session.emplace(company);
    const FileHead head{rq,
                        est,
                        QString::number(rq.month).rightJustified(2, QLatin1Char('0')),
                        zeroFilled(est.policy, 20),
                        zeroFilled(est.insurerCode, 4),
                        est.employerNumber,
                        QString::number(est.code).rightJustified(4, QLatin1Char('0')),
                        QStringLiteral("Estabel. %1").arg(est.code)};

    // What the file reads, as it stood together whatever a colleague writes meanwhile; on
    // PostgreSQL the second session reads the lines in the same snapshot. Ended before the
    // rows are written.
    ReadSnapshot snapshot(company);
    const std::vector<Regime> regimes = readRegimes(company);
    const int baseSalary = baseSalaryTransaction(company, rq.year);
    const InsuranceRequest mapRq{rq.user, rq.year, rq.month, est.code};
    const InsuranceReferences refs = InsuranceReferences::read(company, est.code);
    const std::vector<InsuranceReceipt> receipts =
        streamed ? readInsuranceReceiptHeads(company, mapRq) : readInsuranceReceipts(company, mapRq);
    MonthRows month(refs, regimes, baseSalary, static_cast<int>(receipts.size()), progress);

    WorkerRowTexts rowTexts(rq.user, head.employer, head.estCode, rq.year, head.monthText);
    std::optional<Transaction> tx;
    std::unique_ptr<WorkerRowCopy> copy; // after tx: abandoned before the rollback
    if (streamed) {
        const InsuranceLinesQuery linesQuery = insuranceLinesQuery(mapRq);
        PgBatchedQuery q(*session, company, linesQuery.sql, linesQuery.values);
        snapshot.end();
        try {
            tx.emplace(company);
            copy = std::make_unique<WorkerRowCopy>(company, rowTexts);
        } catch (const Error &e) {
            run.problems << e.message();
            return run;
        }
        takeStreamed(q, receipts, month, *copy);
    } else {
        snapshot.end();
        for (size_t i = 0; i < receipts.size(); ++i)
            month.take(receipts[i], i, nullptr);
    }
    if (month.refused()) {
        run.problems << month.problems();
        return run;
    }
    const std::vector<const WorkerRow *> ordered = month.inFileOrder();

    // The records go to a temporary file as they are built: a value that does not fit refuses
    // the file, which leaves the previous one and the user's rows as they were.
    WorkRows r1 = regimeRows();
    WorkRows r3 = totalRows();
    QString path;
    try {
        path = insurerFilePath(head);
        FixedWidthFile file(path);
        writeHeadRecord(file, head);
        if (!tx)
            tx.emplace(company);
        // The records are built and put on disk by a thread of their own while the database stores
        // the work rows: neither waits for the other. That thread touches no database.
        std::exception_ptr refusal;
        {
            std::jthread writer([&] {
                try {
                    writeRegimeRecords(file, head, regimes, ordered, r1, r3);
                    file.sync();
                } catch (...) {
                    refusal = std::current_exception();
                }
            });
            if (copy)
                copy->finish();
            else
                replaceWorkerRows(company, rowTexts, ordered);
        }
        if (refusal)
            std::rethrow_exception(refusal);
        replaceUserRows(company, rq.user, {r1, r3});
        // The file goes into the folder only once its rows are committed, so that a file there
        // always has its rows, whatever stops the run in between.
        tx->commit();
        file.commit();
        run.records = file.records();
    } catch (const Error &e) {
        run.problems << e.message();
        return run;
    }
    run.path = path;
    return run;
}

} // namespace zz::legalmaps
