// The complete employee listing (identification sheets) and the listings by category and by
// cost centre of a generated company of 10,000 employees (five fixed transactions, a subsidy
// plan and two training actions each), read and laid out into the page model on SQLite and,
// when ZZ_PG_HOST names a server, on PostgreSQL; the PDF of the pages timed apart. Reported:
// employees and pages per second, the peak memory, and the ratio to the floor laid out in the
// same run: the same report from the same rows already in memory, so the ratio is what reading
// costs (goal: within 1.5x in time and in peak memory); and the raw ratio, to that layout plus
// the same tables read through RawFloor (goal: within 2x on SQLite, 3x on PostgreSQL).
#include "BenchSupport.h"
#include "employees/jobs/Listings.h"
#include "employees/store/ListingsStore.h"
#include "employees/ui/reports/EmployeeListingReports.h"
#include "platform/Error.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>

#include <malloc.h>

#include <map>
#include <memory>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;
using namespace zz::employees;

// Measures how long three employee listings take to read from the database and lay out into pages,
// and sets that against two floors. A generated company is built on first use for each backend and
// then shared, outside the timed part. The benchmark reads the rows and lays them out with the
// clock running, then pauses it to write the PDF, lay the same rows out again from memory, and
// read the tables raw. Rows and pages are released at chosen points, because the peak memory
// readings depend on what is still alive. This year is used both to generate the cost centres and
// to read the listings, so the two must agree.
const QString kYear = QStringLiteral("2024");

// An installed company whose employees are replaced by generated ones. Everything is written in
// the constructor within one transaction, and the values depend just on the employee number, so
// both backends are given the same data.
class Company : public zz::bench::InstalledCompany
{
public:
    Company(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 10, 31))
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.remove(QStringLiteral("FUNC"));
        g.remove(QStringLiteral("FUNCFIXAS"));
        // Codes 1 to 5 are cleared first, so the inserts below can't meet rows of the installation
        // with the same code.
        g.remove(QStringLiteral("SQSSALSTANDARD.CATEGORIAS"), QStringLiteral("CODIGO BETWEEN 1 AND 5"));
        for (int c = 1; c <= 5; ++c)
            g.insert(QStringLiteral("SQSSALSTANDARD.CATEGORIAS"), QStringLiteral("CODIGO, DESIGNACAO"),
                     QStringLiteral("(?, ?)"), {c, QStringLiteral("Categoria %1").arg(c)});
        // These five codes are the ones the employees' fixed transactions refer to below as 801 +
        // t; change both together.
        g.replace(
            QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO BETWEEN 801 AND 805"),
            QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, AGRUPATRANS"),
            QStringLiteral("(801, 'Vencimento', 'Venc.', 'A', 'VB'), (802, 'Diuturnidade', 'Diut.', 'A', 'DI'), "
                           "(803, 'Prémio', 'Prémio', 'A', 'PR'), (804, 'Sub. Alimentação', 'Sub.Alim.', 'A', 'SA'), "
                           "(805, 'Seguro', 'Seguro', 'D', 'SG')"));
        g.remove(QStringLiteral("CCUSTO"), QStringLiteral("ANO = '%1'").arg(kYear));
        // The code is padded to two digits, CC01 to CC20, and must match the one built for the
        // employees below.
        for (int c = 1; c <= 20; ++c)
            g.insert(
                QStringLiteral("CCUSTO"), QStringLiteral("ANO, CODIGO, DESIGN, TIPO"), QStringLiteral("(?, ?, ?, 'L')"),
                {kYear, QStringLiteral("CC%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("Centro %1").arg(c)});
        // Four values are bound per row, in order: employee, transaction, description and amount.
        // The rest is constant.
        zz::bench::Rows fixed(db, QStringLiteral("FUNCFIXAS"),
                              QStringLiteral("ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, HORAS, DIAS, PERC, QTD, VALOR"),
                              QStringLiteral("1, ?, ?, ?, 'A', 0, 0, 0, 1, ?"));
        zz::bench::Rows plan(
            db, QStringLiteral("FUNCSUBSID"),
            QStringLiteral("ESTABEL, CODIGO, DETAIL, P1_DATAPROC, P1_DUODECIM, P1_NATDATAPROC, P1_NATDUODECIM"),
            QStringLiteral("1, ?, 1, ?, 12, ?, 12"));
        zz::bench::Rows training(
            db, QStringLiteral("FUNCFORMACAO"),
            QStringLiteral("ESTABEL, CODIGO, SEQUENCIAL, NOMEACCAO, TEMPO, ENTIDADE_FORM, MES, ANO, CLASSIF, "
                           "OBSERV"),
            QStringLiteral("1, ?, ?, ?, 8, 'Escola', ?, '2023', 80, ''"));
        // With a valid date and a null time, QDateTime takes midnight.
        const QDateTime admission(QDate(2015, 3, 1), QTime());
        const QDateTime birth(QDate(1985, 6, 12), QTime());
        const QDateTime june(QDate(2024, 6, 30), QTime());
        const QDateTime november(QDate(2024, 11, 30), QTime());
        g.employees(
            {.count = employees,
             .columns =
                 QStringLiteral("SIGLA, TIPOFUNC, ACTIVIDADE, ACTUAL, CATEGORIA, CCUSTO, SEXO, ESTADOCIVIL, "
                                "MORADA1, CODPOSTAL, CONTRIB, BINRO, TIPO_IDENT, DATADMISSAO, DATANASC, FORMAPAG, "
                                "HORASSEMANA, DIASSEMANA, CXAPREV, PROFISSAO, NACIONALIDADE"),
             .values = QStringLiteral("'G', 'E', 'S', 'S', ?, ?, 'F', 'C', 'Rua Gerada, 1', '1100-148', '123456789', "
                                      "'12345678', 'C', ?, ?, 'T', 40, 5, 1, 1, 1"),
             .row =
                 [&](int e) {
                     // Fills the four "?" of .values in column order: CATEGORIA, CCUSTO,
                     // DATADMISSAO, DATANASC. Employee 7 gets category 7 % 5 + 1 = 3 and centre
                     // CC08. Over 10,000 consecutive numbers that makes 2,000 employees per
                     // category and 500 per centre.
                     return QVariantList{e % 5 + 1, QStringLiteral("CC%1").arg(e % 20 + 1, 2, 10, QLatin1Char('0')),
                                         admission, birth};
                 }},
            [&](int e) {
                // The first amount varies with the employee, from 900 to 1,599; the other four are
                // 25, 50, 75 and 100. Employee 7 gets 907 for 801.
                for (int t = 0; t < 5; ++t)
                    fixed.add({e, 801 + t, QStringLiteral("Trs %1").arg(801 + t), t == 0 ? 900.0 + e % 700 : 25.0 * t});
                plan.add({e, june, november});
                // Two actions, in months 3 and 6.
                for (int a = 1; a <= 2; ++a)
                    training.add({e, a, QStringLiteral("Acção %1").arg(a), a * 3});
            });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
    }
};

// One generated company per backend, shared by its listings; dropped before the program ends.
std::map<bool, std::unique_ptr<Company>> g_made;

Company &company(bool postgres)
{
    // operator[] leaves an empty pointer on first use, which the test below fills. Should the
    // construction throw, the slot stays empty and the next call builds again.
    auto &c = g_made[postgres];
    if (!c)
        c = std::make_unique<Company>(postgres, 10000);
    return *c;
}

// Times one listing of the given kind. The benchmark's clock covers reading and layout; the
// counters come from timers of its own, which also split off the reading.
void BM_EmployeeListing(benchmark::State &state, bool postgres, ListingKind kind)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The first listing of a backend builds the company here, while the clock is paused.
        Company &c = company(postgres);
        ListingSelection sel = defaultListingSelection(*c.company, kind);
        ListingPrint print;
        print.companyName = QStringLiteral("Empresa Gerada, Lda");
        print.footerText = QStringLiteral("Rodapé");
        // A fixed print time, so the pages don't differ from run to run.
        print.printedAt = QDateTime(QDate(2024, 10, 31), QTime(12, 0));
        // Returns freed heap to the system before the peak is reset, so that leftovers of earlier
        // work weigh less on this measurement.
        malloc_trim(0);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        auto rows = std::make_unique<ListingRows>(readListingRows(*c.company, kind, sel, kYear));
        const double read = t.nsecsElapsed() / 1e9;
        auto model = std::make_unique<zz::report::PageModel>(layoutListing(*rows, print));
        // Counted from the same start as read, so it includes it; the layout alone is seconds -
        // read.
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;
        state.PauseTiming();
        // Taken before the PDF is written, whose memory doesn't belong to the listing.
        const double peak = peakMegabytes();
        // Copied now because the rows and the model are gone by the time the counters are set.
        const int listed = rows->employees.rowCount();
        const int pages = model->pageCount();

        QElapsedTimer p;
        p.start();
        zz::bench::dumpPages(*model, QStringLiteral("listing-%1-%2")
                                         .arg(postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"))
                                         .arg(static_cast<int>(kind)));
        const QString pdf = c.folder() + QStringLiteral("/listing.pdf");
        zz::report::writePdf(*model, pdf);
        const double pdfSeconds = p.nsecsElapsed() / 1e9;
        const double pdfMb = QFileInfo(pdf).size() / 1048576.0;
        // Released before the floor is measured; otherwise its peak would hold two sets of pages.
        // The rows stay, as the floor lays them out.
        model.reset();

        // The floor: the same report from the same rows, already in memory.
        malloc_trim(0);
        resetPeak();
        QElapsedTimer f;
        f.start();
        const double floorCpu = cpuSeconds();
        auto floorModel = std::make_unique<zz::report::PageModel>(layoutListing(*rows, print));
        const double floor = f.nsecsElapsed() / 1e9;
        const double floorCpuUsed = cpuSeconds() - floorCpu;
        const double floorPeak = peakMegabytes();
        benchmark::DoNotOptimize(floorModel->pageCount());
        floorModel.reset();
        rows.reset();

        // The raw floor: the employees and their rows read through RawFloor (all the columns
        // of the tables the listing reads), warmed once, plus the layout from memory above.
        const auto rawRead = [&] {
            return zz::bench::timed([&] {
                zz::bench::RawFloor r(*c.company);
                r.read(QStringLiteral("SELECT * FROM FUNC ORDER BY ESTABEL, CODIGO"));
                // The complete listing is matched with the fixed transactions and subsidy plans in
                // full, the other two with four columns of the fixed transactions.
                if (kind == ListingKind::Complete) {
                    r.read(QStringLiteral("SELECT * FROM FUNCFIXAS ORDER BY ESTABEL, CODIGO, TRSNRO"));
                    r.read(QStringLiteral("SELECT * FROM FUNCSUBSID ORDER BY ESTABEL, CODIGO"));
                } else {
                    r.read(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS"));
                }
                benchmark::DoNotOptimize(r.touched());
            });
        };
        // Result dropped: this pass warms the caches, and the next one is kept.
        rawRead();
        const zz::bench::Timing raw = rawRead();
        // The raw pass only reads, so the layout time from memory is added to make it comparable
        // with a whole listing.
        zz::bench::reportFloor(state, {seconds, cpuUsed, 0}, {raw.seconds + floor, raw.cpu + floorCpuUsed, 0}, peak);

        state.counters["employees"] = listed;
        state.counters["pages"] = pages;
        state.counters["read_s"] = read;
        state.counters["employees/s"] = listed / seconds;
        state.counters["pages/s"] = pages / seconds;
        state.counters["floor_s"] = floor;
        state.counters["floor_cpu_s"] = floorCpuUsed;
        state.counters["floor_peak_MB"] = floorPeak;
        // Both sides share the layout, so what exceeds 1 is the reading: 0.3 s of reading on top
        // of 1.0 s of layout gives 1.3.
        state.counters["ratio"] = seconds / floor;
        state.counters["mem_ratio"] = peak / floorPeak;
        state.counters["pdf_s"] = pdfSeconds;
        state.counters["pdf_MB"] = pdfMb;
        state.ResumeTiming();
    }
}

// One iteration, since a single pass already covers 10,000 employees.
BENCHMARK_CAPTURE(BM_EmployeeListing, sqlite_complete, false, ListingKind::Complete)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmployeeListing, sqlite_category, false, ListingKind::Category)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmployeeListing, sqlite_cost_centre, false, ListingKind::CostCentre)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The PostgreSQL runs are registered even without a server; they then end at once with the error
// set at the top of the benchmark.
BENCHMARK_CAPTURE(BM_EmployeeListing, postgres_complete, true, ListingKind::Complete)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmployeeListing, postgres_category, true, ListingKind::Category)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EmployeeListing, postgres_cost_centre, true, ListingKind::CostCentre)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Lets the program run without a display, yet respects a platform already chosen. It has to be
    // set before QApplication is constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // g_made is global and would otherwise be destroyed after main returns, when the QApplication
    // is already gone.
    g_made.clear();
    return 0;
}
