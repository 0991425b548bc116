// The time-clock parameters window: the row made on first opening, the field checks as a
// field is left and again at closing, and the insert right.
#include "payroll/ui/ClockParametersWindow.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "tests/payroll/ClockFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::ClockSession;

namespace {

// The fixture has the same name as the window it tests, so the tests must write
// zz::ClockParametersWindow for the window.
class ClockParametersWindow : public ::testing::Test
{
protected:
    // As a member it outlives the windows, which are locals of each test body and may still use
    // the session as they are destroyed.
    ClockSession s;

    void SetUp() override
    {
        // With INSERIR at 'S' the fields can be edited; the test of the missing right replaces
        // this entry before it opens a window.
        s.rights[QStringLiteral("Parametros do Relogio")] = {{QStringLiteral("INSERIR"), QStringLiteral("S")}};
        // Codes 30 and 31 are in family EX and are accepted as overtime. Code 40 exists too but in
        // family FI, which lets a test tell a wrong family from a missing code.
        s.addTransaction(30, "A", 16, "EX", 150);
        s.addTransaction(31, "A", 16, "EX", 200);
        s.addTransaction(40, "D", 2, "FI");
    }
    // The checks run as a field loses the focus, and Qt gives the keyboard focus only within the
    // active window, hence the wait. A failed ASSERT here returns from this helper only; the
    // calling test goes on.
    static void open(zz::ClockParametersWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Several passes let an event that posts another run its course, such as a focus change that
    // brings the focus back. It is a fixed number of passes, not a wait for a condition.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Goes through key events because setText would bypass validators and the textEdited signal.
    // An empty text just leaves the field cleared. The focus stays on the field, so its leaving
    // check has not run yet when this returns, while the field that had the focus before has lost
    // it.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // Gives ten values: REGISTO at 0, EXTRA1 to EXTRA7 at 1 to 7, the supplier at 8 and the path
    // at 9. The list is empty when the table is. A NULL code reads as 0, so comparisons cannot
    // tell the two apart.
    QVariantList row()
    {
        QSqlQuery q =
            s.db().query(QStringLiteral("SELECT REGISTO, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, "
                                        "FORNRELPONTO, LOCRELPONTO FROM PARRELPONTO"));
        QVariantList out;
        if (!q.next())
            return out;
        for (int i = 0; i < 8; ++i)
            out << q.value(i).toInt();
        out << q.value(8).toString().trimmed() << q.value(9).toString().trimmed();
        EXPECT_FALSE(q.next()) << "one row only";
        return out;
    }
};

} // namespace

TEST_F(ClockParametersWindow, TheFirstOpeningMakesTheRowWrittenAtClose)
{
    {
        // The inner block destroys this window before the second one opens, so the second has to
        // read its values from the database.
        zz::ClockParametersWindow w;
        open(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Parametros do Relógio"));
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM PARRELPONTO")), 0); // not yet
        EXPECT_EQ(w.controls().clockMaker->text(), QStringLiteral("R"));
        EXPECT_EQ(w.controls().overtime[0]->text(), QStringLiteral("0"));
        w.close();
        EXPECT_FALSE(w.isVisible());
    }
    // Closing without touching a field is enough to store the defaults that were on show.
    EXPECT_EQ(row(), (QVariantList{1, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("R"), QString()}));

    // Opened again: the row is edited, a lower-case supplier stored upper case, the
    // overtime code shown with its designation.
    zz::ClockParametersWindow w;
    open(w);
    // The controls count from 0 and the columns from 1: overtime[1] is EXTRA2, the third value in
    // the expected row.
    type(w.controls().overtime[1], QStringLiteral("31"));
    // Tab takes the focus away, which sets off the lookup that fills the designation.
    QTest::keyClick(w.controls().overtime[1], Qt::Key_Tab);
    settle();
    EXPECT_EQ(w.controls().overtimeNames[1]->text(), QStringLiteral("Transacção 31"));
    type(w.controls().clockMaker, QStringLiteral("m"));
    EXPECT_EQ(w.controls().clockMaker->text(), QStringLiteral("M"));
    // The path field is not left before closing, so the expected row also proves that close takes
    // the text of the field still being edited.
    type(w.controls().textFileFolder, QStringLiteral("C:\\Qarn\\relogio.txt"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(row(),
              (QVariantList{1, 0, 31, 0, 0, 0, 0, 0, QStringLiteral("M"), QStringLiteral("C:\\Qarn\\relogio.txt")}));
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
}

TEST_F(ClockParametersWindow, RefusedValuesKeepTheFocusAndTheWindowOpen)
{
    s.setParameters(QStringLiteral("R"), QString(), {30});
    zz::ClockParametersWindow w;
    open(w);
    EXPECT_EQ(w.controls().overtimeNames[0]->text(), QStringLiteral("Transacção 30"));

    // A transaction of another family, then a letter.
    for (const QString &bad : {QStringLiteral("40"), QStringLiteral("x")}) {
        // Each pass expects exactly one message, so those of the pass before must go.
        s.messages.shown.clear();
        type(w.controls().overtime[2], bad);
        QTest::keyClick(w.controls().overtime[2], Qt::Key_Tab);
        settle();
        EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Transaccao Inexistente")});
        EXPECT_TRUE(w.controls().overtime[2]->hasFocus());
    }
    // Empty is none: the label cleared, no message.
    s.messages.shown.clear();
    // Clearing this field also gives up the stored code 30, which is why EXTRA1 is 0 in the row
    // expected at the end.
    type(w.controls().overtime[0], QString());
    QTest::keyClick(w.controls().overtime[0], Qt::Key_Tab);
    settle();
    EXPECT_TRUE(w.controls().overtimeNames[0]->text().isEmpty());
    // The loop left "x" in this field. It must be valid again, or the close below would have more
    // to refuse than the supplier.
    type(w.controls().overtime[2], QStringLiteral("0"));

    // A refused supplier, closed while its field has the focus: the clerk chooses to stay.
    s.messages.shown.clear();
    // Prepares the answer to the question asked at closing: false stays in the window, true leaves
    // without saving.
    s.messages.answers = {false};
    type(w.controls().clockMaker, QStringLiteral("x"));
    w.close();
    settle();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Opção Inválida")});
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    EXPECT_TRUE(w.controls().clockMaker->hasFocus());
    // Staying writes nothing: the stored supplier is still the one from setParameters, although
    // EXTRA1 has already been cleared on screen.
    EXPECT_EQ(row().value(8), QStringLiteral("R"));

    type(w.controls().clockMaker, QStringLiteral("M"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(row(), (QVariantList{1, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("M"), QString()}));
}

// An unknown code closed on, by each way out: the window says why and asks. Staying keeps the
// clerk on the field; leaving keeps the stored code and drops the other changes.
TEST_F(ClockParametersWindow, ClosingOnAnUnknownCodeAsksToLeaveWithoutIt)
{
    s.setParameters(QStringLiteral("R"), QString(), {30});
    // This is the row as setParameters wrote it. Each way out must leave it unchanged, which also
    // gives the next pass the same start.
    const QVariantList stored{1, 30, 0, 0, 0, 0, 0, 0, QStringLiteral("R"), QString()};
    for (const char *way : {"Terminar", "close box", "Escape"}) {
        SCOPED_TRACE(way);
        zz::ClockParametersWindow w;
        open(w);
        QLineEdit *extra = w.controls().overtime[0];
        // A valid change made beside the bad one: code 31 would be accepted by itself, so finding
        // EXTRA2 still 0 afterwards shows that leaving drops the whole edit.
        type(w.controls().overtime[1], QStringLiteral("31"));
        // No transaction 99 was added in SetUp, so the lookup fails; the field keeps the focus
        // until the window is asked to close.
        type(extra, QStringLiteral("99"));
        const auto leave = [&] {
            // The std::string makes this compare the text; two const char pointers would be
            // compared by address.
            if (way == std::string("Terminar"))
                QTest::mouseClick(w.controls().close, Qt::LeftButton);
            else if (way == std::string("Escape"))
                QTest::keyClick(extra, Qt::Key_Escape);
            else
                w.close();
            settle();
        };
        s.messages.shown.clear();
        s.messages.confirmed.clear();
        s.messages.answers = {false};
        leave();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Transaccao Inexistente")});
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        EXPECT_TRUE(extra->hasFocus());
        EXPECT_EQ(extra->text(), QStringLiteral("99"));

        // The same bad code is still in the field, so the second attempt meets the same question,
        // this time answered with true.
        s.messages.answers = {true};
        leave();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(row(), stored);
    }
    // A valid code typed over it is written.
    zz::ClockParametersWindow w;
    open(w);
    type(w.controls().overtime[0], QStringLiteral("31"));
    s.messages.shown.clear();
    // The loop left its questions in this list, and the check below needs it empty to prove that a
    // valid code closes without asking.
    s.messages.confirmed.clear();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
    EXPECT_EQ(row().value(1), 31);
}

// Covers two ways to lack the right: no rights entry with an empty table, then INSERIR at 'N' with
// a stored row. The first must not create the row that a first opening otherwise makes, and the
// second must not alter the one there.
TEST_F(ClockParametersWindow, WithoutTheInsertRightNothingIsWritten)
{
    for (bool hasRow : {false, true}) {
        if (hasRow)
            s.rights[QStringLiteral("Parametros do Relogio")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
        else
            s.rights.clear(); // no rights row at all
        s.db().exec(QStringLiteral("DELETE FROM PARRELPONTO"));
        if (hasRow)
            s.setParameters(QStringLiteral("R"), QString(), {30});
        zz::ClockParametersWindow w;
        open(w);
        EXPECT_FALSE(w.controls().overtime[0]->isEnabled());
        EXPECT_FALSE(w.controls().clockMaker->isEnabled());
        // The keys are sent to a disabled field. Had the "M" been taken and saved, the count of
        // rows with supplier 'R' would fall from 1 to 0 in the second pass.
        QTest::keyClicks(w.controls().clockMaker, QStringLiteral("M"));
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM PARRELPONTO WHERE FORNRELPONTO = 'R'")), hasRow ? 1 : 0);
        // Counting without the supplier condition also catches a row written with some other
        // value.
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM PARRELPONTO")), hasRow ? 1 : 0);
    }
}

// A plain TEST, since registering and looking up a command needs neither the session nor a window.
TEST(ClockParametersCommand, IsRegistered)
{
    zz::payroll::registerClockParameterCommands();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC002B")));
}
