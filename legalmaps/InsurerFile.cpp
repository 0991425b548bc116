/*
 * Builds one establishment's monthly insurance file in fixed-width records, together with the same
 * figures in the user's MAPASEGR1, MAPASEGR2 and MAPASEGR3 rows. Receipt lines are first summed in
 * memory into worker rows, then sorted and written as one R0, followed by an R1, its R2 lines and
 * an R3 for each regime that has workers. Problems in the data are gathered over the whole
 * reading, and a single one ends the run before the file or the user's rows are touched. The rows
 * and the file are put in place together at the end.
 */
#include "legalmaps/InsurerFile.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "legalmaps/InsuranceMap.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Money.h"
#include "platform/Paths.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace zz::legalmaps {

namespace {

// Length of each record; blanksToEnd fills what the fields leave. R1 takes 2 + 11 + 4 + 9 + 66 + 4
// + 2 + 20 + 4 = 122 of the 124.
constexpr int kLine = 124;

// Cuts before it pads, so the result has exactly the given width: at width 5, "123" gives "00123"
// and "1234567" gives "12345". An empty value becomes all zeros.
QString zeroFilled(const QString &value, int width)
{
    return value.left(width).rightJustified(width, QLatin1Char('0'));
}

struct Regime
{
    int code = 0;
    double rate = 0;   // employer's and employee's percentages together
};

// One R2 line: a worker's lines of one nature and sign within a regime.
struct WorkerRow
{
    int regime = 0;
    double rate = 0;
    // Part of the row's key and of the error texts; the record itself carries only the worker
    // number.
    int employee = 0;
    QString worker;        // NISSPS
    QString name;
    QDate birth;
    // Two characters, with a single one moved to the right: "P" is kept as " P".
    QString nature;
    QChar sign;            // '-' deductions, '0' otherwise
    QString profession;
    // Signed sum. It can fall below 0 when negative earnings outweigh the others, which the R2
    // record has to turn into a sign.
    qint64 cents = 0;
    // Kept in tenths because the record's DIASTRAB is a whole number: 30 days are 300. The table
    // gets the value divided by 10.
    qint64 tenthsOfDays = 0;
    size_t order = 0;      // first appearance, to keep the read order among equal worker numbers
};

// The same missing code can turn up on many receipts; the text itself serves as the key, so it is
// listed once, where it was first met.
void addProblem(QStringList &problems, const QString &message)
{
    if (!problems.contains(message))
        problems << message;
}

// Pads but does not cut: 3 gives "03". A missing birth date has month and day 0 and so gives "00".
QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// The user's MAPASEGR2 rows replaced inside the caller's transaction: tens of thousands of rows
// go through the engine's own bulk path.
void replaceWorkerRows(Database &db, const QString &user, const std::vector<const WorkerRow *> &rows,
                       const QString &employer, const QString &estCode, const QString &year, const QString &month)
{
    // Both ways of writing below follow this order of 19 columns by position, so a column added or
    // moved here must change the binds and the COPY chain alike.
    static const QString kColumns =
        QStringLiteral("UTIL, TIPREG, NISSEE, ESTABEL, NISSPS, TAXA, CODTAXA, NOMEBEN, ANONASC, MESNASC, DIANASC, "
                       "ANOREM, MESREM, DIASTRAB, SINDIA, NATREM, VALREM, SINREM, PROFISS");
    // Only this user's rows go, and they go even when there are no new ones, so an empty month
    // leaves no rows from an earlier run.
    db.exec(QStringLiteral("DELETE FROM MAPASEGR2 WHERE UTIL = ?"), {user});
    const QString r2 = QStringLiteral("R2");
    // A null handle means the database is not SQLite, and the COPY further down does the work.
    if (sqlite3 *h = sqliteHandle(db)) {
        SqliteStatement insert(h, QStringLiteral("INSERT INTO MAPASEGR2 (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                 "?, ?, ?, ?, ?, ?)")
                                      .arg(kColumns));
        // One prepared statement serves for the whole loop; only the bound values change from row
        // to row.
        for (const WorkerRow *w : rows) {
            // Bound texts must outlive the step.
            const QString birthYear = QString::number(w->birth.year()).rightJustified(4, QLatin1Char('0'));
            const QString birthMonth = twoDigits(w->birth.month());
            const QString birthDay = twoDigits(w->birth.day());
            const QString sign(w->sign);
            insert.bind(1, user);
            insert.bind(2, r2);
            insert.bind(3, employer);
            insert.bind(4, estCode);
            insert.bind(5, w->worker);
            insert.bind(6, w->rate);
            insert.bind(7, w->regime);
            insert.bind(8, w->name);
            insert.bind(9, birthYear);
            insert.bind(10, birthMonth);
            insert.bind(11, birthDay);
            insert.bind(12, year);
            insert.bind(13, month);
            insert.bind(14, static_cast<double>(w->tenthsOfDays) / 10.0);
            insert.bind(15, sign);
            insert.bind(16, w->nature);
            // The table keeps the amount's own sign beside SINREM, while the file record writes
            // the size and turns the sign character instead.
            insert.bind(17, static_cast<double>(w->cents) / 100.0);
            insert.bind(18, sign);
            insert.bind(19, w->profession);
            insert.exec();
        }
        return;
    }
    // COPY takes no placeholders: the fields are matched to kColumns purely by the order of the
    // add calls, and endRow closes the line.
    PgCopy copy(pgHandle(db), QStringLiteral("COPY MAPASEGR2 (%1) FROM STDIN").arg(kColumns));
    for (const WorkerRow *w : rows) {
        const QString sign(w->sign);
        copy.add(user)
            .add(r2)
            .add(employer)
            .add(estCode)
            .add(w->worker)
            .add(w->rate)
            .add(w->regime)
            .add(w->name)
            .add(QString::number(w->birth.year()).rightJustified(4, QLatin1Char('0')))
            .add(twoDigits(w->birth.month()))
            .add(twoDigits(w->birth.day()))
            .add(year)
            .add(month)
            .add(static_cast<double>(w->tenthsOfDays) / 10.0)
            .add(sign)
            .add(w->nature)
            .add(static_cast<double>(w->cents) / 100.0)
            .add(sign)
            .add(w->profession)
            .endRow();
    }
    // The connection stays in copy mode until this call, so the caller's next statements, its
    // commit included, depend on it.
    copy.finish();
}

} // namespace

// Insurer "12", policy "345", month 3 and year "2024" give "0012", then 17 zeros and "345", then
// "0324.eur". The month is not checked here; writeInsurerFile does that before it calls.
QString insurerFileName(const QString &insurerCode, const QString &policy, int month, const QString &year)
{
    return zeroFilled(insurerCode, 4) + zeroFilled(policy, 20) + QString::number(month).rightJustified(2, QLatin1Char('0'))
           + year.right(2) + QStringLiteral(".eur");
}

// Gives an empty text when the company is not found. PATHARQUIVO wins over NOME unless it is null
// or only spaces, and the result is cut to the 66 characters of RAZSOCIAL.
QString insurerCompanyName(Database &company, int companyNumber)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT PATHARQUIVO, NOME FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"),
                                {companyNumber});
    if (!q.next())
        return {};
    const QString archive = q.value(0).toString();
    return (archive.trimmed().isEmpty() ? q.value(1).toString() : archive).left(66);
}

// On success the result has a path and a record count; on refusal the path stays empty and the
// problems say why. Only errors raised inside the try block become problems, while those from the
// reading before it go to the caller. An empty progress function is allowed.
InsurerFileRun writeInsurerFile(Database &company, const InsurerFileRequest &rq, const std::function<void(int)> &progress)
{
    ensureInsuranceTables(company);
    InsurerFileRun run;
    InsuranceEstablishment est;
    // The text returned is the reason for a refusal; when it is empty, est holds the establishment
    // used from here on.
    const QString refused = checkInsuranceEstablishment(company, rq.establishment, &est);
    if (!refused.isEmpty()) {
        run.problems << refused;
        return run;
    }
    if (rq.month < 1 || rq.month > 12) {
        run.problems << QStringLiteral("Mês Inválido");
        return run;
    }
    const QString monthText = QString::number(rq.month).rightJustified(2, QLatin1Char('0'));
    // Padded just as insurerFileName pads them, so the file's name and its records show the same
    // policy and insurer.
    const QString policy = zeroFilled(est.policy, 20);
    const QString insurer = zeroFilled(est.insurerCode, 4);
    const QString employer = est.employerNumber;
    const QString estWhere = QStringLiteral("Estabel. %1").arg(est.code);

    std::vector<Regime> regimes;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCEMPR, PRCDESCFUNC FROM SQSSALSTANDARD.CAIXAPREV "
                                                   "ORDER BY CODIGO"));
        // The two percentages are added at once: 23.75 and 11 are kept as 34.75, and a null one
        // counts as 0. The reading order by code is also the order of the regimes in the file.
        while (q.next())
            regimes.push_back({q.value(0).toInt(), q.value(1).toDouble() + q.value(2).toDouble()});
    }
    QHash<int, double> rateOf;
    for (const Regime &r : regimes)
        rateOf.insert(r.code, r.rate);
    // Code of the transaction that pays the base salary in that year; its lines count as a full
    // month of days below.
    const int baseSalary = company.scalar(QStringLiteral("SELECT VENCBASE FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                                          {rq.year})
                               .toInt();

    const InsuranceRequest mapRq{rq.user, rq.year, rq.month, est.code};
    // Read once before the loop, which then looks up employees, situations, categories,
    // professions and transactions in memory.
    const InsuranceReferences refs = InsuranceReferences::read(company, est.code);
    const std::vector<InsuranceReceipt> receipts = readInsuranceReceipts(company, mapRq);

    // The rows keyed by regime, employee, nature and sign: two employees never share a line,
    // whatever their social security numbers.
    std::map<std::tuple<int, int, QString, QChar>, WorkerRow> rows;
    const int total = static_cast<int>(receipts.size());
    // Starts at -1 so that the first step is reported even at 0 percent. With 250 receipts the
    // first gives 100 / 250 = 0, and later calls come only when the whole percentage changes.
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const InsuranceReceipt &r = receipts[static_cast<size_t>(i)];
        if (progress) {
            const int percent = (i + 1) * 100 / total;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        // Without regimes no line can be placed, so the result is a file with the R0 record alone.
        if (regimes.empty())
            break;
        const auto emp = refs.employees.constFind(r.employee);
        if (emp == refs.employees.cend()) {
            addProblem(run.problems, QStringLiteral("Funcionário Inexistente %1").arg(r.employee));
            continue;
        }
        // These people do not belong in the file. They are passed over before the checks below, so
        // gaps in their data do not refuse it.
        if (emp->tipoFunc == QLatin1String("L") || emp->mapaSeguro == QLatin1String("N") || !rateOf.contains(emp->regime))
            continue;
        // The checks go on after a failure so that the user sees the employee's problems in one
        // run; an incomplete employee adds no further amounts.
        bool complete = true;
        if (InsuranceReferences::find(refs.situations, emp->situation) == refs.situations.cend()) {
            addProblem(run.problems, QStringLiteral("Situação na Empresa Invalida, Func.Nº %1").arg(r.employee));
            complete = false;
        }
        if (InsuranceReferences::find(refs.categories, emp->category) == refs.categories.cend()) {
            addProblem(run.problems, QStringLiteral("Categoria Inexistente do Funcionário : %1").arg(r.employee));
            complete = false;
        }
        const auto prof = InsuranceReferences::find(refs.professions, emp->profession);
        if (prof == refs.professions.cend()) {
            addProblem(run.problems, QStringLiteral("Profissão Inexistente do Funcionário : %1").arg(r.employee));
            complete = false;
        }
        for (const InsuranceLine &l : r.lines) {
            // Looked up before the filter below, so an unknown transaction is reported even for an
            // employee who is already incomplete.
            const auto t = refs.transactions.constFind(l.trans);
            if (t == refs.transactions.cend()) {
                addProblem(run.problems, QStringLiteral("Transacção Inexistente %1").arg(l.trans));
                complete = false;
                continue;
            }
            if (!complete || t->calculo == 23 || t->mapSeguro != QLatin1String("S"))
                continue;
            const bool earning = t->tipo == QLatin1String("A");
            // Type A takes its amount from abono and the other types from desconto, but only type
            // D gets the minus sign.
            const QChar sign = t->tipo == QLatin1String("D") ? QLatin1Char('-') : QLatin1Char('0');
            QString nature = t->nature.trimmed().left(2);
            if (nature.size() == 1)
                nature.prepend(QLatin1Char(' '));
            // A base salary line counts 30 days whatever its own days say. Another line with 12
            // days gives 120, and one with none or fewer gives 0.
            const qint64 tenths = l.trans == baseSalary ? 300 : l.caixaDays > 0 ? qint64(l.caixaDays) * 10 : 0;
            // Lines with the same key add up in one row. Earnings and deductions of the same
            // nature stay apart because the sign is part of the key.
            auto [at, inserted] = rows.try_emplace({emp->regime, r.employee, nature, sign});
            WorkerRow &row = at->second;
            if (inserted) {
                // Workers without a number share the nine zeros; the employee in the key keeps
                // their rows separate.
                QString worker = emp->socialSecurity;
                if (worker.isEmpty() || worker == QLatin1String("000000000"))
                    worker = QStringLiteral("000000000");
                // The row starts at zero and the sums below run for new and existing rows alike.
                // The map already holds the new entry, so order starts at 1 and grows with each
                // new key.
                row = {emp->regime, rateOf.value(emp->regime), r.employee, worker, emp->name.left(60), emp->birth, nature,
                       sign, zeroFilled(*prof, 5), 0, 0, rows.size()};
            }
            // Amounts become whole cents before they are added, so a long sum picks up no binary
            // fractions.
            row.cents += Money::toUnits(earning ? l.abono : l.desconto);
            row.tenthsOfDays += tenths;
        }
    }
    if (!run.problems.isEmpty())
        return run;

    // R2 in the file's order: regime, worker number, then as read.
    std::vector<const WorkerRow *> ordered;
    ordered.reserve(rows.size());
    // Pointers into the map stay valid because no row is added or removed after this point.
    for (const auto &[key, row] : rows)
        ordered.push_back(&row);
    // Regime comes first because the writing loop needs each regime's rows side by side. The order
    // value differs in each row, so rows with equal worker numbers have a fixed place and a stable
    // sort is not needed.
    std::sort(ordered.begin(), ordered.end(), [](const WorkerRow *a, const WorkerRow *b) {
        return std::tie(a->regime, a->worker, a->order) < std::tie(b->regime, b->worker, b->order);
    });

    // The records go to a temporary file as they are built: a value that does not fit refuses
    // the file, which leaves the previous one and the user's rows as they were.
    WorkRows r1{QStringLiteral("MAPASEGR1"),
                {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
                 QStringLiteral("CODTAXA"), QStringLiteral("NIF"), QStringLiteral("RAZSOCIAL"), QStringLiteral("ANOREM"),
                 QStringLiteral("MESREM"), QStringLiteral("APOLICE"), QStringLiteral("COD_SEG")},
                {}};
    // The values pushed further down must follow these columns in order. UTIL is not among them,
    // because replaceUserRows is given the user separately.
    WorkRows r3{QStringLiteral("MAPASEGR3"),
                {QStringLiteral("TIPREG"), QStringLiteral("NISSEE"), QStringLiteral("ESTABEL"), QStringLiteral("TAXA"),
                 QStringLiteral("CODTAXA"), QStringLiteral("TOTREM"), QStringLiteral("SINREM"), QStringLiteral("TOTCON"),
                 QStringLiteral("SINCOM"), QStringLiteral("TOTREGS")},
                {}};
    QString path;
    try {
        QString folder = rq.folder.isEmpty() ? mapSystemPath(QStringLiteral("c:\\velquarisen\\mapaseg\\")) : rq.folder;
        // Takes off closing slashes, so "/out//" becomes "/out"; the size test keeps a bare "/"
        // whole.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const QString name = insurerFileName(est.insurerCode, est.policy, rq.month, rq.year);
        // The name is made partly from insurer and policy texts read from the database; an empty
        // result means it cannot be joined to the folder, and the file is refused.
        path = safeJoin(folder, name);
        if (path.isEmpty())
            throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)));

        FixedWidthFile file(path);
        const QString estCode = QString::number(est.code).rightJustified(4, QLatin1Char('0'));
        file.write(FixedRecord(QStringLiteral("R0"), kLine, estWhere)
                              .constant(QStringLiteral("R0"))
                              .constant(QStringLiteral("FOLHAF  "))
                              .constant(QStringLiteral("01"))
                              .verbatim("ANOREM", rq.year, 4)
                              .verbatim("MESREM", monthText, 2)
                              .verbatim("APOLICE", policy, 20)
                              .verbatim("COD_SEGURADORA", insurer, 4)
                              .blanksToEnd());
        // The regime appears only in the text for error messages; the R1 record has no field for
        // it.
        const auto r1Record = [&](int regime) {
            FixedRecord rec(QStringLiteral("R1"), kLine, QStringLiteral("%1, Caixa Prev. %2").arg(estWhere).arg(regime));
            rec.constant(QStringLiteral("R1")).verbatim("NISSEE", employer, 11).number("ESTABEL", qint64(est.code), 4);
            // Only a NIF of nine characters goes through the digits field; one of another length
            // is written as it stands.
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
        for (const Regime &regime : regimes) {
            // The table gets an R1 row for each regime, with or without workers, while the file
            // gets its R1 only when the search below finds a row.
            r1.rows.push_back({QStringLiteral("R1"), employer, estCode, regime.rate, regime.code, est.nif,
                               rq.companyName.left(66), rq.year, monthText, policy, insurer});
            const auto first = std::find_if(ordered.begin(), ordered.end(),
                                            [&](const WorkerRow *w) { return w->regime == regime.code; });
            if (first == ordered.end())
                continue;
            file.write(r1Record(regime.code));
            qint64 totalCents = 0;
            qint64 count = 0;
            // Stops at the first row of another regime, which is enough because the rows are
            // sorted by regime.
            for (auto it = first; it != ordered.end() && (*it)->regime == regime.code; ++it) {
                const WorkerRow &w = **it;
                // Deductions count against the total: 1000.00 earned and 50.00 deducted give
                // 100000 - 5000 = 95000 cents.
                totalCents += w.sign == QLatin1Char('-') ? -w.cents : w.cents;
                ++count;
                // A row below 0 (negative earnings) is written as its size with the other sign.
                const bool flip = w.cents < 0;
                // The amount field holds no minus, so the sign character carries it: -2000 cents
                // of earnings are written as 2000 with '-', and -500 of deductions as 500 with
                // '0'. SINDIA keeps the row's own sign.
                const QChar sign = flip ? (w.sign == QLatin1Char('-') ? QLatin1Char('0') : QLatin1Char('-')) : w.sign;
                file.write(
                    FixedRecord(QStringLiteral("R2"), kLine,
                                QStringLiteral("%1, Func. %2, Caixa Prev. %3").arg(estWhere).arg(w.employee).arg(regime.code))
                        .constant(QStringLiteral("R2"))
                        .verbatim("NISSEE", employer, 11)
                        .number("ESTABEL", qint64(est.code), 4)
                        .text("NISSPS", w.worker, 11)
                        .text("NOMEBEN", w.name, 60)
                        .yearMonthDay("DATANASC", w.birth)
                        .verbatim("ANOREM", rq.year, 4)
                        .verbatim("MESREM", monthText, 2)
                        .number("DIASTRAB", w.tenthsOfDays, 3)
                        .verbatim("SINDIA", QString(w.sign), 1)
                        .verbatim("NATREM", w.nature, 2)
                        .number("VALREM", std::abs(w.cents), 9)
                        .verbatim("SINREM", QString(sign), 1)
                        .verbatim("PROFISS", w.profession, 5)
                        .blanksToEnd());
            }
            const double totalAmount = static_cast<double>(totalCents) / 100.0;
            // Worked out on the regime's total and not worker by worker, so it is rounded once:
            // 34.75 percent of 1000.00 is 347.50, or 34750 cents.
            const qint64 contribution = regime.rate == 0 ? 0 : Money::toUnits(regime.rate * totalAmount / 100.0);
            const bool negative = totalCents < 0;
            // One sign serves both the total and the contribution, whose fields are written as
            // sizes.
            const QString sign = negative ? QStringLiteral("-") : QStringLiteral("0");
            // The nines stand where an R2 has its worker number, and TOTREGS counts the regime's
            // R2 lines only.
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
                               std::fabs(totalAmount), sign, static_cast<double>(std::abs(contribution)) / 100.0, sign,
                               count});
        }

        // The order matters: the rows are replaced first, then the file takes its place, then the
        // transaction is committed. If the file cannot be put in place, the commit is not reached.
        Transaction tx(company);
        replaceUserRows(company, rq.user, {r1, r3});
        replaceWorkerRows(company, rq.user, ordered, employer, estCode, rq.year, monthText);
        file.commit();
        tx.commit();
        run.records = file.records();
    } catch (const Error &e) {
        // A value that does not fit, a folder that cannot be made or a failed statement ends here
        // as one more problem, with run.path still empty.
        run.problems << e.message();
        return run;
    }
    // Set only after both commits, so a path in the result means that the file is there.
    run.path = path;
    return run;
}

} // namespace zz::legalmaps
