// The insurance map and the insurer file of a month on a generated company: 10,000 employees
// of establishment 2 in three regimes, a closed receipt each with six lines, on SQLite and,
// when ZZ_PG_HOST names a server, on PostgreSQL. Reported: receipts per second, the peak
// memory of the first run and the ratio to the raw floor (RawFloor: the run's reads of the
// employees, receipts and lines, the user's work rows it left replaced by the same rows, and
// for the file its lines written to a buffered file), run and floor alternated three times and
// the medians kept. Goal: within 2x on SQLite, 3x on PostgreSQL, under 200 MB.
#include "BenchSupport.h"
#include "legalmaps/jobs/InsuranceMap.h"
#include "legalmaps/jobs/InsurerFile.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::readAll;
using zz::bench::resetPeak;

// The month under test. The receipts carry this date, while year 2024 and month 3 stand again as
// literals in the set-up inserts, in kValues and in the requests of both benchmarks, so a change
// of month must touch them all or the reads find no receipts.
const QDate kDate(2024, 3, 31);
// Goes into the UTIL column of the work tables. The capture and the floor's DELETE both filter on
// it, so the floor replaces the rows this user's run left and no other user's.
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;

// Regimes 1 to 3, situation, category and profession 1, transactions 1 to 6: four earnings
// (two columns), an absence in hours and a statistic line.
class InsuranceCompany : public zz::bench::InstalledCompany
{
public:
    // Fills the company in one transaction. The code tables come first, then the establishment,
    // then each employee with its receipt and six lines. Both benchmarks construct it while the
    // benchmark clock is paused, so none of this counts as run time.
    InsuranceCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.CAIXAPREV"), QStringLiteral("CODIGO <= 3"),
                  QStringLiteral("CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC"),
                  QStringLiteral(
                      "(1, 'Regime Geral', 23.75, 11), (2, 'Regime Dois', 22.3, 11), (3, 'Regime Três', 20.3, 9.5)"));
        g.replace(QStringLiteral("SQSSALSTANDARD.SITEMPR"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, ACTIVIDADE"), QStringLiteral("(1, 'Activo', 'S')"));
        g.replace(QStringLiteral("SQSSALSTANDARD.CATEGORIAS"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO"), QStringLiteral("(1, 'Operador')"));
        g.replace(QStringLiteral("SQSSALSTANDARD.PROFISSOES"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, CODPROFISS"), QStringLiteral("(1, 'Operador', '8189')"));
        // Codes 1, 5 and 6 name column 1 and codes 2 to 4 name column 2. TIPO and AGRUPATRANS are
        // repeated on the receipt lines added below, so a change here must be made there too.
        g.replace(
            QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO BETWEEN 1 AND 6"),
            QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, MAPSEGURO, COLMAPSEGURO, NATREM"),
            QStringLiteral("(1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'VB', 'S', 1, 'P'), "
                           "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 'S', 2, 'R'), "
                           "(3, 'Horas Extra', 'H.Extra', 'A', 16, 'EX', 'S', 2, 'X'), "
                           "(4, 'Prémio', 'Prémio', 'A', 1, 'PR', 'S', 2, 'B'), "
                           "(5, 'Faltas', 'Faltas', 'D', 2, 'FI', 'S', 1, 'P'), "
                           "(6, 'Dias Trabalhados', 'Dias', 'E', 1, 'OU', 'S', 1, 'P')"));
        g.insert(QStringLiteral("PARGER"),
                 QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB, TRFBANCVIA1, TRFBANCVIA2"),
                 QStringLiteral("('2024', 1, 3, 1, 1, 'Original', 'Duplicado')"));
        g.insert(QStringLiteral("ESTABEL"), QStringLiteral("CODIGO, NOME, NIF, BENEFICIARIO, COD_SEGURADORA, APOLICE"),
                 QStringLiteral("(?, 'Estabelecimento 2', '500000000', '20000000000', '12', '55')"), {kEstablishment});
        // Month, year, FECHADO 'S' and TIPOFUNC 'E' are fixed in the statement, so each receipt
        // passes the filter in kWhere. An 'L' or an open receipt would drop out of the floor's
        // reads.
        zz::bench::Rows receipt(db, QStringLiteral("RECIBOMAS"),
                                QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC"),
                                QStringLiteral("?, ?, ?, ?, 3, '2024', 'S', 'E'"));
        zz::bench::Rows line(
            db, QStringLiteral("RECIBODET"),
            QStringLiteral("RECNRO, TRSNRO, TIPO, AGRUPATRANS, ABONO, DESCONTO, QTD, UNIDADE, MAPCXADIAS"));
        g.employees(
            {.count = employees,
             .establishment = [](int) { return kEstablishment; },
             .columns = QStringLiteral("DATANASC, CATEGORIA, PROFISSAO, SITEMPRESA, HORASSEMANA, DIASSEMANA, CXAPREV, "
                                       "BENEFICIARIO, TIPOFUNC"),
             .values = QStringLiteral("?, 1, 1, 1, 40, 5, ?, ?, 'E'"),
             .row =
                 [](int e) {
                     // The regime cycles through the three set up above: e = 3 gives 1, e = 4
                     // gives 2, e = 5 gives 3. The beneficiary number has eleven digits,
                     // 10000000042 for e = 42, and needs the LL suffix because it does not fit in
                     // 32 bits.
                     return QVariantList{QDate(1980, 1, 1), 1 + e % 3, QStringLiteral("%1").arg(10000000000LL + e)};
                 }},
            [&](int e) {
                // The employee number doubles as the receipt number. That keeps RECNRO unique with
                // one receipt an employee, and lets the lines below refer to their receipt by e
                // alone.
                receipt.add({e, kDate, kEstablishment, e});
                line.add({e, 1, "A", "VB", zz::bench::baseSalary(e), 0, 0, "", 0});
                line.add({e, 2, "A", "SA", zz::bench::kMealAllowance, 0, 21, "Dias", 21});
                // Hours and amount move together: e = 9 has 2 hours and 25.00. When e is a
                // multiple of 7 both are zero, but the line is still written, so the count stays
                // at six lines a receipt.
                line.add({e, 3, "A", "EX", 12.5 * (e % 7), 0, e % 7, "Hrs", 0});
                line.add({e, 4, "A", "PR", 50.0, 0, 0, "", 0});
                // An absence sits in DESCONTO, not in ABONO: e = 5 has 2 hours and 10.00. Since
                // the regime also follows e % 3, the employees of regime 1 are those with zero
                // hours here.
                line.add({e, 5, "D", "FI", 0, 5.0 * (e % 3), e % 3, "Hrs", 0});
                // The statistic line carries its 21 in ABONO with a quantity of zero, unlike the
                // meal line, which has 21 in both QTD and MAPCXADIAS.
                line.add({e, 6, "E", "OU", 21, 0, 0, "", 0});
            });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        // Done in the set-up, after the commit, so that this call falls outside the measured run.
        zz::legalmaps::ensureInsuranceTables(db);
    }
};

// Expects RECIBOMAS under the alias M and binds year, month and establishment in that order, the
// order of kValues. The two must be changed together.
const QString kWhere =
    QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
const QVariantList kValues{QStringLiteral("2024"), 3, kEstablishment};

using zz::bench::Table;
using zz::bench::Timing;

// The reads both runs make, every value touched.
void readMonth(zz::bench::RawFloor &f)
{
    // Employees are read by establishment alone, with no month or receipt condition; the two reads
    // after it narrow down to the month's closed receipts.
    f.read(QStringLiteral("SELECT CODIGO, NOME, DATANASC, CATEGORIA, SITEMPRESA, PROFISSAO, HORASSEMANA, DIASSEMANA, "
                          "TIPOFUNC, MAPASEGURO, BENEFICIARIO, CXAPREV FROM FUNC WHERE ESTABEL = ?"),
           {kEstablishment});
    f.read(QStringLiteral("SELECT M.RECNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
               .arg(kWhere),
           kValues);
    // The lines have no year, month or establishment in this query's own columns, so they join
    // their receipt to share its filter. With 10,000 employees this reads 60,000 lines.
    f.read(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.AGRUPATRANS, D.UNIDADE, D.QTD, D.ABONO, D.DESCONTO, "
                          "D.MAPCXADIAS FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 "
                          "ORDER BY D.RECNRO, D.TRSNRO")
               .arg(kWhere),
           kValues);
}

// The user's rows of work tables as a run left them, to be written again by a floor.
struct Written
{
    QString table;
    // Column names in the order of the values in each row. The floor's insert gets both, so they
    // must come from the same SELECT.
    QStringList columns;
    Table rows;
};

// Must be called after a run has left its rows, since it copies what the tables hold at that
// moment. The result keeps the order of the table names given, which is also the order in which
// the floor rewrites them.
std::vector<Written> writtenRows(zz::Database &db, const QStringList &tables)
{
    std::vector<Written> out;
    for (const QString &table : tables) {
        Written w{table, {}, {}};
        w.rows =
            zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(table), {kUser}, &w.columns);
        out.push_back(std::move(w));
    }
    return out;
}

// Deletes before it inserts, because the rows being written are already there from the run before.
// It opens no transaction itself: the caller wraps it in begin and commit, so all the tables are
// replaced in one.
void replace(zz::bench::RawFloor &f, const std::vector<Written> &written)
{
    for (const Written &w : written) {
        f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(w.table), {kUser});
        f.insert(w.table, w.columns, w.rows);
    }
}

// The raw floor of the map: its reads and the user's map rows replaced, in one transaction.
Timing mapFloor(zz::Database &db, const std::vector<Written> &written)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        readMonth(f);
        f.begin();
        replace(f, written);
        f.commit();
    });
}

// The raw floor of the file: the same reads, the user's file rows replaced and the file's
// lines written.
Timing fileFloor(zz::Database &db, const std::vector<Written> &written, const QString &file, const QString &copy)
{
    // The finished file is loaded and split before the clock starts, so the floor is charged for
    // writing the lines and not for reading them. The split takes off the newline that the loop
    // below puts back.
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = in.readAll().split('\n');
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        readMonth(f);
        f.begin();
        replace(f, written);
        f.commit();
        // Opening for writing alone truncates the file, so each floor run starts from an empty
        // one. The QFile is local to the timed lambda, so its closing flush is part of the
        // measured time.
        QFile out(copy);
        out.open(QIODevice::WriteOnly);
        for (const QByteArray &l : lines) {
            out.write(l);
            out.write("\n");
        }
    });
}

// Takes the receipt count from the number of employees, which holds because the company has one
// receipt for each. The rate comes from the alternated runs, whereas the peak is the one measured
// around the first run.
void report(benchmark::State &state, int receipts, const zz::bench::Compared &times, double peak)
{
    state.counters["receipts/s"] = receipts / times.run.seconds;
    zz::bench::reportFloor(state, times.run, times.floor, peak);
}

// Builds a company, times one first run by hand, checks it, then captures its rows and compares
// further runs with the floor. The order matters: the floor can rewrite the rows only once a
// checked run has produced them.
void BM_InsuranceMap(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        InsuranceCompany c(postgres, employees);
        // Comes after the company is built, so that the set-up does not count in the peak.
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::legalmaps::InsuranceMapRun run =
            zz::legalmaps::runInsuranceMap(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        // Read before the dumps, the captured rows and the floor, which would otherwise add their
        // own memory to the figure.
        const double peak = peakMegabytes();
        // With 10,000 employees the map must hold 10,000 rows. A partial map would make the run
        // look fast and give the floor too few rows to write, so the benchmark stops before any
        // comparison.
        if (!run.complete() || static_cast<int>(run.rows.size()) != employees) {
            std::fprintf(stderr, "%zu rows; %s\n", run.rows.size(), qPrintable(run.problem));
            state.SkipWithError("the map did not give one row a receipt");
            break;
        }
        const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
        zz::bench::dumpRows(*c.company, QStringLiteral("insurance-%1").arg(tag),
                            QStringLiteral("SELECT * FROM SEGURODET ORDER BY UTIL, DETAIL"));
        zz::bench::dumpRows(*c.company, QStringLiteral("insurance-mas-%1").arg(tag),
                            QStringLiteral("SELECT * FROM SEGUROMAS ORDER BY UTIL"));
        zz::bench::dumpRows(*c.company, QStringLiteral("insurance-impr-%1").arg(tag),
                            QStringLiteral("SELECT * FROM SEGUROIMPR ORDER BY UTIL, VIA"));
        const std::vector<Written> written = writtenRows(
            *c.company, {QStringLiteral("SEGUROMAS"), QStringLiteral("SEGURODET"), QStringLiteral("SEGUROIMPR")});
        // The benchmark clock is still paused here, so its own time covers the first run alone.
        // The comparison reaches the output through the counters.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    zz::legalmaps::runInsuranceMap(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment});
                });
            },
            [&] { return mapFloor(*c.company, written); });
        report(state, employees, times, peak);
        state.counters["cold_run_s"] = seconds;
        state.counters["cold_run_cpu_s"] = runCpu;
        state.ResumeTiming();
    }
}

void BM_InsurerFile(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        InsuranceCompany c(postgres, employees);
        // Holds both the insurer file and the floor's copy. The folder is deleted with its
        // contents at the end of the iteration, so whatever has to outlast it must be copied out
        // before.
        QTemporaryDir dir;
        zz::legalmaps::InsurerFileRequest rq;
        rq.user = kUser;
        rq.year = QStringLiteral("2024");
        rq.month = 3;
        // This request takes the establishment as text, where the map's request takes the number.
        rq.establishment = QString::number(kEstablishment);
        rq.companyName = QStringLiteral("Empresa Gerada, Lda");
        rq.folder = dir.path();
        resetPeak();
        state.ResumeTiming();
        // Declared outside the timed lambda because its path and problems are needed afterwards,
        // for the check, the dump and the floor.
        zz::legalmaps::InsurerFileRun run;
        const Timing first = zz::bench::timed([&] { run = zz::legalmaps::writeInsurerFile(*c.company, rq); });
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!run.written()) {
            std::fprintf(stderr, "%s\n", qPrintable(run.problems.join(QLatin1Char('\n'))));
            state.SkipWithError("the file was not written");
            break;
        }
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
            QFile::copy(run.path, qEnvironmentVariable("ZZ_BENCH_DUMP")
                                      + QStringLiteral("-insurer-file-%1.txt").arg(postgres ? "pg" : "sqlite"));
        const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
        // Sorting by column position lets one statement serve three tables with different columns.
        // Each must have at least ten, since a position beyond the last column is an SQL error.
        for (const char *table : {"MAPASEGR1", "MAPASEGR2", "MAPASEGR3"})
            zz::bench::dumpRows(
                *c.company, QStringLiteral("insurer-%1-%2").arg(QLatin1String(table), tag),
                QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10").arg(QLatin1String(table)));
        // A name of its own in the same folder: the floor reads the insurer file again on each of
        // its runs, so it must not write over it.
        const QString floorCopy = QDir(dir.path()).filePath(QStringLiteral("floor.txt"));
        const std::vector<Written> written = writtenRows(
            *c.company, {QStringLiteral("MAPASEGR1"), QStringLiteral("MAPASEGR2"), QStringLiteral("MAPASEGR3")});
        // Each later run replaces the same work rows and writes the same file again.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                // A failure throws instead of being noted, which leaves the benchmark before the
                // report below, so no ratio is given for a run that wrote nothing.
                return zz::bench::timed([&] {
                    if (!zz::legalmaps::writeInsurerFile(*c.company, rq).written())
                        throw zz::Error(QStringLiteral("the file was not written on a later run"));
                });
            },
            [&] { return fileFloor(*c.company, written, run.path, floorCopy); });
        report(state, employees, times, peak);
        state.counters["first_s"] = first.seconds;
        state.ResumeTiming();
    }
}

// One iteration is enough because the repetition happens inside the body; more would build the
// whole company again each time. The captured flag chooses the database, and the argument is the
// number of employees.
BENCHMARK_CAPTURE(BM_InsuranceMap, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsuranceMap, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsurerFile, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InsurerFile, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
