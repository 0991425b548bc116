/*
 * Drives the reference-table windows with synthetic clicks and keys and checks what ends up in the
 * widgets, in the window's dataset and in the database. A test starts a TablesSession, puts rows
 * in place, mostly by SQL, and opens a window on a member description through OpenForm. The
 * session's messages object plays the user: answers is filled before a question comes up, and
 * shown, confirmed and beeps record what the window did. Datasets are shared through DTTABELAS and
 * can outlive a window, so several tests open windows in inner blocks and look at what the one
 * before left behind.
 */
#include "tables/ui/RefTableForm.h"
#include "data/ui/GridColumns.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TransactionsWindow.h"
#include "tests/support/GridCheck.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zz::tables;
using tablestest::OpenForm;
using tablestest::TablesSession;

namespace {

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Clicks the middle of the row's first cell. The event goes to the viewport because visualRect is
// given in its coordinates and it is the widget that takes a view's mouse input. The row has to be
// scrolled into view for the click to land.
void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Replaces the text of a focused edit as a user types it.
void retype(QLineEdit *e, const QString &text)
{
    // Selecting and deleting first makes an empty text work: keyClicks would then send nothing,
    // and the old text would stay.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Return goes straight to the widget passed in, whether or not it has the focus, so callers check
// the focus themselves where it matters.
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// Reads the table with a query of its own, so a change still cached in a dataset does not show.
// Each row becomes CODIGO|DESIGNACAO, with the extra column added when one is named, as in
// "3|Francesa|03", in the key order the database gives.
QStringList rows(zz::Database &db, const QString &table, const QString &extra = QString())
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO%1 FROM %2 ORDER BY CODIGO")
                               .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, table));
    while (q.next()) {
        QString line = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        if (!extra.isEmpty())
            line += QLatin1Char('|') + q.value(2).toString();
        out << line;
    }
    return out;
}

} // namespace

// One window is taken through insert, edit, cancel and delete on the same table. The steps build
// on each other: the row inserted as code 3 is the one the cancelled insert falls back to and the
// one deleted at the end.
TEST(RefTableForm, NationalitiesInsertEditCancelAndDelete)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO, QUAPESSOAL) VALUES (1, 'Portuguesa', '01'), "
                       "(2, 'Espanhola', '02')"));
    const RefTableMember &m = refTableMember(QStringLiteral("022"));
    OpenForm o(m);
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
    ASSERT_TRUE(ds.isOpen());
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabela de Nacionalidades"));
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.controls().insert->isVisible());

    // Insert: the highest code + 1 is proposed; the key, the designation, the extra column,
    // and the return to the grid writes the row.
    click(f.controls().insert);
    EXPECT_TRUE(f.controls().code->hasFocus());
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("3"));
    // A second insert cannot be started while a new row is open; the button comes back once the
    // row is written.
    EXPECT_FALSE(f.controls().insert->isEnabled());
    enter(f.controls().code);
    // A refused key would leave the focus on the code, so the messages are printed to show why.
    ASSERT_TRUE(f.controls().designation->hasFocus()) << s.messages.shown.join(u'|').toStdString();
    QTest::keyClicks(f.controls().designation, QStringLiteral("Francesa"));
    enter(f.controls().designation);
    QLineEdit *qp = f.editFor(QStringLiteral("QUAPESSOAL"));
    ASSERT_TRUE(qp->hasFocus());
    QTest::keyClicks(qp, QStringLiteral("03"));
    // Return on the last field passes the focus to the grid, and that step writes the row.
    enter(qp);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL"), QStringLiteral("QUAPESSOAL")),
              (QStringList{"1|Portuguesa|01", "2|Espanhola|02", "3|Francesa|03"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_TRUE(f.controls().insert->isEnabled());

    // Edit: leaving the grid edits the current row with its key locked.
    clickRow(f.controls().grid, 1);
    // The fields follow the grid's current row even before an edit starts.
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("2"));
    enter(f.controls().grid);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    EXPECT_FALSE(f.controls().code->isEnabled());
    retype(f.controls().designation, QStringLiteral("Espanhola (Castela)"));
    // Clicking the grid is the other way out of the fields and writes the row just as Return on
    // the last field does.
    clickRow(f.controls().grid, 1);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")),
              (QStringList{"1|Portuguesa", "2|Espanhola (Castela)", "3|Francesa"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);

    // Cancel: an insert typed to the end and cancelled writes nothing; the grid stands on the
    // last row.
    click(f.controls().insert);
    // Accepts the proposed code 4, so the row already has a valid key and a designation when it is
    // cancelled.
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Alema"));
    click(f.controls().cancel);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_FALSE(f.inserting());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("3"));
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).size(), 3);
    // A change cancelled while editing is dropped as well.
    enter(f.controls().grid);
    retype(f.controls().designation, QStringLiteral("Belga"));
    click(f.controls().cancel);
    EXPECT_EQ(ds.value(QStringLiteral("DESIGNACAO")).toString(), QStringLiteral("Francesa"));
    // Moving to another row is when a leftover change would reach the table, so the stored row is
    // read only after this click.
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).last(), QStringLiteral("3|Francesa"));

    // Delete asks, and acts only on Yes.
    clickRow(f.controls().grid, 2);
    // One answer, No, for the first question. The second removal finds the list used up and goes
    // through, so a question with no answer left counts as Yes.
    s.messages.answers = {false};
    click(f.controls().remove);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).size(), 3);
    click(f.controls().remove);
    // Both clicks asked, the refused one included.
    EXPECT_EQ(s.messages.confirmed, (QStringList{kMsgEliminacao, kMsgEliminacao}));
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")), (QStringList{"1|Portuguesa", "2|Espanhola (Castela)"}));
    EXPECT_TRUE(f.controls().grid->hasFocus());
    // Covers the whole test: none of the steps above may have shown a message.
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}

// Follows the key field through its refusals: too large, empty, not a number, already taken. After
// the first three the focus stays on the key; a taken key ends the insert instead.
TEST(RefTableForm, KeyProposalRefusalsAndAnExistingKey)
{
    TablesSession s;
    // An empty table: "&Inserir" proposes 1.
    {
        OpenForm o(refTableMember(QStringLiteral("005")));
        // Nothing to edit: leaving the grid is refused.
        enter(o.form.controls().grid);
        EXPECT_TRUE(o.form.controls().grid->hasFocus());
        // The refusal must not have appended a row to the empty table by the way.
        EXPECT_EQ(o.form.dataset().state(), zz::Dataset::State::Browse);
        EXPECT_TRUE(o.form.controls().insert->isEnabled());
        click(o.form.controls().insert);
        EXPECT_EQ(o.form.controls().code->text(), QStringLiteral("1"));
        click(o.form.controls().cancel);
    }
    // The gap between 1 and 5 matters as well: the proposal is built on the highest code, 32767,
    // and not on the first free one, which would be 2.
    s.standard().exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa'), "
                                     "(5, 'Inglesa'), (32767, 'Outra')"));
    OpenForm o(refTableMember(QStringLiteral("022")));
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();

    // The highest code is the last a 16-bit key holds: the proposal is refused on leaving.
    click(f.controls().insert);
    // 32767 + 1 is proposed as it stands; the range is checked only when the field is left.
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("32768"));
    enter(f.controls().code);
    EXPECT_TRUE(f.controls().code->hasFocus());
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("'32768' não é um valor válido: o intervalo permitido é de 1 até 32767")});
    EXPECT_EQ(s.messages.beeps, 1);
    // An empty key: a beep only, the focus stays.
    retype(f.controls().code, QString());
    enter(f.controls().code);
    EXPECT_TRUE(f.controls().code->hasFocus());
    // The count is still the 1 from the range message, so the empty key added a beep and no text.
    EXPECT_EQ(s.messages.shown.size(), 1);
    EXPECT_EQ(s.messages.beeps, 2);
    // Not a number.
    retype(f.controls().code, QStringLiteral("x1"));
    // Leaves by mouse rather than Return, to show that both ways run the same check and that the
    // focus comes back.
    QTest::mouseClick(f.controls().grid->viewport(), Qt::LeftButton); // the grid is refused as well
    EXPECT_TRUE(f.controls().code->hasFocus());
    EXPECT_EQ(s.messages.shown.last(), QStringLiteral("'x1' não é um número inteiro válido"));

    // An existing key: the message, the new row dropped, the grid on the existing row.
    retype(f.controls().code, QStringLiteral("5"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), kMsgRegistoAberto);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_FALSE(f.inserting());
    // The three rows from the setup; the refused new row is not counted among them.
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 5);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("5"));
    EXPECT_TRUE(f.controls().insert->isEnabled());

    // A free key typed over the proposal is taken; typed again, it replaces the first.
    click(f.controls().insert);
    // The proposal would be 32768 again, so a usable key has to be typed here.
    retype(f.controls().code, QStringLiteral("9"));
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Italiana"));
    // The row is not written yet, so its key is still open and can be gone back to.
    QTest::keyClick(f.controls().designation, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(f.controls().code->hasFocus());
    retype(f.controls().code, QStringLiteral("8"));
    enter(f.controls().code);
    // Changing the key from 9 to 8 must not lose what was already typed in the row.
    EXPECT_EQ(f.controls().designation->text(), QStringLiteral("Italiana"));
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")),
              (QStringList{"1|Portuguesa", "5|Inglesa", "8|Italiana", "32767|Outra"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1); // the row clicked
}

// The designation check is tried on a new row and on an existing one, leaving by click and by
// Return. A refusal keeps the row open with the focus on the designation, so the clerk can go on
// from there.
TEST(RefTableForm, AnEmptyDesignationIsRefusedNotWritten)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa')"));
    OpenForm o(refTableMember(QStringLiteral("022")));
    RefTableForm &f = o.form;

    // Straight from the key to the grid: the row with only its key is not written.
    click(f.controls().insert);
    // Takes the proposed key 2, leaving a row with a key and nothing else.
    enter(f.controls().code);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(s.messages.shown, QStringList{kMsgDesignacaoInvalida});
    EXPECT_TRUE(f.controls().designation->hasFocus());
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")), QStringList{"1|Portuguesa"});
    // Leaving the empty field keeps the focus there too.
    enter(f.controls().designation);
    EXPECT_TRUE(f.controls().designation->hasFocus());
    // Each refusal speaks again: one message for the click and one for Return.
    EXPECT_EQ(s.messages.shown.size(), 2);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Grega"));
    clickRow(f.controls().grid, 0);
    // The refused row was kept, so typing a designation was enough to write it under its first
    // key, 2.
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")), (QStringList{"1|Portuguesa", "2|Grega"}));

    // Emptying the designation of an existing row.
    clickRow(f.controls().grid, 0);
    enter(f.controls().grid);
    // Two spaces, not an empty text: blanks alone count as no designation.
    retype(f.controls().designation, QStringLiteral("  "));
    clickRow(f.controls().grid, 1);
    EXPECT_TRUE(f.controls().designation->hasFocus());
    EXPECT_EQ(s.messages.shown.last(), kMsgDesignacaoInvalida);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).first(), QStringLiteral("1|Portuguesa"));
    // "&Cancelar" leaves without the warning.
    const int shown = static_cast<int>(s.messages.shown.size());
    click(f.controls().cancel);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(s.messages.shown.size(), shown);
    EXPECT_FALSE(f.dataset().updatesPending());
}

// The same window is opened twice for one program, first with no rights at all and then with two
// flags refused, to tell the full lock from the hiding of single buttons.
TEST(RefTableForm, RightsHideButtonsAndLockEveryField)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO PROFISSOES (CODIGO, DESIGNACAO, CODPROFISS) VALUES (1, 'Pedreiro', '71120')"));
    const RefTableMember &m = refTableMember(QStringLiteral("004"));
    {
        s.denied.insert(m.program); // no rights row: every flag "N"
        OpenForm o(m);
        RefTableForm &f = o.form;
        for (QToolButton *b : {f.controls().insert, f.controls().cancel, f.controls().remove, f.controls().print})
            EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(f.controls().close->isVisible());
        // The key, the designation and the member's extra column are all locked, not just the ones
        // every window has.
        for (QLineEdit *e : {f.controls().code, f.controls().designation, f.editFor(QStringLiteral("CODPROFISS"))})
            EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
        // Leaving the grid changes nothing: there is nothing the user may change.
        enter(f.controls().grid);
        // Tab is a second way out of the grid and must be held back like Return.
        QTest::keyClick(f.controls().grid, Qt::Key_Tab);
        EXPECT_TRUE(f.controls().grid->hasFocus());
        EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
        // Moving through the rows stays possible without any rights.
        EXPECT_TRUE(f.controls().navigator->isEnabled());
        EXPECT_EQ(zz::session().CapituloActual, QStringLiteral("Tabelas"));
        f.close();
        EXPECT_FALSE(f.isVisible());
    }
    {
        // The full denial is lifted first, so that the flags alone decide what this window shows.
        s.denied.clear();
        // Flags left out count as granted: insert, cancel and the fields stay usable, and only the
        // two buttons named here go.
        s.flags[m.program] = {{QStringLiteral("ELIMINAR"), QStringLiteral("N")},
                              {QStringLiteral("IMPRIMIR"), QStringLiteral("N")}};
        OpenForm o(m);
        RefTableForm &f = o.form;
        EXPECT_TRUE(f.controls().insert->isVisible());
        EXPECT_TRUE(f.controls().cancel->isVisible());
        EXPECT_FALSE(f.controls().remove->isVisible());
        EXPECT_FALSE(f.controls().print->isVisible());
        EXPECT_TRUE(f.controls().designation->isEnabled());
        EXPECT_TRUE(f.editFor(QStringLiteral("CODPROFISS"))->isEnabled());
    }
}

// Closing has three outcomes here: a valid edit is written without a question, an invalid one is
// asked about, and a member may also close its dataset.
TEST(RefTableForm, LeavingTheWindowWritesWhatIsPendingOrAsks)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa'), (2, 'Espanhola')"));
    const RefTableMember &m = refTableMember(QStringLiteral("022"));
    // Taken from the shared module and not from a window, so its state can still be read after the
    // window is gone.
    zz::Dataset &ds = zz::DTTABELAS().NACIONAL;
    {
        // An edit in progress is written when the window closes.
        OpenForm o(m);
        enter(o.form.controls().grid);
        retype(o.form.controls().designation, QStringLiteral("Lusa"));
        ASSERT_TRUE(o.form.controls().close->isEnabled()); // also while a row is edited
        click(o.form.controls().close);
        EXPECT_FALSE(o.form.isVisible());
        EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")), (QStringList{"1|Lusa", "2|Espanhola"}));
        EXPECT_TRUE(ds.isOpen()); // this member leaves its dataset open
        EXPECT_FALSE(ds.updatesPending());
    }
    {
        // A row that may not be written: the user is asked; No keeps the window open.
        OpenForm o(m);
        enter(o.form.controls().grid);
        // An empty designation cannot be written, which makes closing ask instead of save.
        retype(o.form.controls().designation, QString());
        // Only the first close gets this No; the second finds no answer left and is taken as Yes.
        s.messages.answers = {false};
        o.form.close();
        EXPECT_TRUE(o.form.isVisible());
        EXPECT_EQ(s.messages.confirmed.last(), kMsgSairSemGravar);
        // Yes drops it: nothing stays pending in the shared dataset.
        o.form.close();
        EXPECT_FALSE(o.form.isVisible());
        EXPECT_FALSE(ds.updatesPending());
        EXPECT_EQ(ds.state(), zz::Dataset::State::Browse);
        // "Lusa" is what the first block stored, so the emptied designation never reached the
        // table.
        EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).first(), QStringLiteral("1|Lusa"));
    }
    {
        // A member that writes on closing also closes its dataset.
        s.payroll().exec(QStringLiteral("INSERT INTO SECTORES (CODIGO, DESIGNACAO) VALUES (1, 'Produção')"));
        OpenForm o(refTableMember(QStringLiteral("005")));
        enter(o.form.controls().grid);
        retype(o.form.controls().designation, QStringLiteral("Fabrico"));
        o.form.close();
        // Unlike NACIONAL above, which stays open after its window closes.
        EXPECT_FALSE(zz::DTTABELAS().SECTORES.isOpen());
        EXPECT_EQ(rows(s.payroll(), QStringLiteral("SECTORES")), QStringList{"1|Fabrico"});
    }
}

// A number its input refused as typed and never left (the close box) is not dropped for the
// value the row held before: closing says why and asks. No stays on it, and once mended the
// row is written on closing; Yes leaves without the row's changes.
TEST(RefTableForm, ClosingOnANumberRefusedAsTypedSaysWhyAndAsks)
{
    TablesSession s;
    // One case for each window: the member, its numeric field, a row giving that field 2, then a
    // good number as the clerk types it and the value the table must hold. The decimal comma is
    // part of the check: "3,5" has to be stored as 3.5.
    const struct
    {
        const RefTableMember *member;
        const char *field;
        const char *row; // code 1 with the field at 2
        const char *mended;
        double mendedValue;
    } cases[] = {
        {&transactionsMember(), "PERC",
         "INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, PERC) "
         "VALUES (1, 'Vencimento', 'Vencimento', 'A', 1, 'OU', 2)",
         "3,5", 3.5},
        {&refTableMember(QStringLiteral("011")), "PRCDESCEMPR",
         "INSERT INTO CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, CODTAXA, LIMMAX) "
         "VALUES (1, 'Geral', 2, 11, '000', 100000)",
         "23,75", 23.75},
        {&refTableMember(QStringLiteral("012")), "ESC1VAL1",
         "INSERT INTO SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VAL1) VALUES (1, 'Sindicato', '2', 2)", "12,5",
         12.5},
        {&refTableMember(QStringLiteral("021")), "NROPESSOAS",
         "INSERT INTO ESTABEL (CODIGO, NOME, NROPESSOAS) VALUES (1, 'Sede', 2)", "12", 12},
    };
    for (const auto &c : cases) {
        // Names the window in any failure, since the checks below are shared by all cases.
        SCOPED_TRACE(c.member->command.toStdString());
        const QString table = c.member->table;
        const QString field = QString::fromLatin1(c.field);
        // ESTABEL is kept in the payroll database; the other three tables are in the standard one.
        zz::Database &db = table == QLatin1String("ESTABEL") ? s.payroll() : s.standard();
        // Leaves the case's row as the only one, which stored below counts on, having no WHERE.
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
        db.exec(QString::fromLatin1(c.row));
        // Gives the designation and the field as one text, "Vencimento|2" for the first case, or
        // an empty text when there is no row. The designation column comes from the member because
        // ESTABEL calls it NOME. Reading the field as a double makes whole and decimal columns
        // print alike.
        const auto stored = [&] {
            QSqlQuery q = db.query(
                QStringLiteral("SELECT %1, %2 FROM %3").arg(c.member->designationField.toUpper(), field, table));
            return q.next() ? QStringLiteral("%1|%2").arg(q.value(0).toString()).arg(q.value(1).toDouble()) : QString();
        };
        const QString before = stored();
        // Another change of the row and the refused number.
        const auto typeRefused = [&](RefTableForm &f, const QString &designation) {
            enter(f.controls().grid);
            retype(f.controls().designation, designation);
            QLineEdit *edit = f.editFor(field);
            // Moves the focus as a mouse click would, leaving the designation with its change made
            // but not yet stored.
            edit->setFocus(Qt::MouseFocusReason);
            retype(edit, QStringLiteral("abc"));
            // Drops what was recorded so far, so the lists checked later hold only what closing
            // brings up.
            s.messages.shown.clear();
            s.messages.confirmed.clear();
            return edit;
        };
        {
            OpenForm o(*c.member);
            RefTableForm &f = o.form;
            QLineEdit *edit = typeRefused(f, QStringLiteral("Mudada"));
            s.messages.answers = {false};
            f.close();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("'abc' não é um número válido")});
            EXPECT_EQ(s.messages.confirmed, QStringList{kMsgSairSemGravar});
            // The window stays open with the cursor on the number that has to be mended.
            EXPECT_TRUE(edit->hasFocus());
            // The designation was valid, but it is held back together with the refused number.
            EXPECT_EQ(stored(), before);
            retype(edit, QString::fromLatin1(c.mended));
            // The mended number is not left by Return either; closing alone must accept it and
            // write both changes.
            f.close();
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(stored(), QStringLiteral("Mudada|%1").arg(c.mendedValue));
        }
        {
            OpenForm o(*c.member);
            RefTableForm &f = o.form;
            typeRefused(f, QStringLiteral("Outra"));
            s.messages.answers = {true};
            f.close();
            EXPECT_FALSE(f.isVisible());
            // Leaving with Yes still takes exactly one question.
            EXPECT_EQ(s.messages.confirmed, QStringList{kMsgSairSemGravar});
            // Some members close their dataset with the window, so pending updates are asked for
            // only while it is open.
            EXPECT_FALSE(f.dataset().isOpen() && f.dataset().updatesPending());
        }
        // Still the row the first block wrote: neither "Outra" nor "abc" got through.
        EXPECT_EQ(stored(), QStringLiteral("Mudada|%1").arg(c.mendedValue));
    }
}

// A write can fail after the row has passed the window's own checks. The change must then stay in
// the dataset, and closing must ask before it is dropped.
TEST(RefTableForm, AFailedWriteStaysCachedAndIsAskedAboutOnLeaving)
{
    TablesSession s;
    // The situations in the profession show the database's message; the others the dialog.
    s.standard().exec(QStringLiteral("INSERT INTO SITPROFISSAO (CODIGO, DESIGNACAO, SIGLA) VALUES (1, 'Patrão', 'P'), "
                                     "(2, 'Trabalhador por conta outrem', 'TCO')"));
    OpenForm o(refTableMember(QStringLiteral("010")));
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1); // opens on code 1
    enter(f.controls().grid);
    retype(f.controls().designation, QStringLiteral("Empregador"));
    // Another user deletes the row meanwhile.
    s.standard().exec(QStringLiteral("DELETE FROM SITPROFISSAO WHERE CODIGO = 1"));
    // Leaving the fields sends the update. It touches 0 rows, and that is reported as an error and
    // not taken as success.
    clickRow(f.controls().grid, 1);
    ASSERT_EQ(s.messages.shown.size(), 1);
    EXPECT_TRUE(s.messages.shown.first().contains(QStringLiteral("afectou 0 registos")))
        << s.messages.shown.first().toStdString();
    EXPECT_TRUE(ds.updatesPending());
    // Yes gives up the cached change, which is why nothing is pending afterwards.
    s.messages.answers = {true};
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(s.messages.confirmed, QStringList{kMsgSairSemGravar});
    EXPECT_FALSE(ds.updatesPending());
}

// Two members go through the same steps, click a row, leave the grid, cancel and reopen, and end
// differently: 002 comes back on the row it was left on and 022 on its first row.
TEST(RefTableForm, MembersReopenOnTheRowTheyWereLeftOn)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO CODFISCAL (CODIGO, DESIGNACAO) VALUES (1, 'Lisboa 1'), (2, 'Porto 1'), "
                       "(3, 'Braga')"));
    s.standard().exec(
        QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa'), (2, 'Espanhola')"));
    const RefTableMember &fiscal = refTableMember(QStringLiteral("002"));
    {
        OpenForm o(fiscal);
        EXPECT_EQ(o.form.dataset().value(QStringLiteral("CODIGO")).toInt(), 1); // the read's first row
        clickRow(o.form.controls().grid, 2);
        enter(o.form.controls().grid); // leaving the grid takes the row's code as the current one
        // Ends the edit so nothing is pending at closing; the remembered code survives the cancel.
        click(o.form.controls().cancel);
    }
    {
        OpenForm o(fiscal);
        EXPECT_EQ(o.form.dataset().value(QStringLiteral("CODIGO")).toInt(), 3);
        EXPECT_EQ(o.form.controls().code->text(), QStringLiteral("3"));
    }
    const RefTableMember &nac = refTableMember(QStringLiteral("022"));
    {
        OpenForm o(nac);
        clickRow(o.form.controls().grid, 1);
        enter(o.form.controls().grid);
        click(o.form.controls().cancel);
    }
    {
        OpenForm o(nac);
        // The row left was code 2, yet this member opens on code 1 again.
        EXPECT_EQ(o.form.dataset().value(QStringLiteral("CODIGO")).toInt(), 1);
    }
}

// The key here is text: no number is proposed, the input limits its length, and a taken key has a
// message of its own.
TEST(RefTableForm, PostalCodesTakeATypedTextKeyOfAtMostEightCharacters)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("DELETE FROM CODPOSTAL")); // the demo's own
    s.standard().exec(
        QStringLiteral("INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO, INDICATIVO) VALUES ('4700-123', 'Braga', '253')"));
    OpenForm o(refTableMember(QStringLiteral("001")));
    RefTableForm &f = o.form;
    click(f.controls().insert);
    EXPECT_TRUE(f.controls().code->text().isEmpty()); // nothing proposed
    // Nine characters are typed and the ninth is dropped, leaving "1000-001".
    QTest::keyClicks(f.controls().code, QStringLiteral("1000-0011"));
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("1000-001"));
    retype(f.controls().code, QStringLiteral("4700-123"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown, QStringList{kMsgCodPostalAberto});
    EXPECT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toString(), QStringLiteral("4700-123"));
    // The taken key ended the first insert, so a new one has to be started.
    click(f.controls().insert);
    QTest::keyClicks(f.controls().code, QStringLiteral("1000-001"));
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Lisboa"));
    enter(f.controls().designation);
    QTest::keyClicks(f.editFor(QStringLiteral("INDICATIVO")), QStringLiteral("21"));
    enter(f.editFor(QStringLiteral("INDICATIVO")));
    // The keys sort as text, which puts "1000-001" ahead of "4700-123" although it was added
    // later.
    EXPECT_EQ(rows(s.standard(), QStringLiteral("CODPOSTAL"), QStringLiteral("INDICATIVO")),
              (QStringList{"1000-001|Lisboa|21", "4700-123|Braga|253"}));
}

// Every member's grid, at the window's own size, shows a long designation whole and
// without scrolling; the key and the other columns keep their titles readable.
TEST(RefTableForm, GridShowsALongDesignationWhole)
{
    TablesSession s;
    const QString longName = QStringLiteral("Sindicato dos Bancarios do Norte e Porto"); // 40 characters
    ASSERT_EQ(longName.size(), 40);
    for (const RefTableMember &m : refTableMembers()) {
        SCOPED_TRACE(m.number.toStdString());
        OpenForm o(m);
        zz::Dataset &ds = o.form.dataset();
        ds.append();
        // Uses a value of the member's key kind, 7 for a number or "4000-007" for text.
        ds.setValue(QStringLiteral("CODIGO"), m.numericKey() ? QVariant(7) : QVariant(QStringLiteral("4000-007")));
        ds.setValue(QStringLiteral("DESIGNACAO"), longName);
        // Posted but not applied: the grid shows the dataset's rows, so the database is not needed
        // here.
        ds.post();
        // Lets waiting layout events run, so the widths measured below are the final ones.
        QCoreApplication::processEvents();
        QTableView *grid = o.form.controls().grid;
        int designation = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            // The column is looked up by field name because its title is free text that can differ
            // between members.
            if (grid->model()->headerData(c, Qt::Horizontal, zz::kFieldNameRole).toString()
                == QLatin1String("DESIGNACAO"))
                designation = c;
            // A column at least as wide as its header's size hint does not cut its title.
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        }
        ASSERT_GE(designation, 0);
        const int row = ds.recNo();
        EXPECT_EQ(grid->model()->data(grid->model()->index(row, designation)).toString(), longName);
        // Two separate conditions: the text fits inside its cell, and the column lies in the
        // visible part of the grid.
        EXPECT_TRUE(zz::test::cellShowsWhole(*grid, row, designation));
        EXPECT_TRUE(zz::test::columnInView(*grid, designation));
    }
}

// Every window of the shape: with the grid focused, a click on any field puts the cursor in
// that field, and what the clerk then types changes that field and no other.
TEST(RefTableForm, AClickedFieldTakesWhatIsTypedInEveryWindow)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO, INDICATIVO) VALUES "
                                     "('1000-001', 'Lisboa', '21')"));
    s.payroll().exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME, CODPOSTAL) VALUES (90, 'Banco', '1000-001')"));
    std::vector<const RefTableMember *> members;
    // Keeps pointers to the members inside the lists, so the loop must run by reference; a copy
    // would be gone after its turn.
    for (const auto *list : {&refTableMembers(), &addressTableMembers()})
        for (const RefTableMember &m : *list)
            members.push_back(&m);
    for (const RefTableMember *m : {&transactionsMember(), &irsMember(), &costCentresMember(), &turnosMember()})
        members.push_back(m);
    int clicked = 0;
    for (const RefTableMember *m : members) {
        const std::string name = m->windowClass().toStdString();
        {
            // A table with no row gets one to edit.
            zz::Dataset &ds = zz::DTTABELAS().*(m->dataset);
            // Works on the member's shared dataset before any window is open on it.
            if (!ds.isOpen())
                ds.open();
            if (ds.recordCount() == 0) {
                ds.append();
                ds.setValue(QStringLiteral("CODIGO"), m->numericKey() ? QVariant(90) : QVariant(QStringLiteral("90")));
                // The designation goes by the member's own field name, which is not DESIGNACAO
                // everywhere.
                ds.setValue(m->designationField, QStringLiteral("Linha"));
                // Tables kept by year get the session's working year in the new row.
                if (ds.fieldIndex(QStringLiteral("ANO")) >= 0)
                    ds.setValue(QStringLiteral("ANO"), zz::session().AnoTrabalho);
                ds.post();
                // Stored at once, so the window does not open on a dataset with a pending row.
                ds.applyUpdates();
            }
        }
        OpenForm o(*m);
        RefTableForm &f = o.form;
        zz::Dataset &ds = f.dataset();
        ASSERT_GT(ds.recordCount(), 0) << name;
        // A row the window lets the clerk edit (the official IRS tables are read only).
        ds.last();
        ASSERT_TRUE(f.controls().grid->hasFocus()) << name;
        QList<QLineEdit *> inputs;
        // Keeps the inputs a clerk can really click and type in. The code is left out because the
        // key is locked while an existing row is edited.
        for (QLineEdit *e : f.findChildren<QLineEdit *>())
            if (e != f.controls().code && e->isVisible() && e->isEnabled() && !e->isReadOnly()
                && (e->focusPolicy() & Qt::ClickFocus))
                inputs << e;
        EXPECT_FALSE(inputs.isEmpty()) << name;
        for (QLineEdit *input : inputs) {
            const std::string where = name + " " + input->objectName().toStdString();
            QHash<QLineEdit *, QString> before;
            // Takes every edit, the code and the read-only ones too, so a change that spills over
            // anywhere is seen.
            for (QLineEdit *e : f.findChildren<QLineEdit *>())
                before.insert(e, e->text());
            QTest::mouseClick(input, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), input) << where;
            // What the clerk types goes wherever the cursor is.
            QWidget *at = QApplication::focusWidget();
            // Replaces the last character instead of adding one, so a field already at its full
            // length still takes the key: "21" becomes "2" and then "27".
            QTest::keyClick(at, Qt::Key_End);
            QTest::keyClick(at, Qt::Key_Backspace);
            QTest::keyClicks(at, input->text().endsWith(QLatin1Char('7')) ? QStringLiteral("8") : QStringLiteral("7"));
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                if (it.key() == input)
                    EXPECT_NE(it.key()->text(), it.value()) << where;
                else
                    EXPECT_EQ(it.key()->text(), it.value())
                        << where << " changed " << it.key()->objectName().toStdString();
            }
            ++clicked;
            // Drops the change, so the next field starts from the same row, unedited and with the
            // grid focused.
            click(f.controls().cancel);
            ASSERT_TRUE(f.controls().grid->hasFocus()) << where;
        }
    }
    // Guards the filter above: if it let too few inputs through, the loops would pass having
    // checked little.
    EXPECT_GT(clicked, 60);
}
