#pragma once

// What the benchmark programs share: an installed demo company brought to the current
// version on SQLite or, when ZZ_PG_HOST names a server, on a throw-away PostgreSQL
// database; the thread's CPU time; the peak memory of the process.
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace zz::bench {

inline QString pgOptions(const QString &dbname)
{
    QString o = QStringLiteral("host=%1;dbname=%2").arg(qEnvironmentVariable("ZZ_PG_HOST"), dbname);
    if (!qEnvironmentVariableIsEmpty("ZZ_PG_PORT"))
        o += QStringLiteral(";port=") + qEnvironmentVariable("ZZ_PG_PORT");
    o += QStringLiteral(";user=")
        + (qEnvironmentVariableIsEmpty("ZZ_PG_USER") ? QStringLiteral("postgres") : qEnvironmentVariable("ZZ_PG_USER"));
    return o;
}

inline std::unique_ptr<Database> pgAdmin()
{
    AliasTarget t;
    t.alias = QStringLiteral("POSTGRES");
    t.backend = AliasTarget::Backend::Postgres;
    for (const QString &item : pgOptions(QStringLiteral("postgres")).split(QLatin1Char(';'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        t.pg.insert(item.left(eq), item.mid(eq + 1));
    }
    t.schema = QStringLiteral("public");
    return Database::open(t, {});
}

// The demo company of a fresh installation, upgraded as of `date`; on PostgreSQL its
// database is dropped with the object.
class InstalledCompany
{
public:
    InstalledCompany(bool postgres, const QDate &date)
    {
        InstallOptions o;
        o.root = m_dir.path() + QStringLiteral("/Velquarisen");
        o.demo = true;
        o.computerName = QStringLiteral("BENCH");
        if (postgres) {
            m_pgName = QStringLiteral("zzb_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
            pgAdmin()->exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
            o.postgres = pgOptions(m_pgName);
        }
        createInstallation(o);
        aliases = AliasesFile::load(AliasesFile::defaultPath(o.root));
        demoUser = o.demoUser;
        company = Database::open(aliases, kDemoCompanyAlias);
        auto general = Database::open(aliases, kGeneralAlias);
        auto standard = Database::open(aliases, kStandardAlias);
        VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime(date, QTime(0, 0)));
        QString v = up.testActualVersaoSta();
        up.actualizaVersaoStandard(v);
        v = up.testActualVersao();
        up.actualizaVersaoEmpresa(v);
    }
    ~InstalledCompany()
    {
        company.reset();
        if (!m_pgName.isEmpty()) {
            try {
                pgAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            } catch (...) {
            }
        }
    }
    InstalledCompany(const InstalledCompany &) = delete;
    InstalledCompany &operator=(const InstalledCompany &) = delete;

    QString folder() const { return m_dir.path(); }
    // The installation's root folder.
    QString root() const { return m_dir.path() + QStringLiteral("/Velquarisen"); }

    AliasesFile aliases;
    QString demoUser;
    std::unique_ptr<Database> company;

private:
    QTemporaryDir m_dir;
    QString m_pgName;
};

// CPU time of this thread: steadier than the clock on a busy machine.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One timing: the clock and this thread's CPU time, with a phase the caller times apart
// when it reports one.
struct Timing
{
    double seconds = 0;
    double cpu = 0;
    double part = 0;
};

template <class Work>
Timing timed(Work &&work)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    work();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - cpu, 0};
}

// A routine against its floor, each timed three times, alternated, and the medians kept: one
// timing swings by a third on a busy machine. Both are warmed alike first: the caller has
// run the routine once (its cold run gives the peak and the result to check), the floor is
// run once here untimed. `run` and `floor` return their own Timing, so a floor can leave its
// set-up out.
struct Compared
{
    Timing run;
    Timing floor;
    double ratio() const { return run.seconds / floor.seconds; }
    double cpuRatio() const { return run.cpu / floor.cpu; }
};

template <class Run, class Floor>
Compared alternated(Run &&run, Floor &&floor, int times = 3)
{
    floor();
    std::vector<Timing> runs, floors;
    for (int i = 0; i < times; ++i) {
        floors.push_back(floor());
        runs.push_back(run());
    }
    const auto median = [](const std::vector<Timing> &all, double Timing::*field) {
        std::vector<double> v;
        for (const Timing &t : all)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Compared c;
    for (double Timing::*field : {&Timing::seconds, &Timing::cpu, &Timing::part}) {
        c.run.*field = median(runs, field);
        c.floor.*field = median(floors, field);
    }
    return c;
}

// Peak memory since the last reset (Linux: VmHWM, reset through clear_refs).
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline double peakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Every row of a query, already in memory (the floors' reads); `columns` gets the names.
inline QList<QVariantList> readAll(QSqlQuery q, QStringList *columns = nullptr)
{
    const QSqlRecord record = q.record();
    const int count = record.count();
    if (columns)
        for (int i = 0; i < count; ++i)
            *columns << record.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// main() of a benchmark program without windows: messages go to a recorder.
inline int runBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zz::bench
