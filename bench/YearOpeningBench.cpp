// The year opening of a company of 1,000 and 10,000 employees (twelve month situations
// each, 500 cost centres), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: time, rows per second, peak memory and the ratios to raw floors (RawFloor), run
// and floor alternated three times and the medians kept:
// - open: the old year's rows read and the new year's inserted in one transaction;
// - again: a second opening with nothing missing, against reading both years' cost centres
//   and situation rows once and writing the new year's cost centres again by key.
// Goal: within 2x on SQLite, 3x on PostgreSQL.
//
//   zz_bench_YearOpeningBench --benchmark_counters_tabular=true
#include "BenchSupport.h"
#include "payments/jobs/YearOpening.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QDate kDate(2024, 12, 31);
const QString kYear = QStringLiteral("2024");
const QString kNewYear = QStringLiteral("2025");
constexpr int kCentres = 500;

class YearCompany : public zz::bench::InstalledCompany
{
public:
    YearCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        zz::Transaction t(db);
        zz::bench::Generator g(db);
        for (const char *table : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"})
            g.remove(QString::fromLatin1(table));
        g.insert(QStringLiteral("PARGER"),
                 QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, DIASUTEIS1, P1_DATAPROC, CONTAB"),
                 QStringLiteral("(?, 1, 12, 1, 2, 3, 22, ?, 'S')"), {kYear, QDateTime(QDate(2024, 6, 30), QTime())});
        g.insert(QStringLiteral("PARGEROBS"), QStringLiteral("ANO, LOGODES1, LOGOTAM1"),
                 QStringLiteral("(?, 'Empresa', 12)"), {kYear});
        zz::bench::Rows centre(db, QStringLiteral("CCUSTO"),
                               QStringLiteral("ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART"),
                               QStringLiteral("?, ?, ?, 'L', 1, 'TOP', 1, 1"));
        for (int i = 1; i <= kCentres; ++i)
            centre.add(
                {kYear, QStringLiteral("CC%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Centro %1").arg(i)});
        // The opening reads the employees' month situations alone: no FUNC rows.
        zz::bench::Rows sit(db, QStringLiteral("FUNCSITEMPR"),
                            QStringLiteral("ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL"),
                            QStringLiteral("1, ?, ?, ?, ?, 'S'"));
        g.employees({.count = employees, .inRegister = false}, [&](int e) {
            for (int m = 1; m <= 12; ++m)
                sit.add({e, kYear, m, 1 + e % 5});
        });
        t.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
    }

    void dropNewYear()
    {
        zz::Database &db = *company;
        for (const char *table : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE ANO = ?").arg(QString::fromLatin1(table)), {kNewYear});
    }
};

// The new year's rows an opening wrote, captured once to be written again by the floor.
struct Written
{
    QString table;
    QStringList columns;
    zz::bench::Table rows;
};

std::vector<Written> newYearRows(zz::Database &db)
{
    std::vector<Written> out;
    for (const char *table : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"}) {
        Written w{QString::fromLatin1(table), {}, {}};
        w.rows = zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE ANO = ?").arg(w.table), {kNewYear},
                                    &w.columns);
        out.push_back(std::move(w));
    }
    return out;
}

// The raw floor of an opening: the old year's rows it copies read, the new year's rows it
// wrote inserted, in one transaction.
zz::bench::Timing insertFloor(zz::Database &db, const std::vector<Written> &written)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT * FROM PARGER WHERE ANO = ?"), {kYear});
        f.read(QStringLiteral("SELECT * FROM PARGEROBS WHERE ANO = ?"), {kYear});
        f.read(QStringLiteral("SELECT DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA, CODIGO FROM CCUSTO WHERE ANO = ?"),
               {kYear});
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, SITEMPR, ACTUAL FROM FUNCSITEMPR WHERE ANO = ? AND MES = 12"),
               {kYear});
        f.begin();
        for (const Written &w : written)
            f.insert(w.table, w.columns, w.rows);
        f.commit();
        benchmark::DoNotOptimize(f.touched());
    });
}

// The raw floor of a second opening: the cost centres of both years read and the new year's
// written again by key, both years' situation rows read once.
zz::bench::Timing readFloor(zz::Database &db, const zz::bench::Table &centres)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = ?"), {kNewYear});
        f.read(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA FROM CCUSTO WHERE ANO = ?"),
               {kYear});
        f.begin();
        f.update(QStringLiteral("CCUSTO"),
                 {QStringLiteral("DESIGN"), QStringLiteral("TIPO"), QStringLiteral("SECTOR"), QStringLiteral("DEPART"),
                  QStringLiteral("GRAU"), QStringLiteral("INTEGRA")},
                 {QStringLiteral("ANO"), QStringLiteral("CODIGO")},
                 {QStringLiteral("varchar(40)"), QStringLiteral("varchar(1)"), QStringLiteral("smallint"),
                  QStringLiteral("smallint"), QStringLiteral("smallint"), QStringLiteral("varchar(10)"),
                  QStringLiteral("varchar(4)"), QStringLiteral("varchar(10)")},
                 centres);
        f.commit();
        f.read(QStringLiteral(
                   "SELECT ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL FROM FUNCSITEMPR WHERE ANO = ? OR ANO = ?"),
               {kYear, kNewYear});
        benchmark::DoNotOptimize(f.touched());
    });
}

double runSeconds(zz::Database &db, zz::payments::YearOpening &r)
{
    zz::payments::YearOpeningSteps steps;
    steps.confirm = [](const QString &) { return false; };
    QElapsedTimer t;
    t.start();
    r = zz::payments::openNextYear(db, kYear, steps);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_YearOpening(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        YearCompany c(postgres, employees);
        zz::Database &db = *c.company;
        state.ResumeTiming();

        resetPeak();
        zz::payments::YearOpening first;
        const double openS = runSeconds(db, first);
        const double openPeak = peakMegabytes();
        zz::payments::YearOpening second;
        const double againS = runSeconds(db, second);

        state.PauseTiming();
        if (first.situations != 12 * employees || first.costCentres != kCentres || second.situations != 0)
            state.SkipWithError("the opening wrote the wrong rows");
        const QString tag = QStringLiteral("year-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees);
        for (const auto &[table, order] :
             {std::pair{"PARGER", "ANO, REGISTO"}, std::pair{"PARGEROBS", "ANO"}, std::pair{"CCUSTO", "ANO, CODIGO"},
              std::pair{"FUNCSITEMPR", "ESTABEL, CODIGO, ANO, MES"}})
            zz::bench::dumpRows(db, tag + QLatin1Char('-') + QString::fromLatin1(table),
                                QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                    .arg(QString::fromLatin1(table), QString::fromLatin1(order)));
        const std::vector<Written> written = newYearRows(db);
        const zz::bench::Table centres = zz::bench::capture(
            db,
            QStringLiteral("SELECT DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA, ANO, CODIGO FROM CCUSTO WHERE ANO = ?"),
            {kNewYear});
        bool same = true;
        const zz::bench::Compared again = zz::bench::alternated(
            [&] {
                zz::payments::YearOpening r;
                zz::bench::Timing t = zz::bench::timed([&] { runSeconds(db, r); });
                same = same && r.situations == 0;
                return t;
            },
            [&] { return readFloor(db, centres); });
        const zz::bench::Compared open = zz::bench::alternated(
            [&] {
                c.dropNewYear();
                zz::payments::YearOpening r;
                zz::bench::Timing t = zz::bench::timed([&] { runSeconds(db, r); });
                same = same && r.situations == 12 * employees;
                return t;
            },
            [&] {
                c.dropNewYear();
                return insertFloor(db, written);
            });
        if (!same)
            state.SkipWithError("a later opening wrote the wrong rows");
        state.counters["cold_open_s"] = openS;
        state.counters["cold_again_s"] = againS;
        state.counters["open_rows/s"] = (first.situations + first.costCentres + 2) / open.run.seconds;
        zz::bench::reportFloor(state, open.run, open.floor, openPeak, "open_");
        zz::bench::reportFloor(state, again.run, again.floor, 0, "again_");
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_YearOpening, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YearOpening, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
