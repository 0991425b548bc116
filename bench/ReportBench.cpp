// A 10,000-row listing (about 200 A4 pages): the report engine's layout and PDF
// against painting the same text items straight onto a QPdfWriter.
//
//   zz_bench_ReportBench --benchmark_counters_tabular=true
//
// The "Ratio" benchmark times both in each iteration and reports engine/direct.

#include "platform/Format.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zz;
using namespace zz::report;

namespace {

// Times a generated listing through the report engine, split into layout alone, PDF writing alone
// and both, and sets it against the same pages painted by hand. makeListing() and paintDirect()
// share the row source, the measures below, kColumns and the fonts, so a change there reaches
// both. The title, the footer texts and their rectangles are written out in each of them and have
// to be changed together, or the ratio would compare different pages.
constexpr int kRows = 10000;
constexpr double kTop = 10, kBottom = 10, kLeft = 10;
constexpr double kHeader = 20, kFooter = 10, kRow = 5;

// Built once and kept for the life of the program, which lets makeListing() hand out a pointer to
// it. Row 37, for example, holds Categoria 0, 7 February 2000, 950.69 and 20.35.
const VectorRowSource &rows()
{
    static const VectorRowSource source = [] {
        VectorRowSource s({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("CATEGORIA"),
                           QStringLiteral("ADMISSAO"), QStringLiteral("VENCIMENTO"), QStringLiteral("DESCONTOS")});
        for (int i = 1; i <= kRows; ++i)
            s.addRow({i, QStringLiteral("Funcionário número %1 da Silva").arg(i),
                      QStringLiteral("Categoria %1").arg(i % 37), QDate(2000, 1, 1).addDays(i),
                      900.0 + (i % 1000) * 1.37, (i % 300) * 0.55});
        return s;
    }();
    return source;
}

// One listing column, in millimetres from the left margin. The field name both finds the value in
// the row source and serves as the column heading.
struct Column
{
    const char *field;
    double x;
    double width;
    Align align;
    FieldFormat format;
};

// Kept in the column order of rows() and of the texts in paintDirect(), which pairs them by index.
// The last column ends at 163 + 25 = 188 mm, within the 190 mm of the title.
const Column kColumns[] = {
    {"CODIGO", 0, 15, Align::Right, FieldFormat::Integer},     {"NOME", 18, 62, Align::Left, FieldFormat::Text},
    {"CATEGORIA", 82, 30, Align::Left, FieldFormat::Text},     {"ADMISSAO", 114, 20, Align::Left, FieldFormat::Date},
    {"VENCIMENTO", 136, 25, Align::Right, FieldFormat::Money}, {"DESCONTOS", 163, 25, Align::Right, FieldFormat::Money},
};

const Font kTitleFont{QStringLiteral("Arial"), 14, true};
const Font kHeadFont{QStringLiteral("Arial"), 9, true};
const Font kBodyFont{QStringLiteral("Arial"), 9};
const Font kFootFont{QStringLiteral("Arial"), 8, false, true};

std::unique_ptr<Report> makeListing()
{
    auto rep = std::make_unique<Report>(QStringLiteral("Listagem de Funcionários"));
    rep->page.top = kTop;
    rep->page.bottom = kBottom;
    rep->page.left = kLeft;
    rep->setSource(&rows());
    Band &ph = rep->band(BandType::PageHeader, kHeader);
    ph.label(QStringLiteral("Listagem de Funcionários"), {0, 2, 190, 8}, kTitleFont).aligned(Align::Center);
    for (const Column &c : kColumns)
        ph.label(QString::fromLatin1(c.field), {c.x, 13, c.width, 5}, kHeadFont).aligned(c.align);
    Band &det = rep->band(BandType::Detail, kRow);
    // A 4 mm text box set 0.5 mm down in a 5 mm row leaves equal space above and below.
    for (const Column &c : kColumns)
        det.field(QString::fromLatin1(c.field), {c.x, 0.5, c.width, 4}, kBodyFont, c.format).aligned(c.align);
    Band &pf = rep->band(BandType::PageFooter, kFooter);
    pf.label(QStringLiteral("Empresa : Demonstração, Lda"), {0, 3, 100, 5}, kFootFont);
    pf.pageNumber(QStringLiteral("Página : %1"), {150, 3, 40, 5}, kFootFont).aligned(Align::Right);
    return rep;
}

int flagsOf(Align a)
{
    // Without TextDontClip, a text larger than its box would be cut.
    const int base = Qt::AlignTop | Qt::TextDontClip;
    return base | (a == Align::Right ? Qt::AlignRight : a == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft);
}

// The same pages painted by hand: the same texts, fonts and positions.
int paintDirect(const QString &path)
{
    // Outlives the writer and painter declared after it, which write through it until they are
    // done.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const double d = writer.resolution() / 25.4;
    // Turns millimetres into device units; at 1200 dpi the 0.5 mm row offset becomes about 23.6
    // units.
    auto r = [d](double x, double y, double w, double h) { return QRectF(x * d, y * d, w * d, h * d); };
    // Converted once, before the pages, so the loop only switches between ready fonts.
    const QFont title = toQFont(kTitleFont), head = toQFont(kHeadFont), body = toQFont(kBodyFont),
                foot = toQFont(kFootFont);
    QPainter p(&writer);
    const VectorRowSource &src = rows();
    // Whole rows that fit between header and footer: (297 - 10 - 10 - 20 - 10) / 5 = 49.4, cut to
    // 49. For 10,000 rows that makes 205 pages, the last with 4 rows.
    const int perPage = static_cast<int>((297 - kTop - kBottom - kHeader - kFooter) / kRow);
    int page = 0;
    // Has no step of its own: the inner loop advances row, and a page ends when it is full or the
    // rows run out.
    for (int row = 0; row < kRows;) {
        if (page > 0)
            writer.newPage();
        ++page;
        p.setFont(title);
        p.drawText(r(kLeft, kTop + 2, 190, 8), flagsOf(Align::Center), QStringLiteral("Listagem de Funcionários"));
        p.setFont(head);
        for (const Column &c : kColumns)
            p.drawText(r(kLeft + c.x, kTop + 13, c.width, 5), flagsOf(c.align), QString::fromLatin1(c.field));
        p.setFont(body);
        double y = kTop + kHeader;
        for (int k = 0; k < perPage && row < kRows; ++k, ++row, y += kRow) {
            // Reads and formats each value here, so the direct side also pays for turning data
            // into text.
            const QString texts[] = {QString::number(src.value(row, 0).toLongLong()),
                                     src.value(row, 1).toString(),
                                     src.value(row, 2).toString(),
                                     Format::date(src.value(row, 3).toDate()),
                                     Format::money(src.value(row, 4).toDouble()),
                                     Format::money(src.value(row, 5).toDouble())};
            for (int c = 0; c < 6; ++c)
                p.drawText(r(kLeft + kColumns[c].x, y + 0.5, kColumns[c].width, 4), flagsOf(kColumns[c].align),
                           texts[c]);
        }
        p.setFont(foot);
        // Measured from the page bottom, 280 mm down, so the footer stays in place on the short
        // last page.
        const double fy = 297 - kBottom - kFooter + 3;
        p.drawText(r(kLeft, fy, 100, 5), flagsOf(Align::Left), QStringLiteral("Empresa : Demonstração, Lda"));
        p.drawText(r(kLeft + 150, fy, 40, 5), flagsOf(Align::Right), QStringLiteral("Página : %1").arg(page));
    }
    p.end();
    return page;
}

// Builds the report definition anew on each call, so its cost is part of the engine's time.
int engine(const QString &path)
{
    const PageModel model = makeListing()->layout();
    writePdf(model, path);
    return model.pageCount();
}

void BM_LayoutOnly(benchmark::State &state)
{
    // Built before the loop, so the iterations time layout() alone, repeated on one report.
    auto rep = makeListing();
    int pages = 0;
    for (auto _ : state) {
        PageModel m = rep->layout();
        pages = m.pageCount();
        benchmark::DoNotOptimize(m);
    }
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EngineLayoutAndPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state)
        pages = engine(dir.filePath(QStringLiteral("engine.pdf")));
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PdfOfLaidOutPages(benchmark::State &state)
{
    QTemporaryDir dir;
    // Laid out once before the loop, which leaves only the PDF writing to be timed.
    const PageModel model = makeListing()->layout();
    for (auto _ : state)
        writePdf(model, dir.filePath(QStringLiteral("pages.pdf")));
    state.counters["pages"] = model.pageCount();
}

void BM_DirectPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state)
        pages = paintDirect(dir.filePath(QStringLiteral("direct.pdf")));
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// Both in each iteration, in turn, so the machine's state weighs on both alike.
void BM_Ratio(benchmark::State &state)
{
    QTemporaryDir dir;
    double engineNs = 0, directNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        paintDirect(dir.filePath(QStringLiteral("direct.pdf")));
        directNs += static_cast<double>(t.nsecsElapsed());
        t.start();
        engine(dir.filePath(QStringLiteral("engine.pdf")));
        engineNs += static_cast<double>(t.nsecsElapsed());
    }
    // Averages the seconds per iteration for the two counters. The ratio uses the sums directly,
    // as the count would cancel out.
    const double n = static_cast<double>(state.iterations());
    state.counters["direct_s"] = directNs / n / 1e9;
    state.counters["engine_s"] = engineNs / n / 1e9;
    state.counters["ratio"] = engineNs / directNs;
}

} // namespace

BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfOfLaidOutPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineLayoutAndPdf)->Unit(benchmark::kMillisecond);
// The other benchmarks let the library choose their iterations; this one is fixed at three.
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Falls back to offscreen only when no platform was chosen in the environment. It must come
    // before the QApplication, which reads it when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the library have each taken their own options out of argv by now, so whatever is left
    // is a mistyped or unknown one and stops the program with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
