// A month's receipts for 10,000 employees, portrait, one caption, to PDF: the receipt
// layout and the PDF against painting the same text items straight onto a QPdfWriter.
//
//   zz_bench_ReceiptEmissionBench --benchmark_counters_tabular=true
//
// "Ratio" times both in each iteration and reports engine/direct; "peakMB" is the
// process's peak resident memory so far.

#include "BenchSupport.h"
#include "payroll/ui/reports/PayReceiptPortrait.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace zz;
using namespace zz::payroll;

namespace {

using zz::bench::peakMegabytes;

// Builds one month of receipts in memory and times the receipt layout on it, alone and followed by
// the PDF. emission() and letterhead() build their data once, on first use, and the three
// benchmarks share it read-only. paintDirect() needs a finished PageModel, so BM_ReceiptRatio lays
// the receipts out once before its loop, then sets repainting those texts by hand against a full
// engine pass. main() creates the QApplication before any benchmark runs, because fonts and text
// painting depend on it.
constexpr int kEmployees = 10000;

const EmissionData &emission()
{
    static const EmissionData data = [] {
        EmissionData d;
        d.parameters.vencBase = 1;
        d.parameters.captions = {QStringLiteral("Original")};
        d.establishments[1] =
            ReceiptEstablishment{QStringLiteral("501234567"), QStringLiteral("Seguros Tejo"), QStringLiteral("AP-77")};
        d.categories[3] = QStringLiteral("Escriturário");
        d.companyFound = true;
        for (int t : {1, 30, 40, 50})
            d.transactions[t] = ReceiptTransaction{QStringLiteral("Transacção %1").arg(t), QStringLiteral("S"), 7};
        for (int i = 1; i <= kEmployees; ++i) {
            ReceiptEmployee e;
            e.estabel = 1;
            e.codigo = i;
            e.nome = QStringLiteral("Funcionário número %1 da Silva").arg(i);
            e.contrib = QString::number(200000000 + i);
            e.categoria = 3;
            // Summed in 64 bits, since 11,000,000,000 does not fit a 32-bit int.
            e.beneficiario = QString::number(11000000000LL + i);
            e.tipoFunc = QStringLiteral("E");
            e.horasSemana = 40;
            d.employees[{1, i}] = e;
            // The third key part equals parameters.vencBase above. The value cycles through 900 to
            // 1899: employee 999 gets 1899 and employee 1000 is back at 900.
            d.fixedValues[{1, i, 1}] = 900 + (i % 1000);
            ClosedReceipt r;
            r.recnro = i;
            r.data = QDate(2024, 3, 31);
            r.estnro = 1;
            r.funcnro = i;
            // The totals follow from abonos, so each receipt balances. Employee 1 has abonos 1001,
            // caixa 110.11 and irs 100.10, hence descontos 210.21 and valLiquido 790.79.
            r.abonos = 1000 + (i % 500);
            r.caixa = r.abonos * 0.11;
            r.irs = r.abonos * 0.1;
            r.descontos = r.caixa + r.irs;
            r.valLiquido = r.abonos - r.descontos;
            r.mes = 3;
            r.ano = QStringLiteral("2024");
            d.receipts[i] = r;
            std::vector<ClosedReceiptLine> &lines = d.lines[i];
            // The same four codes as d.transactions, so each line's trsnro has its entry there.
            // Transaction 40 is the one deduction, 25 in desconto; the other three carry 250 in
            // abono.
            for (int t : {1, 30, 40, 50}) {
                ClosedReceiptLine l;
                l.recnro = i;
                l.trsnro = t;
                l.designacao = QStringLiteral("Transacção %1").arg(t);
                l.qtd = 1;
                l.abono = t == 40 ? 0 : 250;
                l.desconto = t == 40 ? 25 : 0;
                l.caixa = l.irs = QStringLiteral("S");
                l.sindicato = QStringLiteral("N");
                lines.push_back(l);
            }
            // One print row per receipt, with the single caption listed in parameters.captions.
            d.rows.push_back(PrintRow{i, QStringLiteral("Original")});
        }
        return d;
    }();
    return data;
}

const std::vector<LetterheadParams> &letterhead()
{
    static const std::vector<LetterheadParams> l{
        {QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Arial"), 14, QStringLiteral("Azul Escuro"),
         QStringLiteral("S"), QStringLiteral("N")},
        {QStringLiteral("Rua do Exemplo, 1 - 1000-001 Lisboa"), QStringLiteral("Arial"), 9, QStringLiteral("Preto"),
         QStringLiteral("N"), QStringLiteral("N")}};
    return l;
}

int flagsOf(report::Align a)
{
    // TextDontClip paints a text in full even where it is larger than its rectangle.
    const int base = Qt::AlignTop | Qt::TextDontClip;
    return base
           | (a == report::Align::Right    ? Qt::AlignRight
              : a == report::Align::Center ? Qt::AlignHCenter
                                           : Qt::AlignLeft);
}

// The floor: the same texts, fonts and positions painted by hand, nothing laid out.
void paintDirect(const report::PageModel &model, const QString &path)
{
    // Declared before the writer and the painter, so it is destroyed after both; the writer uses
    // the file but does not own it.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Device units per millimetre: 1200 / 25.4 is about 47.24, so an item at x = 10 mm lands near
    // unit 472. The resolution has to be set before this is read.
    const double d = writer.resolution() / 25.4;
    QPainter p(&writer);
    bool first = true;
    // Tracks the font the painter holds. Setting the default one here makes the first comparison
    // in the loop valid.
    report::Font current;
    p.setFont(report::toQFont(current));
    for (const report::Page &page : model.pages) {
        // The writer already starts on a page, so a new one is asked for only from the second page
        // on; otherwise the PDF would open with a blank page.
        if (!first)
            writer.newPage();
        first = false;
        for (const report::TextItem &t : page.texts) {
            // Converts and sets a font only when it changes, so a run of items in one font pays
            // for it once.
            if (!(t.style().font == current)) {
                current = t.style().font;
                p.setFont(report::toQFont(current));
            }
            p.setPen(t.style().colour);
            p.drawText(QRectF(t.rect().x() * d, t.rect().y() * d, t.rect().width() * d, t.rect().height() * d),
                       flagsOf(t.style().align), t.text);
        }
    }
    p.end();
}

void BM_ReceiptLayout(benchmark::State &state)
{
    int pages = 0;
    for (auto _ : state) {
        ReceiptPages out = layoutPayrollReceipts(emission(), letterhead(), false, false);
        pages = out.pages.pageCount();
        // Keeps the optimiser from dropping a layout whose result is otherwise hardly used.
        benchmark::DoNotOptimize(out);
        zz::bench::dumpPages(out.pages, QStringLiteral("receipts"));
    }
    state.counters["pages"] = pages;
    // The library multiplies this by the iterations and divides by the measured time: 3 iterations
    // count as 30,000 receipts.
    state.counters["receipts/s"] = benchmark::Counter(kEmployees, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

void BM_ReceiptLayoutAndPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        ReceiptPages out = layoutPayrollReceipts(emission(), letterhead(), false, false);
        report::writePdf(out.pages, dir.filePath(QStringLiteral("recibos.pdf")));
    }
    state.counters["receipts/s"] = benchmark::Counter(kEmployees, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakMB"] = peakMegabytes();
}

// Both in each iteration, in turn, so the machine's state weighs on both alike.
void BM_ReceiptRatio(benchmark::State &state)
{
    QTemporaryDir dir;
    // Laid out before the loop, so the direct side is charged for painting only.
    const report::PageModel texts = layoutPayrollReceipts(emission(), letterhead(), false, false).pages;
    double engineNs = 0, directNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        paintDirect(texts, dir.filePath(QStringLiteral("direct.pdf")));
        directNs += static_cast<double>(t.nsecsElapsed());
        t.start();
        ReceiptPages out = layoutPayrollReceipts(emission(), letterhead(), false, false);
        report::writePdf(out.pages, dir.filePath(QStringLiteral("engine.pdf")));
        engineNs += static_cast<double>(t.nsecsElapsed());
    }
    // A ratio of summed times, so 3 s of engine against 2 s of direct painting gives 1.5. It is 0
    // if no direct time was recorded.
    state.counters["ratio"] = directNs > 0 ? engineNs / directNs : 0;
    state.counters["peakMB"] = peakMegabytes();
}

} // namespace

// Fixed counts replace the library's own search for a suitable number of iterations.
BENCHMARK(BM_ReceiptLayout)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReceiptLayoutAndPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReceiptRatio)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin. It overrides a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
