/*
 * Checks that a laid-out report survives its trip to PDF, a printer, HTML, plain text, a
 * spreadsheet and the preview dialog. Most tests build the same two-page listing, lay it out into
 * a page model, hand that model to an output function and read the result back. PDFs are read with
 * the external programs pdftotext, pdfinfo and pdffonts, which therefore have to be on the path.
 * Positions are compared by converting the points of the PDF into the millimetres of the model.
 * The preview tests drive real dialogs, so they need a running QApplication, and they collect the
 * messages shown to the user in a recorder to compare them as well.
 */
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Translations.h"
#include "platform/report/Output.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "platform/report/Report.h"
#include "platform/spreadsheet/SheetReader.h"
#include "tests/support/ProgramTexts.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::report;

namespace {

// PDF tools report points, 72 to the inch, while the model works in millimetres, 25.4 to the inch.
// So A4's 210 mm become about 595.3 points, and dividing by this factor leads back to millimetres.
constexpr double kPtPerMm = 72.0 / 25.4;

// Blocks until the program ends and returns its standard output as UTF-8. A failure is recorded
// without stopping the test, and the null string returned then makes the caller's own text checks
// fail too.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // The wait is false when the program could not be started as well as after 60 seconds, so a
    // missing tool ends up here too. A crash and a non-zero exit code count as failures in the
    // same way.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdf, int page)
{
    // The same number as first and last page limits the output to that page. The final "-" sends
    // the text to standard output, where run() picks it up, and -layout keeps the cells of a row
    // on one line.
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The page size that pdfinfo reports, in points.
QSizeF pageSize(const QString &info)
{
    // A line such as "Page size: 595 x 842 pts" yields 595 by 842. Without a match the default
    // QSizeF is -1 by -1, which no size check here accepts.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A listing of two pages with accents, a right-aligned amount and a rule.
struct Listing
{
    // The report is given a pointer to these rows and reads them during layout, so the listing has
    // to stay where it is, uncopied, for as long as layout() may be called.
    VectorRowSource rows{{QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO"), QStringLiteral("VALOR")}};
    Report rep{QStringLiteral("Tabela de Nacionalidades")};

    Listing()
    {
        // Row 1 carries markup characters so that the HTML test can check their escaping. Amounts
        // run from 1000.50 in row 1 to 70035.00 in row 70, which gives thousands separators to
        // look for.
        for (int i = 1; i <= 70; ++i)
            rows.addRow(
                {i, i == 1 ? QStringLiteral("Portuguesa <b> & Cª") : QStringLiteral("Nação %1").arg(i), i * 1000.5});
        rep.setSource(&rows);
        // Band coordinates count from the margins. The heading at 25.4, 5 therefore lands at 15 +
        // 25.4 = 40.4 mm from the left and 8 + 5 = 13 mm from the top, the figures the tests below
        // expect.
        rep.page.left = 15;
        rep.page.top = 8;
        Band &ph = rep.band(BandType::PageHeader, 20);
        ph.label(QStringLiteral("Cabeçalho"), {25.4, 5, 60, 6}, {QStringLiteral("Arial"), 12, true});
        ph.line({0, 19}, {180, 19});
        Band &det = rep.band(BandType::Detail, 5);
        det.field(QStringLiteral("CODIGO"), {0, 0, 15, 5}).aligned(Align::Right);
        det.field(QStringLiteral("DESIGNACAO"), {20, 0, 80, 5});
        det.field(QStringLiteral("VALOR"), {140, 0, 40, 5}, {}, FieldFormat::Money).aligned(Align::Right);
        Band &pf = rep.band(BandType::PageFooter, 8);
        pf.pageNumber(QStringLiteral("Página : %1"), {150, 2, 30, 5});
        pf.label(QStringLiteral("Empresa : Demonstração, Lda"), {0, 2, 100, 5});
    }
};

} // namespace

TEST(ReportOutput, PdfHoldsTheTextsWhereTheModelPutsThem)
{
    // The folder and whatever was written into it disappear when this object goes out of scope, so
    // a PDF can be read only within its test.
    QTemporaryDir dir;
    Listing l;
    const PageModel model = l.rep.layout();
    ASSERT_EQ(model.pageCount(), 2);
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    writePdf(model, pdf);

    const QString p1 = pdfText(pdf, 1), p2 = pdfText(pdf, 2);
    EXPECT_TRUE(p1.contains(QStringLiteral("Cabeçalho")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Portuguesa <b> & Cª")));
    EXPECT_TRUE(p1.contains(QStringLiteral("1.000,50")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Página : 1")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Empresa : Demonstração, Lda")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Nação 70")));
    EXPECT_TRUE(p2.contains(QStringLiteral("70.035,00")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Página : 2")));
    // The trailing blank pins the search to row 2 itself; without it 20 to 29 would match as well.
    EXPECT_FALSE(p2.contains(QStringLiteral("Nação 2 ")));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // One point of slack, about 0.35 mm, absorbs the rounding of the page size. A4 is 595.3 by
    // 841.9 points.
    EXPECT_NEAR(pageSize(info).width(), 210 * kPtPerMm, 1.0) << info.toStdString();
    EXPECT_NEAR(pageSize(info).height(), 297 * kPtPerMm, 1.0);
    // The title given to the report also has to arrive in the PDF's document information.
    EXPECT_TRUE(info.contains(QStringLiteral("Tabela de Nacionalidades")));
    // Arial is drawn with its metric twin.
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold"))) << fonts.toStdString();

    // Word boxes in points: the left edge of a left-aligned text and the right
    // edge of a right-aligned one, against the model, within 0.1 mm.
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    // Looks up one word's box on page 1, in points. The tool splits text at blanks, so only a text
    // without blanks can be asked for. The escape matters for "1.000,50", whose dot would
    // otherwise match any character. A missing word is reported and gives an empty box at 0, 0.
    auto word = [&](const QString &w) {
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                   "yMax=\"([0-9.]+)\">%1</word>")
                                        .arg(QRegularExpression::escape(w)));
        const QRegularExpressionMatch m = re.match(boxes);
        EXPECT_TRUE(m.hasMatch()) << w.toStdString();
        return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    };
    const QRectF head = word(QStringLiteral("Cabeçalho"));
    EXPECT_NEAR(head.left() / kPtPerMm, 40.4, 0.1);
    // The pointer leads into the model's own page, so the model has to outlive its use.
    const TextItem *amount = model.pages[0].findText(QStringLiteral("1.000,50"));
    ASSERT_TRUE(amount);
    // The amount's field starts at 140 mm and is 40 wide, so with the margin of 15 its right edge
    // lies at 195 mm, about 552.8 points.
    EXPECT_NEAR(word(QStringLiteral("1.000,50")).right() / kPtPerMm, amount->rect().right(), 0.1);
    // The text's top: its box starts below the item's top by the face's internal leading only.
    EXPECT_NEAR(head.top() / kPtPerMm, 13.0, 1.0);
}

TEST(ReportOutput, LandscapeFolioPdfPage)
{
    QTemporaryDir dir;
    VectorRowSource rows({QStringLiteral("N")});
    rows.addRow({QStringLiteral("Folio deitado")});
    Report rep;
    rep.setSource(&rows);
    // The paper is named in its upright form, and landscape swaps the sides when the page is laid
    // out.
    rep.page.paper = PaperSize::Folio;
    rep.page.orientation = Orientation::Landscape;
    rep.band(BandType::Detail, 5).field(QStringLiteral("N"), {0, 0, 60, 5});
    const QString pdf = dir.filePath(QStringLiteral("folio.pdf"));
    writePdf(rep.layout(), pdf);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // 330 x 210 mm
    EXPECT_NEAR(pageSize(info).width(), 330 * kPtPerMm, 1.0) << info.toStdString();
    EXPECT_NEAR(pageSize(info).height(), 210 * kPtPerMm, 1.0);
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Folio deitado")));
}

TEST(ReportOutput, PrinterGetsEveryPage)
{
    QTemporaryDir dir;
    Listing l;
    const PageModel model = l.rep.layout();
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF lets the printer path run without a device, and the result can be read
    // back like that of writePdf.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("impressora.pdf"));
    printer.setOutputFileName(pdf);
    print(model, printer);
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("Nação 70")));
}

TEST(ReportOutput, HtmlTextAndSpreadsheetCopies)
{
    QTemporaryDir dir;
    Listing l;
    const PageModel model = l.rep.layout();

    const QString html = toHtml(model);
    EXPECT_TRUE(html.contains(QStringLiteral(">Portuguesa &lt;b&gt; &amp; Cª</div>")));
    // The listing's heading is bold, yet no b element may appear either: weight has to be
    // expressed in another way, and the name's own "<b>" has to stay escaped.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("left:40.40mm;top:13.00mm")));
    EXPECT_TRUE(html.contains(QStringLiteral("'Arial','Liberation Sans'")));
    // Counts the page containers, one for each page of the model.
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);

    const QString text = toText(model);
    // A form feed stands between pages and not after the last one, since a trailing one would make
    // a third, empty part here.
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split(QLatin1Char('\n'));
    // A regular expression has to match the whole string in a QStringList search, hence the ".*"
    // at both ends. The blank after the 2 keeps rows 20 to 29 out.
    const qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral(".*Nação 2 .*")));
    // Stops the test on -1, because at() below needs a valid index.
    ASSERT_GE(at, 0);
    const QString row = lines.at(at);
    // The code is right-aligned in its column, so blanks come before it and are trimmed for the
    // comparison.
    EXPECT_TRUE(row.trimmed().startsWith(QStringLiteral("2")));
    // Nothing may follow the amount, not even blanks; the length comparison with the next row
    // depends on that.
    EXPECT_TRUE(row.endsWith(QStringLiteral("2.001,00")));
    // Right-aligned amounts end in the same column.
    const QString next = lines.at(at + 1);
    EXPECT_EQ(next.size(), row.size());

    const QString xlsx = dir.filePath(QStringLiteral("relatorio.xlsx"));
    // The suffix of the path selects the format; the calls further down use the same function for
    // HTML and text.
    exportFile(model, xlsx);
    const spreadsheet::Sheet sheet = spreadsheet::Sheet::read(xlsx);
    bool found = false;
    // Searches the sheet instead of naming a cell, as the cell depends on how the layout is spread
    // over columns. Both counts start at 1, and columns start at 2 so that c - 1 is still a cell.
    for (int r = 1; r <= sheet.rowCount() && !found; ++r) {
        for (int c = 2; c <= sheet.columnCount() && !found; ++c) {
            if (sheet.text(r, c) != QStringLiteral("Nação 3"))
                continue;
            found = true;
            EXPECT_EQ(sheet.text(r, c - 1), QStringLiteral("3"));
            // The amount is a number cell, further right on the same row.
            bool amount = false;
            // Row 3 holds 3 x 1000.5 = 3001.5. The cell has to keep that number and not the
            // printed text "3.001,50", which a spreadsheet could not add up.
            for (int k = c + 1; k <= sheet.columnCount(); ++k)
                amount = amount || (sheet.isNumber(r, k) && sheet.text(r, k) == QLatin1String("3001.5"));
            EXPECT_TRUE(amount);
        }
    }
    // Without this a sheet lacking the row would pass, since the checks inside the loop would
    // never run.
    EXPECT_TRUE(found);

    exportFile(model, dir.filePath(QStringLiteral("r.html")));
    exportFile(model, dir.filePath(QStringLiteral("r.txt")));
    QFile saved(dir.filePath(QStringLiteral("r.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), text);
    // A suffix with no matching format is refused with an Error, and so is a folder that does not
    // exist, which is not created on the way.
    EXPECT_THROW(exportFile(model, dir.filePath(QStringLiteral("r.doc"))), Error);
    EXPECT_THROW(writePdf(model, dir.filePath(QStringLiteral("nao/existe/r.pdf"))), Error);
}

TEST(ReportOutput, PreviewOpensMaximisedOnTheWholeFirstPage)
{
    MessageRecorder rec;
    Listing l;
    QPrinter printer(QPrinter::HighResolution);
    PreviewDialog dialog(l.rep.layout(), &printer);
    dialog.show();
    // Showing only queues the resize and layout work. It has to run before the zoom and the
    // visible area can be measured.
    QCoreApplication::processEvents();
    QPrintPreviewWidget *w = dialog.previewWidget();
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(w->currentPage(), 1);
    // The first page (the topmost page of the scene) lies wholly inside what the view shows.
    auto *view = w->findChild<QGraphicsView *>();
    ASSERT_TRUE(view);
    QRectF first;
    // Child items are skipped so that only whole pages compete. The null rectangle accepts the
    // first candidate, and then a smaller top wins.
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem() && (first.isNull() || item->sceneBoundingRect().top() < first.top()))
            first = item->sceneBoundingRect();
    ASSERT_FALSE(first.isNull());
    const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
    // One scene unit of slack on each side allows for rounding in the fitted zoom.
    EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(first))
        << "shown " << shown.top() << ".." << shown.bottom() << ", page " << first.top() << ".." << first.bottom();
    EXPECT_EQ(w->pageCount(), 2);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tabela de Nacionalidades"));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_TRUE(rec.shown.isEmpty());
    dialog.close();
}

// "Guardar como" proposes the report's title in the installation's folder, wherever the program
// was started from.
TEST(ReportOutput, PreviewSavesAsInTheInstallationFolder)
{
    MessageRecorder rec;
    QTemporaryDir root;
    // Has to be set before saveAs() runs, as the proposed folder is expected to follow it.
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    Listing l;
    PageModel model = l.rep.layout();
    // A slash cannot stand in a file name. The proposal is expected to turn "12/2026" into
    // "12-2026".
    model.title = QStringLiteral("Recibos 12/2026");
    QPrinter printer(QPrinter::HighResolution);
    PreviewDialog dialog(std::move(model), &printer);
    QString folder;
    QStringList proposed;
    QTimer poll;
    // saveAs() does not return while its file dialog is open, so this timer works from inside the
    // dialog's own event loop. It notes folder and proposal, then cancels. Ticks before the dialog
    // is up find no QFileDialog and do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            folder = files->directory().absolutePath();
            proposed = files->selectedFiles();
            files->reject();
        }
    });
    poll.start(50);
    dialog.saveAs();
    poll.stop();
    EXPECT_EQ(folder, QDir(root.path()).absolutePath());
    // With the chosen type's suffix: the file that would be written.
    EXPECT_EQ(proposed, QStringList{QDir(root.path()).filePath(QStringLiteral("Recibos 12-2026.pdf"))});
    // Cancelling is neither a delivery nor an error, so no message appears.
    EXPECT_FALSE(dialog.delivered());
    EXPECT_TRUE(rec.shown.isEmpty());
}

// "Guardar como" into a folder that cannot be written says why, in the program's words, whichever
// type is chosen: with the program's texts, as the clerk reads it, Qt's own reason comes through
// them. (Tests may run as root, whom permissions do not stop: a folder that is not there, and one
// whose path passes through a file.)
TEST(ReportOutput, SavingWhereNothingCanBeWrittenSaysWhy)
{
    QTemporaryDir dir;
    {
        // An ordinary file used below as if it were a folder. The inner block closes it before any
        // path runs through it.
        QFile plain(dir.filePath(QStringLiteral("ficheiro")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    Listing l;
    // Each place is tried with and without the program's texts. Only the missing folder's reason
    // changes with them; the reason for a file in the middle of the path is the same both times.
    const struct
    {
        bool programTexts;
        const char *folder;
        QString reason;
    } places[] = {{false, "sem/pasta", QStringLiteral("o ficheiro ou a pasta não existe")},
                  {false, "ficheiro", QStringLiteral("uma parte do caminho não é uma pasta")},
                  {true, "sem/pasta", QStringLiteral("Ficheiro ou pasta inexistente")},
                  {true, "ficheiro", QStringLiteral("uma parte do caminho não é uma pasta")}};
    for (const auto &place : places) {
        // Declared inside the loop so that texts loaded for one round are gone before the next.
        std::optional<zz::test::ProgramTexts> texts;
        // The texts are created in place and checked at once. The gtest macro is built so that the
        // else below still belongs to this if.
        if (place.programTexts)
            ASSERT_TRUE(texts.emplace().european);
        else
            zz::removePortugueseTexts();
        for (const char *suffix : {"pdf", "html", "txt", "xlsx"}) {
            const QString path = QDir(dir.filePath(QString::fromLatin1(place.folder)))
                                     .filePath(QStringLiteral("relatorio.") + QString::fromLatin1(suffix));
            SCOPED_TRACE(path.toStdString() + (place.programTexts ? " with the program's texts" : ""));
            // A fresh recorder for each suffix, since the comparison below asks for exactly one
            // message.
            MessageRecorder rec;
            QPrinter printer(QPrinter::HighResolution);
            PreviewDialog preview(l.rep.layout(), &printer);
            EXPECT_FALSE(preview.saveTo(path));
            EXPECT_EQ(rec.shown,
                      QStringList{QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(path, place.reason)});
            // A failed save leaves no file behind.
            EXPECT_FALSE(QFileInfo::exists(path));
        }
    }
}

// Callers mark documents printed only when the report left the preview.
TEST(ReportOutput, PreviewTellsWhetherTheReportWasPrintedOrSaved)
{
    // One recorder serves the three previews. The count of 1 after the failed save therefore also
    // shows that closing the first preview said nothing.
    MessageRecorder rec;
    Listing l;
    QTemporaryDir dir;
    {
        QPrinter printer(QPrinter::HighResolution);
        PreviewDialog closed(l.rep.layout(), &printer);
        closed.show();
        closed.reject();
        EXPECT_FALSE(closed.delivered());
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        PreviewDialog failed(l.rep.layout(), &printer);
        EXPECT_FALSE(failed.saveTo(dir.filePath(QStringLiteral("no/such/folder/mapa.pdf"))));
        failed.reject();
        EXPECT_FALSE(failed.delivered());
        EXPECT_EQ(rec.shown.size(), 1);
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        PreviewDialog saved(l.rep.layout(), &printer);
        EXPECT_TRUE(saved.saveTo(dir.filePath(QStringLiteral("mapa.pdf"))));
        // Closing with reject() after a successful save must not take the delivery back.
        saved.reject();
        EXPECT_TRUE(saved.delivered());
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("mapa.pdf"))));
    }
}
