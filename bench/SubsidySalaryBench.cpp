// The subsidy plan's import for all employees and the bulk salary change's selection,
// simulation and save, on a generated company of 10,000 employees (a base salary, both
// subsidy transactions, two values that count for the Christmas subsidy and, for one in ten,
// a night-work row of calculation 16), on SQLite and, when ZZ_PG_HOST names a server, on
// PostgreSQL. Reported: rows per second, peak memory and the ratio to a floor timed in the
// same run: the same FUNCSUBSID/FUNCFIXAS rows (import) or the 10,000 base-salary updates
// (save) written by prepared statements in one transaction; the selection against one read
// of the same rows into memory.
//   zz_bench_SubsidySalaryBench --benchmark_counters_tabular=true
#include "BenchSupport.h"
#include "employees/SalaryChange.h"
#include "employees/SubsidyPlan.h"

#include <QElapsedTimer>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

constexpr int kEmployees = 10000;
const QString kUtil = QStringLiteral("DEMO");

class Company
{
    zz::bench::InstalledCompany m_inst;

public:
    explicit Company(bool postgres) : m_inst(postgres, QDate(2024, 3, 31))
    {
        qputenv("VELQUARISEN_ROOT", m_inst.root().toUtf8());
        zz::Database &d = *db;
        auto standard = zz::Database::open(m_inst.aliases, zz::kStandardAlias);
        standard->exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO IN (1, 20, 21, 30, 31, 32)"));
        const auto trans = [&standard](int c, const char *agrupa, int calculo, const char *procNatal, double perc) {
            standard->exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                                          "PROCNATAL, PERC, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN) "
                                          "VALUES (?, 'T', 'T', 'A', ?, ?, ?, ?, 'S', 'N', 'S', 'N')"),
                           {c, calculo, QString::fromLatin1(agrupa), QString::fromLatin1(procNatal), perc});
        };
        trans(1, "VB", 1, "N", 0);
        trans(20, "SF", 1, "N", 0);
        trans(21, "SN", 9, "N", 0);
        trans(30, "OU", 1, "S", 0);
        trans(31, "OU", 1, "S", 0);
        trans(32, "OU", 16, "S", 25);
        zz::Transaction t(d);
        d.exec(QStringLiteral("DELETE FROM PARGER"));
        d.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, SUBFERIAS, SUBNATAL, P1_DUODECIM, "
                              "P1_DATAPROC, P1_NATDUODECIM, P1_NATDATAPROC) VALUES ('2024', 1, 3, 1, 20, 21, 12, ?, 12, ?)"),
               {QDateTime(QDate(2024, 6, 30), QTime()), QDateTime(QDate(2024, 11, 30), QTime())});
        d.exec(QStringLiteral("DELETE FROM FUNCFIXAS"));
        d.exec(QStringLiteral("DELETE FROM FUNC"));
        QSqlQuery f = d.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ACTUAL, HORASSEMANA, "
                                               "CATEGORIA) VALUES (1, ?, ?, 'E', 'S', 40, 1)"));
        QSqlQuery x = d.prepare(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR, HORAS) "
                                               "VALUES (1, ?, ?, ?, ?)"));
        for (int i = 1; i <= kEmployees; ++i) {
            d.run(f, {i, QStringLiteral("Funcionário número %1 da Silva").arg(i)});
            d.run(x, {i, 1, 900.0 + (i % 700), 0.0});
            d.run(x, {i, 20, 900.0, 0.0});
            d.run(x, {i, 21, 30.0, 0.0});
            d.run(x, {i, 30, 50.0, 0.0});
            d.run(x, {i, 31, 25.0, 0.0});
            if (i % 10 == 0)
                d.run(x, {i, 32, 0.0, 20.0});
        }
        t.commit();
    }
    std::unique_ptr<zz::Database> &db = m_inst.company;
};

void setCounters(benchmark::State &state, double run, double floor, double peak, double rows)
{
    state.counters["run_s"] = run;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = run / floor;
    state.counters["rows/s"] = rows / run;
    state.counters["peak_MB"] = peak;
}

bool skip(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return true;
    }
    return false;
}

// The import's writes, known beforehand: the plan of every employee and his two subsidy rows.
double importFloor(zz::Database &d)
{
    QElapsedTimer t;
    t.start();
    zz::Transaction tx(d);
    QSqlQuery p = d.prepare(QStringLiteral("UPDATE FUNCSUBSID SET P1_DUODECIM = ?, P1_DATAPROC = ?, P1_NATDUODECIM = ?, "
                                           "P1_NATDATAPROC = ? WHERE ESTABEL = 1 AND CODIGO = ? AND DETAIL = 1"));
    QSqlQuery u = d.prepare(QStringLiteral("UPDATE FUNCFIXAS SET DESCRED = 'T', TIPO = 'A', CAIXA = 'S', SEGURO = 'N', "
                                           "IRS = 'S', SINDICATO = 'N', QUAPESS = 'N', VALOR = ?, DIAS = ?, DATINI = ?, "
                                           "DATFIM = ? WHERE ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?"));
    const QDateTime a(QDate(2024, 1, 1), QTime()), b(QDate(2024, 12, 31), QTime());
    const QDateTime p1(QDate(2024, 6, 30), QTime()), n1(QDate(2024, 11, 30), QTime());
    for (int i = 1; i <= kEmployees; ++i) {
        d.run(p, {12, p1, 12, n1, i});
        d.run(u, {900.0, 0.0, a, b, i, 20});
        d.run(u, {1000.0 / 30, 30.0, a, b, i, 21});
    }
    tx.commit();
    return t.elapsed() / 1000.0;
}

void BM_SubsidyImportAll(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        // A first run creates the plan rows; the timed one rewrites them, as every later year does.
        zz::employees::importSubsidyPlans(*c.db, QStringLiteral("2024"));
        resetPeak();
        QElapsedTimer t;
        t.start();
        const auto r = zz::employees::importSubsidyPlans(*c.db, QStringLiteral("2024"));
        const double run = t.elapsed() / 1000.0;
        const double peak = peakMegabytes();
        if (r.subsidyRows != 2 * kEmployees)
            state.SkipWithError("not every subsidy row was written");
        setCounters(state, run, importFloor(*c.db), peak, 3.0 * kEmployees);
    }
}

void BM_SalarySelection(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        const zz::employees::SalarySelection all{1, 1, 1, 99999999, 0};
        resetPeak();
        QElapsedTimer t;
        t.start();
        const int n = zz::employees::buildSalarySimulation(*c.db, kUtil, 1, all);
        const double run = t.elapsed() / 1000.0;
        const double peak = peakMegabytes();
        if (n != kEmployees)
            state.SkipWithError("not every employee was selected");
        // Floor: the same rows read into memory, then written by prepared statements.
        QElapsedTimer f;
        f.start();
        {
            zz::Transaction tx(*c.db);
            c.db->exec(QStringLiteral("DELETE FROM SIMULAFUNC WHERE UTIL = ?"), {kUtil});
            const QList<QVariantList> rows = zz::bench::readAll(c.db->query(
                QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.NOME, F.TIPOFUNC, X.VALOR FROM FUNC F JOIN FUNCFIXAS X "
                               "ON X.ESTABEL = F.ESTABEL AND X.CODIGO = F.CODIGO AND X.TRSNRO = 1")));
            QSqlQuery ins = c.db->prepare(QStringLiteral("INSERT INTO SIMULAFUNC (UTIL, ESTABEL, CODIGO, NOME, TIPOFUNC, VALOR) "
                                                         "VALUES (?, ?, ?, ?, ?, ?)"));
            for (const QVariantList &r : rows)
                c.db->run(ins, {kUtil, r[0], r[1], r[2], r[3], r[4]});
            tx.commit();
        }
        setCounters(state, run, f.elapsed() / 1000.0, peak, kEmployees);
    }
}

void BM_SalarySimulation(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        zz::employees::buildSalarySimulation(*c.db, kUtil, 1, {1, 1, 1, 99999999, 0});
        resetPeak();
        QElapsedTimer t;
        t.start();
        zz::employees::simulateRaise(*c.db, kUtil, 2.5, 0);
        const double run = t.elapsed() / 1000.0;
        const double peak = peakMegabytes();
        // Floor: the 10,000 simulation updates by prepared statements in one transaction.
        QElapsedTimer f;
        f.start();
        {
            zz::Transaction tx(*c.db);
            QSqlQuery u = c.db->prepare(
                QStringLiteral("UPDATE SIMULAFUNC SET VALOR = ? WHERE UTIL = ? AND ESTABEL = 1 AND CODIGO = ?"));
            for (int i = 1; i <= kEmployees; ++i)
                c.db->run(u, {1000.0, kUtil, i});
            tx.commit();
        }
        setCounters(state, run, f.elapsed() / 1000.0, peak, kEmployees);
    }
}

void BM_SalarySave(benchmark::State &state, bool postgres)
{
    if (skip(state, postgres))
        return;
    for (auto _ : state) {
        Company c(postgres);
        const zz::employees::SalarySelection all{1, 1, 1, 99999999, 0};
        zz::employees::buildSalarySimulation(*c.db, kUtil, 1, all);
        zz::employees::simulateRaise(*c.db, kUtil, 2.5, 0);
        resetPeak();
        QElapsedTimer t;
        t.start();
        const int n = zz::employees::saveSalaryChange(*c.db, kUtil, 1, all, {});
        const double run = t.elapsed() / 1000.0;
        const double peak = peakMegabytes();
        if (n != kEmployees)
            state.SkipWithError("not every salary was saved");
        QElapsedTimer f;
        f.start();
        {
            zz::Transaction tx(*c.db);
            QSqlQuery u = c.db->prepare(
                QStringLiteral("UPDATE FUNCFIXAS SET VALOR = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"));
            for (int i = 1; i <= kEmployees; ++i)
                c.db->run(u, {1000.0 + i, 1, i, 1});
            tx.commit();
        }
        setCounters(state, run, f.elapsed() / 1000.0, peak, kEmployees);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_SubsidyImportAll, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SubsidyImportAll, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySelection, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySelection, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySimulation, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySimulation, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySave, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SalarySave, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
