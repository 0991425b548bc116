// The year's IRS map, the income declaration totals and the declaration letters on a
// generated company (1,000 and 10,000 employees, twelve monthly and two subsidy receipts
// each with six lines), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: receipts per second, the peak memory of each build and the ratios to floors:
// - builds: against the raw floor (RawFloor: the same receipts and lines read, then the rows
//   the build wrote replaced in one transaction), run and floor alternated three times and the
//   medians kept (goal: 2x on SQLite, 3x on PostgreSQL, 200 MB);
// - letters: the letters laid out and written to PDF against their text items painted
//   straight onto a QPdfWriter (goal: 3x).
#include "BenchSupport.h"
#include "legalmaps/jobs/IncomeDeclaration.h"
#include "legalmaps/jobs/IrsMap.h"
#include "legalmaps/store/IrsMapStore.h"
#include "legalmaps/ui/reports/IncomeDeclarationReport.h"
#include "platform/Error.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

// The company's date and also the date handed to the letters. The year is repeated in kYear and in
// the literals of the set-up inserts, and they must agree for the builds to find the receipts.
const QDate kDate(2024, 12, 31);
const QString kYear = QStringLiteral("2024");
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 9;
constexpr int kFirstTrans = 901;

// Six transactions of the year's lines: base salary, meal allowance (partly exempt),
// overtime, social security and IRS-subject deduction, a statistic line.
class YearCompany : public zz::bench::InstalledCompany
{
public:
    // Gives each employee fourteen receipts of six lines, all in one transaction: 10,000 employees
    // make 140,000 receipts and 840,000 lines.
    YearCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        // The flags differ by transaction: 901, 903 and 904 have both set, 902 has IRS_SN without
        // IRS_EXTRA, and 905 and 906 have neither. The receipt lines carry their own IRS column,
        // which is 'S' on all six.
        g.insert(QStringLiteral("SQSSALSTANDARD.TRANS"),
                 QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, IRS_SN, IRS_EXTRA"),
                 QStringLiteral("(901, 'Vencimento', 'Venc', 'A', 7, 'VB', 'S', 'S'), "
                                "(902, 'Alimentação', 'Alim', 'A', 5, 'SA', 'S', 'N'), "
                                "(903, 'Horas Extra', 'HExtra', 'A', 16, 'EX', 'S', 'S'), "
                                "(904, 'Falta', 'Falta', 'D', 10, 'FI', 'S', 'S'), "
                                "(905, 'Quotização', 'Quota', 'D', 23, 'OU', 'N', 'N'), "
                                "(906, 'Estatística', 'Est', 'E', 1, 'OU', 'N', 'N')"));
        g.insert(QStringLiteral("PARGEROBS"),
                 QStringLiteral(
                     "ANO, LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGOS01, LOGODES2, LOGOFONT2, LOGOTAM2, "
                     "LOGOCOR2, LOGOB02, LOGOS02"),
                 QStringLiteral(
                     "('2024', 'Empresa Gerada, Lda', 'Arial', 14, 'Azul Escuro', 'S', 'N', 'Rua Gerada, 1 - Lisboa', "
                     "'Arial', 9, 'Preto', 'N', 'N')"));
        // The number 90 is used again in the context of the letters further down, so the two must
        // stay equal.
        g.insert(QStringLiteral("QARNGERAL.EMPRESAS"), QStringLiteral("EMPNRO, NOME, LOCALIDADE"),
                 QStringLiteral("(90, 'Gerada', 'Lisboa')"));
        zz::bench::Rows receipt(
            db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, IRS, IRS_EXTRA, "
                           "CAIXA, SINDICATO"),
            QStringLiteral("?, ?, ?, ?, ?, '2024', 'S', ?, ?, ?, ?, ?"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"),
                             QStringLiteral("RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, VALOR_LIQUIDO, IRS"),
                             QStringLiteral("?, ?, ?, ?, ?, ?, ?, 'S'"));
        // Employees 50, 100, 150 and so on are of kind 'L', the rest 'E'. The floor of the map
        // leaves the 'L' receipts out and that of the declaration keeps them, so the two builds do
        // not cover the same receipts.
        const auto kind = [](int e) { return e % 50 == 0 ? QStringLiteral("L") : QStringLiteral("E"); };
        // Runs on across employees, so receipt numbers never repeat. It is raised as each receipt
        // is added, the first being 1, and the six lines that follow use the value it then has.
        int recnro = 0;
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("TIPOFUNC, CONTRIB, MORADA1, CODPOSTAL"),
                     .values = QStringLiteral("?, ?, 'Rua Gerada', '1100-148'"),
                     .row =
                         [&](int e) {
                             // Pads the number to eight digits behind a 2, giving nine in all: e =
                             // 42 becomes 200000042. Each employee gets the same kind here as on
                             // the receipts below.
                             return QVariantList{kind(e), QStringLiteral("2%1").arg(e, 8, 10, QLatin1Char('0'))};
                         }},
                    [&](int e) {
                        const double salary = zz::bench::baseSalary(e);
                        for (int r = 0; r < 14; ++r) {
                            // Rounds 0 to 11 are the months 1 to 12, round 12 is a second receipt
                            // in June and round 13 one in November. The monthly ones fall on the
                            // 28th, a day February has too, and the extra ones on the 15th, so no
                            // two receipts of an employee share a date.
                            const int month = r < 12 ? r + 1 : (r == 12 ? 6 : 11);
                            const QDate date(2024, month, r < 12 ? 28 : 15);
                            receipt.add({++recnro, date, kEstablishment, e, month, kind(e), salary * 0.11,
                                         salary * 0.01, salary * 0.11, 3.5});
                            line.add({recnro, 901, QStringLiteral("A"), salary, 0.0, 0.0, salary * 0.78});
                            // The allowance's part not subject to tax is 6.0 for each of 21 days,
                            // 126.00, and goes in VALNSUJEITO. The other five lines leave that
                            // column at zero.
                            line.add({recnro, 902, QStringLiteral("A"), zz::bench::kMealAllowance, 0.0, 6.0 * 21,
                                      zz::bench::kMealAllowance});
                            // The net value has three decimals, so rounding before or after adding
                            // gives different sums: fourteen times 20.125 is 281.75, but fourteen
                            // times 20.13 is 281.82.
                            line.add({recnro, 903, QStringLiteral("A"), 25.5 + e % 7, 0.0, 0.0, 20.125});
                            line.add({recnro, 904, QStringLiteral("D"), 0.0, 12.34, 0.0, 10.005});
                            line.add({recnro, 905, QStringLiteral("D"), 0.0, 8.0, 0.0, 0.0});
                            line.add({recnro, 906, QStringLiteral("E"), 0.0, 0.0, 0.0, 0.0});
                        }
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        zz::legalmaps::ensureYearMapTables(db);
    }
};

// The user's rows of a build's table, captured once to be written again by its floor.
struct Written
{
    QString table;
    QStringList columns;
    zz::bench::Table rows;
};

// Takes a single table, as each build is compared on one: IRSMAS for the map, DECLREND for the
// declaration. It has to follow a build, whose rows it copies.
Written writtenRows(zz::Database &db, const QString &table)
{
    Written w{table, {}, {}};
    w.rows = zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(table), {kUser}, &w.columns);
    return w;
}

// The raw floor of a build: the receipts and their lines read by one ordered query each,
// every value touched, then the table's rows of the user replaced in one transaction.
zz::bench::Timing buildFloor(zz::Database &db, const Written &w, const QString &where)
{
    // The extra condition is appended as it stands, so it must be empty or begin with a space and
    // AND. It may refer to the receipts as M, the alias both queries use, and may hold no
    // placeholder, since the year is the one value bound.
    const QString filter = QStringLiteral("M.ANO = ?") + where;
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral(
                   "SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.MES, M.IRS, M.IRS_EXTRA, M.CAIXA, M.SINDICATO, M.DATA, "
                   "M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO")
                   .arg(filter),
               {kYear});
        // Sorted by the receipt's keys first and the transaction last, so the lines come in the
        // same sequence of receipts as the query before.
        f.read(QStringLiteral(
                   "SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.IRS, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.VALOR_LIQUIDO "
                   "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                   "WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO, D.TRSNRO")
                   .arg(filter),
               {kYear});
        f.begin();
        // The build has already left these rows in the table, so they are deleted before the same
        // ones go in again. Doing both in one transaction makes the floor repeatable.
        f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(w.table), {kUser});
        f.insert(w.table, w.columns, w.rows);
        f.commit();
        // Uses the result of the reads, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(f.touched());
    });
}

// The letters' text items painted straight onto a QPdfWriter.
void paintTexts(const zz::report::PageModel &model, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    // Without margins the painter's origin is the corner of the page, which the positions of the
    // text items are measured from.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Converts millimetres to device dots: 1200 / 25.4 is about 47.24, so an item 10 mm from the
    // edge is painted at about 472. The resolution must be set before this line reads it.
    const double d = writer.resolution() / 25.4;
    QPainter p(&writer);
    bool first = true;
    for (const zz::report::Page &page : model.pages) {
        // The writer starts with a page already open, so a new one is asked for from the second
        // page on; asking for the first too would leave a blank sheet in front.
        if (!first)
            writer.newPage();
        first = false;
        for (const zz::report::TextItem &t : page.texts) {
            // Font and pen are set again for each item, even when they equal the previous ones,
            // which keeps the floor a plain loop with no state to track.
            p.setFont(zz::report::toQFont(t.style().font));
            p.setPen(t.style().colour);
            const QRectF r(t.rect().x() * d, t.rect().y() * d, t.rect().width() * d, t.rect().height() * d);
            // The text is not clipped to its rectangle, so an item longer than its box is still
            // painted in full.
            p.drawText(r, Qt::AlignTop | Qt::TextDontClip, t.text);
        }
    }
    p.end();
}

// Runs the map, then the declaration, each with its own clock and peak, and checks both before
// comparing them with their floors. The letters come last because they are laid out from the
// company as the builds left it.
void BM_YearMaps(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        YearCompany c(postgres, employees);
        // Counts all receipts, 'L' employees included, which suits the declaration, whose floor
        // filters by year alone. The map's rate uses the number of receipts the map itself
        // reports.
        const double receipts = 14.0 * employees;
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        double cpu = cpuSeconds();
        const auto map = zz::legalmaps::buildIrsMap(*c.company, {kUser, kYear, false});
        const double mapSeconds = t.nsecsElapsed() / 1e9;
        const double mapCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double mapPeak = peakMegabytes();
        // Starts the peak afresh, so the declaration's figure is not simply the map's higher one
        // carried over.
        resetPeak();
        state.ResumeTiming();

        t.restart();
        cpu = cpuSeconds();
        const auto decl = zz::legalmaps::buildIncomeDeclaration(*c.company, kUser, kYear);
        const double declSeconds = t.nsecsElapsed() / 1e9;
        const double declCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double declPeak = peakMegabytes();
        // The declaration must give one row for each employee, the 'L' ones among them. For the
        // map only completeness is checked, not a row count.
        if (!map.complete() || !decl.complete() || decl.rows != employees) {
            std::fprintf(stderr, "%s %s %d\n", qPrintable(map.stoppedOn), qPrintable(decl.stoppedOn), decl.rows);
            state.SkipWithError("a build did not give every employee a row");
            break;
        }
        zz::bench::dumpRows(*c.company, QStringLiteral("irsmap-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM IRSMAS WHERE UTIL = ? ORDER BY ANO, ESTABEL, FUNCNRO"),
                            {kUser});
        zz::bench::dumpRows(*c.company, QStringLiteral("declaration-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM DECLREND WHERE UTIL = ? ORDER BY ANO, ESTABEL, FUNCNRO"),
                            {kUser});
        const Written mapRows = writtenRows(*c.company, QStringLiteral("IRSMAS"));
        const Written declRows = writtenRows(*c.company, QStringLiteral("DECLREND"));
        const zz::bench::Compared mapTimes = zz::bench::alternated(
            [&] { return zz::bench::timed([&] {
                      zz::legalmaps::buildIrsMap(*c.company, {kUser, kYear, false});
                  }); },
            [&] {
                // The same receipts the map takes: closed ones of employees who are not 'L'. With
                // 1,000 employees 20 are 'L', so 280 of the 14,000 receipts stay out and 13,720
                // are read.
                return buildFloor(*c.company, mapRows, QStringLiteral(" AND M.FECHADO = 'S' AND M.TIPOFUNC <> 'L'"));
            });
        const zz::bench::Compared declTimes = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::legalmaps::buildIncomeDeclaration(*c.company, kUser, kYear); }); },
            [&] { return buildFloor(*c.company, declRows, QString()); });

        const zz::legalmaps::DeclarationContext context{
            kUser, kYear, 90, kDate, true, QStringLiteral("Gerada"), QStringLiteral("Rodapé")};
        const QString pdf = c.folder() + QStringLiteral("/letters.pdf");
        // From here the letters are timed by hand while the benchmark clock stays paused, so its
        // own time covers the two builds alone.
        resetPeak();
        t.restart();
        // Layout and PDF output are timed together, whereas the floor below paints the finished
        // model. The ratio therefore charges the layout to the letters.
        const zz::report::PageModel letters = zz::legalmaps::IncomeDeclarationReport::layout(*c.company, context);
        zz::report::writePdf(letters, pdf);
        const double letterSeconds = t.nsecsElapsed() / 1e9;
        const double letterPeak = peakMegabytes();
        t.restart();
        paintTexts(letters, pdf + QStringLiteral(".floor"));
        const double letterFloor = t.nsecsElapsed() / 1e9;

        state.counters["cold_map_s"] = mapSeconds;
        state.counters["cold_map_cpu_s"] = mapCpu;
        state.counters["cold_decl_s"] = declSeconds;
        state.counters["cold_decl_cpu_s"] = declCpu;
        state.counters["map_receipts/s"] = map.receipts / mapTimes.run.seconds;
        state.counters["decl_receipts/s"] = receipts / declTimes.run.seconds;
        zz::bench::reportFloor(state, mapTimes.run, mapTimes.floor, mapPeak, "map_");
        zz::bench::reportFloor(state, declTimes.run, declTimes.floor, declPeak, "decl_");
        state.counters["letters"] = letters.pageCount();
        state.counters["letters_s"] = letterSeconds;
        state.counters["letters_ratio"] = letterSeconds / letterFloor;
        state.counters["letters_peak_MB"] = letterPeak;
        state.ResumeTiming();
    }
}

// The two sizes show how the builds grow, from 14,000 to 140,000 receipts. Each size runs its body
// once, on a newly built company.
BENCHMARK_CAPTURE(BM_YearMaps, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YearMaps, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is created, which is when Qt picks its platform plugin. A
    // value already in the environment is kept, and otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and text painting need a live application object, so it is created before any
    // benchmark runs. It takes Qt's own options out of the arguments, and the benchmark library
    // then reads the rest.
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
