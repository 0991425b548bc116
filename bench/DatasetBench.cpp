// Dataset against a plain prepared-statement loop doing the same work, in the same run:
// opening a 100,000-row table of 10 columns, and applying 10,000 modified rows.
// SQLite always; PostgreSQL too when ZZ_BENCH_PG holds "host=..;dbname=..;user=..".
// Dates spread over 1,000 days, as a few years of payroll rows would.
// Reports rows per second of both and the ratio dataset time / loop time.
#include "data/Database.h"
#include "data/Dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>

namespace {

// Times the Dataset class against a hand-written query loop on one table and reports both speeds.
// main opens a database per backend, fills BENCH in it and registers two benchmarks that borrow
// the connection, so the filled databases must outlive the run. Inside an iteration both sides do
// their work between readings of the same steady clock; the dataset's span becomes the benchmark's
// own time, while the loop's appears just in the counters. The opening benchmark leaves the table
// as it was, whereas the applying one changes C4 and has to reload its cache afterwards.
constexpr int kRows = 100000;
// Must divide kRows exactly: the row loops step by kRows / kModified = 10, touching rows 0, 10,
// ... 99,990, which is the 10,000 that the written count is checked against.
constexpr int kModified = 10000;
const QString kSelect = QStringLiteral("SELECT * FROM BENCH ORDER BY ID");
// Ten values in the table's column order, then the key once more for the WHERE, so eleven are
// bound.
const QString kUpdate =
    QStringLiteral("UPDATE BENCH SET ID = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, C5 = ?, C6 = ?, C7 = ?, "
                   "C8 = ?, C9 = ? WHERE ID = ?");

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void fill(zz::Database &db)
{
    const zz::SqlDialect &d = db.dialect();
    db.exec(QStringLiteral("DROP TABLE IF EXISTS BENCH"));
    // %1 stands twice, for C4 and C8, and one argument fills both places.
    db.exec(QStringLiteral("CREATE TABLE BENCH (ID integer NOT NULL PRIMARY KEY, C1 varchar(20), C2 varchar(30), "
                           "C3 integer, C4 %1, C5 %2, C6 varchar(10), C7 integer, C8 %1, C9 varchar(40))")
                .arg(d.columnType(QStringLiteral("float")), d.columnType(QStringLiteral("datetime"))));
    // Values derive from i alone, so refilling gives the same rows. For i = 1234, C3 is 1234 % 97
    // = 70, C4 is 1851 and C5 is 234 days after 2022-01-01. The recursion stops once i reaches
    // kRows. The space in "i % 97" keeps it from reading as an arg() marker.
    db.exec(
        d.isSQLite()
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO BENCH SELECT i, 'Nome ' || i, 'Morada da rua numero ' || i, i % 97, i * 1.5, "
                             "datetime('2022-01-01', (i % 1000) || ' days'), 'ABC', i % 13, i / 7.0, 'Observacoes do "
                             "registo ' || i FROM n")
                  .arg(kRows)
            : QStringLiteral("INSERT INTO BENCH SELECT i, 'Nome ' || i, 'Morada da rua numero ' || i, i % 97, i * 1.5, "
                             "timestamp '2022-01-01' + (i % 1000) * interval '1 day', 'ABC', i % 13, i / 7.0, "
                             "'Observacoes do registo ' || i "
                             "FROM generate_series(1, %1) AS i")
                  .arg(kRows));
    // Gives the planner statistics on the new rows now, instead of leaving it to estimate without
    // them.
    if (d.isPostgres())
        db.exec(QStringLiteral("ANALYZE BENCH"));
}

// Both times are sums over the iterations, hence rows * iterations. A ratio below 1 means the
// dataset was faster.
void report(benchmark::State &state, double datasetSeconds, double loopSeconds, int rows, int iterations)
{
    state.counters["dataset_rows_per_s"] = rows * iterations / datasetSeconds;
    state.counters["loop_rows_per_s"] = rows * iterations / loopSeconds;
    state.counters["ratio"] = datasetSeconds / loopSeconds;
}

void benchOpen(benchmark::State &state, zz::Database *db)
{
    double tDataset = 0, tLoop = 0;
    double megabytes = 0;
    int n = 0;
    for (auto _ : state) {
        // The loop: every value of every row read into memory.
        auto a = Clock::now();
        {
            std::vector<QVariant> values;
            // Room for a million values at once, so the loop isn't charged for regrowing the
            // vector.
            values.reserve(size_t(kRows) * 10);
            QSqlQuery q = db->prepare(kSelect);
            db->run(q, {});
            while (q.next())
                for (int c = 0; c < 10; ++c)
                    values.push_back(q.value(c));
            // Keeps the compiler from dropping reads whose result is otherwise unused.
            benchmark::DoNotOptimize(values.data());
        }
        auto b = Clock::now();
        zz::Dataset ds(QStringLiteral("BENCH"));
        ds.setDatabase(db);
        ds.setSql(kSelect);
        // Heap in use, read before the clock starts and again after it stops, so neither reading
        // is timed. The loop's vector is already freed by then.
        const size_t before = mallinfo2().uordblks;
        auto c = Clock::now();
        ds.open();
        auto e = Clock::now();
        megabytes = double(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        // SkipWithError marks the run as failed but doesn't leave the body: the rest of this
        // iteration still runs.
        if (ds.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        tLoop += seconds(a, b);
        tDataset += seconds(c, e);
        state.SetIterationTime(seconds(c, e));
        ++n;
    }
    report(state, tDataset, tLoop, kRows, n);
    state.counters["dataset_MB"] = megabytes;
}

void benchApply(benchmark::State &state, zz::Database *db)
{
    zz::Dataset ds(QStringLiteral("BENCH"));
    ds.setDatabase(db);
    ds.setSql(kSelect);
    ds.setTable(QStringLiteral("BENCH"), {QStringLiteral("ID")});
    ds.open();
    const int c4 = ds.fieldIndex(QStringLiteral("C4"));
    double tDataset = 0, tLoop = 0;
    int n = 0;
    double bump = 0;
    // Each pass raises C4 twice in the chosen rows, once per side. In the first pass the row with
    // ID 1 goes from 1.5 to 2.5 through the dataset, then to 3.5 through the loop, so both sides
    // write real changes.
    for (auto _ : state) {
        bump += 1;
        // 10,000 rows changed in the cache (not timed), then applied.
        for (int r = 0; r < kRows; r += kRows / kModified) {
            ds.moveTo(r);
            ds.edit();
            ds.setValue(c4, ds.value(c4).toDouble() + 1);
            ds.post();
        }
        auto a = Clock::now();
        const zz::ApplyResult res = ds.applyUpdates();
        auto b = Clock::now();
        if (res.written != kModified)
            state.SkipWithError("rows not written");

        // The loop: the same statement for the same rows, in one transaction.
        std::vector<QVariantList> rows;
        rows.reserve(kModified);
        for (int r = 0; r < kRows; r += kRows / kModified) {
            QVariantList v;
            for (int c = 0; c < 10; ++c)
                v << ds.value(r, c);
            // Index 4 is C4 in table order; the ID appended next fills the WHERE. This is prepared
            // before the clock starts, so the loop is timed on writing alone.
            v[4] = v[4].toDouble() + 1;
            v << v[0];
            rows.push_back(v);
        }
        auto c = Clock::now();
        {
            zz::Transaction t(*db);
            QSqlQuery q = db->prepare(kUpdate);
            for (const QVariantList &v : rows) {
                db->run(q, v);
                if (q.numRowsAffected() != 1)
                    state.SkipWithError("row not found");
            }
            t.commit();
        }
        auto e = Clock::now();
        tDataset += seconds(a, b);
        tLoop += seconds(c, e);
        state.SetIterationTime(seconds(a, b));
        ++n;
        // Without the reload the cache would still hold 2.5 where the table has 3.5, and the next
        // pass would write 3.5 over itself.
        ds.open(); // the loop's values are the table's now
    }
    report(state, tDataset, tLoop, kModified, n);
}

struct Backend
{
    QString name;
    std::unique_ptr<zz::Database> db;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared before backends, so it is destroyed after them: the connections close before the
    // directory is removed.
    QTemporaryDir dir;
    std::vector<Backend> backends;
    try {
        zz::AliasTarget lite;
        lite.alias = QStringLiteral("BENCH");
        lite.sqliteFile = dir.filePath(QStringLiteral("bench.db"));
        QFile f(lite.sqliteFile);
        f.open(QIODevice::WriteOnly);
        f.close();
        backends.push_back({QStringLiteral("sqlite"), zz::Database::open(lite, {}, {}, {}, zz::Database::NewFile)});
        const QString pg = qEnvironmentVariable("ZZ_BENCH_PG");
        if (!pg.isEmpty()) {
            zz::AliasTarget t;
            t.alias = QStringLiteral("ZZBENCH");
            t.backend = zz::AliasTarget::Backend::Postgres;
            for (const QString &item : pg.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                // Splits at the first "=", so a value may itself contain one.
                const qsizetype eq = item.indexOf(QLatin1Char('='));
                t.pg.insert(item.left(eq).trimmed(), item.mid(eq + 1).trimmed());
            }
            t.schema = QStringLiteral("public");
            // The schema has to exist before a connection can work in it, so this first one
            // creates it and the second is opened on it.
            auto setup = zz::Database::open(t, {});
            setup->exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS zzbench"));
            t.schema = QStringLiteral("zzbench");
            backends.push_back({QStringLiteral("postgres"), zz::Database::open(t, {})});
        }
        for (Backend &b : backends) {
            fill(*b.db);
            zz::Database *db = b.db.get();
            // Only registers; the run starts further down. The lambda copies the plain pointer,
            // which stays good when the vector moves its Backend elements.
            benchmark::RegisterBenchmark(("Open100k/" + b.name).toStdString().c_str(),
                                         [db](benchmark::State &s) { benchOpen(s, db); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
            benchmark::RegisterBenchmark(("Apply10kModified/" + b.name).toStdString().c_str(),
                                         [db](benchmark::State &s) { benchApply(s, db); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    } catch (const zz::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // CASCADE takes BENCH along with the schema.
    for (Backend &b : backends)
        if (b.db->dialect().isPostgres())
            b.db->exec(QStringLiteral("DROP SCHEMA zzbench CASCADE"));
    return 0;
}
