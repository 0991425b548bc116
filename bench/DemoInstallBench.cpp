// The demo installation (`zz-install --demo`): the company, its reference tables, its staff
// and every month before the open one processed, paid, declared and closed, on SQLite and,
// when ZZ_PG_HOST names a server, on PostgreSQL. Goal: under 10 s on SQLite. Reported: time,
// the months it did, and the peak memory.
//
//   zz_bench_DemoInstallBench --benchmark_counters_tabular=true
#include "BenchSupport.h"

#include <QDate>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using zz::bench::peakMegabytes;

void BM_DemoInstall(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        zz::InstallOptions o;
        o.root = dir.filePath(QStringLiteral("Velquarisen"));
        o.demo = true;
        o.sampleData = true;
        o.computerName = QStringLiteral("BENCH");
        QString pgName;
        if (postgres) {
            pgName = QStringLiteral("zzb_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
            zz::bench::pgAdmin()->exec(QStringLiteral("CREATE DATABASE %1").arg(pgName));
            o.postgres = zz::bench::pgOptions(pgName);
        }
        state.ResumeTiming();

        const zz::bench::Timing t = zz::bench::timed([&o] { zz::createInstallation(o); });

        state.PauseTiming();
        state.counters["install_s"] = t.seconds;
        state.counters["cpu_s"] = t.cpu;
        state.counters["months_closed"] = QDate::currentDate().month() - 1;
        state.counters["peak_MB"] = peakMegabytes();
        if (!postgres && t.seconds >= 10)
            state.SkipWithError("the demo took 10 s or more to install");
        if (!pgName.isEmpty())
            zz::bench::pgAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_DemoInstall, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DemoInstall, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
