// The bank-of-hours receipts of a month: 10,000 employees with 20 movements each,
// generated and then annulled, against the raw floor (RawFloor: the month's movements read,
// the same receipt and line rows inserted, then deleted), run and floor alternated three
// times and the medians kept. Goal: within 2x on SQLite, 3x on PostgreSQL.
//
//   zz_bench_HoursReceiptsBench --benchmark_counters_tabular=true
//   (PostgreSQL: ZZ_PG_HOST=<socket folder> [ZZ_PG_USER=...])

#include "BenchSupport.h"
#include "employees/jobs/HoursReceipts.h"

#include <QElapsedTimer>

#include <algorithm>
#include <malloc.h>
#include <vector>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

constexpr int kMovements = 20;
constexpr int kYear = 2024;
constexpr int kMonth = 3;

// The month's movements: each employee a credit or a debit on 20 days of March.
void fillMovements(zz::Database &db, int employees)
{
    zz::Transaction tc(db);
    zz::bench::Rows ins(
        db, QStringLiteral("FUNCBANCOHORAS"),
        QStringLiteral("ESTABEL, CODIGO, DATA, TRSNRO, DESIGNACAO, TIPO, NHORAS, NHORAS_REAL, NHORAS_SALDO"),
        QStringLiteral("1, ?, ?, ?, ?, ?, ?, ?, ?"));
    const QString credit = QStringLiteral("Crédito Banco de Horas");
    const QString debit = QStringLiteral("Débito Banco de Horas");
    for (int e = 1; e <= employees; ++e) {
        double balance = 0;
        for (int m = 0; m < kMovements; ++m) {
            const bool isDebit = (e + m) % 3 == 0;
            const double hours = 1 + (m % 4) * 0.5;
            balance += isDebit ? -hours : hours;
            ins.add({e, QDateTime(QDate(kYear, kMonth, 1 + m), QTime(0, 0)), isDebit ? 70 : 71,
                     isDebit ? debit : credit, isDebit ? QStringLiteral("D") : QStringLiteral("C"), hours,
                     isDebit ? -hours : hours, balance});
        }
    }
    tc.commit();
    zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
}

// What generation wrote, captured once to be written again by the floor.
struct Written
{
    QStringList masterColumns, lineColumns;
    zz::bench::Table masters, lines;
};

// The raw floor: the month's movements read, the receipts generation wrote inserted, then
// deleted again as annulment does, each in one transaction.
zz::bench::Timing floorRun(zz::Database &db, const Written &w)
{
    const QDateTime monthEnd(QDate(kYear, kMonth, 31), QTime(0, 0));
    const QVariant end = db.dialect().toDb(monthEnd);
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, DATA, TIPO, DESIGNACAO, NHORAS, NHORAS_REAL FROM FUNCBANCOHORAS "
                              "WHERE DATA BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, DATA, TIPO"),
               {db.dialect().toDb(QDateTime(QDate(kYear, kMonth, 1), QTime(0, 0))), end});
        f.begin();
        f.insert(QStringLiteral("RECMAS_BNCHORAS"), w.masterColumns, w.masters);
        f.insert(QStringLiteral("RECDET_BNCHORAS"), w.lineColumns, w.lines);
        f.commit();
        f.begin();
        f.exec(QStringLiteral(
                   "DELETE FROM RECDET_BNCHORAS WHERE RECNRO IN (SELECT RECNRO FROM RECMAS_BNCHORAS WHERE DATA = ?)"),
               {end});
        f.exec(QStringLiteral("DELETE FROM RECMAS_BNCHORAS WHERE DATA = ?"), {end});
        f.commit();
        benchmark::DoNotOptimize(f.touched());
    });
}

void BM_HoursReceipts(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        zz::bench::InstalledCompany c(postgres, QDate(kYear, kMonth, 1));
        zz::Database &db = *c.company;
        fillMovements(db, employees);
        const zz::employees::HoursReceiptRange range{1, 1, 1, 99999999, kYear, kMonth};
        state.ResumeTiming();

        // What the set-up freed goes back first: the peak is what the run itself holds.
        malloc_trim(0);
        resetPeak();
        QElapsedTimer t;
        t.start();
        const zz::employees::HoursGeneration g = zz::employees::GeraRecibos(db, range);
        const double genS = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double genPeak = peakMegabytes();

        state.PauseTiming();
        Written w;
        w.masters = zz::bench::capture(db, QStringLiteral("SELECT * FROM RECMAS_BNCHORAS"), {}, &w.masterColumns);
        w.lines = zz::bench::capture(db, QStringLiteral("SELECT * FROM RECDET_BNCHORAS"), {}, &w.lineColumns);
        zz::bench::dumpRows(db, QStringLiteral("hours-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM RECDET_BNCHORAS ORDER BY RECNRO, DATA, TIPO"));
        zz::bench::dumpRows(db, QStringLiteral("hours-receipts-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM RECMAS_BNCHORAS ORDER BY RECNRO"));
        malloc_trim(0);
        resetPeak();
        state.ResumeTiming();

        t.start();
        const int annulled = zz::employees::AnulaRecibos(db, range);
        const double annulS = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double peak = std::max(genPeak, peakMegabytes());

        state.PauseTiming();
        if (g.receipts != employees || annulled != employees) {
            state.SkipWithError("the run wrote the wrong receipts");
            break;
        }
        bool same = true;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    same = zz::employees::GeraRecibos(db, range).receipts == employees
                           && zz::employees::AnulaRecibos(db, range) == employees && same;
                });
            },
            [&] { return floorRun(db, w); });
        if (!same)
            state.SkipWithError("a later run wrote the wrong receipts");
        state.counters["cold_generate_s"] = genS;
        state.counters["cold_annul_s"] = annulS;
        state.counters["receipts/s"] = employees / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_HoursReceipts, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoursReceipts, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
