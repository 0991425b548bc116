// The union map of a month on a generated company: 10,000 members of one union in
// establishment 2, a closed receipt each with six lines, on SQLite and, when ZZ_PG_HOST names
// a server, on PostgreSQL. Reported: rows per second, the peak memory of the run and its
// ratio to the raw floor (RawFloor: the establishment's employees, the month's receipts and
// lines read, then the rows the run wrote replaced in one transaction), run and floor
// alternated three times and the medians kept. Goal: within 2x on SQLite, 3x on PostgreSQL, under 150 MB.
#include "BenchSupport.h"
#include "legalmaps/jobs/UnionMap.h"
#include "legalmaps/store/UnionMapStore.h"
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

// The year '2024' and month 3 are written out again in the inserted rows, in the run's parameters
// and in the floor, so a change of this date has to be made there too.
const QDate kDate(2024, 3, 31);
// The run writes its map rows under this user, and the capture and the floor's delete find them by
// it.
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
constexpr int kUnion = 5;

// Union 5, category 1, transactions 1 to 6: four earnings, an absence and a statistic line.
class UnionCompany : public zz::bench::InstalledCompany
{
public:
    // The catalogue rows come first, then the establishment, the employees and their receipts, all
    // under one transaction. The map's table is ensured only after the commit.
    UnionCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        // The standard tables are reached through the company's connection by their prefix, so
        // these changes belong to the same transaction as the receipts. Installed rows with the
        // same codes are removed before the inserts below.
        g.remove(QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO BETWEEN 1 AND 6"));
        g.remove(QStringLiteral("SQSSALSTANDARD.CATEGORIAS"), QStringLiteral("CODIGO = 1"));
        g.replace(QStringLiteral("SQSSALSTANDARD.SINDICATOS"), QStringLiteral("CODIGO = %1").arg(kUnion),
                  QStringLiteral("CODIGO, DESIGNACAO, TIPOQUOTA"), QStringLiteral("(?, 'Sindicato Gerado', '1')"),
                  {kUnion});
        g.insert(QStringLiteral("SQSSALSTANDARD.CATEGORIAS"), QStringLiteral("CODIGO, DESIGNACAO"),
                 QStringLiteral("(1, 'Operador')"));
        // Only transaction 2, the meal allowance, has SINDICATO_SN 'N'; the other five have 'S',
        // including the absence and the statistic line. The map therefore meets both settings on
        // every receipt.
        g.insert(QStringLiteral("SQSSALSTANDARD.TRANS"),
                 QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, SINDICATO_SN"),
                 QStringLiteral("(1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'S'), "
                                "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'N'), "
                                "(3, 'Horas Extra', 'H.Extra', 'A', 16, 'S'), "
                                "(4, 'Prémio', 'Prémio', 'A', 1, 'S'), "
                                "(5, 'Faltas', 'Faltas', 'D', 10, 'S'), "
                                "(6, 'Dias Trabalhados', 'Dias', 'E', 1, 'S')"));
        g.insert(QStringLiteral("PARGER"), QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB"),
                 QStringLiteral("('2024', 1, 3, 1, 1)"));
        g.insert(QStringLiteral("ESTABEL"), QStringLiteral("CODIGO, NOME"), QStringLiteral("(?, 'Estabelecimento 2')"),
                 {kEstablishment});
        // The constants in the value list, month 3, year '2024', closed 'S' and type 'E', are what
        // the floor's WHERE accepts, so every generated receipt is read there.
        zz::bench::Rows receipt(db, QStringLiteral("RECIBOMAS"),
                                QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, SINDICATO"),
                                QStringLiteral("?, ?, ?, ?, 3, '2024', 'S', 'E', ?"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"), QStringLiteral("RECNRO, TRSNRO, ABONO, DESCONTO"));
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("SINDICATO, CODSINDICATO, CATEGORIA, TIPOFUNC"),
                     .values = QStringLiteral("?, ?, 1, 'E'"),
                     .row =
                         [](int e) {
                             // These two values fill the two placeholders, SINDICATO and
                             // CODSINDICATO. Employee 12 gets union 5 and the code "S12".
                             return QVariantList{kUnion, QStringLiteral("S%1").arg(e)};
                         }},
                    [&](int e) {
                        const double base = zz::bench::baseSalary(e);
                        // The employee number also serves as the receipt number, which works
                        // because everyone has exactly one receipt. SINDICATO holds an amount
                        // here, one percent of the base (10 for a base of 1000), whereas in the
                        // employee's row it holds the union's number.
                        receipt.add({e, kDate, kEstablishment, e, base / 100.0});
                        line.add({e, 1, base, 0});
                        line.add({e, 2, zz::bench::kMealAllowance, 0});
                        // The overtime runs from 0 to 75 in steps of 12.5: employee 10 gets 12.5 *
                        // 3 = 37.5. A multiple of 7 gets a line with 0, not a missing line, so the
                        // count of six a receipt holds.
                        line.add({e, 3, 12.5 * (e % 7), 0});
                        line.add({e, 4, 50.0, 0});
                        // The absence goes into DESCONTO and is 0, 10 or 20; employee 10 gets 10.
                        line.add({e, 5, 0, 10.0 * (e % 3)});
                        line.add({e, 6, 21, 0});
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        // The table must exist before the first run, because the map is written to it and the
        // floor deletes from it.
        zz::legalmaps::ensureUnionMapTable(db);
    }
};

// The raw floor: the two reads the run needs, then the rows it wrote replaced, in one
// transaction.
zz::bench::Timing floorRun(zz::Database &db, const QStringList &columns, const zz::bench::Table &written)
{
    // Both receipt queries share this condition and its three values, so the lines read are those
    // of the receipts read. Each query must call RECIBOMAS M.
    const QString where =
        QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList values{QStringLiteral("2024"), 3, kEstablishment};
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        // The members' names and categories the map's rows carry.
        f.read(QStringLiteral("SELECT CODIGO, NOME, SINDICATO, CATEGORIA FROM FUNC WHERE ESTABEL = ?"),
               {kEstablishment});
        f.read(QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.SINDICATO FROM RECIBOMAS M WHERE %1 "
                              "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                   .arg(where),
               values);
        // Ordering by receipt and then transaction brings the six lines of a receipt together.
        f.read(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBODET D "
                              "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                   .arg(where),
               values);
        f.begin();
        // The user's rows are deleted before the captured ones go in again, so repeated floor runs
        // neither collide nor add rows.
        f.exec(QStringLiteral("DELETE FROM SINDICATODET WHERE UTIL = ?"), {kUser});
        f.insert(QStringLiteral("SINDICATODET"), columns, written);
        f.commit();
        benchmark::DoNotOptimize(f.touched());
    });
}

void BM_UnionMap(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The library's timer is stopped while the company is generated and again after the first
        // run, so its own time covers just that first, cold run.
        state.PauseTiming();
        UnionCompany c(postgres, employees);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::legalmaps::UnionMapRun run =
            zz::legalmaps::runUnionMap(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment, kUnion});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;

        state.PauseTiming();
        // The peak is read before the dump and the capture, whose memory would otherwise count as
        // the run's.
        const double peak = peakMegabytes();
        // The map must be complete and have one row for each member. Otherwise the loop is left at
        // once and no counters are set, since the floor would be compared with a different amount
        // of work.
        if (!run.complete() || static_cast<int>(run.rows.size()) != employees) {
            std::fprintf(stderr, "%zu rows; %s\n", run.rows.size(), qPrintable(run.problem));
            state.SkipWithError("the map did not give one row a member");
            break;
        }
        zz::bench::dumpRows(*c.company, QStringLiteral("union-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM SINDICATODET ORDER BY UTIL, ESTABEL, SINDICATO, FUNCNRO"));
        QStringList columns;
        const zz::bench::Table written = zz::bench::capture(
            *c.company, QStringLiteral("SELECT * FROM SINDICATODET WHERE UTIL = ?"), {kUser}, &columns);
        // These repeated runs come after the cold one, on a database already read and with the
        // user's rows already present. They give the rates and the ratio, while the cold run is
        // reported in counters of its own.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    zz::legalmaps::runUnionMap(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment, kUnion});
                });
            },
            [&] { return floorRun(*c.company, columns, written); });
        state.counters["cold_run_s"] = seconds;
        state.counters["cold_run_cpu_s"] = runCpu;
        state.counters["rows/s"] = employees / times.run.seconds;
        // Each member has six lines, so 10,000 members make 60,000 lines. The factor must follow
        // the number of lines added in UnionCompany.
        state.counters["lines/s"] = 6.0 * employees / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

// The argument arrives as state.range(0) and sets both the number of members and the number of
// rows expected.
BENCHMARK_CAPTURE(BM_UnionMap, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnionMap, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
