// The management reports on a generated company: a year of closed receipts of 1,000 and
// 10,000 employees (six lines each: base salary, meal subsidy, overtime, a deduction, a
// special deduction and a statistic), 50 cost centres, three regimes, on SQLite and, when
// ZZ_PG_HOST names a server, on PostgreSQL. Reported: receipts per second, peak memory and
// the ratio to a floor timed in the same program run, on the raw floor's connection handle
// (RawFloor: a GROUP BY read with every value touched, its rows written by one prepared
// insert or COPY; or one INSERT ... SELECT), wall and CPU.
//
// Cost-centre distribution (with its map laid out): the floor is one GROUP BY of the same
// month's lines joined with FUNC per cost centre and transaction, its rows written by a
// prepared insert in one transaction. Goal: within 3x of the floor, under 300 MB. The
// ratio is given on the clock and on this thread's CPU time (steadier on a busy machine).
//
// Earnings and deductions maps (built and laid out), one month: by receipt, against one GROUP
// BY per receipt and map column with the receipts, employees and situations read, the run's
// rows written and its pages laid out from them; by cost centre (every establishment), against
// one GROUP BY per employee and transaction with the receipts' withheld amounts and the
// employees read, the run's rows written and its pages laid out from them. Goal: within 3x,
// under 300 MB. Movements per employee for the month: laid out
// within 1.5x of the same rows laid out from memory. Each of these three is timed three times,
// alternating with its floor, and the medians compared.
#include "BenchSupport.h"
#include "data/Database.h"
#include "payments/jobs/SapPostingFile.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Error.h"
#include "reports/jobs/Absenteeism.h"
#include "reports/jobs/AnnualAbsence.h"
#include "reports/jobs/CostCentreDistribution.h"
#include "reports/jobs/CostCentreEarnings.h"
#include "reports/jobs/EarningsMap.h"
#include "reports/jobs/EmployeeMovements.h"
#include "reports/jobs/FamilyReport.h"
#include "reports/store/AnnualAbsenceStore.h"
#include "reports/store/CostCentreDistributionStore.h"
#include "reports/store/CostCentreEarningsStore.h"
#include "reports/store/EarningsMapStore.h"
#include "reports/store/FamilyReportStore.h"
#include "reports/ui/reports/AccountingPostingReport.h"
#include "reports/ui/reports/CostCentreAbsenteeismReport.h"
#include "reports/ui/reports/CostCentreEarningsReport.h"
#include "reports/ui/reports/EarningsMapReport.h"
#include "reports/ui/reports/EmployeeMovementsReport.h"
#include "reports/ui/reports/TransactionFamilyReport.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
constexpr int kCentres = 50;

QDate lastDay(int month) { return QDate(2024, month, 1).addMonths(1).addDays(-1); }

class ManagementCompany : public zz::bench::InstalledCompany
{
public:
    ManagementCompany(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 12, 31))
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.CAIXAPREV"), QStringLiteral("CODIGO IN (1, 2, 3)"),
                  QStringLiteral("CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC"),
                  QStringLiteral("(1, 'Regime Geral', 23.75, 11), (2, 'Membros Órgãos Estatutários', 20.3, 9.3), "
                                 "(3, 'Trabalhadores Independentes', 0, 21.4)"));
        g.replace(QStringLiteral("SQSSALSTANDARD.SITEMPR"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, ACTIVIDADE"), QStringLiteral("(1, 'Activo', 'S')"));
        g.replace(QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO IN (1, 2, 3, 41, 80, 90)"),
                  QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS"),
                  QStringLiteral("(1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'VB'), "
                                 "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'SA'), "
                                 "(3, 'Horas Extraordinárias', 'H.Extra', 'A', 16, 'EX'), "
                                 "(41, 'Faltas', 'Faltas', 'D', 1, 'FI'), "
                                 "(80, 'Adiantamento', 'Adiant.', 'D', 23, 'OU'), "
                                 "(90, 'Dias de Férias', 'D.Férias', 'E', 2, 'OU')"));
        g.remove(QStringLiteral("CCUSTO"), QStringLiteral("ANO = '2024'"));
        g.replace(QStringLiteral("PARGER"), QStringLiteral("ANO = '2024'"),
                  QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG"),
                  QStringLiteral("('2024', 1, 12, 1, 1, 1)"));
        g.insert(QStringLiteral("ESTABEL"), QStringLiteral("CODIGO, NOME"), QStringLiteral("(?, 'Estabelecimento 2')"),
                 {kEstablishment});
        zz::bench::Rows centre(db, QStringLiteral("CCUSTO"), QStringLiteral("ANO, CODIGO, DESIGN, TIPO"),
                               QStringLiteral("'2024', ?, ?, 'L'"));
        auto centreCode = [](int c) { return QStringLiteral("CC%1").arg(c, 2, 10, QLatin1Char('0')); };
        for (int c = 1; c <= kCentres; ++c)
            centre.add({centreCode(c), QStringLiteral("Centro de Custo %1").arg(c)});
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("TIPOFUNC, CCUSTO, SITEMPRESA, CXAPREV"),
                     .values = QStringLiteral("'E', ?, 1, ?"),
                     .row =
                         [&](int e) {
                             return QVariantList{centreCode(1 + e % kCentres), 1 + e % 3};
                         }});
        zz::bench::Rows receipt(
            db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, CAIXA, CAIXAINCID, IRS, "
                           "IRS_EXTRA, SINDICATO, VALLIQUIDO"),
            QStringLiteral("?, ?, ?, ?, ?, '2024', 'S', 'E', ?, ?, ?, 0, ?, ?"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"), QStringLiteral("RECNRO, TRSNRO, ABONO, DESCONTO"));
        int recnro = 0;
        for (int month = 1; month <= 12; ++month) {
            const QDateTime date(lastDay(month), QTime(0, 0));
            for (int e = 1; e <= employees; ++e) {
                const double base = zz::bench::baseSalary(e);
                const double meal = zz::bench::kMealAllowance;
                const double extra = (e % 7) * 12.25;
                const double absence = (e % 11) * 3.1;
                const double incidence = base + extra - absence;
                const double caixa = incidence * 0.11;
                const double irs = incidence * 0.12;
                const double dues = (e % 4 == 0) ? incidence * 0.01 : 0.0;
                receipt.add({++recnro, date, kEstablishment, e, month, caixa, incidence, irs, dues,
                             incidence + meal - caixa - irs - dues - 50});
                line.add({recnro, 1, base, 0});
                line.add({recnro, 2, meal, 0});
                line.add({recnro, 3, extra, 0});
                line.add({recnro, 41, 0, absence});
                line.add({recnro, 80, 0, 50.0});
                line.add({recnro, 90, 22, 0});
            }
        }
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        zz::reports::ensureCostCentreTables(db);
    }
};

zz::reports::ReceiptSelection march()
{
    return zz::reports::ReceiptSelection{QStringLiteral("2024"), QDate(2024, 3, 1), QDate(2024, 3, 31), kEstablishment,
                                         zz::reports::EmployeeClass::Employees};
}

// A floor of grouped rows: the GROUP BY read through the raw floor, every value touched, and
// the same rows (taken before the clock starts) written into the table in one transaction.
struct Grouped
{
    QString select;
    QVariantList values;
    QString table;
    QStringList columns;
    zz::bench::Table rows;
};

// `prefix` are the constant leading columns of every row written; `capture` gives the rest.
Grouped grouped(zz::Database &db, const QString &select, const QVariantList &values, const QString &table,
                const QStringList &columns, const QVariantList &prefix, const QString &capture)
{
    Grouped g{select, values, table, columns, {}};
    std::vector<zz::bench::Cell> head;
    for (const QVariant &v : prefix)
        head.push_back(zz::bench::cell(db.dialect().toDb(v)));
    for (std::vector<zz::bench::Cell> &row : zz::bench::capture(db, capture, values)) {
        std::vector<zz::bench::Cell> out = head;
        out.insert(out.end(), row.begin(), row.end());
        g.rows.push_back(std::move(out));
    }
    return g;
}

double groupedFloorSeconds(zz::Database &db, const Grouped &g)
{
    return zz::bench::timed([&] {
               zz::bench::RawFloor f(db);
               f.read(g.select, g.values);
               f.begin();
               f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = 'FLOOR'").arg(g.table));
               f.insert(g.table, g.columns, g.rows);
               f.commit();
               benchmark::DoNotOptimize(f.touched());
           })
        .seconds;
}

// The rows a run left for the user, to be written again by a floor as user FLOOR.
struct RunRows
{
    QString table;
    QStringList columns;
    zz::bench::Table rows;
};

std::vector<RunRows> runRowsAsFloor(zz::Database &db, const QStringList &tables)
{
    std::vector<RunRows> out;
    for (const QString &table : tables) {
        RunRows w{table, {}, {}};
        w.rows =
            zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(table), {kUser}, &w.columns);
        const auto util = std::find_if(w.columns.cbegin(), w.columns.cend(), [](const QString &c) {
            return c.compare(QLatin1String("UTIL"), Qt::CaseInsensitive) == 0;
        });
        const std::size_t at = static_cast<std::size_t>(util - w.columns.cbegin());
        for (std::vector<zz::bench::Cell> &row : w.rows)
            row[at] = zz::bench::cell(QStringLiteral("FLOOR"));
        out.push_back(std::move(w));
    }
    return out;
}

// A floor whose reads are given, then the run's own rows written as user FLOOR in one
// transaction and its pages laid out from them by the report's layout (the pages are work
// the run must do; the floor does it the one way the pages are made).
template <class Layout>
double rowsAndPagesFloorSeconds(zz::Database &db, const std::vector<std::pair<QString, QVariantList>> &reads,
                                const std::vector<RunRows> &written, Layout &&layout)
{
    return zz::bench::timed([&] {
               zz::bench::RawFloor f(db);
               for (const auto &[sql, values] : reads)
                   f.read(sql, values);
               f.begin();
               for (const RunRows &w : written) {
                   f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = 'FLOOR'").arg(w.table));
                   f.insert(w.table, w.columns, w.rows);
               }
               f.commit();
               benchmark::DoNotOptimize(f.touched());
               const zz::report::PageModel pages = layout();
               benchmark::DoNotOptimize(pages.pages.size());
           })
        .seconds;
}

const QVariantList kMarch{QStringLiteral("2024"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                          QDateTime(QDate(2024, 4, 1), QTime(0, 0)), kEstablishment};

// One GROUP BY of the month's lines per cost centre and transaction, its rows written.
Grouped distributionRows(zz::Database &db)
{
    const QString from =
        QStringLiteral("FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                       "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                       "WHERE M.ANO = ? AND M.DATA >= ? AND M.DATA < ? AND M.ESTNRO = ? AND M.FECHADO = 'S' "
                       "AND M.TIPOFUNC <> 'L' GROUP BY F.CCUSTO, D.TRSNRO");
    return grouped(db, QStringLiteral("SELECT F.CCUSTO, D.TRSNRO, SUM(D.ABONO), SUM(D.DESCONTO) ") + from, kMarch,
                   QStringLiteral("CCUSTODET"),
                   {QStringLiteral("UTIL"), QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                    QStringLiteral("CCUSTO"), QStringLiteral("TRSNRO"), QStringLiteral("VALOR")},
                   {QStringLiteral("FLOOR"), QStringLiteral("2024"), 3, kEstablishment},
                   QStringLiteral("SELECT F.CCUSTO, D.TRSNRO, SUM(D.ABONO) - SUM(D.DESCONTO) ") + from);
}

void BM_CostCentreDistribution(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ManagementCompany c(postgres, employees);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::reports::DistributionResult run = zz::reports::distributeCostCentres(*c.company, kUser, march());
        const double distributionCpu = cpuSeconds() - cpu;
        const zz::report::PageModel pages =
            zz::reports::AccountingPostingReport::layout(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment,
                                                                      QStringLiteral("Empresa Gerada"), QString()});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!run.complete() || run.receipts != employees || pages.pages.size() != kCentres + 1) {
            std::fprintf(stderr, "%d receipts, %zu pages; %s\n", run.receipts, pages.pages.size(),
                         qPrintable(run.stop));
            state.SkipWithError("the distribution did not take every receipt of the month");
            break;
        }
        const QString tag = QStringLiteral("-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees);
        zz::bench::dumpRows(*c.company, QStringLiteral("ccmas") + tag,
                            QStringLiteral("SELECT * FROM CCUSTOMAS WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, CCUSTO"),
                            {kUser});
        zz::bench::dumpRows(
            *c.company, QStringLiteral("ccdet") + tag,
            QStringLiteral("SELECT * FROM CCUSTODET WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, CCUSTO, TRSNRO"),
            {kUser});
        zz::bench::dumpPages(pages, QStringLiteral("ccpages") + tag);
        // The floor once to warm the caches as the run found them, then timed.
        const Grouped rows = distributionRows(*c.company);
        groupedFloorSeconds(*c.company, rows);
        const double floorCpuStart = cpuSeconds();
        const double floor = groupedFloorSeconds(*c.company, rows);
        const double floorCpu = cpuSeconds() - floorCpuStart;
        state.counters["receipts/s"] = run.receipts / seconds;
        // The map's layout apart: the floor writes the rows, it lays out no pages.
        state.counters["distribution_cpu_s"] = distributionCpu;
        state.counters["layout_cpu_s"] = cpuUsed - distributionCpu;
        zz::bench::reportFloor(state, {seconds, cpuUsed, 0}, {floor, floorCpu, 0}, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_CostCentreDistribution, sqlite, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CostCentreDistribution, postgres, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Absences and overtime. The same year with the lines the absence rule reads: absences in hours
// (every receipt), in days (every third) and whole months (every 97th), overtime in hours, 40
// weekly hours over 5 days.
//
// Annual analyses (hours worked: batch, zero rows, values, list; absences: all kinds): the floor
// is one GROUP BY (establishment, employee, month) of the same lines with the hours by code
// group in CASE, written into WORKFALTASMES by one INSERT ... SELECT (for hours worked, of
// every receipt with its absence and overtime lines, and the list read). Absenteeism of one
// month (with its pages laid out): the floor is that month's GROUP BY per cost centre and
// transaction, the run's rows written and the same pages laid out from them. Goal:
// within 3x, under 300 MB.

class AbsenceCompany : public ManagementCompany
{
public:
    AbsenceCompany(bool postgres, int employees) : ManagementCompany(postgres, employees)
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(QStringLiteral("UPDATE PARGER SET DIASUTEIS1 = 22, DIASUTEIS2 = 20, DIASUTEIS3 = 21, DIASUTEIS4 = 22, "
                               "DIASUTEIS5 = 22, DIASUTEIS6 = 20, DIASUTEIS7 = 23, DIASUTEIS8 = 21, DIASUTEIS9 = 21, "
                               "DIASUTEIS10 = 23, DIASUTEIS11 = 20, DIASUTEIS12 = 20 WHERE ANO = '2024'"));
        db.exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = 40, DIASSEMANA = 5"));
        db.exec(QStringLiteral("UPDATE RECIBOMAS SET DIASUTEIS = 21"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CALCULO = 2 WHERE CODIGO = 41"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS) "
                           "VALUES (42, 'Faltas Justificadas', 'F.Just.', 'D', 4, 'FJ'), "
                           "(43, 'Faltas Mês', 'F.Mês', 'D', 14, 'FI')"));
        db.exec(QStringLiteral("UPDATE RECIBODET SET TIPO = 'A', AGRUPATRANS = 'EX', CALCULO = 16, UNIDADE = 'Hrs', "
                               "QTD = RECNRO % 7 WHERE TRSNRO = 3"));
        db.exec(QStringLiteral("UPDATE RECIBODET SET TIPO = 'D', AGRUPATRANS = 'FI', CALCULO = 2, UNIDADE = 'Hrs', "
                               "QTD = RECNRO % 11 WHERE TRSNRO = 41"));
        db.exec(QStringLiteral("UPDATE RECIBODET SET TIPO = 'A', AGRUPATRANS = 'VB', CALCULO = 7 WHERE TRSNRO = 1"));
        db.exec(
            QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, AGRUPATRANS, CALCULO, QTD, UNIDADE, ABONO, "
                           "DESCONTO) SELECT RECNRO, 42, 'D', 'FJ', 4, 1.5, 'Dias', 0, 61.2 FROM RECIBOMAS "
                           "WHERE RECNRO % 3 = 0"));
        db.exec(
            QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, AGRUPATRANS, CALCULO, QTD, UNIDADE, ABONO, "
                           "DESCONTO) SELECT RECNRO, 43, 'D', 'FI', 14, 0, '', 0, 900 FROM RECIBOMAS "
                           "WHERE RECNRO % 97 = 0"));
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("absence-generated-%1").arg(employees));
    }
};

// One GROUP BY of the year's absence lines into WORKFALTASMES by one INSERT ... SELECT.
double annualFloorSeconds(zz::Database &db)
{
    namespace absence = zz::payroll::absence;
    QElapsedTimer t;
    t.start();
    const QString h = absence::sqlHoursPerDay(absence::HourRule::WeeklyDays, QStringLiteral("F.HORASSEMANA"),
                                              QStringLiteral("F.DIASSEMANA"));
    zz::bench::RawFloor f(db);
    f.begin();
    f.exec(QStringLiteral("DELETE FROM WORKFALTASMES WHERE UTIL = 'FLOOR'"));
    f.exec(QStringLiteral("INSERT INTO WORKFALTASMES (UTIL, ESTABEL, FUNCNRO, MES, TIPO, TOTALHORAS) "
                          "SELECT 'FLOOR', M.ESTNRO, M.FUNCNRO, M.MES, 'H', SUM(%1) FROM RECIBOMAS M "
                          "JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                          "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                          "WHERE M.ANO = '2024' AND D.TIPO = 'D' AND D.AGRUPATRANS IN ('FI', 'FJ') "
                          "GROUP BY M.ESTNRO, M.FUNCNRO, M.MES")
               .arg(absence::sqlLineHours(
                   absence::kAnnualAbsence,
                   {QStringLiteral("D.CALCULO"), QStringLiteral("D.QTD"), QStringLiteral("M.DIASUTEIS")}, h)));
    f.commit();
    return t.nsecsElapsed() / 1e9;
}

// Hours worked reads every receipt of the year, not only those with absences, and the
// overtime lines beside the absence lines: one GROUP BY (establishment, employee, month) of
// the receipts with those lines joined, written by one INSERT ... SELECT, and the list read
// as the run reads it.
double hoursWorkedFloorSeconds(zz::Database &db)
{
    namespace absence = zz::payroll::absence;
    QElapsedTimer t;
    t.start();
    const QString h = absence::sqlHoursPerDay(absence::HourRule::WeeklyDays, QStringLiteral("F.HORASSEMANA"),
                                              QStringLiteral("F.DIASSEMANA"));
    zz::bench::RawFloor f(db);
    f.begin();
    f.exec(QStringLiteral("DELETE FROM WORKFALTASMES WHERE UTIL = 'FLOOR'"));
    f.exec(QStringLiteral("INSERT INTO WORKFALTASMES (UTIL, ESTABEL, FUNCNRO, MES, TIPO, TOTALHORAS) "
                          "SELECT 'FLOOR', M.ESTNRO, M.FUNCNRO, M.MES, 'H', "
                          "SUM(CASE WHEN D.TIPO = 'D' THEN %1 ELSE COALESCE(D.QTD, 0) END) FROM RECIBOMAS M "
                          "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                          "LEFT JOIN RECIBODET D ON D.RECNRO = M.RECNRO AND ((D.TIPO = 'D' AND D.AGRUPATRANS IN "
                          "('FI', 'FJ')) OR (D.TIPO = 'A' AND D.AGRUPATRANS = 'EX')) "
                          "WHERE M.ANO = '2024' GROUP BY M.ESTNRO, M.FUNCNRO, M.MES")
               .arg(absence::sqlLineHours(
                   absence::kHoursWorked,
                   {QStringLiteral("D.CALCULO"), QStringLiteral("D.QTD"), QStringLiteral("M.DIASUTEIS")}, h)));
    f.commit();
    f.read(zz::reports::annualListSql(true), {kUser});
    benchmark::DoNotOptimize(f.touched());
    return t.nsecsElapsed() / 1e9;
}

// The list as the window reads it.
int readAnnualList(zz::Database &db, bool byEmployee)
{
    QSqlQuery q = db.query(zz::reports::annualListSql(byEmployee), {kUser});
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

enum class AbsenceRun { HoursWorked, AnnualAbsence, Absenteeism };

void BM_Absences(benchmark::State &state, bool postgres, AbsenceRun which)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        AbsenceCompany c(postgres, employees);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        int rows = 0;
        bool ok = true;
        if (which == AbsenceRun::Absenteeism) {
            const zz::reports::AbsenteeismResult r =
                zz::reports::runAbsenteeism(*c.company, kUser, {QStringLiteral("2024"), 3, kEstablishment});
            const zz::report::PageModel pages = zz::reports::CostCentreAbsenteeismReport::layout(
                *c.company,
                {kUser, QStringLiteral("2024"), 3, kEstablishment, QStringLiteral("Empresa Gerada"), QString()});
            ok = r.done && r.receipts == employees && pages.pages.size() == kCentres + 1;
            rows = r.receipts;
        } else {
            const zz::reports::AnnualResult r =
                which == AbsenceRun::HoursWorked
                    ? zz::reports::runHoursWorked(*c.company, kUser, QStringLiteral("2024"))
                    : zz::reports::runAnnualAbsence(*c.company, kUser, QStringLiteral("2024"),
                                                    zz::reports::AbsenceKind::All);
            rows = readAnnualList(*c.company, which == AbsenceRun::HoursWorked);
            ok = rows == employees && r.messages.isEmpty() && r.totals[12] != 0;
        }
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!ok) {
            state.SkipWithError("the run did not take every employee");
            break;
        }
        zz::bench::dumpRows(
            *c.company, QStringLiteral("absences-%1-%2").arg(static_cast<int>(which)).arg(postgres ? "pg" : "sqlite"),
            QStringLiteral("SELECT * FROM WORKFALTAS WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO"), {kUser});
        const zz::reports::AbsenteeismReportContext pagesOf{
            kUser, QStringLiteral("2024"), 3, kEstablishment, QStringLiteral("Empresa Gerada"), QString()};
        if (which == AbsenceRun::Absenteeism) {
            const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
            zz::bench::dumpRows(
                *c.company, QStringLiteral("absenteeism-mas-") + tag,
                QStringLiteral("SELECT * FROM ABSENTMAS WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, CCUSTO"), {kUser});
            zz::bench::dumpRows(
                *c.company, QStringLiteral("absenteeism-det-") + tag,
                QStringLiteral("SELECT * FROM ABSENTDET WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, CCUSTO, TRSNRO"),
                {kUser});
            zz::bench::dumpPages(zz::reports::CostCentreAbsenteeismReport::layout(*c.company, pagesOf),
                                 QStringLiteral("absenteeism-pages-") + tag);
        }
        // Absenteeism: the month's lines summed per cost centre and transaction by the engine,
        // chosen as the run chooses them (by month: no index serves it, as none serves the
        // run), the run's rows written and its pages laid out from them.
        const QString absenteeismSums = QStringLiteral(
            "SELECT F.CCUSTO, D.TRSNRO, SUM(D.ABONO), SUM(D.DESCONTO), SUM(D.QTD) FROM RECIBOMAS M "
            "JOIN RECIBODET D ON D.RECNRO = M.RECNRO JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
            "WHERE M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.FECHADO = 'S' GROUP BY F.CCUSTO, D.TRSNRO");
        const std::vector<std::pair<QString, QVariantList>> absenteeismReads{
            {absenteeismSums, {QStringLiteral("2024"), 3, kEstablishment}}};
        const std::vector<RunRows> absenteeismRows =
            which == AbsenceRun::Absenteeism
                ? runRowsAsFloor(*c.company, {QStringLiteral("ABSENTMAS"), QStringLiteral("ABSENTDET")})
                : std::vector<RunRows>{};
        zz::reports::AbsenteeismReportContext floorPages = pagesOf;
        floorPages.user = QStringLiteral("FLOOR");
        auto floorRun = [&] {
            return which == AbsenceRun::Absenteeism ? rowsAndPagesFloorSeconds(
                       *c.company, absenteeismReads, absenteeismRows,
                       [&] { return zz::reports::CostCentreAbsenteeismReport::layout(*c.company, floorPages); })
                   : which == AbsenceRun::HoursWorked ? hoursWorkedFloorSeconds(*c.company)
                                                      : annualFloorSeconds(*c.company);
        };
        if (which == AbsenceRun::Absenteeism) {
            // Run and floor alternated, both warm: the cold run pays the connection's first
            // look at the work tables, which a floor on known tables never does.
            const zz::bench::Compared times = zz::bench::alternated(
                [&] {
                    return zz::bench::timed([&] {
                        zz::reports::runAbsenteeism(*c.company, kUser, {QStringLiteral("2024"), 3, kEstablishment});
                        benchmark::DoNotOptimize(
                            zz::reports::CostCentreAbsenteeismReport::layout(*c.company, pagesOf).pages.size());
                    });
                },
                [&] {
                    const double floorCpuStart = cpuSeconds();
                    const double floor = floorRun();
                    return zz::bench::Timing{floor, cpuSeconds() - floorCpuStart, 0};
                });
            state.counters["cold_run_s"] = seconds;
            state.counters["cold_run_cpu_s"] = cpuUsed;
            state.counters["rows/s"] = rows / times.run.seconds;
            zz::bench::reportFloor(state, times.run, times.floor, peak);
            state.ResumeTiming();
            continue;
        }
        floorRun();
        const double floorCpuStart = cpuSeconds();
        const double floor = floorRun();
        const double floorCpu = cpuSeconds() - floorCpuStart;
        state.counters["rows/s"] = rows / seconds;
        zz::bench::reportFloor(state, {seconds, cpuUsed, 0}, {floor, floorCpu, 0}, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_Absences, hours_worked_sqlite, false, AbsenceRun::HoursWorked)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Absences, hours_worked_postgres, true, AbsenceRun::HoursWorked)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Absences, annual_absence_sqlite, false, AbsenceRun::AnnualAbsence)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Absences, annual_absence_postgres, true, AbsenceRun::AnnualAbsence)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Absences, absenteeism_sqlite, false, AbsenceRun::Absenteeism)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Absences, absenteeism_postgres, true, AbsenceRun::Absenteeism)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Earnings and deductions maps and movements per employee. The same year with what the maps
// read: map columns and flags of the transactions, a category, weekly figures and the month
// situation of every employee, the lines' own type, family and calculation code.

class EarningsCompany : public ManagementCompany
{
public:
    EarningsCompany(bool postgres, int employees) : ManagementCompany(postgres, employees)
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(
            QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPAS = 'S', COLMAPAABONDESC = CASE CODIGO WHEN 1 THEN 1 "
                           "WHEN 2 THEN 2 WHEN 3 THEN 4 WHEN 41 THEN 5 WHEN 80 THEN 5 ELSE 0 END"));
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CATEGORIAS WHERE CODIGO = 1"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Operário')"));
        db.exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 1, HORASSEMANA = 40, DIASSEMANA = 5"));
        db.exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                               "SELECT ESTABEL, CODIGO, '2024', 3, 1, 'S' FROM FUNC"));
        db.exec(
            QStringLiteral("UPDATE RECIBODET SET TIPO = (SELECT T.TIPO FROM SQSSALSTANDARD.TRANS T WHERE T.CODIGO = "
                           "RECIBODET.TRSNRO), AGRUPATRANS = (SELECT T.AGRUPATRANS FROM SQSSALSTANDARD.TRANS T "
                           "WHERE T.CODIGO = RECIBODET.TRSNRO), CALCULO = (SELECT T.CALCULO FROM "
                           "SQSSALSTANDARD.TRANS T WHERE T.CODIGO = RECIBODET.TRSNRO), DESIGNACAO = (SELECT "
                           "T.DESIGNACAO FROM SQSSALSTANDARD.TRANS T WHERE T.CODIGO = RECIBODET.TRSNRO)"));
        db.exec(QStringLiteral("UPDATE RECIBODET SET UNIDADE = 'Hrs', QTD = RECNRO % 11 WHERE TRSNRO = 41"));
        db.exec(QStringLiteral("CREATE TABLE BENCHFLOOR (UTIL varchar(15), RECNRO int, COLUNA int, VALOR float)"));
        db.commit();
        zz::reports::ensureEarningsMapTables(db);
        zz::reports::ensureCostCentreEarningsTables(db);
    }
};

// One GROUP BY of the month's counted lines per receipt and map column, its rows written.
Grouped earningsMapRows(zz::Database &db)
{
    const QString select = QStringLiteral(
        "SELECT D.RECNRO, T.COLMAPAABONDESC, SUM(CASE WHEN T.TIPO = 'A' THEN D.ABONO ELSE D.DESCONTO END) "
        "FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
        "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
        "WHERE M.ANO = ? AND M.DATA >= ? AND M.DATA < ? AND M.ESTNRO = ? AND M.FECHADO = 'S' "
        "AND M.TIPOFUNC <> 'L' AND T.TIPO <> 'E' AND T.MAPAS <> 'N' "
        "GROUP BY D.RECNRO, T.COLMAPAABONDESC");
    return grouped(
        db, select, kMarch, QStringLiteral("BENCHFLOOR"),
        {QStringLiteral("UTIL"), QStringLiteral("RECNRO"), QStringLiteral("COLUNA"), QStringLiteral("VALOR")},
        {QStringLiteral("FLOOR")}, select);
}

// One GROUP BY of the month's lines per employee and transaction, its rows written.
Grouped costCentreEarningsRows(zz::Database &db)
{
    const QString select =
        QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, D.TRSNRO, SUM(D.ABONO), SUM(D.DESCONTO) "
                       "FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                       "WHERE M.ANO = '2024' AND M.MES = 3 AND M.FECHADO = 'S' AND M.TIPOFUNC <> 'L' "
                       "GROUP BY M.ESTNRO, M.FUNCNRO, D.TRSNRO");
    return grouped(db, select, {}, QStringLiteral("FOLHAFERDET"),
                   {QStringLiteral("UTIL"), QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                    QStringLiteral("FUNCNRO"), QStringLiteral("TRSNRO"), QStringLiteral("ABONO"),
                    QStringLiteral("DESCONTO")},
                   {QStringLiteral("FLOOR"), QStringLiteral("2024"), 3}, select);
}

// The same rows, every value copied, held as a VectorRowSource.
std::unique_ptr<zz::report::VectorRowSource> inVectors(const zz::report::RowSource &source)
{
    QStringList fields;
    for (int f = 0; f < source.fieldCount(); ++f)
        fields << source.fieldName(f);
    auto rows = std::make_unique<zz::report::VectorRowSource>(fields);
    for (int r = 0; r < source.rowCount(); ++r) {
        QVariantList values;
        values.reserve(fields.size());
        for (int f = 0; f < source.fieldCount(); ++f)
            values << source.value(r, f);
        rows->addRow(std::move(values));
    }
    return rows;
}

enum class EarningsRun { ByReceipt, ByCostCentre, Movements };

void BM_EarningsMaps(benchmark::State &state, bool postgres, EarningsRun which)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        EarningsCompany c(postgres, employees);
        zz::reports::CostCentreEarningsSelection byCentre;
        byCentre.year = QStringLiteral("2024");
        byCentre.month = 3;
        zz::reports::MovementsSelection movements;
        movements.year = QStringLiteral("2024");
        movements.establishment = kEstablishment;
        movements.firstDate = QDate(2024, 3, 1);
        movements.lastDate = lastDay(3);
        const zz::reports::MovementsContext movementsContext{movements, QStringLiteral("Empresa Gerada")};
        // The movements' floor: the same rows laid out from memory.
        std::unique_ptr<zz::report::VectorRowSource> inMemory;
        if (which == EarningsRun::Movements) {
            inMemory = inVectors(*zz::reports::movementRows(*c.company, movements));
            // The layout's font caches warmed as a session finds them after its first preview.
            benchmark::DoNotOptimize(
                zz::reports::EmployeeMovementsReport::layout(*inMemory, movementsContext).pages.size());
            zz::bench::dumpPages(zz::reports::EmployeeMovementsReport::layout(*inMemory, movementsContext),
                                 QStringLiteral("movements-%1").arg(postgres ? "pg" : "sqlite"));
        }
        struct Timed
        {
            double seconds = 0;
            double cpu = 0;
            double built = 0; // the build alone, before the layout
            bool ok = false;
            int rows = 0;
            int pages = 0;
        };
        auto runOnce = [&] {
            Timed r;
            QElapsedTimer t;
            t.start();
            const double cpu = cpuSeconds();
            if (which == EarningsRun::ByReceipt) {
                const zz::reports::EarningsMapResult e =
                    zz::reports::runEarningsMap(*c.company, {kUser, march(), true});
                r.built = t.nsecsElapsed() / 1e9;
                const zz::report::PageModel m = zz::reports::EarningsMapReport::layout(
                    *c.company, {kUser, march(), QStringLiteral("Empresa Gerada"), QString()});
                r.ok = e.done && e.rows == employees;
                r.rows = e.rows;
                r.pages = m.pageCount();
            } else if (which == EarningsRun::ByCostCentre) {
                const zz::reports::CostCentreEarningsResult e =
                    zz::reports::runCostCentreEarnings(*c.company, kUser, byCentre);
                r.built = t.nsecsElapsed() / 1e9;
                const zz::report::PageModel m = zz::reports::CostCentreEarningsReport::layout(
                    *c.company, {kUser, byCentre, QStringLiteral("Empresa Gerada"), QString()});
                r.ok = e.done && e.taken == employees;
                r.rows = e.taken;
                r.pages = m.pageCount();
            } else {
                // What EmployeeMovementsReport::layout(Database&) does, with the employees' and receipts'
                // read timed apart (the lines are read while the pages are laid out); timed
                // once the pages are laid out, as the floor is (the pages freed after).
                std::unique_ptr<zz::reports::MovementRows> rows =
                    zz::reports::streamedMovementRows(*c.company, movementsContext.selection);
                r.built = t.nsecsElapsed() / 1e9;
                const zz::report::PageModel m = zz::reports::EmployeeMovementsReport::layout(*rows, movementsContext);
                r.rows = rows->rowCount();
                rows.reset();
                r.pages = m.pageCount();
                r.ok = r.rows == employees * 6;
                r.seconds = t.nsecsElapsed() / 1e9;
                r.cpu = cpuSeconds() - cpu;
                return r;
            }
            r.seconds = t.nsecsElapsed() / 1e9;
            r.cpu = cpuSeconds() - cpu;
            return r;
        };
        const Grouped rowsWritten = which == EarningsRun::ByReceipt      ? earningsMapRows(*c.company)
                                    : which == EarningsRun::ByCostCentre ? costCentreEarningsRows(*c.company)
                                                                         : Grouped{};
        // By receipt: the engine's sums per receipt and map column, the receipts' withheld
        // amounts, the employees and month situations the rows carry read; the run's rows
        // written and its pages laid out from them.
        std::vector<RunRows> mapRows;
        const std::vector<std::pair<QString, QVariantList>> mapReads{
            {rowsWritten.select, rowsWritten.values},
            {QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.DATA, M.CAIXA, M.IRS, M.IRS_EXTRA, M.SINDICATO "
                            "FROM RECIBOMAS M WHERE M.ANO = ? AND M.DATA >= ? AND M.DATA < ? AND M.ESTNRO = ? "
                            "AND M.FECHADO = 'S' AND M.TIPOFUNC <> 'L'"),
             kMarch},
            {QStringLiteral("SELECT CODIGO, NOME, CATEGORIA, HORASSEMANA, DIASSEMANA FROM FUNC WHERE ESTABEL = ?"),
             {kEstablishment}},
            {QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.ANO, F.MES, F.ACTUAL, S.DESIGNACAO FROM FUNCSITEMPR F "
                            "JOIN SQSSALSTANDARD.SITEMPR S ON S.CODIGO = F.SITEMPR "
                            "WHERE F.ESTABEL = ? AND F.ANO = ? AND F.MES = ?"),
             {kEstablishment, QStringLiteral("2024"), 3}}};
        // By cost centre: the same, with the month's receipts of every establishment, their
        // withheld amounts, and the employees' names, cost centres and funds the rows carry.
        std::vector<RunRows> centreRows;
        const std::vector<std::pair<QString, QVariantList>> centreReads{
            {rowsWritten.select, rowsWritten.values},
            {QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.CAIXA, M.IRS, M.IRS_EXTRA, M.SINDICATO "
                            "FROM RECIBOMAS M WHERE M.ANO = '2024' AND M.MES = 3 AND M.FECHADO = 'S' "
                            "AND M.TIPOFUNC <> 'L'"),
             {}},
            {QStringLiteral("SELECT ESTABEL, CODIGO, NOME, CCUSTO, CXAPREV FROM FUNC"), {}}};
        const zz::reports::CostCentreEarningsContext centreFloorPages{QStringLiteral("FLOOR"), byCentre,
                                                                      QStringLiteral("Empresa Gerada"), QString()};
        const zz::reports::EarningsMapContext mapPages{kUser, march(), QStringLiteral("Empresa Gerada"), QString()};
        zz::reports::EarningsMapContext floorPages = mapPages;
        floorPages.user = QStringLiteral("FLOOR");
        auto floorRun = [&] {
            if (which == EarningsRun::ByReceipt)
                return rowsAndPagesFloorSeconds(*c.company, mapReads, mapRows, [&] {
                    return zz::reports::EarningsMapReport::layout(*c.company, floorPages);
                });
            if (which == EarningsRun::ByCostCentre)
                return rowsAndPagesFloorSeconds(*c.company, centreReads, centreRows, [&] {
                    return zz::reports::CostCentreEarningsReport::layout(*c.company, centreFloorPages);
                });
            QElapsedTimer f;
            f.start();
            const zz::report::PageModel m = zz::reports::EmployeeMovementsReport::layout(*inMemory, movementsContext);
            benchmark::DoNotOptimize(m.pages.size());
            return f.nsecsElapsed() / 1e9;
        };

        resetPeak();
        state.ResumeTiming();
        const Timed first = runOnce();
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!first.ok) {
            std::fprintf(stderr, "%d rows\n", first.rows);
            state.SkipWithError("the run did not take every receipt of the month");
            break;
        }
        if (which == EarningsRun::ByReceipt) {
            const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
            zz::bench::dumpRows(*c.company, QStringLiteral("earnings-mas-") + tag,
                                QStringLiteral("SELECT * FROM MAPAMAS WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL"),
                                {kUser});
            zz::bench::dumpRows(*c.company, QStringLiteral("earnings-det-") + tag,
                                QStringLiteral("SELECT * FROM MAPADET WHERE UTIL = ? ORDER BY DETAIL"), {kUser});
            zz::bench::dumpRows(*c.company, QStringLiteral("earnings-impr-") + tag,
                                QStringLiteral("SELECT * FROM MAPAIMPR WHERE UTIL = ? ORDER BY VIA"), {kUser});
            zz::bench::dumpRows(*c.company, QStringLiteral("earnings-saldos-") + tag,
                                QStringLiteral("SELECT * FROM SALDOS WHERE UTIL = ? ORDER BY PROGRAMA, SEQUENCIA"),
                                {kUser});
            zz::bench::dumpPages(zz::reports::EarningsMapReport::layout(*c.company, mapPages),
                                 QStringLiteral("earnings-pages-") + tag);
            mapRows = runRowsAsFloor(*c.company, {QStringLiteral("MAPAMAS"), QStringLiteral("MAPADET"),
                                                  QStringLiteral("MAPAIMPR"), QStringLiteral("SALDOS")});
        }
        if (which == EarningsRun::Movements)
            zz::bench::dumpPages(zz::reports::EmployeeMovementsReport::layout(*c.company, movementsContext),
                                 QStringLiteral("movements-streamed-%1").arg(postgres ? "pg" : "sqlite"));
        if (which == EarningsRun::ByCostCentre) {
            const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
            zz::bench::dumpRows(
                *c.company, QStringLiteral("ccearnings-mas-") + tag,
                QStringLiteral("SELECT * FROM FOLHAFERMAS WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, FUNCNRO"),
                {kUser});
            zz::bench::dumpRows(
                *c.company, QStringLiteral("ccearnings-det-") + tag,
                QStringLiteral("SELECT * FROM FOLHAFERDET WHERE UTIL = ? ORDER BY ANO, MES, ESTABEL, FUNCNRO, TRSNRO"),
                {kUser});
            zz::bench::dumpPages(zz::reports::CostCentreEarningsReport::layout(
                                     *c.company, {kUser, byCentre, QStringLiteral("Empresa Gerada"), QString()}),
                                 QStringLiteral("ccearnings-pages-") + tag);
            centreRows = runRowsAsFloor(*c.company, {QStringLiteral("FOLHAFERMAS"), QStringLiteral("FOLHAFERDET")});
        }
        const zz::bench::Compared timings = zz::bench::alternated(
            [&] {
                const Timed r = runOnce();
                return zz::bench::Timing{r.seconds, r.cpu, r.built};
            },
            [&] {
                const double cpu = cpuSeconds();
                const double seconds = floorRun();
                return zz::bench::Timing{seconds, cpuSeconds() - cpu, 0};
            });
        state.counters["build_s"] = timings.run.part;
        state.counters["rows/s"] = first.rows / timings.run.seconds;
        state.counters["pages"] = first.pages;
        zz::bench::reportFloor(state, timings.run, timings.floor, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_EarningsMaps, by_receipt_sqlite, false, EarningsRun::ByReceipt)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EarningsMaps, by_receipt_postgres, true, EarningsRun::ByReceipt)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EarningsMaps, by_cost_centre_sqlite, false, EarningsRun::ByCostCentre)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EarningsMaps, by_cost_centre_postgres, true, EarningsRun::ByCostCentre)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EarningsMaps, movements_sqlite, false, EarningsRun::Movements)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EarningsMaps, movements_postgres, true, EarningsRun::Movements)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The SAP posting interface's "&Processar" on the same company: the SAP variant of the
// distribution and the posting file in one transaction, against the distribution alone
// (the same variant, run just before it). Goal: within 1.2x, the file reading the work
// tables once.
void BM_SapPosting(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ManagementCompany c(postgres, employees);
        zz::Database &db = *c.company;
        db.exec(QStringLiteral("UPDATE CCUSTO SET INTERFACE = CODIGO WHERE ANO = '2024'"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '622' || CODIGO"));
        QTemporaryDir out;
        zz::payments::SapPostingRequest rq;
        rq.user = kUser;
        rq.selection = march();
        rq.folder = out.path();
        rq.written = QDateTime(QDate(2024, 4, 2), QTime(9, 30, 5));
        auto distribution = [&] {
            return zz::reports::distributeCostCentres(db, kUser, rq.selection, zz::reports::DistributionVariant::Sap);
        };
        distribution(); // warm the caches as the click finds them
        QElapsedTimer t;
        t.start();
        const double distCpuStart = cpuSeconds();
        const zz::reports::DistributionResult alone = distribution();
        const double distSeconds = t.nsecsElapsed() / 1e9;
        const double distCpu = cpuSeconds() - distCpuStart;
        resetPeak();
        state.ResumeTiming();

        t.restart();
        const double cpu = cpuSeconds();
        const zz::payments::SapPostingResult res = zz::payments::processSapPosting(db, rq);
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!res.ok() || !alone.complete() || res.run.receipts != employees) {
            std::fprintf(stderr, "%d receipts; %s\n", res.run.receipts, qPrintable(res.error));
            state.SkipWithError("the posting file was not written from every receipt of the month");
            break;
        }
        zz::bench::dumpFile(QStringLiteral("sap-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees), res.path);
        state.counters["run_s"] = seconds;
        state.counters["receipts/s"] = res.run.receipts / seconds;
        state.counters["lines"] = res.lines.size();
        state.counters["distribution_s"] = distSeconds;
        state.counters["ratio"] = seconds / distSeconds;
        state.counters["cpu_ratio"] = cpuUsed / distCpu;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_SapPosting, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SapPosting, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Transaction-family report: months 1 to 12 of the year above (six lines a receipt), the report
// with its detail laid out timed apart. The floor is one GROUP BY (establishment, employee,
// family) of the same lines joined with TRANS, written into FUNCCALCDET by one INSERT ... SELECT.
// Goal: within 3x of the floor, under 300 MB.

double familyFloorSeconds(zz::Database &db)
{
    QElapsedTimer t;
    t.start();
    zz::bench::RawFloor f(db);
    f.begin();
    f.exec(QStringLiteral("DELETE FROM FUNCCALCDET WHERE UTIL = 'FLOOR'"));
    f.exec(QStringLiteral("INSERT INTO FUNCCALCDET (UTIL, ESTABEL, CODIGO, FAMILIA, NOME, QTD_HORAS, VALOR) "
                          "SELECT 'FLOOR', M.ESTNRO, M.FUNCNRO, T.AGRUPATRANS, '', 0, "
                          "SUM(CASE T.TIPO WHEN 'A' THEN D.ABONO WHEN 'D' THEN D.DESCONTO ELSE 0 END) "
                          "FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                          "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                          "WHERE M.ANO = '2024' AND M.MES >= 1 AND M.MES <= 12 AND M.FECHADO = 'S' "
                          "AND COALESCE(D.CALCULO, 0) <> 24 GROUP BY M.ESTNRO, M.FUNCNRO, T.AGRUPATRANS"));
    f.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_FamilyReport(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ManagementCompany c(postgres, employees);
        c.company->exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = 40, DIASSEMANA = 5"));
        const int lines = c.company->scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBODET")).toInt();
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::reports::FamilyResult r =
            zz::reports::runFamilyReport(*c.company, kUser, {QStringLiteral("2024"), 1, 12});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;
        t.restart();
        const zz::report::PageModel pages = zz::reports::TransactionFamilyReport::layout(
            *c.company,
            {kUser, QStringLiteral("2024"), 1, 12, r.totals, true, QStringLiteral("Empresa Gerada"), QString()});
        const double reportSeconds = t.nsecsElapsed() / 1e9;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!r.done || r.receipts != employees * 12 || r.lines != lines || pages.pages.empty()) {
            std::fprintf(stderr, "%d receipts, %d of %d lines; %s\n", r.receipts, r.lines, lines, qPrintable(r.stop));
            state.SkipWithError("the run did not read every line of the year");
            break;
        }
        const QString tag = postgres ? QStringLiteral("pg") : QStringLiteral("sqlite");
        zz::bench::dumpRows(*c.company, QStringLiteral("family-calc-") + tag,
                            QStringLiteral("SELECT * FROM FUNCCALC WHERE UTIL = ? ORDER BY ESTABEL, CODIGO"), {kUser});
        zz::bench::dumpRows(
            *c.company, QStringLiteral("family-det-") + tag,
            QStringLiteral("SELECT * FROM FUNCCALCDET WHERE UTIL = ? ORDER BY ESTABEL, CODIGO, FAMILIA"), {kUser});
        zz::bench::dumpRows(
            *c.company, QStringLiteral("family-movim-") + tag,
            QStringLiteral("SELECT * FROM WORKRECMOVIM WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO, TRSNRO"), {kUser});
        zz::bench::dumpPages(pages, QStringLiteral("family-pages-") + tag);
        familyFloorSeconds(*c.company);
        const double floorCpuStart = cpuSeconds();
        const double floor = familyFloorSeconds(*c.company);
        const double floorCpu = cpuSeconds() - floorCpuStart;
        state.counters["lines/s"] = r.lines / seconds;
        state.counters["report_s"] = reportSeconds;
        state.counters["pages"] = pages.pages.size();
        zz::bench::reportFloor(state, {seconds, cpuUsed, 0}, {floor, floorCpu, 0}, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_FamilyReport, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FamilyReport, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
