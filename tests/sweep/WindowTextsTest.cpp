// What every window shows a clerk: grid titles that are captions, not field names, and
// captions, labels and grid texts that show whole at the window's default size.
#include "data/ui/GridColumns.h"
#include "tables/ui/PrintSelection.h"
#include "tables/ui/RefTableMember.h"
#include "tests/support/WindowSweep.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>

#include <cstdio>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

// Reads the environment on each call. An unset or non-numeric variable gives 0, so the extra
// printing is off by default. A nonzero value adds lines to stdout and changes no check.
bool dumping() { return qEnvironmentVariableIntValue("ZZ_SWEEP_DUMP") != 0; }

// Holds copies of the strings, so a Column stays usable after the window it was read from is gone.
struct Column
{
    QString grid;  // the grid's object name
    QString field; // the field it shows (empty: a grid not of a dataset)
    QString title;
};

// Walks the grids at any depth of the window. Hidden grids count as well, such as those on a tab
// page that is not in front; a grid without a model and a hidden column are skipped.
QList<Column> gridColumns(QWidget &window)
{
    QList<Column> out;
    for (QTableView *grid : window.findChildren<QTableView *>()) {
        QAbstractItemModel *m = grid->model();
        if (!m)
            continue;
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            // A model with nothing under kFieldNameRole returns an invalid variant, which becomes
            // an empty field; looksRaw then judges the title by its length.
            out.push_back({grid->objectName(), m->headerData(c, Qt::Horizontal, zz::kFieldNameRole).toString(),
                           m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()});
        }
    }
    return out;
}

// A title that is only a field's name: upper-case letters, digits and underscores.
bool looksRaw(const Column &c)
{
    // Needs at least two characters, and a space, dot, accent or lower-case letter is enough to
    // fail the match. "CODIGO" over field CODIGO is raw, but over another field it is not. Without
    // a field, "TOTAL" (5 characters) is raw and "IRS" (3) is not.
    static const QRegularExpression raw(QStringLiteral("^[A-Z][A-Z0-9_]+$"));
    // Without a field to compare, short titles ("TF", "IRS", "E1") are captions.
    return raw.match(c.title).hasMatch() && (c.field.isEmpty() ? c.title.size() > 3 : c.title == c.field);
}

// Grids whose columns the windows list by the field's own name, no caption named for them:
// "window grid" -> those fields.
const QHash<QString, QSet<QString>> &namedByField()
{
    // The key is the window's object name, a space and the grid's object name, and
    // GridTitlesAreCaptions builds the same string to look it up. A grid not listed here yields an
    // empty set, so its raw titles are all reported. The table is static because callers get a
    // reference to it.
    static const QHash<QString, QSet<QString>> fields{
        {QStringLiteral("TSALF030 GridSitEmpresa"),
         {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ACTUAL")}},
        {QStringLiteral("TSALF030 GridTransHistorico"), {QStringLiteral("CODIGO"), QStringLiteral("DESIGNACAO")}},
        {QStringLiteral("TSALF040 DbGrid1"),
         {QStringLiteral("DATAPROC"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"),
          QStringLiteral("CALCULO"), QStringLiteral("VALOR")}},
        {QStringLiteral("TSALF041 DbGrid2"),
         {QStringLiteral("DATAPROC"), QStringLiteral("TRSNRO"), QStringLiteral("DESCRED"), QStringLiteral("CALCULO"),
          QStringLiteral("VALOR")}},
        {QStringLiteral("TSALF069 DBGrid2"),
         {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("SIGLA"), QStringLiteral("ESTADOCIVIL"),
          QStringLiteral("REFORMADO"), QStringLiteral("SEXO")}},
        {QStringLiteral("TSALF069 DBGrid1"),
         {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR_VB"), QStringLiteral("VALOR_FJ"),
          QStringLiteral("VALOR_EX"), QStringLiteral("VALOR_SA"), QStringLiteral("VALOR_SF"),
          QStringLiteral("VALOR_SN"), QStringLiteral("VALOR_CP"), QStringLiteral("VALOR_OU")}},
    };
    return fields;
}

// The captions windows give their grids' columns: window, then the titles that must be there.
struct GridCaptions
{
    // Converted with fromLatin1 and compared with the window's object name, not with its visible
    // title.
    const char *window;
    QStringList titles;
};

const std::vector<GridCaptions> &expectedCaptions()
{
    // A minimum for each window: further titles and their order are not checked, and a title may
    // come from any grid of that window.
    static const std::vector<GridCaptions> table{
        {"TSALF030",
         {QStringLiteral("Sit.Empr."), QStringLiteral("Designação"), QStringLiteral("Est.Nº"),
          QStringLiteral("Func. Nº"), QStringLiteral("Nome do Funcionário")}},
        {"TSALF041",
         {QStringLiteral("Func. Nº"), QStringLiteral("Categoria Profissional"), QStringLiteral("Horas"),
          QStringLiteral("( % )"), QStringLiteral("Qtd."), QStringLiteral("Nº Horas"), QStringLiteral("Quant.")}},
        {"TSALF069", {QStringLiteral("TF"), QStringLiteral("Est.Nº"), QStringLiteral("Faltas.Injust.")}},
        {"TSALF900", {QStringLiteral("Visto?"), QStringLiteral("Visto Por"), QStringLiteral("Visto Em?")}},
        {"TSALF039A", {QStringLiteral("Est.Nº"), QStringLiteral("Func. Nº"), QStringLiteral("Nome")}},
    };
    return table;
}

TEST(WindowTexts, GridTitlesAreCaptions)
{
    SweptPrograms programs(true);
    WindowSweep sweep;
    QStringList raw;
    // Keyed by the window's object name, so the titles of all grids in a window, and of repeated
    // visits to it, gather in one list.
    QHash<QString, QStringList> titlesOf;
    // The sweep is called once, before the loop body first runs, and the lambda sees each window
    // while it is there. The body then only checks the outcomes, so raw and titlesOf are filled
    // when they are read below.
    for (const SweepOutcome &o : programs.sweepAll(sweep, [&](QWidget &w, SweepOutcome &o) {
             for (const Column &c : gridColumns(w)) {
                 // Recorded before the raw check and for all columns, since the expected captions
                 // are looked up in this list later.
                 titlesOf[w.objectName()] << c.title;
                 if (dumping())
                     std::printf("GRID %s %s %s: %s [%s]\n", qPrintable(o.command), qPrintable(w.objectName()),
                                 qPrintable(c.grid), qPrintable(c.title), qPrintable(c.field));
                 if (looksRaw(c) && !namedByField().value(w.objectName() + QLatin1Char(' ') + c.grid).contains(c.title))
                     raw << QStringLiteral("%1 %2: %3").arg(w.objectName(), c.grid, c.title);
             }
         }))
        EXPECT_TRUE(o.finished) << o.describe().toStdString();
    EXPECT_TRUE(raw.isEmpty()) << raw.join(QLatin1Char('\n')).toStdString();
    for (const GridCaptions &g : expectedCaptions()) {
        const QString window = QString::fromLatin1(g.window);
        // An assertion, not an expectation: with a window that was not swept, operator[] below
        // would insert an empty list and report each title as missing.
        ASSERT_TRUE(titlesOf.contains(window)) << g.window;
        for (const QString &t : g.titles)
            EXPECT_TRUE(titlesOf[window].contains(t)) << g.window << ": " << t.toStdString() << " missing from "
                                                      << titlesOf[window].join(QStringLiteral(", ")).toStdString();
    }
}

// Room a window's title bar keeps for the icon and the buttons.
constexpr int kTitleBarButtons = 110;

// Returns one line for each text wider than its place, and an empty list when all fit. It compares
// real widths, so the window must be laid out first. Controls count when isVisibleTo says they
// would show with the window; those on a tab page behind another are therefore passed over.
QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    // The font Qt has registered for the title bar class, or the application's default font where
    // there is none.
    const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    if (dumping())
        std::printf("TITLE %s %d %d \"%s\"\n", qPrintable(window.objectName()),
                    titleMetrics.horizontalAdvance(window.windowTitle()), window.width(),
                    qPrintable(window.windowTitle()));
    // A title 200 px wide needs a window of at least 310 px; at 309 it is reported.
    if (titleMetrics.horizontalAdvance(window.windowTitle()) + kTitleBarButtons > window.width())
        cut << QStringLiteral("title \"%1\" (%2 px)").arg(window.windowTitle()).arg(window.width());
    for (QLabel *l : window.findChildren<QLabel *>()) {
        // A wrapping label breaks its lines to suit its width, rich text would be measured with
        // its tags, and a picture has no text to cut.
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText
            || !l->pixmap().isNull())
            continue;
        // The "&" of a shortcut is not drawn, so "&Terminar" must be measured as "Terminar".
        const QString text = QString(l->text()).remove(QLatin1Char('&'));
        // The bounding rectangle honours line breaks and gives the widest line, where
        // horizontalAdvance would measure the text as one line. The rectangle is huge so that it
        // never limits the result.
        const int need = l->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text).width()
                         + 2 * l->margin() + 2 * l->frameWidth();
        if (need > l->width())
            cut << QStringLiteral("label \"%1\" %2 < %3").arg(text).arg(l->width()).arg(need);
    }
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&window) || b->text().isEmpty())
            continue;
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        // Both conditions must hold. The size hint includes the style's padding, so a button below
        // its hint may still show its text: at 80 px wide with a hint of 90, a text of 70 passes
        // (limit 72) and one of 75 is reported.
        if (b->sizeHint().width() > b->width() && b->fontMetrics().horizontalAdvance(text) > b->width() - 8)
            cut << QStringLiteral("button \"%1\" %2 < %3").arg(text).arg(b->width()).arg(b->sizeHint().width());
    }
    // An input shows its whole text (or, empty, its hint) without scrolling it sideways.
    for (QLineEdit *e : window.findChildren<QLineEdit *>()) {
        // The search is recursive and also finds the edits that spin boxes and combo boxes carry
        // inside them; those are left out.
        if (!e->isVisibleTo(&window) || qobject_cast<QAbstractSpinBox *>(e->parentWidget())
            || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        // displayText is what is drawn, with any input mask or echo mode applied, and may differ
        // from text().
        const QString text = e->displayText().isEmpty() ? e->placeholderText() : e->displayText();
        if (text.isEmpty())
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // The style takes the frame's inset from lineWidth when it works out the contents
        // rectangle, so this must be set before subElementRect is asked.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins m = e->textMargins();
        // The line edit keeps 2 px a side of its text area and a pixel for the cursor.
        const int room =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
        // With a contents width of 100 and no margins the room is 96: a text of 95 px needs 96 and
        // fits, one of 96 needs 97 and is reported.
        const int need = e->fontMetrics().horizontalAdvance(text) + 1;
        if (need > room)
            cut << QStringLiteral("input %1 \"%2\" %3 < %4").arg(e->objectName(), text).arg(room).arg(need);
    }
    for (QTableView *grid : window.findChildren<QTableView *>()) {
        QAbstractItemModel *m = grid->model();
        if (!m || !grid->isVisibleTo(&window))
            continue;
        const QFontMetrics fm(grid->font());
        // The header may have a font of its own, so titles and cells are measured separately.
        const QFontMetrics hm(grid->horizontalHeader()->font());
        const int headerMargins =
            2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const int width = grid->columnWidth(c);
            const QString title = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (hm.horizontalAdvance(title) + headerMargins > width)
                cut << QStringLiteral("%1 title \"%2\" %3 px").arg(grid->objectName(), title).arg(width);
            // Looks at the first 50 rows at most, and the break below leaves after the first cut
            // cell, so a column adds at most one cell line.
            for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
                const QString text = m->index(r, c).data(Qt::DisplayRole).toString();
                // Cells with line breaks are skipped because their lines would be added up as one.
                // The 6 px is room beside the text: 94 px just fits a column of 100.
                if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) + 6 > width) {
                    cut << QStringLiteral("%1 cell \"%2\" %3 px").arg(grid->objectName(), text).arg(width);
                    break;
                }
            }
        }
    }
    return cut;
}

TEST(WindowTexts, TextsShowWholeAtDefaultSize)
{
    SweptPrograms programs(true);
    WindowSweep sweep;
    QStringList cut;
    for (const SweepOutcome &o : programs.sweepAll(sweep, [&](QWidget &w, SweepOutcome &) {
             for (const QString &t : cutTexts(w))
                 cut << w.objectName() + QStringLiteral(": ") + t;
         }))
        EXPECT_TRUE(o.finished) << o.describe().toStdString();
    // Printed before the check, so the list appears on stdout whether or not the test passes.
    if (dumping())
        for (const QString &c : cut)
            std::printf("CUT %s\n", qPrintable(c));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// What the windows print at once, on the sample year: no two texts of a line run into each other.
TEST(WindowTexts, PrintedTextsStandApart)
{
    SweptPrograms programs(true);
    WindowSweep sweep;
    QStringList clashes;
    // Counts the windows that the print buttons opened. Without the check that it is above zero, a
    // sweep that printed nothing would have no clashes and pass.
    int printed = 0;
    for (const SweepOutcome &o : programs.sweepAll(sweep, zz::test::pressPrintButtons)) {
        EXPECT_TRUE(o.finished) << o.describe().toStdString();
        for (const zz::test::SweepPress &p : o.presses) {
            printed += p.otherWindows.size();
            for (const QString &c : p.printedClashes)
                clashes << QStringLiteral("%1 %2: %3").arg(o.window, p.button, c);
        }
    }
    EXPECT_GT(printed, 0);
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
}

// The reference tables' print selection windows open from their windows, out of the sweep's reach.
TEST(WindowTexts, PrintSelectionCaptionsShowWhole)
{
    SweptPrograms programs;
    for (const zz::tables::RefTableMember &m : zz::tables::refTableMembers()) {
        // A member without a selection caption has no such window to measure.
        if (m.selectionCaption.isEmpty())
            continue;
        zz::tables::PrintSelectionForm form(m, nullptr, nullptr);
        form.show();
        // Lets the pending layout and resize events run, since cutTexts reads the final widths.
        QApplication::processEvents();
        EXPECT_TRUE(cutTexts(form).isEmpty()) << cutTexts(form).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
