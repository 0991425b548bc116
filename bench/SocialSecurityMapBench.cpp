// The social security map of a month and its remuneration file on a generated company
// (establishment 2, 1,000 and 10,000 employees, one regime, a closed receipt each with lines
// of three natures), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL. Reported:
// rows per second, the peak memory of each step and the ratios to raw floors (RawFloor), run
// and floor alternated three times and the medians kept:
// - run: the transactions, the establishment's employees and the month's receipts and lines
//   read, then the rows the run wrote (all three work tables) replaced in one transaction;
// - file: the worker rows read, then the file's bytes written by one QFile.
// Goal: within 2x on SQLite, 3x on PostgreSQL.
#include "BenchSupport.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 31);
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
const QString kWorkTables[] = {QStringLiteral("MAPACAIXAR1"), QStringLiteral("MAPACAIXAR2"),
                               QStringLiteral("MAPACAIXAR3")};

// Regime 1 (23.75 + 11), situation 1 and transactions 1 (base salary, nature P), 2 (meal
// subsidy, nature R, partly exempt) and 3 (holiday subsidy, nature F).
class MapCompany : public zz::bench::InstalledCompany
{
public:
    MapCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.CAIXAPREV"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC"),
                  QStringLiteral("(1, 'Regime Geral', 23.75, 11)"));
        g.replace(QStringLiteral("SQSSALSTANDARD.SITEMPR"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO"), QStringLiteral("(1, 'Activo')"));
        g.replace(QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO IN (1, 2, 3)"),
                  QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, NATREM, MAPCXA_SN"),
                  QStringLiteral("(1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'VB', 'P', 'S'), "
                                 "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 'R', 'S'), "
                                 "(3, 'Subsídio de Férias', 'Sub.Férias', 'A', 1, 'SF', 'F', 'S')"));
        g.insert(QStringLiteral("PARGER"), QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB"),
                 QStringLiteral("('2024', 1, 3, 1, 1)"));
        g.insert(
            QStringLiteral("ESTABEL"), QStringLiteral("CODIGO, NOME, RAZSOC, BENEFICIARIO, NIF, CODPOSTAL"),
            QStringLiteral("(?, 'Estabelecimento 2', 'Empresa Gerada, Lda', '20000000001', '500000001', '1000-001')"),
            {kEstablishment});
        zz::bench::Rows receipt(db, QStringLiteral("RECIBOMAS"),
                                QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC"),
                                QStringLiteral("?, ?, ?, ?, 3, '2024', 'S', 'E'"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"),
                             QStringLiteral("RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, MAPCXADIAS, VALNSUJEITO"),
                             QStringLiteral("?, ?, 'A', ?, 0, 'S', ?, ?"));
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("BENEFICIARIO, DATANASC, CXAPREV, TIPOFUNC, SITEMPRESA"),
                     .values = QStringLiteral("?, ?, 1, 'E', 1"),
                     .row =
                         [](int e) {
                             return QVariantList{QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0')),
                                                 QDate(1960 + e % 40, 1 + e % 12, 1 + e % 28)};
                         }},
                    [&](int e) {
                        receipt.add({e, kDate, kEstablishment, e});
                        line.add({e, 1, zz::bench::baseSalary(e), 0, 0});
                        line.add({e, 2, zz::bench::kMealAllowance, 21, 6.0 * 21});
                        line.add({e, 3, 400.0 + e % 100, 0, 0});
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        zz::legalmaps::ensureSocialSecurityTables(db);
    }
};

zz::legalmaps::SocialSecurityRequest request()
{
    zz::legalmaps::SocialSecurityRequest rq;
    rq.user = kUser;
    rq.year = QStringLiteral("2024");
    rq.month = 3;
    rq.establishment = kEstablishment;
    return rq;
}

// The user's rows of the work tables as a run left them, to be written again by its floor.
struct Written
{
    QString table;
    QStringList columns;
    zz::bench::Table rows;
};

std::vector<Written> writtenRows(zz::Database &db)
{
    std::vector<Written> out;
    for (const QString &name : kWorkTables) {
        Written w{name, {}, {}};
        w.rows =
            zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(name), {kUser}, &w.columns);
        out.push_back(std::move(w));
    }
    return out;
}

// Raw floor of the run: the reads it needs (the transactions for their natures, the
// employees whose numbers, names and birth dates the rows carry, the receipts and their
// lines), then the rows it wrote replaced in one transaction.
zz::bench::Timing runFloor(zz::Database &db, const std::vector<Written> &written)
{
    const QString where =
        QStringLiteral("M.ANO = ? AND M.MES = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S' AND M.ESTNRO = ?");
    const QVariantList values{QStringLiteral("2024"), 3, kEstablishment};
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT CODIGO, TIPO, CALCULO, NATREM FROM SQSSALSTANDARD.TRANS"));
        f.read(QStringLiteral("SELECT CODIGO, TIPOFUNC, CXAPREV, BENEFICIARIO, SITEMPRESA, DATANASC, NOME FROM FUNC "
                              "WHERE ESTABEL = ?"),
               {kEstablishment});
        f.read(
            QStringLiteral("SELECT M.RECNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                .arg(where),
            values);
        f.read(QStringLiteral(
                   "SELECT D.RECNRO, D.TRSNRO, D.CAIXA, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.MAPCXADIAS "
                   "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                   .arg(where),
               values);
        f.begin();
        for (const Written &w : written) {
            f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(w.table), {kUser});
            f.insert(w.table, w.columns, w.rows);
        }
        f.commit();
        benchmark::DoNotOptimize(f.touched());
    });
}

// Raw floor of the file: the worker rows read, the same bytes by one QFile.
zz::bench::Timing fileFloor(zz::Database &db, const QByteArray &bytes, const QString &path)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT * FROM MAPACAIXAR2 WHERE UTIL = ? ORDER BY NUMCONT, NOMEBEN, FUNCNRO, NATREM"),
               {kUser});
        benchmark::DoNotOptimize(f.touched());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw zz::Error(QStringLiteral("the floor's file was not written"));
    });
}

void BM_SocialSecurityMap(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        MapCompany c(postgres, employees);
        const QString path = c.folder() + QStringLiteral("/SegSocial.Txt");
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        double cpu = cpuSeconds();
        const zz::legalmaps::SocialSecurityRun run = zz::legalmaps::runSocialSecurityMap(*c.company, request());
        const double runSeconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double runPeak = peakMegabytes();
        if (!run.complete() || run.workers != 3 * employees) {
            std::fprintf(stderr, "%d worker rows; %s\n", run.workers,
                         qPrintable(run.problems.join(QStringLiteral("; "))));
            state.SkipWithError("the map did not give three worker rows an employee");
            break;
        }
        resetPeak();
        state.ResumeTiming();

        t.restart();
        cpu = cpuSeconds();
        const int records = zz::legalmaps::writeSocialSecurityFile(*c.company, kUser, path);
        const double fileSeconds = t.nsecsElapsed() / 1e9;
        const double fileCpu = cpuSeconds() - cpu;

        state.PauseTiming();
        const double filePeak = peakMegabytes();
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        const QByteArray bytes = written.readAll();
        zz::bench::dumpRows(
            *c.company, QStringLiteral("socialsecurity-%1").arg(postgres ? "pg" : "sqlite"),
            QStringLiteral("SELECT * FROM MAPACAIXAR2 WHERE UTIL = ? ORDER BY NUMCONT, NOMEBEN, FUNCNRO, NATREM"),
            {kUser});
        for (const char *table : {"MAPACAIXAR1", "MAPACAIXAR3"})
            zz::bench::dumpRows(
                *c.company,
                QStringLiteral("socialsecurity-%1-%2").arg(QLatin1String(table), postgres ? "pg" : "sqlite"),
                QStringLiteral("SELECT * FROM %1 WHERE UTIL = ? ORDER BY NUMCONT, CAIXAPREV").arg(QLatin1String(table)),
                {kUser});
        zz::bench::dumpFile(QStringLiteral("socialsecurityfile-%1").arg(postgres ? "pg" : "sqlite"), path);
        // The file first, while the work rows are those it was written from.
        const zz::bench::Compared file = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    if (zz::legalmaps::writeSocialSecurityFile(*c.company, kUser, path) != records)
                        throw zz::Error(QStringLiteral("a later file wrote other records"));
                });
            },
            [&] { return fileFloor(*c.company, bytes, path + QStringLiteral(".floor")); });
        const std::vector<Written> rows = writtenRows(*c.company);
        const zz::bench::Compared map = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::legalmaps::runSocialSecurityMap(*c.company, request()); }); },
            [&] { return runFloor(*c.company, rows); });
        state.counters["cold_run_s"] = runSeconds;
        state.counters["cold_run_cpu_s"] = runCpu;
        state.counters["cold_file_s"] = fileSeconds;
        state.counters["cold_file_cpu_s"] = fileCpu;
        state.counters["run_rows/s"] = run.workers / map.run.seconds;
        state.counters["file_records/s"] = records / file.run.seconds;
        state.counters["file_bytes"] = static_cast<double>(bytes.size());
        zz::bench::reportFloor(state, map.run, map.floor, runPeak, "run_");
        zz::bench::reportFloor(state, file.run, file.floor, filePeak, "file_");
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_SocialSecurityMap, sqlite, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SocialSecurityMap, postgres, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
