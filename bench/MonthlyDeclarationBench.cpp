// The monthly remuneration declaration of a month and its file on a generated company of
// 1,000 and 10,000 employees (regular pay, a holiday subsidy on a third, a meal allowance with
// an exempt part, union dues), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: receipts per second, the peak memory of each step's first run and the ratios to
// the raw floor (RawFloor), each run alternated three times with its floor and the medians kept:
// - run: the month's receipts and lines read, then the user's rows of the three work tables
//   replaced by the same rows in one transaction (goal: 2x on SQLite, 3x on PostgreSQL);
// - file: the worker lines read, then the file's bytes written by one QFile.
#include "BenchSupport.h"
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::readAll;
using zz::bench::resetPeak;

// Receipt date, install date and file date in one. It has to stay in the month passed to the run
// (2024, 3) and inside the period the floor reads, or the run and its floor would work on
// different receipts.
const QDate kDate(2024, 3, 31);
// Key of the work rows. The run writes under it, while the capture and the floor's deletes select
// on it.
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
const QString kWorkTables[] = {QStringLiteral("MAPA_DMRAT1"), QStringLiteral("MAPA_DMRAT2"),
                               QStringLiteral("MAPA_DMRAT3")};

// Transactions 1 (base salary), 2 (meal allowance, nature R, partly exempt) and 3 (holiday
// subsidy, family SF).
class DeclarationCompany : public zz::bench::InstalledCompany
{
public:
    // The work tables are ensured before the transaction opens. The old rows then go, the
    // parameters and generated rows come in, and everything is committed together before the dump.
    DeclarationCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        zz::legalmaps::ensureMonthlyDeclarationTables(db);
        db.begin();
        zz::bench::Generator g(db);
        // The check after the run expects exactly one receipt per employee, so receipts already in
        // the installation must go first.
        g.remove(QStringLiteral("RECIBODET"));
        g.remove(QStringLiteral("RECIBOMAS"));
        g.remove(QStringLiteral("EMPRESAQP"));
        g.insert(QStringLiteral("EMPRESAQP"), QStringLiteral("REGISTO, NOME, NIF, REP_FINANCAS, NIF_TOC, NIF_REPLEGAL"),
                 QStringLiteral("(1, 'Empresa Gerada', '501234567', '1234', '223344556', '112233445')"));
        // The receipt lines below repeat each code's AGRUPATRANS and CALCULO (1 with VB and 7, 2
        // with SA and 5, 3 with SF and 1), so a change here has to be made there too.
        g.replace(QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO IN (1, 2, 3)"),
                  QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, NATREM, RETENSAO"),
                  QStringLiteral("(1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'VB', 'P', 'N'), "
                                 "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 'R', 'N'), "
                                 "(3, 'Subsídio de Férias', 'Sub.Férias', 'A', 1, 'SF', 'F', 'N')"));
        g.replace(QStringLiteral("PARGER"), QStringLiteral("ANO = '2024'"),
                  QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCBASELIB"),
                  QStringLiteral("('2024', 1, 3, 1, 4, 1)"));
        g.remove(QStringLiteral("FUNC"), QStringLiteral("ESTABEL = %1").arg(kEstablishment));
        // The nine placeholders take RECNRO, DATA, ESTNRO, FUNCNRO, VALBRUTO, IRS, CAIXA,
        // SINDICATO and CAIXAINCID in that order. TIPOFUNC is fixed at 'E', which passes the
        // floor's filter against 'N'.
        zz::bench::Rows receipt(
            db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, VALBRUTO, IRS, CAIXA, "
                           "SINDICATO, IRS_EXTRA, CAIXAINCID"),
            QStringLiteral("?, ?, ?, ?, 3, '2024', 'S', 'E', ?, ?, ?, ?, 0, ?"));
        // Six values are bound per line: RECNRO, TRSNRO, ABONO, VALNSUJEITO, AGRUPATRANS and
        // CALCULO.
        zz::bench::Rows line(
            db, QStringLiteral("RECIBODET"),
            QStringLiteral("RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, IRS, IRS_EXTRA, CAIXA, "
                           "AGRUPATRANS, CALCULO, ANO"),
            QStringLiteral("?, ?, 'A', ?, 0, ?, 'S', 'N', 'S', ?, ?, '2024'"));
        // The employee code also serves as receipt number. CONTRIB is derived from it to stay
        // distinct and nine digits long: code 7 gives 200000007.
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("CONTRIB, TIPOFUNC"),
                     .values = QStringLiteral("?, 'E'"),
                     .row = [](int e) { return QVariantList{QString::number(200000000 + e)}; }},
                    [&](int e) {
                        const double salary = zz::bench::baseSalary(e);
                        const double meal = zz::bench::kMealAllowance;
                        const double holiday = e % 3 == 0 ? salary : 0.0;
                        const double gross = salary + meal + holiday;
                        // The exempt part is 4.27 × 21 = 89.67. The same product goes into the
                        // meal line's VALNSUJEITO, so both must change together for the receipt to
                        // agree with its lines.
                        const double subject = gross - 4.27 * 21;
                        // For a subject amount of 1000.50, IRS is 120.06 cut down to 120, CAIXA is
                        // 110.055 and, for codes divisible by four, SINDICATO is 10.005.
                        receipt.add({e, kDate, kEstablishment, e, gross, std::floor(subject * 0.12), subject * 0.11,
                                     e % 4 == 0 ? subject * 0.01 : 0.0, subject});
                        // The ABONO values of a receipt's lines add up to its VALBRUTO. Code 6
                        // gets the third line, code 7 stops at two.
                        line.add({e, 1, salary, 0, QStringLiteral("VB"), 7});
                        line.add({e, 2, meal, 4.27 * 21, QStringLiteral("SA"), 5});
                        if (holiday > 0)
                            line.add({e, 3, holiday, 0, QStringLiteral("SF"), 1});
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
    }
};

// The user's work rows as the run left them, to be written again by the floor.
struct Written
{
    QString name;
    // Column names in the order SELECT * returned them. The values in rows follow the same order,
    // which lets the floor insert them without a column list of its own.
    QStringList columns;
    zz::bench::Table rows;
};

// Call it after a run, since it copies what that run left. Only the rows of kUser are taken, the
// same ones the floor deletes.
std::vector<Written> writtenRows(zz::Database &db)
{
    std::vector<Written> written;
    for (const QString &name : kWorkTables) {
        Written t{name, {}, {}};
        t.rows =
            zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(name), {kUser}, &t.columns);
        written.push_back(std::move(t));
    }
    return written;
}

// Run floor: the month's receipts and lines read, every value touched, then the user's rows
// of the three work tables replaced by the same rows, in one transaction.
zz::bench::Timing runFloor(zz::Database &db, const std::vector<Written> &written)
{
    // Half-open period: 1 March is in, 1 April is out, so a time of day on 31 March would still
    // count.
    const QVariantList period{QDate(2024, 3, 1), QDate(2024, 4, 1)};
    // In SQL, NULL <> 'N' is not true, so receipts without a TIPOFUNC need the explicit NULL test
    // to be kept.
    const QString where = QStringLiteral("M.DATA >= ? AND M.DATA < ? AND (M.TIPOFUNC IS NULL OR M.TIPOFUNC <> 'N')");
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT M.RECNRO, M.DATA, M.ESTNRO, M.FUNCNRO, M.TIPOFUNC, M.VALBRUTO, M.IRS, M.CAIXA, "
                              "M.SINDICATO, M.IRS_EXTRA, M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY M.RECNRO")
                   .arg(where),
               period);
        // The join applies the same receipt filter to the lines, so both reads cover the same set.
        f.read(
            QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.IRS, D.IRS_EXTRA, "
                           "D.CAIXA, D.AGRUPATRANS, D.CALCULO, D.ANO FROM RECIBODET D JOIN RECIBOMAS M "
                           "ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                .arg(where),
            period);
        f.begin();
        // The previous pass left its rows in place, so each table is emptied for the user before
        // the copy goes in; otherwise the rows would be there twice.
        for (const Written &table : written) {
            f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(table.name), {kUser});
            f.insert(table.name, table.columns, table.rows);
        }
        f.commit();
    });
}

// File floor: the worker lines read, then the same bytes written by one QFile.
zz::bench::Timing fileFloor(zz::Database &db, const QByteArray &bytes, const QString &path)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT * FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006' ORDER BY LINHA"), {kUser});
        // The file closes as it leaves scope, still inside the timed lambda, so flushing it is
        // part of the floor.
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    });
}

// The first run and the first file are timed cold and checked, and what they left feeds the
// floors. The order matters: the file is made from the rows the run wrote, and the work rows are
// captured before the repeats start.
void BM_MonthlyDeclaration(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Built while the timer is paused, so generating the company stays out of the reported
        // time.
        DeclarationCompany c(postgres, employees);
        const QString path = c.folder() + QStringLiteral("/501234567_DRM.txt");
        resetPeak();
        state.ResumeTiming();

        // The benchmark's own timer spans both steps together; this one gives each step its own
        // figure.
        QElapsedTimer t;
        t.start();
        double cpu = cpuSeconds();
        const zz::legalmaps::DeclarationRun run =
            zz::legalmaps::runMonthlyDeclaration(*c.company, {kUser, QStringLiteral("2024"), 3});
        const double runSeconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double runPeak = peakMegabytes();
        // A run that skipped receipts would give a flattering rate, so it ends the benchmark with
        // its problems printed.
        if (!run.complete() || run.receipts != employees) {
            std::fprintf(stderr, "%d receipts; %s\n", run.receipts,
                         qPrintable(run.problems.join(QStringLiteral("; "))));
            state.SkipWithError("the declaration did not take every receipt");
            break;
        }
        // Without this second reset, the file's peak would include the run's.
        resetPeak();
        state.ResumeTiming();

        zz::legalmaps::DeclarationFileOptions o;
        o.year = QStringLiteral("2024");
        o.month = 3;
        o.fileDate = kDate;
        t.restart();
        cpu = cpuSeconds();
        const int records = zz::legalmaps::writeMonthlyDeclarationFile(*c.company, kUser, o, path);
        const double fileSeconds = t.nsecsElapsed() / 1e9;
        const double fileCpu = cpuSeconds() - cpu;

        state.PauseTiming();
        const double filePeak = peakMegabytes();
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        const QByteArray bytes = written.readAll();
        const QString tag = QStringLiteral("declaration-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees);
        // Sorting by the first five columns gives the dumped rows a fixed order, so dumps of two
        // builds can be compared.
        for (const QString &table : kWorkTables)
            zz::bench::dumpRows(*c.company, tag + QLatin1Char('-') + table,
                                QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4, 5").arg(table));
        // The variable is a path prefix: with /tmp/a, the SQLite dump for 1000 employees is
        // /tmp/a-declaration-sqlite-1000-file.txt.
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP")) {
            QFile dump(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + tag + QStringLiteral("-file.txt"));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(bytes);
        }
        const std::vector<Written> workRows = writtenRows(*c.company);
        const zz::bench::Compared runs = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    zz::legalmaps::runMonthlyDeclaration(*c.company, {kUser, QStringLiteral("2024"), 3});
                });
            },
            [&] { return runFloor(*c.company, workRows); });
        // The floor writes to a path of its own ending in .floor, leaving the declaration's file
        // alone.
        const zz::bench::Compared files = zz::bench::alternated(
            [&] {
                return zz::bench::timed(
                    [&] { zz::legalmaps::writeMonthlyDeclarationFile(*c.company, kUser, o, path); });
            },
            [&] { return fileFloor(*c.company, bytes, path + QStringLiteral(".floor")); });
        state.counters["cold_run_s"] = runSeconds;
        state.counters["cold_run_cpu_s"] = runCpu;
        // Rates use the kept median of the repeats, while the cold_ counters hold the first run.
        state.counters["run_receipts/s"] = run.receipts / runs.run.seconds;
        state.counters["run_lines"] = run.lines;
        zz::bench::reportFloor(state, runs.run, runs.floor, runPeak);
        state.counters["cold_file_s"] = fileSeconds;
        state.counters["cold_file_cpu_s"] = fileCpu;
        state.counters["file_records/s"] = records / files.run.seconds;
        // The "file_" argument keeps these figures apart from those reported for the run.
        zz::bench::reportFloor(state, files.run, files.floor, filePeak, "file_");
        state.counters["file_bytes"] = static_cast<double>(bytes.size());
        state.ResumeTiming();
    }
}

// Arg becomes state.range(0), the number of employees. One iteration is enough because the repeats
// are made inside it.
BENCHMARK_CAPTURE(BM_MonthlyDeclaration, sqlite, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MonthlyDeclaration, postgres, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
