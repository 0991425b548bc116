// The two consult listings on a generated company on SQLite: the receipts listing of a
// year (10,000 employees, twelve closed receipts each: 120,000 lines) and the movements
// listing of a month (six movements an employee), each read and laid out. Reported: rows
// per second, the peak memory of the first run and the ratio to the raw floor (RawFloor: the
// same rows read, every value touched, and the same pages laid out from those rows already in
// memory), run and floor alternated three times and the medians kept. Goal: within 2x on SQLite.
// When ZZ_PG_HOST names a server, the movements listing runs on PostgreSQL too (goal 3x).
#include "BenchSupport.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payroll/jobs/MovementsConsult.h"
#include "payroll/store/ReceiptsConsultStore.h"
#include "payroll/ui/reports/MovementsReport.h"
#include "payroll/ui/reports/ReceiptsListingReport.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>

namespace {

// Measures two listings against a floor, both on generated companies. A company is built on first
// request for its size and database, then shared through a map, and the benchmarks only read it.
// Each benchmark runs its listing once for the peak memory and the row count, then loads the same
// rows again so that the floor can lay them out without reading. Listing and floor then alternate,
// and the floor's time is the sum of that layout and the bare queries. The map has to be emptied
// while the application object still lives.
const QDate kDate(2024, 3, 31);

class Company
{
public:
    // db is bound to the pointer inside m_inst, so it can be used as soon as the constructor body
    // starts. All the generated rows go in within the one transaction opened here.
    Company(int employees, bool postgres) : m_inst(postgres, kDate), db(m_inst.company)
    {
        db->begin();
        // The eight question marks take, in order, number, date, employee, type, month, gross, net
        // and the last column. A row added with values in another order would land in the wrong
        // columns. The fixed 60 and 40 add up to the fixed deductions of 100.
        zz::bench::Rows rec(
            *db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, TIPOFUNC, FECHADO, MES, ANO, ABONOS, DESCONTOS, "
                           "VALFALTAS, VALOUTDEDUZ, VALIVA, VALLIQUIDO, CAIXA, IRS, SINDICATO, CAIXAINCID"),
            QStringLiteral("?, ?, 1, ?, ?, 'S', ?, '2024', ?, 100, 0, 0, 0, ?, 60, 40, 0, ?"));
        // Only date, employee and transaction number vary. The fixed month 3 and year 2024 have to
        // agree with kDate, which is bound as the date.
        zz::bench::Rows move(
            *db, QStringLiteral("RECMOVIM"),
            QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, HORAS, DIAS, VALOR, PERC, "
                           "QTD, MES, PROCESSADO, TIPMOV, ANO"),
            QStringLiteral("?, 1, ?, ?, 'Trs', 'A', 7, 2, 1, 10, 0, 0, 3, 'N', 'M', '2024'"));
        // One employee in twenty gets L, so 10,000 employees give 500 of them. The employee row
        // and its receipts both call this, which keeps the two in agreement.
        const auto tipo = [](int e) { return e % 20 == 0 ? QStringLiteral("L") : QStringLiteral("E"); };
        // Counts on across employees rather than restarting for each, so no two generated receipts
        // share a number.
        int recnro = 0;
        zz::bench::Generator(*db).employees({.count = employees,
                                             .name = QStringLiteral("Funcionário %1"),
                                             .columns = QStringLiteral("SIGLA, TIPOFUNC, ESTADOCIVIL, SEXO, ACTUAL"),
                                             .values = QStringLiteral("?, ?, 'S', 'M', 'S'"),
                                             .row =
                                                 [&](int e) {
                                                     return QVariantList{QStringLiteral("F%1").arg(e), tipo(e)};
                                                 }},
                                            [&](int e) {
                                                for (int m = 1; m <= 12; ++m) {
                                                    // Last day of month m: the first of the next month
                                                    // less one day. For m = 2 that is 1 March less a
                                                    // day, 29 February 2024; for m = 12 it steps into
                                                    // 2025 and back to 31 December 2024.
                                                    const QDate d = QDate(2024, m, 1).addMonths(1).addDays(-1);
                                                    // Varies from 800 to 849 with the employee: number
                                                    // 1234 gives 1234 % 50 = 34, so a gross of 834 and a
                                                    // net of 734.
                                                    const double gross = 800 + e % 50;
                                                    rec.add({++recnro, d, e, tipo(e), m, gross, gross - 100, gross});
                                                }
                                                for (int t = 1; t <= 6; ++t)
                                                    move.add({kDate, e, t});
                                            });
        db->commit();
        zz::bench::dumpGenerated(*db, QStringLiteral("generated-%1").arg(employees));
    }

    // Must stay declared before db, which refers to the pointer held in here; members are
    // initialised in the order of declaration.
    zz::bench::InstalledCompany m_inst;
    std::unique_ptr<zz::Database> &db;
};

// The companies made, closed before the application ends (Qt's SQL drivers go with it).
std::map<std::pair<int, bool>, std::unique_ptr<Company>> made;

// Returns the company for this size and database, building it on the first call. The receipts and
// movements benchmarks of the same size on SQLite therefore share one. The reference holds until
// the map is cleared.
Company &company(int employees, bool postgres = false)
{
    // Looking up an unknown key inserts an empty pointer, which the next line takes as the sign to
    // build.
    auto &c = made[{employees, postgres}];
    if (!c)
        c = std::make_unique<Company>(employees, postgres);
    return *c;
}

// The company is fetched before the measuring loop, so generating it is not counted in the
// benchmark's time.
void BM_ReceiptListing(benchmark::State &state)
{
    Company &c = company(static_cast<int>(state.range(0)));
    zz::payroll::ReceiptSelection s;
    s.ano = QStringLiteral("2024");
    s.mes1 = 1;
    s.mes2 = 12;
    s.estabel1 = s.estabel2 = 1;
    // The whole path under test: names, closed receipts, then pages. The page count is handed to
    // DoNotOptimize so the compiler cannot drop the layout, and the number of lines comes back for
    // the rate.
    const auto listing = [&] {
        const auto lines = zz::payroll::closedReceipts(*c.db, s, zz::payroll::employeeNames(*c.db));
        const zz::report::PageModel model = zz::payroll::layoutReceiptListing(lines, s, QString(), QString());
        benchmark::DoNotOptimize(model.pageCount());
        return lines.size();
    };
    for (auto _ : state) {
        // The set-up's freed heap handed back first, so the peak is the listing's own.
        malloc_trim(0);
        zz::bench::resetPeak();
        const qsizetype rows = listing();
        // Taken before the lines are loaded a second time below, since that copy would otherwise
        // count in the peak.
        const double peak = zz::bench::peakMegabytes();
        // The floor's pages: the same lines, read once beforehand, laid out again.
        const auto inMemory = zz::payroll::closedReceipts(*c.db, s, zz::payroll::employeeNames(*c.db));
        zz::bench::dumpPages(zz::payroll::layoutReceiptListing(inMemory, s, QString(), QString()),
                             QStringLiteral("receipt-listing-%1").arg(state.range(0)));
        double layout = 0;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed(listing); },
            [&] {
                // Timed apart from the queries so that it can also be reported by itself, then
                // added to them: 0.4 s of pages and 0.6 s of reading make a floor of 1.0 s.
                const zz::bench::Timing pages = zz::bench::timed([&] {
                    benchmark::DoNotOptimize(
                        zz::payroll::layoutReceiptListing(inMemory, s, QString(), QString()).pageCount());
                });
                // Overwritten in each floor round, so the counter shows the layout of the last
                // round, not a median.
                layout = pages.seconds;
                zz::bench::Timing t = zz::bench::timed([&] {
                    zz::bench::RawFloor f(*c.db);
                    f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC"));
                    // Seven placeholders, filled from the same selection the listing uses, so a
                    // change to the selection reaches the floor too. A change to the store's own
                    // query has to be repeated here by hand.
                    f.read(QStringLiteral(
                               "SELECT RECNRO, DATA, ESTNRO, FUNCNRO, TIPOFUNC, ABONOS, DESCONTOS, VALFALTAS, "
                               "VALOUTDEDUZ, VALIVA, VALLIQUIDO, CAIXA, IRS, SINDICATO, CAIXAINCID, MES FROM RECIBOMAS "
                               "WHERE ANO = ? AND MES >= ? AND MES <= ? AND ESTNRO >= ? AND ESTNRO <= ? "
                               "AND FUNCNRO >= ? AND FUNCNRO <= ? AND FECHADO = 'S' ORDER BY DATA, ESTNRO, FUNCNRO"),
                           {s.ano, s.mes1, s.mes2, s.estabel1, s.estabel2, s.codigo1, s.codigo2});
                    benchmark::DoNotOptimize(f.touched());
                });
                t.seconds += pages.seconds;
                t.cpu += pages.cpu;
                return t;
            });
        state.counters["layout_s"] = layout;
        state.counters["rows/s"] = static_cast<double>(rows) / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
    }
}

void BM_MovementListing(benchmark::State &state, bool postgres)
{
    // Checked before the company is requested, so that without a server nothing is built on
    // PostgreSQL.
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    Company &c = company(static_cast<int>(state.range(0)), postgres);
    zz::payroll::MovementSelection s;
    // A single day is enough, because every movement generated above carries kDate.
    s.date1 = s.date2 = kDate;
    s.detail = true;
    // Employees are selected first because the movements are built for them; the layout then works
    // on the built listing alone. The row count returned is that of the movements, not of the
    // employees.
    const auto listing = [&] {
        const auto employees = zz::payroll::consultEmployees(*c.db, s);
        const auto built = zz::payroll::buildMovementListing(*c.db, s, employees);
        const zz::report::PageModel model = zz::payroll::layoutMovementListing(built, true, QString(), QString());
        benchmark::DoNotOptimize(model.pageCount());
        return built.movements.rowCount();
    };
    for (auto _ : state) {
        // The set-up's freed heap handed back first, so the peak is the listing's own.
        malloc_trim(0);
        zz::bench::resetPeak();
        const auto rows = listing();
        const double peak = zz::bench::peakMegabytes();
        // The raw queries bind their values directly, so the day is put into the database's own
        // form here, once and outside the timed part. It serves as both lower and upper bound.
        const QVariant day = c.db->dialect().toDb(QDateTime(kDate, QTime(0, 0)));
        // The floor's pages: the same listing, built once beforehand, laid out again.
        const auto inMemory = zz::payroll::buildMovementListing(*c.db, s, zz::payroll::consultEmployees(*c.db, s));
        zz::bench::dumpPages(zz::payroll::layoutMovementListing(inMemory, true, QString(), QString()),
                             QStringLiteral("movement-listing-%1%2").arg(state.range(0)).arg(postgres ? "-pg" : ""));
        double layout = 0;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed(listing); },
            [&] {
                const zz::bench::Timing pages = zz::bench::timed([&] {
                    benchmark::DoNotOptimize(
                        zz::payroll::layoutMovementListing(inMemory, true, QString(), QString()).pageCount());
                });
                layout = pages.seconds;
                zz::bench::Timing t = zz::bench::timed([&] {
                    zz::bench::RawFloor f(*c.db);
                    // The left joins keep employees whose category or profession has no match; an
                    // inner join would make the floor read fewer rows.
                    f.read(QStringLiteral(
                        "SELECT F.ESTABEL, F.CODIGO, F.NOME, F.SIGLA, F.TIPOFUNC, F.ACTUAL, F.ESTADOCIVIL, "
                        "F.SEXO, C.DESIGNACAO, P.DESIGNACAO, F.NOMEFOTO FROM FUNC F "
                        "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                        "LEFT JOIN SQSSALSTANDARD.PROFISSOES P ON P.CODIGO = F.PROFISSAO "
                        "WHERE F.ACTUAL = 'S' ORDER BY F.CODIGO, F.ESTABEL"));
                    f.read(QStringLiteral(
                               "SELECT DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, "
                               "IRS, SINDICATO, HORAS, DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, "
                               "MAPCXADIAS, MAPCXAOBSERV, TIPOFUNC, SUBALIM, DIASUTEIS, IRS_EXTRA, VALEQUIP, ANO "
                               "FROM RECMOVIM WHERE DATAPROC >= ? AND DATAPROC <= ? "
                               "ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO"),
                           {day, day});
                    // The day rows the band is made of (the generated movements have none).
                    f.read(QStringLiteral(
                               "SELECT DATAPROC, ESTABEL, CODIGO, TRSNRO, DIA, DESCRED, HORAS, DIAS, PERC, QTD, "
                               "VALOR FROM RECMOVIMDET WHERE DATAPROC >= ? AND DATAPROC <= ? "
                               "ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO, DIA"),
                           {day, day});
                    benchmark::DoNotOptimize(f.touched());
                });
                t.seconds += pages.seconds;
                t.cpu += pages.cpu;
                return t;
            });
        state.counters["layout_s"] = layout;
        state.counters["rows/s"] = static_cast<double>(rows) / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
    }
}

} // namespace

// One iteration is enough because the body repeats the work itself. The benchmark's own time spans
// the whole body, with page dumps and floor rounds, so the listing's speed is to be read from the
// counters.
BENCHMARK(BM_ReceiptListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_MovementListing, sqlite, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_MovementListing, postgres, true)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction. Offscreen
    // lets the run do without a display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever remains is a mistyped option.
    // Leaving here needs no clearing, as no company has been made yet.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map is static and would otherwise be destroyed after main returns, when app is already
    // gone.
    made.clear();
    return 0;
}
