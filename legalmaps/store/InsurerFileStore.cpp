#include "legalmaps/store/InsurerFileStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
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

constexpr int kLine = 124;

QString zeroFilled(const QString &value, int width)
{
    return value.left(width).rightJustified(width, QLatin1Char('0'));
}

struct Regime
{
    int code = 0;
    double rate = 0;   // employer's and employee's percentages together
};

// What an employee's R2 lines take from the employee's record.
struct Worker
{
    int employee = 0;
    QString number;        // NISSPS
    QString name;
    QDate birth;
    QString profession;
    size_t rank = 0;       // of number among the run's workers
};

// One R2 line: a worker's lines of one nature and sign within a regime.
struct WorkerRow
{
    int regime = 0;
    double rate = 0;
    const Worker *person = nullptr;
    QString nature;
    QChar sign;            // '-' deductions, '0' otherwise
    qint64 cents = 0;
    qint64 tenthsOfDays = 0;
    quint64 order = 0;     // where first met in the month's order (see `place`), to keep it among equal worker numbers
};

// The texts of a worker's rows as the engines take them, made once per employee (an
// employee's rows lie together in the file's order) and kept until the rows are written.
struct WorkerTexts
{
    explicit WorkerTexts(const Worker *w)
        : person(w),
          worker(w->number.toUtf8()),
          name(w->name.toUtf8()),
          birthYear(QByteArray::number(w->birth.year()).rightJustified(4, '0')),
          birthMonth(QByteArray::number(w->birth.month()).rightJustified(2, '0')),
          birthDay(QByteArray::number(w->birth.day()).rightJustified(2, '0')),
          profession(w->profession.toUtf8())
    {
    }
    const Worker *person;
    QByteArray worker, name, birthYear, birthMonth, birthDay, profession;
};

// What every MAPASEGR2 row of a run writes, as the engines take it.
class WorkerRowTexts
{
public:
    WorkerRowTexts(const QString &user, const QString &employer, const QString &estCode, const QString &year,
                   const QString &month)
        : user(user), employer(employer), estCode(estCode), year(year), month(month), userText(user.toUtf8()),
          employerText(employer.toUtf8()), estText(estCode.toUtf8()), yearText(year.toUtf8()), monthText(month.toUtf8())
    {
    }
    const QByteArray &sign(const WorkerRow *w) const { return w->sign == QLatin1Char('-') ? minus : zero; }
    const QByteArray &nature(const QString &nature)
    {
        for (const auto &[text, bytes] : m_natures)
            if (text == nature)
                return bytes;
        return m_natures.emplace_back(nature, nature.toUtf8()).second;
    }
    // Made once per worker: a worker's rows come together.
    const WorkerTexts &of(const WorkerRow *w)
    {
        if (m_texts.empty() || m_texts.back().person != w->person)
            m_texts.emplace_back(w->person);
        return m_texts.back();
    }

    const QString user, employer, estCode, year, month;
    const QByteArray userText, employerText, estText, yearText, monthText;
    const QByteArray r2 = QByteArrayLiteral("R2"), minus = QByteArrayLiteral("-"), zero = QByteArrayLiteral("0");

private:
    std::deque<std::pair<QString, QByteArray>> m_natures;
    std::deque<WorkerTexts> m_texts;
};

const QString kWorkerColumns =
    QStringLiteral("UTIL, TIPREG, NISSEE, ESTABEL, NISSPS, TAXA, CODTAXA, NOMEBEN, ANONASC, MESNASC, DIANASC, "
                   "ANOREM, MESREM, DIASTRAB, SINDIA, NATREM, VALREM, SINREM, PROFISS");

// The user's MAPASEGR2 rows replaced on SQLite inside the caller's transaction, fifty rows to
// a statement.
void replaceWorkerRows(Database &db, WorkerRowTexts &t, const std::vector<const WorkerRow *> &rows)
{
    db.exec(QStringLiteral("DELETE FROM MAPASEGR2 WHERE UTIL = ?"), {t.user});
    sqlite3 *h = sqliteHandle(db);
    // The texts bound stay alive until the statement runs.
    constexpr int kBatch = 50;
    constexpr int kColumnCount = 19;
    QStringList marks;
    for (int i = 0; i < kColumnCount; ++i)
        marks << QStringLiteral("?");
    const QString oneRow = QStringLiteral("(%1)").arg(marks.join(QStringLiteral(", ")));
    QStringList manyRows;
    for (int i = 0; i < kBatch; ++i)
        manyRows << oneRow;
    const QString insertInto = QStringLiteral("INSERT INTO MAPASEGR2 (%1) VALUES ").arg(kWorkerColumns);
    SqliteStatement single(h, insertInto + oneRow);
    std::unique_ptr<SqliteStatement> batch;
    if (rows.size() >= kBatch)
        batch = std::make_unique<SqliteStatement>(h, insertInto + manyRows.join(QStringLiteral(", ")));
    const auto bindText = [](SqliteStatement &st, int at, const QString &value, const QByteArray &utf8) {
        if (value.isNull())
            st.bindNull(at);
        else
            st.bindUtf8(at, utf8);
    };
    const auto bindRow = [&](SqliteStatement &st, int base, const WorkerRow *w) {
        const WorkerTexts &p = t.of(w);
        const QByteArray &sign = t.sign(w);
        bindText(st, base + 1, t.user, t.userText);
        st.bindUtf8(base + 2, t.r2);
        bindText(st, base + 3, t.employer, t.employerText);
        bindText(st, base + 4, t.estCode, t.estText);
        st.bindUtf8(base + 5, p.worker);
        st.bind(base + 6, w->rate);
        st.bind(base + 7, w->regime);
        bindText(st, base + 8, w->person->name, p.name);
        st.bindUtf8(base + 9, p.birthYear);
        st.bindUtf8(base + 10, p.birthMonth);
        st.bindUtf8(base + 11, p.birthDay);
        bindText(st, base + 12, t.year, t.yearText);
        bindText(st, base + 13, t.month, t.monthText);
        st.bind(base + 14, static_cast<double>(w->tenthsOfDays) / 10.0);
        st.bindUtf8(base + 15, sign);
        if (w->nature.isNull())
            st.bindNull(base + 16);
        else
            st.bindUtf8(base + 16, t.nature(w->nature));
        st.bind(base + 17, static_cast<double>(w->cents) / 100.0);
        st.bindUtf8(base + 18, sign);
        st.bindUtf8(base + 19, p.profession);
    };
    size_t i = 0;
    for (; batch && i + kBatch <= rows.size(); i += kBatch) {
        for (int k = 0; k < kBatch; ++k)
            bindRow(*batch, k * kColumnCount, rows[i + static_cast<size_t>(k)]);
        batch->exec();
    }
    for (; i < rows.size(); ++i) {
        bindRow(single, 0, rows[i]);
        single.exec();
    }
}

// The user's MAPASEGR2 rows replaced on PostgreSQL inside the caller's transaction, taken a
// worker at a time as the run makes them: the server stores them while the month is read.
class WorkerRowCopy
{
public:
    WorkerRowCopy(Database &db, WorkerRowTexts &texts) : m_texts(texts)
    {
        db.exec(QStringLiteral("DELETE FROM MAPASEGR2 WHERE UTIL = ?"), {texts.user});
        m_copy = std::make_unique<PgCopy>(pgHandle(db), QStringLiteral("COPY MAPASEGR2 (%1) FROM STDIN").arg(kWorkerColumns),
                                          true);
    }
    void add(const WorkerRow *w)
    {
        WorkerRowTexts &t = m_texts;
        const WorkerTexts &p = t.of(w);
        const QByteArray &sign = t.sign(w);
        PgCopy &copy = *m_copy;
        copy.add(t.user).addUtf8(t.r2).add(t.employer).add(t.estCode).addUtf8(p.worker).add(w->rate).add(w->regime);
        if (w->person->name.isNull())
            copy.addNull();
        else
            copy.addUtf8(p.name);
        copy.addUtf8(p.birthYear).addUtf8(p.birthMonth).addUtf8(p.birthDay);
        copy.add(t.year).add(t.month).add(static_cast<double>(w->tenthsOfDays) / 10.0).addUtf8(sign);
        if (w->nature.isNull())
            copy.addNull();
        else
            copy.addUtf8(t.nature(w->nature));
        copy.add(static_cast<double>(w->cents) / 100.0).addUtf8(sign).addUtf8(p.profession).endRow();
    }
    // Waits for the server to store what it was sent; throws DbError.
    void finish() { m_copy->finish(); }

private:
    WorkerRowTexts &m_texts;
    std::unique_ptr<PgCopy> m_copy;   // abandoned (and the transaction with it) unless finished
};

} // namespace

QString insurerFileName(const QString &insurerCode, const QString &policy, int month, const QString &year)
{
    return zeroFilled(insurerCode, 4) + zeroFilled(policy, 20) + QString::number(month).rightJustified(2, QLatin1Char('0'))
           + year.right(2) + QStringLiteral(".eur");
}

QString insurerCompanyName(Database &company, int companyNumber)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT PATHARQUIVO, NOME FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"),
                                {companyNumber});
    if (!q.next())
        return {};
    const QString archive = q.value(0).toString();
    return (archive.trimmed().isEmpty() ? q.value(1).toString() : archive).left(66);
}

InsurerFileRun writeInsurerFile(Database &company, const InsurerFileRequest &rq,
                                const std::function<void(int, int)> &progress)
{
    ensureInsuranceTables(company);
    InsurerFileRun run;
    InsuranceEstablishment est;
    const QString refused = checkInsuranceEstablishment(company, rq.establishment, &est);
    if (!refused.isEmpty()) {
        run.problems << refused;
        return run;
    }
    if (rq.month < 1 || rq.month > 12) {
        run.problems << QStringLiteral("Mês Inválido");
        return run;
    }
    // On PostgreSQL the lines are taken as a second session reads them, and each worker's rows
    // go to the server as soon as his last receipt is in: the server stores them meanwhile.
    // The session connects while the references and receipts are read.
    const bool streamed = company.dialect().isPostgres();
    std::optional<PgSession> session;
    if (streamed)
        session.emplace(company);
    const QString monthText = QString::number(rq.month).rightJustified(2, QLatin1Char('0'));
    const QString policy = zeroFilled(est.policy, 20);
    const QString insurer = zeroFilled(est.insurerCode, 4);
    const QString employer = est.employerNumber;
    const QString estWhere = QStringLiteral("Estabel. %1").arg(est.code);

    std::vector<Regime> regimes;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCEMPR, PRCDESCFUNC FROM SQSSALSTANDARD.CAIXAPREV "
                                                   "ORDER BY CODIGO"));
        while (q.next())
            regimes.push_back({q.value(0).toInt(), q.value(1).toDouble() + q.value(2).toDouble()});
    }
    QHash<int, double> rateOf;
    for (const Regime &r : regimes)
        rateOf.insert(r.code, r.rate);
    const int baseSalary = company.scalar(QStringLiteral("SELECT VENCBASE FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                                          {rq.year})
                               .toInt();

    const InsuranceRequest mapRq{rq.user, rq.year, rq.month, est.code};
    const InsuranceReferences refs = InsuranceReferences::read(company, est.code);
    const std::vector<InsuranceReceipt> receipts =
        streamed ? readInsuranceReceiptHeads(company, mapRq) : readInsuranceReceipts(company, mapRq);

    // Each transaction's nature as the file writes it.
    QStringList natures;
    QHash<int, std::pair<QString, int>> natureOf;   // transaction -> nature, its index in natures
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
    // Held in place: rows and the map point into them.
    std::deque<Worker> workers;
    std::deque<WorkerRow> rows;
    std::unordered_map<RowKey, WorkerRow *, RowKeyHash> rowOf;
    rowOf.reserve(receipts.size() * 6);
    // Where the run is in the month's order: the receipt's place, then a count of what was met
    // in it. Problems and rows keep the first place they were met at, so they come out in that
    // order whatever order the receipts are taken in.
    quint64 place = 0;
    QHash<QString, quint64> problemAt;
    const auto problem = [&problemAt, &place](const QString &message) {
        const quint64 here = place++;
        auto it = problemAt.find(message);
        if (it == problemAt.end())
            problemAt.insert(message, here);
        else
            *it = std::min(*it, here);
    };
    const int total = static_cast<int>(receipts.size());
    int taken = 0;
    int lastPercent = -1;
    // One receipt with its lines; the rows it makes are added to `made` when given.
    const auto take = [&](const InsuranceReceipt &r, size_t position, std::vector<WorkerRow *> *made) {
        place = quint64(position) << 32;
        if (progress) {
            const int percent = ++taken * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent, r.employee);
        }
        if (regimes.empty())
            return;
        const auto emp = refs.employees.constFind(r.employee);
        if (emp == refs.employees.cend()) {
            problem(QStringLiteral("Funcionário Inexistente %1").arg(r.employee));
            return;
        }
        if (emp->tipoFunc == QLatin1String("L") || emp->mapaSeguro == QLatin1String("N") || !rateOf.contains(emp->regime))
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
            const auto &[nature, natureKey] = *natureOf.constFind(l.trans);
            const qint64 tenths = l.trans == baseSalary ? 300 : l.caixaDays > 0 ? qint64(l.caixaDays) * 10 : 0;
            const quint64 here = place++;
            auto [at, inserted] = rowOf.try_emplace({emp->regime, r.employee, natureKey, sign == QLatin1Char('-')}, nullptr);
            if (inserted) {
                if (!person) {
                    QString worker = emp->socialSecurity;
                    if (worker.isEmpty() || worker == QLatin1String("000000000"))
                        worker = QStringLiteral("000000000");
                    person = &workers.emplace_back(
                        Worker{r.employee, worker, emp->name.left(60), emp->birth, zeroFilled(*prof, 5)});
                }
                at->second = &rows.emplace_back(
                    WorkerRow{emp->regime, rateOf.value(emp->regime), person, nature, sign, 0, 0, here});
                if (made)
                    made->push_back(at->second);
            }
            WorkerRow &row = *at->second;
            row.order = std::min(row.order, here);
            row.cents += Money::toUnits(earning ? l.abono : l.desconto);
            row.tenthsOfDays += tenths;
        }
    };

    const QString estCode = QString::number(est.code).rightJustified(4, QLatin1Char('0'));
    WorkerRowTexts rowTexts(rq.user, employer, estCode, rq.year, monthText);
    std::optional<Transaction> tx;
    std::unique_ptr<WorkerRowCopy> copy;   // after tx: abandoned before the rollback
    if (streamed) {
        QHash<int, size_t> positionOf;
        positionOf.reserve(static_cast<qsizetype>(receipts.size()));
        std::unordered_map<int, int> left;   // an employee's receipts still to take
        for (size_t i = 0; i < receipts.size(); ++i) {
            positionOf.insert(receipts[i].number, i);
            ++left[receipts[i].employee];
        }
        std::unordered_map<int, std::vector<WorkerRow *>> waiting;   // rows of employees with receipts to come
        std::vector<bool> seen(receipts.size(), false);
        const auto takeReceipt = [&](const InsuranceReceipt &r, size_t position) {
            seen[position] = true;
            std::vector<WorkerRow *> &made = waiting[r.employee];
            take(r, position, &made);
            if (--left[r.employee] > 0)
                return;
            // Rows go to the server only while the file can still be whole.
            if (problemAt.isEmpty())
                for (const WorkerRow *w : made)
                    copy->add(w);
            waiting.erase(r.employee);
        };
        const InsuranceLinesQuery linesQuery = insuranceLinesQuery(mapRq);
        PgBatchedQuery q(*session, company, linesQuery.sql, linesQuery.values);
        try {
            tx.emplace(company);
            copy = std::make_unique<WorkerRowCopy>(company, rowTexts);
        } catch (const Error &e) {
            run.problems << e.message();
            return run;
        }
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
                    continue;   // not a receipt of the month as first read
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
    } else {
        for (size_t i = 0; i < receipts.size(); ++i)
            take(receipts[i], i, nullptr);
    }
    if (!problemAt.isEmpty()) {
        std::vector<std::pair<quint64, QString>> met;
        for (auto it = problemAt.cbegin(); it != problemAt.cend(); ++it)
            met.emplace_back(it.value(), it.key());
        std::sort(met.begin(), met.end());
        for (const auto &[where, message] : met)
            run.problems << message;
        return run;
    }

    // R2 in the file's order: regime, worker number, then as read.
    std::vector<const WorkerRow *> ordered;
    ordered.reserve(rows.size());
    for (const WorkerRow &row : rows)
        ordered.push_back(&row);
    // The worker numbers ranked once (equal numbers share a rank), then the rows sorted on whole numbers.
    std::vector<Worker *> byNumber;
    byNumber.reserve(workers.size());
    for (Worker &w : workers)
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

    // The records go to a temporary file as they are built: a value that does not fit refuses
    // the file, which leaves the previous one and the user's rows as they were.
    WorkRows r1{QStringLiteral("MAPASEGR1"),
                {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
                 QStringLiteral("CODTAXA"), QStringLiteral("NIF"), QStringLiteral("RAZSOCIAL"), QStringLiteral("ANOREM"),
                 QStringLiteral("MESREM"), QStringLiteral("APOLICE"), QStringLiteral("COD_SEG")},
                {}};
    WorkRows r3{QStringLiteral("MAPASEGR3"),
                {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
                 QStringLiteral("CODTAXA"), QStringLiteral("TOTREM"), QStringLiteral("SINREM"), QStringLiteral("TOTCON"),
                 QStringLiteral("SINCOM"), QStringLiteral("TOTREGS")},
                {}};
    QString path;
    try {
        QString folder = rq.folder.isEmpty() ? mapSystemPath(QStringLiteral("c:\\velquarisen\\mapaseg\\")) : rq.folder;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString name = insurerFileName(est.insurerCode, est.policy, rq.month, rq.year);
        path = safeJoin(folder, name);
        if (path.isEmpty())
            throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));

        FixedWidthFile file(path);
        file.write(FixedRecord(QStringLiteral("R0"), kLine, estWhere)
                              .constant(QStringLiteral("R0"))
                              .constant(QStringLiteral("FOLHAF  "))
                              .constant(QStringLiteral("01"))
                              .verbatim("ANOREM", rq.year, 4)
                              .verbatim("MESREM", monthText, 2)
                              .verbatim("APOLICE", policy, 20)
                              .verbatim("COD_SEGURADORA", insurer, 4)
                              .blanksToEnd());
        const auto r1Record = [&](int regime) {
            FixedRecord rec(QStringLiteral("R1"), kLine, QStringLiteral("%1, Caixa Prev. %2").arg(estWhere).arg(regime));
            rec.constant(QStringLiteral("R1")).verbatim("NISSEE", employer, 11).number("ESTABEL", qint64(est.code), 4);
            if (est.nif.size() == 9)
                rec.digits("NIF", est.nif, 9);
            else
                rec.verbatim("NIF", est.nif, 9);
            return rec.text("RAZSOCIAL", rq.companyName.left(66), 66)
                .verbatim("ANOREM", rq.year, 4)
                .verbatim("MESREM", monthText, 2)
                .verbatim("APOLICE", policy, 20)
                .verbatim("COD_SEGURADORA", insurer, 4)
                .blanksToEnd();
        };
        const QString minus = QStringLiteral("-");
        const QString zero = QStringLiteral("0");
        // The records are built and put on disk by a thread of their own while the database stores
        // the work rows: neither waits for the other. That thread touches no database.
        const auto writeRecords = [&] {
            for (const Regime &regime : regimes) {
                r1.rows.push_back({QStringLiteral("R1"), employer, estCode, regime.rate, regime.code, est.nif,
                                   rq.companyName.left(66), rq.year, monthText, policy, insurer});
                const auto first = std::find_if(ordered.begin(), ordered.end(),
                                                [&](const WorkerRow *w) { return w->regime == regime.code; });
                if (first == ordered.end())
                    continue;
                file.write(r1Record(regime.code));
                qint64 totalCents = 0;
                qint64 count = 0;
                for (auto it = first; it != ordered.end() && (*it)->regime == regime.code; ++it) {
                    const WorkerRow &w = **it;
                    totalCents += w.sign == QLatin1Char('-') ? -w.cents : w.cents;
                    ++count;
                    // A row below 0 (negative earnings) is written as its size with the other sign.
                    const bool flip = w.cents < 0;
                    const QChar sign =
                        flip ? (w.sign == QLatin1Char('-') ? QLatin1Char('0') : QLatin1Char('-')) : w.sign;
                    file.write(
                        FixedRecord(QStringLiteral("R2"), kLine,
                                    [&estWhere, &w] {
                                        return QStringLiteral("%1, Func. %2, Caixa Prev. %3")
                                            .arg(estWhere)
                                            .arg(w.person->employee)
                                            .arg(w.regime);
                                    })
                            .constant(QStringLiteral("R2"))
                            .verbatim("NISSEE", employer, 11)
                            .number("ESTABEL", qint64(est.code), 4)
                            .text("NISSPS", w.person->number, 11)
                            .text("NOMEBEN", w.person->name, 60)
                            .yearMonthDay("DATANASC", w.person->birth)
                            .verbatim("ANOREM", rq.year, 4)
                            .verbatim("MESREM", monthText, 2)
                            .number("DIASTRAB", w.tenthsOfDays, 3)
                            .verbatim("SINDIA", w.sign == QLatin1Char('-') ? minus : zero, 1)
                            .verbatim("NATREM", w.nature, 2)
                            .number("VALREM", std::abs(w.cents), 9)
                            .verbatim("SINREM", sign == QLatin1Char('-') ? minus : zero, 1)
                            .verbatim("PROFISS", w.person->profession, 5)
                            .blanksToEnd());
                }
                const double totalAmount = static_cast<double>(totalCents) / 100.0;
                const qint64 contribution = regime.rate == 0 ? 0 : Money::toUnits(regime.rate * totalAmount / 100.0);
                const bool negative = totalCents < 0;
                const QString sign = negative ? QStringLiteral("-") : QStringLiteral("0");
                file.write(FixedRecord(QStringLiteral("R3"), kLine,
                                       QStringLiteral("%1, Caixa Prev. %2").arg(estWhere).arg(regime.code))
                               .constant(QStringLiteral("R3"))
                               .verbatim("NISSEE", employer, 11)
                               .number("ESTABEL", qint64(est.code), 4)
                               .constant(QStringLiteral("99999999999"))
                               .number("TOTREM", std::abs(totalCents), 14)
                               .verbatim("SINREM", sign, 1)
                               .number("TOTCON", std::abs(contribution), 12)
                               .verbatim("SINCOM", sign, 1)
                               .units("TAXA", regime.rate, 2, 4)
                               .number("TOTREGS", count, 6)
                               .blanksToEnd());
                r3.rows.push_back({QStringLiteral("R3"), employer, estCode, regime.rate, regime.code,
                                   std::fabs(totalAmount), sign, static_cast<double>(std::abs(contribution)) / 100.0,
                                   sign, count});
            }
            file.sync();
        };

        if (!tx)
            tx.emplace(company);
        std::exception_ptr refusal;
        {
            std::jthread writer([&] {
                try {
                    writeRecords();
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
        file.commit();
        tx->commit();
        run.records = file.records();
    } catch (const Error &e) {
        run.problems << e.message();
        return run;
    }
    run.path = path;
    return run;
}

} // namespace zz::legalmaps
