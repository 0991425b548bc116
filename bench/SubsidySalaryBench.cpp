// The subsidy plan's import for all employees and the bulk salary change's selection,
// simulation and save, on a generated company of 10,000 employees (a base salary, both
// subsidy transactions, two values that count for the Christmas subsidy and, for one in ten,
// a night-work row of calculation 16), on SQLite and, when ZZ_PG_HOST names a server, on
// PostgreSQL. Reported: rows per second, peak memory and the ratio to the raw floor
// (RawFloor: the rows each step reads, and the rows it wrote written again by key or
// replaced), run and floor alternated three times and the medians kept. Goal: within 2x on
// SQLite, 3x on PostgreSQL.
//   zz_bench_SubsidySalaryBench --benchmark_counters_tabular=true
#include "BenchSupport.h"
#include "employees/jobs/SalaryChange.h"
#include "employees/jobs/SubsidyPlan.h"
#include "employees/store/SalaryChangeStore.h"

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

// This number is also the expected result: the import must report twice as many subsidy rows, and
// the selection and the save exactly as many rows, or the benchmark is marked as failed.
constexpr int kEmployees = 10000;
// Every simulation row is written, read and deleted under this UTIL value, so the steps and their
// floors must all use the same one.
const QString kUtil = QStringLiteral("DEMO");

// Each instance is a freshly installed company whose constructor replaces the transactions, the
// PARGER row and the employees with generated ones, so a benchmark starts from known rows and
// reaches them through db.
class Company
{
    zz::bench::InstalledCompany m_inst;

public:
    explicit Company(bool postgres) : m_inst(postgres, QDate(2024, 3, 31))
    {
        // The variable holds for the whole process, so each new instance points it at its own
        // root.
        qputenv("VELQUARISEN_ROOT", m_inst.root().toUtf8());
        zz::Database &d = *db;
        auto standard = zz::Database::open(m_inst.aliases, zz::kStandardAlias);
        // The six codes deleted are exactly the six inserted below, so an installed row cannot
        // collide with a generated one. These statements run on a connection of their own, before
        // the company's transaction begins.
        standard->exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO IN (1, 20, 21, 30, 31, 32)"));
        // The values are bound in the order of the column list, with calculo before agrupa, which
        // differs from the order of the parameters.
        const auto trans = [&standard](int c, const char *agrupa, int calculo, const char *procNatal, double perc) {
            standard->exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                                          "PROCNATAL, PERC, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN) "
                                          "VALUES (?, 'T', 'T', 'A', ?, ?, ?, ?, 'S', 'N', 'S', 'N')"),
                           {c, calculo, QString::fromLatin1(agrupa), QString::fromLatin1(procNatal), perc});
        };
        trans(1, "VB", 1, "N", 0);
        trans(20, "SF", 1, "N", 0);
        trans(21, "SN", 9, "N", 0);
        // Transactions 30, 31 and 32 carry PROCNATAL 'S' while 1, 20 and 21 carry 'N'. Only 32 has
        // a percentage, which goes with its calculation 16.
        trans(30, "OU", 1, "S", 0);
        trans(31, "OU", 1, "S", 0);
        trans(32, "OU", 16, "S", 25);
        // All rows of the company database, from PARGER to the last fixed value, go in under one
        // transaction, so they become visible together at the commit and are not committed one by
        // one.
        zz::Transaction t(d);
        d.exec(QStringLiteral("DELETE FROM PARGER"));
        // VENCBASE, SUBFERIAS and SUBNATAL name transactions 1, 20 and 21, so these numbers must
        // agree with the codes inserted above and with the fixed values added below. An empty
        // QTime beside a valid date gives midnight.
        d.exec(QStringLiteral(
                   "INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, SUBFERIAS, SUBNATAL, P1_DUODECIM, "
                   "P1_DATAPROC, P1_NATDUODECIM, P1_NATDATAPROC) VALUES ('2024', 1, 3, 1, 20, 21, 12, ?, 12, ?)"),
               {QDateTime(QDate(2024, 6, 30), QTime()), QDateTime(QDate(2024, 11, 30), QTime())});
        d.exec(QStringLiteral("DELETE FROM FUNCFIXAS"));
        d.exec(QStringLiteral("DELETE FROM FUNC"));
        // ESTABEL is the constant 1 in the value list, so each add passes only the four values for
        // CODIGO, TRSNRO, VALOR and HORAS.
        zz::bench::Rows x(d, QStringLiteral("FUNCFIXAS"), QStringLiteral("ESTABEL, CODIGO, TRSNRO, VALOR, HORAS"),
                          QStringLiteral("1, ?, ?, ?, ?"));
        zz::bench::Generator(d).employees({.count = kEmployees,
                                           .name = QStringLiteral("Funcionário número %1 da Silva"),
                                           .columns = QStringLiteral("TIPOFUNC, ACTUAL, HORASSEMANA, CATEGORIA"),
                                           .values = QStringLiteral("'E', 'S', 40, 1")},
                                          [&](int i) {
                                              // The remainder spreads the base salaries from 900
                                              // to 1599: employee 1234 gets 900 + 534 = 1434.
                                              x.add({i, 1, 900.0 + (i % 700), 0.0});
                                              x.add({i, 20, 900.0, 0.0});
                                              x.add({i, 21, 30.0, 0.0});
                                              x.add({i, 30, 50.0, 0.0});
                                              x.add({i, 31, 25.0, 0.0});
                                              // The night-work row has hours and no value, unlike
                                              // the other rows, which have a value and no hours.
                                              // With five rows for everyone and this one for a
                                              // tenth, the company has 51,000 fixed values.
                                              if (i % 10 == 0)
                                                  x.add({i, 32, 0.0, 20.0});
                                          });
        t.commit();
        zz::bench::dumpGenerated(d, QStringLiteral("generated"));
    }
    // This is a reference to the pointer that m_inst owns, not a second owner. It has to stay
    // declared after m_inst, because members are initialised in the order of their declaration.
    std::unique_ptr<zz::Database> &db = m_inst.company;
};

// The rate comes from the alternated runs in times, while the peak comes from the single run the
// caller measured before them. The caller says how many rows one run handles, as the import writes
// more than one per employee.
void setCounters(benchmark::State &state, const zz::bench::Compared &times, double peak, double rows)
{
    state.counters["rows/s"] = rows / times.run.seconds;
    zz::bench::reportFloor(state, times.run, times.floor, peak);
}

// SkipWithError only marks the benchmark and does not leave the function, so the caller has to
// return when this gives true. It is called before a Company is built, so no installation is made
// without a server.
bool skip(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return true;
    }
    return false;
}

// The order of these names matters: importRows selects them in this order and the floor's update
// matches names, types and captured values by position.
const QStringList kFixedSet{QStringLiteral("DESCRED"), QStringLiteral("TIPO"),  QStringLiteral("CAIXA"),
                            QStringLiteral("SEGURO"),  QStringLiteral("IRS"),   QStringLiteral("SINDICATO"),
                            QStringLiteral("QUAPESS"), QStringLiteral("VALOR"), QStringLiteral("DIAS"),
                            QStringLiteral("DATINI"),  QStringLiteral("DATFIM")};
// Eleven types for the columns of kFixedSet, in the same order, are followed by three integers for
// the key ESTABEL, CODIGO and TRSNRO. A column added to the set needs its type at the same place
// here.
const QStringList kFixedTypes{
    QStringLiteral("varchar(15)"),  QStringLiteral("varchar(1)"),       QStringLiteral("varchar(1)"),
    QStringLiteral("varchar(1)"),   QStringLiteral("varchar(1)"),       QStringLiteral("varchar(1)"),
    QStringLiteral("varchar(1)"),   QStringLiteral("double precision"), QStringLiteral("double precision"),
    QStringLiteral("timestamp(0)"), QStringLiteral("timestamp(0)"),     QStringLiteral("integer"),
    QStringLiteral("integer"),      QStringLiteral("integer")};
const QStringList kPlanSet{QStringLiteral("P1_DUODECIM"), QStringLiteral("P1_DATAPROC"),
                           QStringLiteral("P1_NATDUODECIM"), QStringLiteral("P1_NATDATAPROC")};
// Four types belong to kPlanSet and the last three to the key ESTABEL, CODIGO and DETAIL.
const QStringList kPlanTypes{QStringLiteral("integer"),      QStringLiteral("timestamp(0)"), QStringLiteral("integer"),
                             QStringLiteral("timestamp(0)"), QStringLiteral("integer"),      QStringLiteral("integer"),
                             QStringLiteral("integer")};
// Both tables need a third key column, DETAIL or TRSNRO, which is appended where the update is
// made. The captures select the key in that same order.
const QStringList kEmployeeKey{QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")};

// What the import wrote, captured once: the plan rows and the two subsidy rows of everyone.
struct ImportRows
{
    zz::bench::Table plans, fixed;
};

ImportRows importRows(zz::Database &d)
{
    // The columns to set come first and the key columns last, the layout in which the floor's
    // updates take each row. It has to be called after an import, since it reads what that import
    // left in the tables.
    return {zz::bench::capture(d, QStringLiteral("SELECT %1, ESTABEL, CODIGO, DETAIL FROM FUNCSUBSID")
                                      .arg(kPlanSet.join(QStringLiteral(", ")))),
            zz::bench::capture(
                d, QStringLiteral("SELECT %1, ESTABEL, CODIGO, TRSNRO FROM FUNCFIXAS WHERE TRSNRO IN (20, 21)")
                       .arg(kFixedSet.join(QStringLiteral(", "))))};
}

// The raw floor of the import: the employees and their fixed values read, the plan and
// subsidy rows updated by key.
zz::bench::Timing importFloor(zz::Database &d, const ImportRows &w)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(d);
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, HORASSEMANA FROM FUNC ORDER BY ESTABEL, CODIGO"));
        // The left join keeps a fixed value even when its transaction has no row in TRANS.
        f.read(QStringLiteral(
            "SELECT F.ESTABEL, F.CODIGO, F.TRSNRO, F.VALOR, F.HORAS, T.CODIGO, T.AGRUPATRANS, T.PROCNATAL, "
            "T.CALCULO, T.PERC FROM FUNCFIXAS F LEFT JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = F.TRSNRO "
            "ORDER BY F.ESTABEL, F.CODIGO, F.TRSNRO"));
        f.begin();
        // The captured values are written over themselves, so a floor run does the work of the
        // updates but leaves the tables as the import left them.
        f.update(QStringLiteral("FUNCSUBSID"), kPlanSet, kEmployeeKey + QStringList{QStringLiteral("DETAIL")},
                 kPlanTypes, w.plans);
        f.update(QStringLiteral("FUNCFIXAS"), kFixedSet, kEmployeeKey + QStringList{QStringLiteral("TRSNRO")},
                 kFixedTypes, w.fixed);
        f.commit();
        // Handing the count to the benchmark library keeps the compiler from treating the work as
        // unused.
        benchmark::DoNotOptimize(f.touched());
    });
}

// The library's own time for this function includes building the company and writing the dumps, so
// the figures to read are the counters set at the end.
void BM_SubsidyImportAll(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        // A first run creates the plan rows; the timed one rewrites them, as every later year does.
        zz::employees::importSubsidyPlans(*c.db, QStringLiteral("2024"));
        // Resetting here, after the company is built and the first import is done, keeps their
        // memory out of the reported peak.
        resetPeak();
        const auto r = zz::employees::importSubsidyPlans(*c.db, QStringLiteral("2024"));
        const double peak = peakMegabytes();
        // Everyone has one row of transaction 20 and one of 21, so 10,000 employees must give
        // 20,000. A wrong count marks the benchmark as failed, but the dumps below are still
        // written.
        if (r.subsidyRows != 2 * kEmployees)
            state.SkipWithError("not every subsidy row was written");
        zz::bench::dumpRows(*c.db, QStringLiteral("subsidy-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM FUNCFIXAS ORDER BY ESTABEL, CODIGO, TRSNRO"));
        zz::bench::dumpRows(*c.db, QStringLiteral("subsidyplan-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM FUNCSUBSID ORDER BY ESTABEL, CODIGO, DETAIL"));
        // The capture is taken before the alternated runs because every floor run needs it, and
        // its own cost must stay outside the timing.
        const ImportRows w = importRows(*c.db);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::employees::importSubsidyPlans(*c.db, QStringLiteral("2024")); }); },
            [&] { return importFloor(*c.db, w); });
        // Three rows are counted for each employee: one of the plan and two subsidy rows, so
        // 30,000 a run.
        setCounters(state, times, peak, 3.0 * kEmployees);
    }
}

// The inner join on transaction 1 gives one row for each employee with a base salary and drops
// anyone without one.
const QString kSelected =
    QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.NOME, F.TIPOFUNC, X.VALOR FROM FUNC F JOIN FUNCFIXAS X "
                   "ON X.ESTABEL = F.ESTABEL AND X.CODIGO = F.CODIGO AND X.TRSNRO = 1");

void BM_SalarySelection(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        const zz::employees::SalarySelection all{1, 1, 1, 99999999, 0};
        resetPeak();
        const int n = zz::employees::buildSalarySimulation(*c.db, kUtil, 1, all);
        const double peak = peakMegabytes();
        // The selection is meant to take in the whole company. A smaller count would make the rate
        // and the comparison with the floor meaningless, as both assume 10,000 rows.
        if (n != kEmployees)
            state.SkipWithError("not every employee was selected");
        QStringList columns;
        // The capture also fills columns with the names behind SELECT *, so the floor's insert
        // lists the same columns in the same order as the values, whatever the table holds.
        const zz::bench::Table rows =
            zz::bench::capture(*c.db, QStringLiteral("SELECT * FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil}, &columns);
        // Floor: the same rows read, the user's rows replaced.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::employees::buildSalarySimulation(*c.db, kUtil, 1, all); }); },
            [&] {
                return zz::bench::timed([&] {
                    zz::bench::RawFloor f(*c.db);
                    f.read(kSelected);
                    f.begin();
                    // The captured rows are still in the table at this point, so they must go
                    // before they are inserted again. Each floor run therefore ends with the rows
                    // it started from.
                    f.exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil});
                    f.insert(QStringLiteral("SIMULAFUNC"), columns, rows);
                    f.commit();
                    benchmark::DoNotOptimize(f.touched());
                });
            });
        setCounters(state, times, peak, kEmployees);
    }
}

void BM_SalarySimulation(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        // The raise works on the rows in SIMULAFUNC, so the selection has to fill them first. It
        // runs before the peak is reset and is not part of the measurement.
        zz::employees::buildSalarySimulation(*c.db, kUtil, 1, {1, 1, 1, 99999999, 0});
        resetPeak();
        zz::employees::simulateRaise(*c.db, kUtil, 2.5, 0);
        const double peak = peakMegabytes();
        zz::bench::dumpRows(*c.db, QStringLiteral("simulation-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM SIMULAFUNC ORDER BY UTIL, ESTABEL, CODIGO"));
        // These are the values after the first raise, with VALOR first and the key after it as the
        // update expects. Each floor run writes them back.
        const zz::bench::Table rows = zz::bench::capture(
            *c.db, QStringLiteral("SELECT VALOR, UTIL, ESTABEL, CODIGO FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil});
        // Floor: the user's rows read, their values updated by key. Each later run raises
        // again from the values the previous one left.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::employees::simulateRaise(*c.db, kUtil, 2.5, 0); }); },
            [&] {
                return zz::bench::timed([&] {
                    zz::bench::RawFloor f(*c.db);
                    f.read(QStringLiteral("SELECT ESTABEL, CODIGO, VALOR FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil});
                    f.begin();
                    // The types follow the value and then the three key columns, so the varchar
                    // belongs to UTIL.
                    f.update(QStringLiteral("SIMULAFUNC"), {QStringLiteral("VALOR")},
                             {QStringLiteral("UTIL"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")},
                             {QStringLiteral("double precision"), QStringLiteral("varchar(15)"),
                              QStringLiteral("integer"), QStringLiteral("integer")},
                             rows);
                    f.commit();
                    benchmark::DoNotOptimize(f.touched());
                });
            });
        setCounters(state, times, peak, kEmployees);
    }
}

void BM_SalarySave(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        const zz::employees::SalarySelection all{1, 1, 1, 99999999, 0};
        // The save depends on both earlier steps: the selection fills the user's rows and the
        // raise changes their values. Both are done before the peak is reset, so only the save is
        // measured.
        zz::employees::buildSalarySimulation(*c.db, kUtil, 1, all);
        zz::employees::simulateRaise(*c.db, kUtil, 2.5, 0);
        resetPeak();
        const int n = zz::employees::saveSalaryChange(*c.db, kUtil, 1, all, {});
        const double peak = peakMegabytes();
        if (n != kEmployees)
            state.SkipWithError("not every salary was saved");
        zz::bench::dumpRows(*c.db, QStringLiteral("salary-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM FUNCFIXAS WHERE TRSNRO = 1 ORDER BY ESTABEL, CODIGO"));
        // Only transaction 1 is captured, because the floor stands for the base salaries alone.
        // TRSNRO is still selected, as it is the last part of the update's key.
        const zz::bench::Table rows = zz::bench::capture(
            *c.db, QStringLiteral("SELECT VALOR, ESTABEL, CODIGO, TRSNRO FROM FUNCFIXAS WHERE TRSNRO = 1"));
        // Floor: the simulation read, the base salaries updated by key. Each later save
        // writes the same values again.
        bool same = true;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                // The call stands to the left of && on purpose: once same is false, the other
                // order would skip the save and time an empty run. One wrong count keeps same
                // false through all later runs.
                return zz::bench::timed(
                    [&] { same = zz::employees::saveSalaryChange(*c.db, kUtil, 1, all, {}) == kEmployees && same; });
            },
            [&] {
                return zz::bench::timed([&] {
                    zz::bench::RawFloor f(*c.db);
                    f.read(QStringLiteral("SELECT * FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil});
                    f.begin();
                    f.update(QStringLiteral("FUNCFIXAS"), {QStringLiteral("VALOR")},
                             kEmployeeKey + QStringList{QStringLiteral("TRSNRO")},
                             {QStringLiteral("double precision"), QStringLiteral("integer"), QStringLiteral("integer"),
                              QStringLiteral("integer")},
                             rows);
                    f.commit();
                    benchmark::DoNotOptimize(f.touched());
                });
            });
        // The result is looked at once, after all runs, so reporting a failure adds nothing to the
        // times.
        if (!same)
            state.SkipWithError("a later save did not save every salary");
        setCounters(state, times, peak, kEmployees);
    }
}

} // namespace

// One iteration is fixed because each builds a whole company and already repeats its runs inside.
// Without it the library would choose the number of iterations itself.
BENCHMARK_CAPTURE(BM_SubsidyImportAll, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SubsidyImportAll, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySelection, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySelection, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySimulation, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySimulation, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySave, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySave, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
