/*
 * Drives the bank and establishment windows with mouse and key events and checks what the clerk
 * sees against what the database holds. A test usually starts a TablesSession, puts its own rows
 * in by SQL, opens the window through OpenForm and works its controls; the rows are then read back
 * through table(). The order matters: demo rows are cleared before the test's own go in, and these
 * must be there when the window opens. The session also records messages, beeps and questions, so
 * checks compare their last entry or a count taken beforehand. Forms often live in an inner block,
 * so that the window is gone before the stored rows are examined.
 */
#include "data/SqlDialect.h"
#include "platform/Nib.h"
#include "shell/core/CommandRegistry.h"
#include "tables/ui/Members.h"
#include "tables/ui/PrintSelection.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"
#include "tests/support/ContextMenu.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zz::tables;
using tablestest::OpenForm;
using tablestest::TablesSession;

namespace {

// The events are delivered before the call returns, so the button's slots have run and the checks
// can follow at once.
void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// Item views take the mouse on their viewport, and visualRect is in the viewport's coordinates.
// Rows count from 0 in the order shown; the row must exist, be scrolled into view and have its
// first column visible.
void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The Backspace matters for an empty text: keyClicks with no characters sends nothing, so it alone
// empties the field in retype(e, QString()).
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Moves the focus as a click on the control would.
void focus(QWidget *w) { w->setFocus(Qt::MouseFocusReason); }

// Gives one string per row with the cells joined by "|". NULL becomes "null" and an empty string
// stays empty, so the two can be told apart, as in "|21" and "null|21". Rows come in the order of
// the query, so a query for several rows needs its ORDER BY.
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

// The demo installation's rows make way for each test's own.
void clearDemo(TablesSession &s)
{
    // Tests count rows and insert small codes such as 1, which rows left from the demo would
    // upset. The postal codes are in the standard database, the other tables in the payroll one.
    for (const char *t : {"BANCOS", "ESTABEL", "CCUSTO"})
        s.payroll().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    s.standard().exec(QStringLiteral("DELETE FROM CODPOSTAL"));
}

// Leaves two known codes, each with its own locality and prefix, so a test can tell which was
// looked up. It clears the tables first and must therefore run before a test inserts its banks or
// establishments.
void postalCodes(TablesSession &s)
{
    clearDemo(s);
    s.standard().exec(QStringLiteral("INSERT INTO CODPOSTAL (CODIGO, DESIGNACAO, INDICATIVO) VALUES "
                                     "('1000-001', 'Lisboa', '21'), ('4000-001', 'Porto', '22')"));
}

// The message for a code out of range. The test tries 0 and 100000, the nearest values outside the
// two limits.
const QString kDigite = QStringLiteral("DIGITE DE [1] a [99999]");

} // namespace

// One window is used from start to end, and each step begins from the row, focus and edit state
// that the step before it left.
TEST(Banks, KeyChecksPostalCodeNibAndTheFirstBankAfterASave)
{
    TablesSession s;
    postalCodes(s);
    // The NIB '123' is far too short for the check and is planted by SQL, to see later whether an
    // untouched value is left alone.
    s.payroll().exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME, NIB) VALUES (3, 'Banco Três', '123'), "
                                    "(5, 'Banco Cinco', NULL)"));
    // A member can be looked up by its program name, as here, or by its number, as with "020"
    // further down.
    OpenForm o(refTableMember(QStringLiteral("TAB020")));
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Bancos"));
    ASSERT_TRUE(f.controls().grid->hasFocus());

    // Out of range, then an existing code.
    click(f.controls().insert);
    EXPECT_TRUE(f.controls().code->text().isEmpty());
    for (const char *code : {"0", "100000"}) {
        retype(f.controls().code, QString::fromLatin1(code));
        enter(f.controls().code);
        EXPECT_TRUE(f.controls().code->hasFocus()) << code;
        EXPECT_EQ(s.messages.shown.last(), kDigite) << code;
    }
    // An existing code ends the insertion: the focus goes back to the grid, and the count of 2
    // shows that no half-made row stays behind.
    retype(f.controls().code, QStringLiteral("5"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), QStringLiteral("BANCO JÁ FOI ABERTO ... <ENTER>"));
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(ds.recordCount(), 2);

    // A new bank: an unknown postal code is emptied and keeps the focus; a known one fills
    // the locality and the telephone prefix.
    click(f.controls().insert);
    // Bank 7 is free, so Enter moves on to the name.
    retype(f.controls().code, QStringLiteral("7"));
    enter(f.controls().code);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    QTest::keyClicks(f.controls().designation, QStringLiteral("Banco Sete"));
    QLineEdit *cp = f.editFor(QStringLiteral("CODPOSTAL"));
    focus(cp);
    QTest::keyClicks(cp, QStringLiteral("9999-999"));
    // Taken before the exit, so that the check counts the beep of this refusal and no earlier one.
    const int beeps = s.messages.beeps;
    enter(cp);
    EXPECT_TRUE(cp->hasFocus());
    EXPECT_TRUE(cp->text().isEmpty());
    EXPECT_EQ(s.messages.beeps, beeps + 1);
    // Left empty, the same.
    enter(cp);
    EXPECT_TRUE(cp->hasFocus());
    QTest::keyClicks(cp, QStringLiteral("4000-001"));
    // The locality is already there before Enter, while the prefix is checked after the field has
    // been left.
    EXPECT_EQ(f.controls().locality->text(), QStringLiteral("Porto")); // follows the typing
    enter(cp);
    EXPECT_FALSE(cp->hasFocus());
    EXPECT_EQ(f.editFor(QStringLiteral("TELCODZONA"))->text(), QStringLiteral("22"));

    // A NIB that is not 21 digits, or has wrong check digits, keeps the focus.
    QLineEdit *nib = f.editFor(QStringLiteral("NIB"));
    focus(nib);
    // This is 20 digits, one short, so the message about the length comes up.
    QTest::keyClicks(nib, QStringLiteral("00020123123456789015"));
    enter(nib);
    EXPECT_TRUE(nib->hasFocus());
    EXPECT_EQ(s.messages.shown.last(), zz::Nib::kMsgNot21Digits);
    // Now 21 digits, but ending in 55 where the right check digits are 54, so the length passes
    // and the check digits fail.
    retype(nib, QStringLiteral("000201231234567890155"));
    // Leaves by clicking the grid this time. The refusal must hold the focus here as well, and the
    // query below shows that bank 7 was not written.
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(nib->hasFocus());
    EXPECT_EQ(s.messages.shown.last(), zz::Nib::kMsgCheckDigits);
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT CODIGO FROM BANCOS ORDER BY CODIGO")), (QStringList{"3", "5"}));
    retype(nib, QStringLiteral("000201231234567890154"));

    // Back to the grid: written, reread, and the first bank is current.
    focus(f.controls().grid);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    // The NIB is compared as text, so its leading zeros must have been kept. Bank 3 still holds
    // '123' and bank 5 its nulls: writing the new row changed neither.
    EXPECT_EQ(table(s.payroll(),
                    QStringLiteral("SELECT CODIGO, NOME, CODPOSTAL, TELCODZONA, NIB FROM BANCOS ORDER BY CODIGO")),
              (QStringList{"3|Banco Três|null|null|123", "5|Banco Cinco|null|null|null",
                           "7|Banco Sete|4000-001|22|000201231234567890154"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("3"));

    // A stored NIB that would not pass today is left alone when the row changes otherwise.
    enter(f.controls().grid);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    retype(f.controls().designation, QStringLiteral("Banco 3"));
    // Goes into the NIB and out again without typing. The stored '123' must not hold the focus,
    // though typing a NIB that short would.
    focus(nib);
    focus(f.editFor(QStringLiteral("IBAN")));
    EXPECT_FALSE(nib->hasFocus());
    // Rows 0, 1 and 2 are banks 3, 5 and 7. Moving to another row writes the change to bank 3 and
    // makes bank 7 current.
    clickRow(f.controls().grid, 2);
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT NOME, NIB FROM BANCOS WHERE CODIGO = 3")),
              QStringList{"Banco 3|123"});
    // An empty name: a beep and the focus back, no message.
    const int shown = static_cast<int>(s.messages.shown.size());
    enter(f.controls().grid);
    retype(f.controls().designation, QString());
    enter(f.controls().designation);
    EXPECT_TRUE(f.controls().designation->hasFocus());
    EXPECT_EQ(s.messages.shown.size(), shown);
    // Cancelling gets out although the name is still empty, and the three banks 3, 5 and 7 remain.
    click(f.controls().cancel);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(Banks, ClosingWritesTheEditInProgress)
{
    TablesSession s;
    postalCodes(s);
    s.payroll().exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Banco Um')"));
    {
        OpenForm o(refTableMember(QStringLiteral("020")));
        enter(o.form.controls().grid);
        retype(o.form.controls().designation, QStringLiteral("Banco Um SA"));
        // The name still has the focus and has not been left, so closing itself must take over the
        // typed text and write it.
        o.form.close();
        EXPECT_FALSE(o.form.isVisible());
    }
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT NOME FROM BANCOS")), QStringList{"Banco Um SA"});
    // Once the form is gone, both the table it edited and the postal codes it looked up must be
    // closed again.
    EXPECT_FALSE(zz::DTTABELAS().BANCOS.isOpen());
    EXPECT_FALSE(zz::DTTABELAS().CODPOSTAL.isOpen());
}

// Establishment 1 starts with one date set and establishment 2 with none, so the test can follow a
// change to one date and see that the others are left as they were.
TEST(Establishments, DuplicateAndTheThreeDates)
{
    TablesSession s;
    postalCodes(s);
    s.payroll().exec(
        QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, DATAIRT) VALUES (1, 'Sede', '2020-05-01 00:00:00'), "
                       "(2, 'Fábrica', NULL)"));
    // Returns the three dates of one establishment as "DATAIRT|DATAINICIOIRT|ULTTABSAL", so after
    // a split the parts are 0, 1 and 2. A code without a row gives an empty string.
    auto dates = [&](int code) {
        return table(
                   s.payroll(),
                   QStringLiteral("SELECT DATAIRT, DATAINICIOIRT, ULTTABSAL FROM ESTABEL WHERE CODIGO = %1").arg(code))
            .value(0);
    };
    // Read back instead of spelled out, so later comparisons do not depend on how the database
    // driver writes a date as text.
    const QString d20200501 =
        table(s.payroll(), QStringLiteral("SELECT DATAIRT FROM ESTABEL WHERE CODIGO = 1")).value(0);
    {
        OpenForm o(refTableMember(QStringLiteral("021")));
        RefTableForm &f = o.form;
        zz::Dataset &ds = f.dataset();
        QLineEdit *irt = f.editFor(QStringLiteral("DATAIRT"));
        QLineEdit *inicio = f.editFor(QStringLiteral("DATAINICIOIRT"));
        QLineEdit *ult = f.editFor(QStringLiteral("ULTTABSAL"));
        EXPECT_EQ(irt->text(), QStringLiteral("01/05/2020"));
        EXPECT_EQ(inicio->text(), QString()); // unset: shown empty

        // A duplicate code.
        click(f.controls().insert);
        retype(f.controls().code, QStringLiteral("2"));
        enter(f.controls().code);
        EXPECT_EQ(s.messages.shown.last(), QStringLiteral("Registo já foi Aberto ... <ENTER>"));
        EXPECT_EQ(ds.recordCount(), 2);

        // A changed date is written on the next grid entry; the unset ones stay null.
        clickRow(f.controls().grid, 0);
        enter(f.controls().grid);
        focus(ult);
        retype(ult, QStringLiteral("15/03/2024"));
        // Moving the focus to the grid writes the row. Of its dates, part 2 is now set, part 1 is
        // still null and part 0 is what it was at the start.
        focus(f.controls().grid);
        EXPECT_EQ(dates(1).split(u'|').value(1), QStringLiteral("null"));
        EXPECT_NE(dates(1).split(u'|').value(2), QStringLiteral("null"));
        EXPECT_EQ(dates(1).split(u'|').value(0), d20200501);
        EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1);
        EXPECT_EQ(ult->text(), QStringLiteral("15/03/2024"));

        // "&Cancelar" drops a typed date and shows the row's own again.
        enter(f.controls().grid);
        focus(irt);
        retype(irt, QStringLiteral("1/1/2021"));
        click(f.controls().cancel);
        EXPECT_EQ(irt->text(), QStringLiteral("01/05/2020"));
        // Changing rows writes an edit in progress, so the unchanged date below shows that the
        // cancel left nothing pending.
        clickRow(f.controls().grid, 1);
        EXPECT_EQ(dates(1).split(u'|').value(0), d20200501);

        // A text that is no date keeps the row in edit with the message.
        enter(f.controls().grid);
        // The click above made establishment 2 current. If another row were being edited, the
        // dates typed next would go to the wrong establishment.
        ASSERT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);
        focus(irt);
        // The text has the form of a date, but February has no 31st. The click on another row is
        // held back and the row stays in edit.
        retype(irt, QStringLiteral("31/02/2024"));
        clickRow(f.controls().grid, 0);
        EXPECT_TRUE(irt->hasFocus());
        EXPECT_EQ(s.messages.shown.last(), QStringLiteral("'31/02/2024' não é uma data válida"));
        EXPECT_EQ(ds.state(), zz::Dataset::State::Edit);
        // 2024 is a leap year, so the 29th is valid and the next click on the grid can write it.
        retype(irt, QStringLiteral("29/02/2024"));

        // A new row starts with empty dates.
        clickRow(f.controls().grid, 0);
        click(f.controls().insert);
        // Row 1, shown just before, has both of these dates, so empty fields mean that nothing was
        // carried over into the new row.
        EXPECT_EQ(irt->text(), QString());
        EXPECT_EQ(ult->text(), QString());
        retype(f.controls().code, QStringLiteral("9"));
        enter(f.controls().code);
        QTest::keyClicks(f.controls().designation, QStringLiteral("Loja"));
        focus(inicio);
        // Typed last and never left, so closing has to pick up the date from the field that still
        // has the focus.
        retype(inicio, QStringLiteral("02/01/2024"));
        // Closing writes the dates with the rest of the row.
        f.close();
    }
    EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO")),
              (QStringList{"1|Sede", "2|Fábrica", "9|Loja"}));
    // Establishment 2 got its date from the corrected text. Establishment 9 had only its second
    // date typed, so its first must be null.
    EXPECT_NE(dates(2).split(u'|').value(0), QStringLiteral("null"));
    EXPECT_EQ(dates(9).split(u'|').value(0), QStringLiteral("null"));
    EXPECT_NE(dates(9).split(u'|').value(1), QStringLiteral("null"));
    QSqlQuery q = s.payroll().query(
        QStringLiteral("SELECT DATAIRT, DATAINICIOIRT FROM ESTABEL WHERE CODIGO IN (2, 9) ORDER BY CODIGO"));
    ASSERT_TRUE(q.next());
    // dateFromDb turns the stored value into a date whatever form the driver gives it. The rows
    // come by code: first 2 with DATAIRT, then 9 with DATAINICIOIRT.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(q.value(0)).toDateTime().date(), QDate(2024, 2, 29));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(zz::SqlDialect::dateFromDb(q.value(1)).toDateTime().date(), QDate(2024, 1, 2));
}

TEST(AddressTables, WithoutInsertNoFieldIsEnabled)
{
    TablesSession s;
    clearDemo(s);
    s.payroll().exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Banco Um')"));
    s.payroll().exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
    for (const char *number : {"020", "021"}) {
        const RefTableMember &m = refTableMember(QString::fromLatin1(number));
        // Takes away the right to insert for this member's program. It is set before the window
        // opens, like the denied postal codes below, because the controls are checked as soon as
        // it is up.
        s.flags[m.program] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
        s.denied.insert(QStringLiteral("Codigos Postais"));
        OpenForm o(m);
        RefTableForm &f = o.form;
        // Collects names instead of checking field by field, so one failure lists all the fields
        // that were enabled.
        QStringList enabled;
        for (QLineEdit *e : f.findChildren<QLineEdit *>())
            if (e->isEnabled())
                enabled << e->objectName();
        EXPECT_TRUE(enabled.isEmpty()) << number << ": " << enabled.join(u',').toStdString();
        EXPECT_FALSE(f.controls().insert->isVisible());
        EXPECT_FALSE(f.controls().postalCodes->isVisible());
        EXPECT_TRUE(f.controls().print->isVisible());
        // In the other tests Enter on the grid starts editing the row. Here it must leave both the
        // focus and the Browse state as they were.
        enter(f.controls().grid);
        EXPECT_TRUE(f.controls().grid->hasFocus());
        EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
    }
    // With the postal codes right the button shows.
    s.denied.clear();
    OpenForm o(refTableMember(QStringLiteral("020")));
    EXPECT_TRUE(o.form.controls().postalCodes->isVisible());
}

TEST(AddressTables, CompleteListsShowTheLocality)
{
    TablesSession s;
    postalCodes(s);
    // The second row of each table has a code that CODPOSTAL lacks ('8000-999' here, 'XX' below),
    // so one row finds its locality and the other finds none.
    s.payroll().exec(
        QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME, CODPOSTAL, NIB) VALUES "
                       "(1, 'Banco Um', '1000-001', '000201231234567890154'), (2, 'Banco Dois', '8000-999', NULL)"));
    s.payroll().exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, CODPOSTAL, DATAIRT) VALUES "
                                    "(1, 'Sede', '4000-001', '2020-05-01 00:00:00'), (2, 'Loja', 'XX', NULL)"));
    for (const char *number : {"020", "021"}) {
        // No window is opened in this test, so the line after this one opens the member's dataset
        // itself, through its pointer to member, for the reports to read.
        const RefTableMember &m = refTableMember(QString::fromLatin1(number));
        (zz::DTTABELAS().*(m.dataset)).open();
        // The last argument asks for the complete list, whose object name is the report class with
        // an "A" added. Without it, as a few lines below, the same class lays out the simple list
        // under its other heading.
        const RefTableReport complete(m, nullptr, true);
        EXPECT_EQ(complete.objectName(), m.reportClass() + QStringLiteral("A"));
        const zz::report::PageModel pages = complete.layout();
        ASSERT_EQ(pages.pageCount(), 1);
        const QStringList texts = pages.pages.front().textsInOrder();
        EXPECT_EQ(texts.first(), m.completeHeading);
        const QStringList simple = RefTableReport(m).layout().pages.front().textsInOrder();
        EXPECT_EQ(simple.first(), m.reportHeading);
        if (m.number == QLatin1String("020")) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Lisboa")));
            EXPECT_TRUE(texts.contains(QStringLiteral("000201231234567890154")));
            EXPECT_TRUE(simple.contains(QStringLiteral("Instituição Bancária")));
        } else {
            EXPECT_TRUE(texts.contains(QStringLiteral("Porto")));
            EXPECT_TRUE(texts.contains(QStringLiteral("01/05/2020")));
            EXPECT_TRUE(texts.contains(QStringLiteral("LOCALIDADE : ")));
        }
        // The locality found for the first row must not be carried over to the second, whose code
        // is unknown.
        EXPECT_FALSE(texts.contains(QStringLiteral("8000-999 Lisboa")));
        // Over both localities there must be exactly one text: Lisboa for the banks, Porto for the
        // establishments.
        EXPECT_EQ(texts.filter(QStringLiteral("Lisboa")).size() + texts.filter(QStringLiteral("Porto")).size(), 1);
    }
}

TEST(AddressTables, MenuCommandsOpenTheWindowsWithBothLists)
{
    TablesSession s;
    // Must come before run, which finds the windows by their command names.
    zz::registerTablesCommands();
    for (const char *command : {"TAB020", "TAB021"}) {
        QString seen;
        int reports = 0;
        // The timer is set before run because the command holds the test in a modal window. It
        // fires inside that window's event loop, reads what is needed and closes the window, which
        // lets run return. The variables it refers to are declared outside and outlive it.
        QTimer::singleShot(0, [&] {
            if (auto *f = qobject_cast<RefTableForm *>(QApplication::activeModalWidget())) {
                seen = f->windowTitle();
                // One point for having a complete report and one for its name ending in "A", so 2
                // means both hold and 0 that there is no such report.
                reports = (f->completeReport() ? 1 : 0)
                          + (f->completeReport() && f->completeReport()->objectName().endsWith(u'A') ? 1 : 0);
                f->close();
            }
        });
        QWidget owner;
        EXPECT_TRUE(zz::CommandRegistry::instance().run(QString::fromLatin1(command), &owner));
        EXPECT_EQ(seen, refTableMember(QString::fromLatin1(command)).caption);
        EXPECT_EQ(reports, 2) << command;
    }
}

// The postal code of a bank or an establishment: a code the exit check refuses is never
// written by closing, whether the clerk left the field (it was emptied) or went straight
// to "&Terminar"; a code he empties himself is his own.
TEST(AddressTables, ARefusedPostalCodeIsNeverWrittenByClosing)
{
    // A refused code that was left is emptied, and the rest of the row is still written with the
    // old code. A refused code still in the field at closing raises the question, and the whole
    // edit is dropped, the name included.
    struct Case
    {
        const char *typed;
        bool leave;         // the field is left (Enter) before "&Terminar"
        // Postal code and prefix as table() joins them. In "|21" the code is an empty string, not
        // null, and the prefix stays although the code is gone.
        const char *stored; // the postal code then stored
        const char *name;   // the name then stored
        bool refused;       // the refusal is said
        bool askedToLeave;  // closing found the code and asked to leave without it
    } const cases[] = {
        {"9999-999", true, "1000-001|21", "Novo Nome", true, false},
        {"9999-999", false, "1000-001|21", "Antigo", true, true},
        {"4000-001", true, "4000-001|22", "Novo Nome", false, false},
        {"", true, "|21", "Novo Nome", true, false},
    };
    for (const char *number : {"020", "021"}) {
        const RefTableMember &m = refTableMember(QString::fromLatin1(number));
        for (const Case &c : cases) {
            const std::string what = m.table.toStdString() + " '" + c.typed + (c.leave ? "' left" : "'");
            // A new session for each case, so that messages, questions and beeps of one case do
            // not count in the next.
            TablesSession s;
            postalCodes(s);
            s.payroll().exec(QStringLiteral("INSERT INTO %1 (CODIGO, NOME, CODPOSTAL, TELCODZONA) "
                                            "VALUES (1, 'Antigo', '1000-001', '21')")
                                 .arg(m.table));
            {
                OpenForm o(m);
                RefTableForm &f = o.form;
                enter(f.controls().grid);
                ASSERT_TRUE(f.controls().designation->hasFocus()) << what;
                retype(f.controls().designation, QStringLiteral("Novo Nome"));
                QLineEdit *cp = f.editFor(QStringLiteral("CODPOSTAL"));
                focus(cp);
                // For the empty case this clears '1000-001', which is the clerk's own change,
                // unlike the emptying done by the check.
                retype(cp, QString::fromLatin1(c.typed));
                if (c.leave) {
                    const int beeps = s.messages.beeps;
                    enter(cp);
                    // Refused: emptied, with a beep, and the focus stays.
                    EXPECT_EQ(cp->hasFocus(), c.refused) << what;
                    EXPECT_EQ(cp->text().isEmpty(), c.refused) << what;
                    EXPECT_EQ(s.messages.beeps, beeps + (c.refused ? 1 : 0)) << what;
                }
                // Where the field was not left, it still has the focus and the typed code at this
                // click, so closing is the first to check it.
                click(f.controls().close);
                EXPECT_FALSE(f.isVisible()) << what;
            }
            // Searches all the messages, because the refusal may come on leaving the field or only
            // on closing.
            EXPECT_EQ(s.messages.shown.contains(QStringLiteral("Código Postal Inexistente !!!")), c.refused) << what;
            EXPECT_EQ(s.messages.confirmed.contains(zz::kMsgSairSemGravar), c.askedToLeave) << what;
            EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT CODPOSTAL, TELCODZONA FROM %1").arg(m.table)),
                      QStringList{QString::fromLatin1(c.stored)})
                << what;
            EXPECT_EQ(table(s.payroll(), QStringLiteral("SELECT NOME FROM %1").arg(m.table)),
                      QStringList{QString::fromLatin1(c.name)})
                << what;
        }
    }
}

// "Indic/Telefones" is the postal code's prefix, never typed: its context menu offers no paste on
// any row, whether the grid holds the focus or the row is being edited, and every bank and
// establishment keeps its prefix when the rows are written.
TEST(AddressTables, ThePrefixTakesNoPasteOnAnyRow)
{
    const QString paste = QStringLiteral("PT5");
    for (const char *number : {"020", "021"}) {
        const RefTableMember &m = refTableMember(QString::fromLatin1(number));
        SCOPED_TRACE(m.table.toStdString());
        TablesSession s;
        postalCodes(s);
        s.payroll().exec(QStringLiteral("INSERT INTO %1 (CODIGO, NOME, CODPOSTAL, TELCODZONA) "
                                        "VALUES (1, 'Um', '1000-001', '21'), (2, 'Dois', '4000-001', '22')")
                             .arg(m.table));
        {
            OpenForm o(m);
            RefTableForm &f = o.form;
            // The same input serves all rows, so the pointer is taken once and shows the prefix of
            // whichever row is current.
            QLineEdit *zona = f.editFor(QStringLiteral("TELCODZONA"));
            ASSERT_TRUE(zona);
            // The first of four tries: on the opening row, after a move to row 1, while that row
            // is in edit, and after it has been written.
            EXPECT_FALSE(zz::test::pasteFromContextMenu(zona, paste));
            clickRow(f.controls().grid, 1);
            ASSERT_EQ(zona->text(), QStringLiteral("22"));
            EXPECT_FALSE(zz::test::pasteFromContextMenu(zona, paste));
            enter(f.controls().grid);
            ASSERT_TRUE(f.controls().designation->hasFocus());
            retype(f.controls().designation, QStringLiteral("Dois Novo"));
            EXPECT_FALSE(zz::test::pasteFromContextMenu(zona, paste));
            EXPECT_EQ(zona->text(), QStringLiteral("22"));
            clickRow(f.controls().grid, 0); // writes the row
            EXPECT_FALSE(zz::test::pasteFromContextMenu(zona, paste));
            click(f.controls().close);
            EXPECT_FALSE(f.isVisible());
        }
        // Row 2 was really written, as its new name shows, and both prefixes are still those put
        // in by SQL.
        EXPECT_EQ(
            table(s.payroll(), QStringLiteral("SELECT CODIGO, NOME, TELCODZONA FROM %1 ORDER BY CODIGO").arg(m.table)),
            (QStringList{"1|Um|21", "2|Dois Novo|22"}));
    }
}

// A table without rows has nothing to edit: a paste from the context menu begins no row past
// "&Inserir" and its key check. On a bank the clerk may edit, the same paste is his and is stored.
TEST(AddressTables, AnEmptyTableTakesNoPasteAndABankRowDoes)
{
    TablesSession s;
    clearDemo(s);
    const RefTableMember &banks = refTableMember(QStringLiteral("020"));
    const QString banksRows = QStringLiteral("SELECT CODIGO, NOME FROM BANCOS ORDER BY CODIGO");
    {
        OpenForm o(banks);
        RefTableForm &f = o.form;
        // The cast gives the list a single element type, since designation is a line edit and
        // widgetFor returns a plain widget.
        for (QWidget *input : {static_cast<QWidget *>(f.controls().designation), f.widgetFor(QStringLiteral("NIB")),
                               f.widgetFor(QStringLiteral("CODPOSTAL"))}) {
            ASSERT_TRUE(input);
            // Asks for the menu only where the widget uses Qt's default handling. The typing below
            // is tried on all the inputs.
            if (input->contextMenuPolicy() == Qt::DefaultContextMenu) {
                EXPECT_FALSE(zz::test::pasteFromContextMenu(input, QStringLiteral("PT5")))
                    << input->objectName().toStdString();
            }
            QTest::keyClicks(input, QStringLiteral("PT5"));
        }
        EXPECT_EQ(f.dataset().recordCount(), 0);
        f.controls().grid->setFocus();
        // A Down key in the empty grid must not begin a row either.
        QTest::keyClick(f.controls().grid, Qt::Key_Down);
        click(f.controls().close);
        EXPECT_FALSE(f.isVisible());
    }
    // Had a row been begun, closing could have asked about leaving without the changes. No
    // question and no stored row show that there was nothing pending.
    EXPECT_TRUE(s.messages.confirmed.isEmpty()) << s.messages.confirmed.join(u'|').toStdString();
    EXPECT_TRUE(table(s.payroll(), banksRows).isEmpty());

    s.payroll().exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Um')"));
    OpenForm o(banks);
    QLineEdit *name = o.form.controls().designation;
    EXPECT_TRUE(zz::test::pasteFromContextMenu(name, QStringLiteral("PT5")));
    // Taking the pasted text out must leave "Um", so the paste was added to the name and did not
    // replace it. Where the cursor stood does not matter.
    EXPECT_EQ(QString(name->text()).remove(QStringLiteral("PT5")), QStringLiteral("Um"));
    // Kept before closing, because the stored name must equal what the field showed, wherever the
    // paste landed in it.
    const QString pasted = name->text();
    click(o.form.controls().close);
    EXPECT_FALSE(o.form.isVisible());
    EXPECT_EQ(table(s.payroll(), banksRows), QStringList{QStringLiteral("1|") + pasted});
}
