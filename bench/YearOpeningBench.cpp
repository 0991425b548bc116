// The year opening of a company of 1,000 and 10,000 employees (twelve month situations
// each, 500 cost centres), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: time, rows per second, peak memory and the ratios to floors timed in the same
// program run:
// - open: the new year's rows inserted by prepared statements in one transaction (goal: 2x);
// - again: a second opening with nothing missing, against reading both years' situation
//   rows once (goal: 2x).
//
//   zz_bench_YearOpeningBench --benchmark_counters_tabular=true
#include "BenchSupport.h"
#include "payments/YearOpening.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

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
        for (const char *table : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, DIASUTEIS1, "
                               "P1_DATAPROC, CONTAB) VALUES (?, 1, 12, 1, 2, 3, 22, ?, 'S')"),
                {kYear, QDateTime(QDate(2024, 6, 30), QTime())});
        db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOTAM1) VALUES (?, 'Empresa', 12)"), {kYear});
        QSqlQuery centre = db.prepare(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, "
                                                     "DEPART) VALUES (?, ?, ?, 'L', 1, 'TOP', 1, 1)"));
        for (int i = 1; i <= kCentres; ++i)
            db.run(centre, {kYear, QStringLiteral("CC%1").arg(i, 4, 10, QLatin1Char('0')),
                            QStringLiteral("Centro %1").arg(i)});
        QSqlQuery sit = db.prepare(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                                  "VALUES (1, ?, ?, ?, ?, 'S')"));
        for (int e = 1; e <= employees; ++e)
            for (int m = 1; m <= 12; ++m)
                db.run(sit, {e, kYear, m, 1 + e % 5});
        t.commit();
    }

    void dropNewYear()
    {
        zz::Database &db = *company;
        for (const char *table : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE ANO = ?").arg(QString::fromLatin1(table)), {kNewYear});
    }
};

// The same rows the opening writes, read once and inserted by prepared statements in one
// transaction.
double insertFloorSeconds(zz::Database &db)
{
    QElapsedTimer t;
    t.start();
    zz::Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, DIASUTEIS1, P1_DATAPROC) "
                           "SELECT ?, 1, 1, VENCBASE, ESTAGIO, VENCESTRG, DIASUTEIS1, P1_DATAPROC FROM PARGER WHERE ANO = ?"),
            {kNewYear, kYear});
    db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOTAM1) SELECT ?, LOGODES1, LOGOTAM1 FROM PARGEROBS "
                           "WHERE ANO = ?"),
            {kNewYear, kYear});
    // Each source read whole before its inserts: PostgreSQL drops a result still being read.
    std::vector<QVariantList> centres;
    {
        QSqlQuery c = db.query(
            QStringLiteral("SELECT DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA, CODIGO FROM CCUSTO WHERE ANO = ?"), {kYear});
        while (c.next())
            centres.push_back({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), kNewYear, c.value(6)});
    }
    QSqlQuery centre = db.prepare(QStringLiteral("INSERT INTO CCUSTO (DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA, ANO, CODIGO) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantList &v : centres)
        db.run(centre, v);
    std::vector<QVariantList> december;
    {
        QSqlQuery d = db.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, SITEMPR, ACTUAL FROM FUNCSITEMPR WHERE ANO = ? AND MES = 12"), {kYear});
        while (d.next())
            december.push_back({d.value(0), d.value(1), d.value(2), d.value(3)});
    }
    QSqlQuery sit = db.prepare(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                              "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const QVariantList &d : december)
        for (int m = 1; m <= 12; ++m)
            db.run(sit, {d.at(0), d.at(1), kNewYear, m, d.at(2), d.at(3)});
    tx.commit();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Both years' situation rows read once.
double readFloorSeconds(zz::Database &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q = db.query(QStringLiteral("SELECT ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL FROM FUNCSITEMPR "
                                          "WHERE ANO = ? OR ANO = ?"),
                           {kYear, kNewYear});
    qint64 sum = 0;
    while (q.next())
        sum += q.value(1).toInt() + q.value(3).toInt() + q.value(4).toInt();
    benchmark::DoNotOptimize(sum);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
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
        const double readFloor = readFloorSeconds(db);
        c.dropNewYear();
        const double insertFloor = insertFloorSeconds(db);
        state.counters["open_s"] = openS;
        state.counters["open_rows/s"] = (first.situations + first.costCentres + 2) / openS;
        state.counters["open_floor_s"] = insertFloor;
        state.counters["open_ratio"] = openS / insertFloor;
        state.counters["open_peak_MB"] = openPeak;
        state.counters["again_s"] = againS;
        state.counters["again_floor_s"] = readFloor;
        state.counters["again_ratio"] = againS / readFloor;
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_YearOpening, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YearOpening, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
