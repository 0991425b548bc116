/*
 * Tests the cost centre table CCUSTO through its accounting import, its edit window, its report
 * and its menu command. Each test builds its own session, seeds the payroll table with centres(),
 * and then calls the import or drives the window with simulated keys, clicks and focus changes.
 * Results are checked twice over where it matters: in the widgets and dataset, and in the rows
 * that table() reads back by SQL. Messages and confirmations land in the session's message
 * recorder, which also supplies the queued answers. The order of steps inside a test counts, since
 * later expectations build on rows written by earlier ones.
 */
#include "data/Schema.h"
#include "shell/core/CommandRegistry.h"
#include "tables/jobs/CostCentresImport.h"
#include "tables/store/CostCentresStore.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/PrintedText.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zz::tables;
using tablestest::OpenForm;
using tablestest::TablesSession;

namespace {

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
// Moves the focus without a key press. The tests use it on the grid to leave an edit, after which
// they expect the row to be written.
void focus(QWidget *w) { w->setFocus(Qt::MouseFocusReason); }

// Replaces the text by key events, as a user would. An empty text sends no keys after the
// Backspace, so the field is simply left blank.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Gives one string per row with the cells joined by '|'. An SQL null reads "null" and an empty
// string reads as nothing, so "AB|Topo|I|1||0|0" has an empty INTEGRA, not a null one. A query
// without rows gives an empty list.
QStringList table(zz::Database &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q = db.query(sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}

// The year's centres AB and ABC, and another year's ZZ.
void centres(TablesSession &s)
{
    // The record counts and whole-table comparisons in the tests hold only if the rows inserted
    // next are the only ones.
    s.payroll().exec(QStringLiteral("DELETE FROM CCUSTO"));
    s.payroll().exec(
        QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART) VALUES "
                       "('2024', 'AB', 'Topo', 'I', 1, '', 0, 0), "
                       "('2024', 'ABC', 'Meio', 'I', 2, 'AB', 0, 0), "
                       "('2023', 'ZZ', 'Ano anterior', 'I', 1, '', 0, 0)"));
}

// The columns and their order fix the shape of the expected strings, with SECTOR and DEPART last.
// The sort keeps the comparison independent of the order in which rows were inserted.
const QString kCentres2024 = QStringLiteral(
    "SELECT CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART FROM CCUSTO WHERE ANO = '2024' ORDER BY CODIGO");
// Read after changes to 2024 to show that the other year's centre was left alone.
const QString kCentres2023 =
    QStringLiteral("SELECT CODIGO, DESIGN, TIPO, GRAU FROM CCUSTO WHERE ANO = '2023' ORDER BY CODIGO");

} // namespace

TEST(CostCentres, ImportAddsTheYearsMissingCentresOnce)
{
    TablesSession s(true);
    zz::Database &contab = *zz::DTDATABASE().CONTAB;
    // The accounting database needs its own CCUSTO, built from the accounting definition of the
    // table, before rows can be put in it.
    zz::createTable(contab, *zz::findFullTable(QStringLiteral("CCUSTO"), zz::DbKind::Accounting));
    centres(s);
    // Three rows belong to 2024 and one to 2023. '2010' has level 7 and parent 'XX', a centre that
    // does not exist, so a level or parent worked out again from the code would show. 'ZZ' exists
    // in payroll for 2023 only and must still count as missing in 2024.
    contab.exec(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA) VALUES "
                               "('2024', '20', 'Produção', 'I', 0, 0, 1, ''), "
                               "('2024', '2010', 'Fabrico', 'L', 3, 4, 7, 'XX'), "
                               "('2024', 'ZZ', 'Novo no ano', 'I', 0, 0, 1, ''), "
                               "('2023', '30', 'Ano anterior', 'I', 0, 0, 1, '')"));
    QList<int> progress;
    ImportResult r =
        importAccountingCentres(contab, s.payroll(), QStringLiteral("2024"), [&](int p) { progress << p; });
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.added, 3);
    // Progress is a whole percentage after each centre read, rounded down: 1 of 3 is 33, 2 of 3 is
    // 66, 3 of 3 is 100.
    EXPECT_EQ(progress, (QList<int>{33, 66, 100}));
    // Level and parent as the accounting has them; the SAP fields empty.
    EXPECT_EQ(table(s.payroll(), kCentres2024),
              (QStringList{"20|Produção|I|1||0|0", "2010|Fabrico|L|7|XX|3|4", "AB|Topo|I|1||0|0", "ABC|Meio|I|2|AB|0|0",
                           "ZZ|Novo no ano|I|1||0|0"}));
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT INTERFACE, SECATSU FROM CCUSTO WHERE CODIGO = '2010'")),
              QStringList{"null|null"});
    // The accounting row '30' of 2023 must not appear here, as the import was asked for 2024 only.
    EXPECT_EQ(table(s.payroll(), kCentres2023), QStringList{"ZZ|Ano anterior|I|1"});

    // All three codes are now in payroll, so a second run finds nothing to add. The progress
    // callback is optional.
    r = importAccountingCentres(contab, s.payroll(), QStringLiteral("2024"));
    EXPECT_EQ(r.added, 0);

    // A sector the smallint column cannot hold: nothing is written, the centre is named.
    contab.exec(
        QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA) VALUES "
                       "('2024', '01', 'Primeiro', 'I', 0, 0, 1, ''), ('2024', '99', 'Grande', 'L', 40000, 0, 2, '')"));
    // A smallint ends at 32767, so 40000 does not fit. Centre '01' is valid and must not be kept
    // either: the count at the end stays at 5, the two seeded centres plus the three imported
    // before.
    try {
        importAccountingCentres(contab, s.payroll(), QStringLiteral("2024"));
        // Reached only if the import did not throw, which would otherwise let the test pass in
        // silence.
        ADD_FAILURE() << "imported a sector of 40000";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("99"))) << e.message().toStdString();
    }
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT count(*) FROM CCUSTO WHERE ANO = '2024'")), QStringList{"5"});
}

TEST(CostCentres, WindowInsertsCentresOfTheWorkingYearInTheirPlace)
{
    TablesSession s;
    centres(s);
    // With sector 7 as the only one, the look-up has a single entry, and index 0 further down is
    // sure to mean 7.
    s.payroll().exec(QStringLiteral("DELETE FROM SECTORES"));
    s.payroll().exec(QStringLiteral("INSERT INTO SECTORES (CODIGO, DESIGNACAO) VALUES (7, 'Fábrica')"));
    OpenForm o(costCentresMember());
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Centros de Custo"));
    ASSERT_TRUE(f.controls().grid->hasFocus());
    // Only the working year's centres.
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(),
              QStringLiteral("Nº de Centros de Custo : 2"));
    QLineEdit *tipo = f.editFor(QStringLiteral("TIPO"));
    QLineEdit *grau = f.editFor(QStringLiteral("GRAU"));
    QLineEdit *integra = f.editFor(QStringLiteral("INTEGRA"));
    QComboBox *sector = f.lookupFor(QStringLiteral("SECTOR"));
    ASSERT_TRUE(sector);
    EXPECT_EQ(sector->count(), 1);

    // The code's messages: empty, one character, existing.
    click(f.controls().insert);
    ASSERT_TRUE(f.controls().code->hasFocus());
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), kMsgCentroEspacos);
    EXPECT_TRUE(f.controls().code->hasFocus());
    QTest::keyClicks(f.controls().code, QStringLiteral("A"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), kMsgCentroMenos2);
    EXPECT_TRUE(f.controls().code->hasFocus());
    // An existing code ends the insertion: the focus returns to the grid and the count stays at 2.
    // The two earlier refusals keep the focus in the code field instead.
    retype(f.controls().code, QStringLiteral("AB"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), kMsgCentroAberto);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(ds.recordCount(), 2);

    // A posting centre under ABC, with a sector from the look-up.
    click(f.controls().insert);
    QTest::keyClicks(f.controls().code, QStringLiteral("ABCD"));
    enter(f.controls().code);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    // Level and parent come from the longest intermediate centre that begins the code. For ABCD
    // that is ABC at level 2, which gives level 3, parent ABC and the proposed type L. ZZ below
    // has no such centre and so gets level 1 and type I.
    EXPECT_EQ(grau->text(), QStringLiteral("3"));
    EXPECT_EQ(integra->text(), QStringLiteral("ABC"));
    EXPECT_EQ(tipo->text(), QStringLiteral("L"));
    QTest::keyClicks(f.controls().designation, QStringLiteral("Linha"));
    enter(f.controls().designation);
    ASSERT_TRUE(tipo->hasFocus());
    enter(tipo);
    EXPECT_TRUE(sector->hasFocus());
    sector->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the test emits it to stand for the pick.
    emit sector->activated(0);
    // Leaving for the grid writes ABCD. No department was chosen, hence the null in its last
    // column in the comparison below.
    focus(f.controls().grid);
    // A code another year has is free in this one.
    click(f.controls().insert);
    QTest::keyClicks(f.controls().code, QStringLiteral("ZZ"));
    enter(f.controls().code);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    EXPECT_EQ(grau->text(), QStringLiteral("1"));
    EXPECT_EQ(tipo->text(), QStringLiteral("I"));
    QTest::keyClicks(f.controls().designation, QStringLiteral("Outro topo"));
    enter(f.controls().designation); // a top centre goes back to the grid, which writes it
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(table(s.payroll(), kCentres2024), (QStringList{"AB|Topo|I|1||0|0", "ABC|Meio|I|2|AB|0|0",
                                                             "ABCD|Linha|L|3|ABC|7|null", "ZZ|Outro topo|I|1||0|0"}));
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(),
              QStringLiteral("Nº de Centros de Custo : 4"));

    // A top centre made a posting one: the message, type I, no sector or department.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), QStringLiteral("AB")));
    // The form keeps the current code in its own state, so the test sets it along with the dataset
    // row.
    f.state().currentCode = QStringLiteral("AB");
    enter(f.controls().grid);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    // The code identifies the centre and can be typed only while inserting, not when an existing
    // row is edited.
    EXPECT_FALSE(f.controls().code->isEnabled());
    focus(tipo);
    retype(tipo, QStringLiteral("L"));
    enter(tipo);
    EXPECT_EQ(s.messages.shown.last(), kMsgCentroIntermedio);
    EXPECT_TRUE(tipo->hasFocus());
    EXPECT_EQ(tipo->text(), QStringLiteral("I"));
    retype(tipo, QStringLiteral("X"));
    enter(tipo);
    EXPECT_EQ(s.messages.shown.last(), kMsgCentroTipo);
    EXPECT_TRUE(tipo->hasFocus());
    retype(tipo, QStringLiteral("I"));
    enter(tipo); // intermediate: back to the grid, which writes
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(table(s.payroll(), kCentres2024).first(), QStringLiteral("AB|Topo|I|1||0|0"));

    // A posting prefix (ABCD) is passed over.
    click(f.controls().insert);
    // The longest prefix in the table is ABCD, but it has type L and cannot be a parent, so the
    // search goes on to ABC.
    QTest::keyClicks(f.controls().code, QStringLiteral("ABCDE"));
    enter(f.controls().code);
    EXPECT_EQ(integra->text(), QStringLiteral("ABC"));
    // Cancel drops the unfinished ABCDE, so the count remains 4.
    click(f.controls().cancel);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(table(s.payroll(), kCentres2023), QStringList{"ZZ|Ano anterior|I|1"});
}

TEST(CostCentres, ClosingWritesTheEditInProgressOrAsks)
{
    TablesSession s;
    centres(s);
    {
        OpenForm o(costCentresMember());
        // Enter on the grid edits the current row, which on opening is the first one, AB.
        enter(o.form.controls().grid);
        ASSERT_TRUE(o.form.controls().designation->hasFocus());
        retype(o.form.controls().designation, QStringLiteral("Topo da empresa"));
        // The window is closed while the designation still has the focus, so closing itself has to
        // write the pending text.
        o.form.close();
        EXPECT_FALSE(o.form.isVisible());
    }
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT DESIGN FROM CCUSTO WHERE ANO = '2024' AND CODIGO = 'AB'")),
              QStringList{"Topo da empresa"});
    // The form works on shared datasets, which must be closed again once the window is gone.
    EXPECT_FALSE(zz::DTTABELAS().CCUSTO.isOpen());
    EXPECT_FALSE(zz::DTTABELAS().SECTORES.isOpen());

    // A row that may not be written: the clerk is asked; No keeps the window open.
    OpenForm o(costCentresMember());
    enter(o.form.controls().grid);
    // An empty designation makes the row one that cannot be written, which is what brings up the
    // question on closing.
    retype(o.form.controls().designation, QString());
    s.messages.answers = {false};
    o.form.close();
    EXPECT_TRUE(o.form.isVisible());
    EXPECT_EQ(s.messages.confirmed.last(), kMsgSairSemGravar);
    // Yes closes the window and drops the edit, so the designation stored by the first half of the
    // test must still be there.
    s.messages.answers = {true};
    o.form.close();
    EXPECT_FALSE(o.form.isVisible());
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT DESIGN FROM CCUSTO WHERE ANO = '2024' AND CODIGO = 'AB'")),
              QStringList{"Topo da empresa"});
}

TEST(CostCentres, WithoutInsertNothingCanChange)
{
    TablesSession s;
    centres(s);
    // The right is taken away for this program alone. The denial that follows is separate and
    // concerns only the sectors window, so the departments button stays visible.
    s.flags[costCentresMember().program] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    s.denied.insert(QStringLiteral("Sectores"));
    OpenForm o(costCentresMember());
    RefTableForm &f = o.form;
    // Collects the names of inputs left enabled, so that a failure tells which ones they are.
    QStringList enabled;
    for (QWidget *w : f.findChildren<QWidget *>())
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && w->isEnabled())
            enabled << w->objectName();
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(u',').toStdString();
    EXPECT_FALSE(f.controls().insert->isVisible());
    EXPECT_FALSE(f.controls().cancel->isVisible());
    EXPECT_FALSE(f.findChild<QToolButton *>(QStringLiteral("BotSectores"))->isVisible());
    EXPECT_TRUE(f.findChild<QToolButton *>(QStringLiteral("BotDepart"))->isVisible());
    // Without an accounting database there is no import.
    EXPECT_FALSE(f.controls().importAccounting->parentWidget()->isVisible());
    // Enter would normally start an edit. Here the focus must stay on the grid and the dataset in
    // Browse.
    enter(f.controls().grid);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
}

TEST(CostCentres, ReportAndMenuCommand)
{
    TablesSession s;
    centres(s);
    s.payroll().exec(QStringLiteral("DELETE FROM SECTORES"));
    s.payroll().exec(QStringLiteral("INSERT INTO SECTORES (CODIGO, DESIGNACAO) VALUES (7, 'Fábrica')"));
    // The long designation puts the column widths to the test for the check on texts running
    // together. Sector 7 has a name to print, while department 9 has none.
    s.payroll().exec(
        QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART, INTERFACE) "
                       "VALUES ('2024', 'ABCD', 'Linha de Montagem e Acabamentos', 'L', 3, 'ABC', 7, 9, 'SAP1')"));
    zz::Dataset &ds = zz::DTTABELAS().CCUSTO;
    // The report is laid out from the shared dataset, so the year must be set and the dataset
    // opened before the layout is made.
    ds.setParam(QStringLiteral("WAno"), QStringLiteral("2024"));
    ds.open();
    const RefTableReport report(costCentresMember());
    EXPECT_EQ(report.objectName(), QStringLiteral("TSALFPR015"));
    const zz::report::PageModel pages = report.layout();
    const QStringList texts = pages.pages.front().textsInOrder();
    const QStringList clashes = zz::test::textsRunningTogether(pages.pages.front());
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(texts.first(), QStringLiteral("Centros de Custo"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Fábrica"))); // the sector's name
    EXPECT_TRUE(texts.contains(QStringLiteral("SAP1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Cód.Interface")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Ano anterior")));
    EXPECT_FALSE(texts.contains(QStringLiteral("9"))); // a department that does not exist prints nothing
    // The window opened by the command uses this same dataset, so the test releases it first.
    ds.close();

    zz::registerTablesCommands();
    QString seen;
    // Queued before the command runs, because run() does not return while the modal window is
    // open. The timer fires in that window's event loop, notes the title and closes it. If no such
    // window is active, the title stays empty and the last check fails.
    QTimer::singleShot(0, [&] {
        if (auto *f = qobject_cast<RefTableForm *>(QApplication::activeModalWidget())) {
            seen = f->windowTitle();
            f->close();
        }
    });
    QWidget owner;
    EXPECT_TRUE(zz::CommandRegistry::instance().run(QStringLiteral("TAB015"), &owner));
    EXPECT_EQ(seen, QStringLiteral("Centros de Custo"));
}

TEST(CostCentres, ImportButtonWithTheAccountingDatabase)
{
    TablesSession s(true);
    zz::Database &contab = *zz::DTDATABASE().CONTAB;
    zz::createTable(contab, *zz::findFullTable(QStringLiteral("CCUSTO"), zz::DbKind::Accounting));
    centres(s);
    // AB is already in payroll under another name and CD is not, so the import must leave "Topo"
    // as it is and add only CD.
    contab.exec(
        QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA) VALUES "
                       "('2024', 'AB', 'Outro nome', 'I', 0, 0, 1, ''), ('2024', 'CD', 'Novo', 'I', 0, 0, 1, '')"));
    // Offered with the accounting database alone, whatever the import right says.
    s.flags[costCentresMember().program] = {{QStringLiteral("IMPORTAR"), QStringLiteral("N")}};
    OpenForm o(costCentresMember());
    RefTableForm &f = o.form;
    ASSERT_TRUE(f.controls().importAccounting->isVisible());
    ASSERT_TRUE(f.controls().importAccounting->isEnabled());
    // One refusal is queued. The first click uses it and changes nothing, while the second is
    // expected to go ahead and bring the count from 2 to 3.
    s.messages.answers = {false};
    click(f.controls().importAccounting);
    EXPECT_EQ(s.messages.confirmed.last(), kMsgImportarCentros);
    EXPECT_EQ(f.dataset().recordCount(), 2);
    click(f.controls().importAccounting);
    EXPECT_EQ(f.dataset().recordCount(), 3);
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text(),
              QStringLiteral("Nº de Centros de Custo : 3"));
    EXPECT_EQ(
        table(s.payroll(), QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = '2024' ORDER BY CODIGO")),
        (QStringList{"AB|Topo", "ABC|Meio", "CD|Novo"}));
}

// Back from the sectors or departments window the clerk is where he was: the grid, no row in
// an edit, "&Terminar" closing at once.
TEST(CostCentres, BackFromSectorsOrDepartmentsNothingIsEdited)
{
    TablesSession s;
    centres(s);
    OpenForm o(costCentresMember());
    RefTableForm &f = o.form;
    ASSERT_TRUE(f.controls().grid->hasFocus());
    QTimer closer;
    closer.setInterval(20);
    // Closes whatever modal window the buttons open, since the click may not return before that.
    // The form under test is excluded because it could be the active modal window itself. The
    // timer repeats, so it serves both buttons.
    QObject::connect(&closer, &QTimer::timeout, [&f] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != &f && w->isVisible())
            w->close();
    });
    closer.start();
    for (const char *name : {"BotSectores", "BotDepart"}) {
        auto *b = f.findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        click(b);
        // Several rounds let events that were queued by other events, such as focus changes, run
        // before the state is checked.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // The window manager gives the activation back.
        f.activateWindow();
        // A widget reports focus only while its window is active, so the focus check below depends
        // on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse) << name;
        EXPECT_TRUE(f.controls().grid->hasFocus()) << name;
        EXPECT_TRUE(f.controls().close->isEnabled()) << name;
    }
    closer.stop();
    click(f.controls().close);
    EXPECT_FALSE(f.isVisible());
    // Closing must neither show a message nor ask anything, which it might do if a row had been
    // left in an edit.
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
}

// "Grau" and "Integração" follow from the centre's code, never typed: their context menus offer
// no paste on any row, and a centre keeps the centre it integrates into when the rows are written.
TEST(CostCentres, TheDerivedInputsTakeNoPasteOnAnyRow)
{
    TablesSession s;
    centres(s);
    {
        OpenForm o(costCentresMember());
        RefTableForm &f = o.form;
        ASSERT_TRUE(f.controls().grid->hasFocus());
        for (const char *field : {"GRAU", "INTEGRA"}) {
            // Names the field in any failure inside the loop.
            SCOPED_TRACE(field);
            QLineEdit *input = f.editFor(QString::fromLatin1(field));
            ASSERT_TRUE(input);
            ASSERT_TRUE(f.dataset().locate(QStringLiteral("CODIGO"), QStringLiteral("ABC")));
            // The value of ABC before any paste, "2" for the level and "AB" for the parent, kept
            // for comparison at the end of the round.
            const QString shown = input->text();
            EXPECT_FALSE(zz::test::pasteFromContextMenu(input, QStringLiteral("99PT5")));
            // Up goes to AB and Down returns to ABC, so the second attempt meets the same row
            // after the inputs have been filled again.
            QTest::keyClick(f.controls().grid, Qt::Key_Up);
            QTest::keyClick(f.controls().grid, Qt::Key_Down);
            EXPECT_FALSE(zz::test::pasteFromContextMenu(input, QStringLiteral("99PT5")));
            // The third attempt is made during an edit, when a pasted value could be written with
            // the row.
            enter(f.controls().grid);
            ASSERT_TRUE(f.controls().designation->hasFocus());
            EXPECT_FALSE(zz::test::pasteFromContextMenu(input, QStringLiteral("99PT5")));
            EXPECT_EQ(input->text(), shown);
            focus(f.controls().grid); // writes the row
            EXPECT_TRUE(f.controls().grid->hasFocus());
        }
        click(f.controls().close);
        EXPECT_FALSE(f.isVisible());
    }
    // ABC was written once in each round, so this shows that its level and parent also survive the
    // writing, not just the display.
    EXPECT_EQ(table(s.payroll(), kCentres2024), (QStringList{"AB|Topo|I|1||0|0", "ABC|Meio|I|2|AB|0|0"}));
}
