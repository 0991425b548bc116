// The month closing: the window's month and its name, the rights, a row missing, and the
// closing itself against a second clerk, open receipts and movements not yet processed.
#include "payments/jobs/MonthClosing.h"
#include "data/DataModules.h"
#include "data/UnitDtTabelas.h"
#include "payments/ui/MonthClosingWindow.h"
#include "payments/ui/YearClosingWindow.h"
#include "shell/core/MenuDefinition.h"
#include "shell/ui/SystemForm.h"
#include "tests/payments/ClosingSession.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::ClosingSession;
namespace pay = zz::payments;

namespace {

// Drives the month closing twice over: through the window a clerk uses and through pay::closeMonth
// alone. A test seeds the year's PARGER row, whose ULTMES is the open month, adds receipts and
// movements where they matter, closes, and then reads the month back from the table rather than
// trusting the window. Messages and questions go to the session's recorder, which also supplies
// the clerk's answers, so it has to be cleared between steps that count messages. Where a second
// workstation matters, a further connection to the same company plays it.
class MonthClosingTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture for each test, so rows, rights and recorded messages do not
    // pass from one test to the next.
    ClosingSession c;

    // A plain INSERT with nothing removed first: a test that seeds the same year again deletes the
    // old row beforehand. The 820 is the starting value that the second clerk's test changes to
    // 870.
    void setParGer(const QString &year, int ultMes)
    {
        c.db().exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, SALARIO_MINIMO) VALUES (?, 1, ?, 820)"),
                    {year, ultMes});
    }
    // A void function because ASSERT_TRUE returns from the function it stands in. A failed wait
    // therefore ends only this helper, and the calling test goes on to its own checks.
    static void showAndWait(QDialog &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // The receipt number doubles as the employee number, so receipts with different numbers belong
    // to different employees. Month and year come from the date: 31 March 2024 gives MES 3 and ANO
    // '2024'. A null `fechado` becomes a null string, for a receipt without any marker.
    void receipt(int recnro, const QDate &date, const char *fechado)
    {
        c.db().exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO) "
                                   "VALUES (?, ?, 1, ?, ?, ?, ?)"),
                    {recnro, date, recnro, date.month(), QString::number(date.year()), QString::fromLatin1(fechado)});
    }
    // Takes MES and ANO from the date as receipt() does; `processado` is 'S' for a movement
    // already processed and 'N' for one still pending.
    void movement(int codigo, const QDate &date, const char *processado)
    {
        c.db().exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, MES, PROCESSADO, ANO) "
                                   "VALUES (?, 1, ?, 1, ?, ?, ?)"),
                    {date, codigo, date.month(), QString::fromLatin1(processado), QString::number(date.year())});
    }
};

} // namespace

TEST_F(MonthClosingTest, EachPressClosesOneMonthAndDecemberStaysOpen)
{
    struct Case
    {
        int open;
        int presses;
        int expected;
        const char *name;
        int messages;
    };
    // From 3, two presses give 4 and then 5, with a message each. From 11, the first press reaches
    // 12 with a message and the second changes nothing and says nothing. From 12, one press leaves
    // 12 and no message at all.
    for (const Case &k : {Case{3, 1, 4, "Abril", 1}, Case{3, 2, 5, "Maio", 2}, Case{11, 1, 12, "Dezembro", 1},
                          Case{11, 2, 12, "Dezembro", 1}, Case{12, 1, 12, "Dezembro", 0}}) {
        // The row of the previous case has to go before setParGer inserts the year again.
        c.db().exec(QStringLiteral("DELETE FROM PARGER"));
        setParGer(QStringLiteral("2024"), k.open);
        c.messages.shown.clear();
        zz::payments::MonthClosingWindow w;
        showAndWait(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Fecho Mês"));
        EXPECT_EQ(w.controls().month->value(), k.open);
        EXPECT_TRUE(w.controls().month->isReadOnly());
        ASSERT_TRUE(w.controls().start->isVisible());
        for (int i = 0; i < k.presses; ++i)
            QTest::mouseClick(w.controls().start, Qt::LeftButton);
        EXPECT_EQ(c.openMonth(), k.expected) << k.open << " x" << k.presses;
        EXPECT_EQ(w.controls().month->value(), k.expected);
        EXPECT_EQ(w.controls().monthName->text(), QString::fromUtf8(k.name));
        EXPECT_EQ(c.messages.shown.size(), k.messages) << k.open << " x" << k.presses;
        for (const QString &m : c.messages.shown)
            EXPECT_EQ(m, pay::kMsgMonthClosed);
        // The shared parameters were read again: they show the month written.
        EXPECT_EQ(zz::DTTABELAS().PARGER.value(QStringLiteral("ULTMES")).toInt(), k.expected);
        w.close();
        // The PARGER dataset is shared by the program and not owned by the window, so closing the
        // window has to close it too.
        EXPECT_FALSE(zz::DTTABELAS().PARGER.isOpen());
    }
}

TEST_F(MonthClosingTest, WithoutTheInsertRightThereIsNoStartButton)
{
    setParGer(QStringLiteral("2024"), 5);
    // The right can be lacking in two ways, an explicit "N" and no rights row at all, and both
    // must act alike. The "N" comes first because assigning it creates the row that the second
    // round removes.
    for (bool rowMissing : {false, true}) {
        if (rowMissing)
            c.rights.remove(QStringLiteral("Fecho Mes"));
        else
            c.rights[QStringLiteral("Fecho Mes")][QStringLiteral("INSERIR")] = QStringLiteral("N");
        zz::payments::MonthClosingWindow w;
        showAndWait(w);
        EXPECT_EQ(w.controls().month->value(), 5);
        EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Maio"));
        EXPECT_FALSE(w.controls().start->isVisible()) << rowMissing;
        // Calls the closing directly, past the hidden button: the month must still be 5, so hiding
        // the button cannot be the only guard.
        w.closeMonth();
        EXPECT_EQ(c.openMonth(), 5);
        w.close();
    }
}

TEST_F(MonthClosingTest, WithoutTheYearsParametersTheFormSaysSoAndCloses)
{
    // Only 2023 has a row, while the session works in 2024; another year's parameters must not be
    // taken instead.
    setParGer(QStringLiteral("2023"), 7);
    zz::payments::MonthClosingWindow w;
    // showAndWait is no use here: this window closes by itself and might never become active. The
    // test waits up to ten seconds for it to disappear.
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
    EXPECT_EQ(c.messages.shown.value(0), zz::kMsgParGerInexistentes);
    EXPECT_GE(c.messages.beeps, 1);
    EXPECT_EQ(c.openMonth(QStringLiteral("2023")), 7);
    // Still one row: the missing year is reported and not created.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM PARGER")), 1);
    // The routine alone says the same and writes nothing.
    EXPECT_EQ(pay::closeMonth(c.db(), QStringLiteral("2024"), 7, {}).outcome, pay::MonthClosing::Outcome::NoParameters);
    EXPECT_EQ(c.openMonth(QStringLiteral("2023")), 7);
}

TEST_F(MonthClosingTest, ASecondClerkClosingTheSameMonthIsRefusedAndSeesTheCurrentMonth)
{
    setParGer(QStringLiteral("2024"), 3);
    zz::payments::MonthClosingWindow first;
    showAndWait(first);
    zz::payments::MonthClosingWindow second;
    showAndWait(second);
    // Both windows must have read month 3 before either closes it, otherwise there is no conflict
    // to refuse.
    ASSERT_EQ(second.controls().month->value(), 3);
    // Another workstation changes a parameter meanwhile.
    auto other = c.inst.company();
    other->exec(QStringLiteral("UPDATE PARGER SET SALARIO_MINIMO = 870 WHERE ANO = '2024'"));

    first.closeMonth();
    EXPECT_EQ(c.openMonth(), 4);
    EXPECT_EQ(c.messages.shown, QStringList{pay::kMsgMonthClosed});
    c.messages.shown.clear();
    // Makes sure the second closing asks for March. Starting from 4 it would be a legitimate
    // closing of April, and the refusal would go untested.
    second.controls().month->setValue(3); // what it showed before the first closing
    second.closeMonth();
    EXPECT_EQ(c.openMonth(), 4);
    EXPECT_EQ(c.messages.shown, QStringList{pay::kMsgClosedElsewhere});
    // The refusal also brings the window up to date, so the clerk's next press would concern
    // April.
    EXPECT_EQ(second.controls().month->value(), 4);
    EXPECT_EQ(second.controls().monthName->text(), QStringLiteral("Abril"));
    // The closing writes the month without putting back the other parameters as the window had
    // read them: 870 stays, where a whole stale row would restore 820.
    EXPECT_DOUBLE_EQ(c.db().scalar(QStringLiteral("SELECT SALARIO_MINIMO FROM PARGER WHERE ANO = '2024'")).toDouble(),
                     870.0);
    first.close();
    second.close();
}

TEST_F(MonthClosingTest, OpenReceiptsRefuseTheClosingAndPendingMovementsAsk)
{
    setParGer(QStringLiteral("2024"), 3);
    // Rows that must not hinder March 2024: a closed receipt of the month, open ones of February
    // and of March a year earlier, a pending movement of February and a processed one of March.
    // Matching on the month alone would wrongly count receipt 3.
    receipt(1, QDate(2024, 3, 31), "S");
    receipt(2, QDate(2024, 2, 29), "N"); // another month's: not this closing's business
    receipt(3, QDate(2023, 3, 31), "N");
    movement(1, QDate(2024, 2, 29), "N");
    movement(2, QDate(2024, 3, 31), "S");
    zz::payments::MonthClosingWindow w;
    showAndWait(w);

    // Closed receipts and processed movements only: it closes without a question.
    w.closeMonth();
    EXPECT_EQ(c.openMonth(), 4);
    EXPECT_TRUE(c.messages.confirmed.isEmpty());

    // April is the open month now. One receipt says 'N' and one has no marker; both count as open,
    // hence the ": 2" that ends the message.
    receipt(4, QDate(2024, 4, 30), "N");
    receipt(5, QDate(2024, 4, 30), nullptr);
    c.messages.shown.clear();
    w.closeMonth();
    EXPECT_EQ(c.openMonth(), 4);
    ASSERT_EQ(c.messages.shown.size(), 1);
    EXPECT_TRUE(c.messages.shown.at(0).startsWith(pay::kMsgOpenReceipts));
    EXPECT_TRUE(c.messages.shown.at(0).endsWith(QStringLiteral(": 2")));
    EXPECT_EQ(pay::openReceiptsOf(c.db(), QStringLiteral("2024"), 4), 2);

    // Closes the receipts so that the pending movement is the sole obstacle: receipts refuse
    // outright, movements only ask.
    c.db().exec(QStringLiteral("UPDATE RECIBOMAS SET FECHADO = 'S'"));
    movement(3, QDate(2024, 4, 1), "N");
    c.messages.shown.clear();
    c.messages.answers = {false};
    w.closeMonth();
    EXPECT_EQ(c.messages.confirmed, QStringList{pay::kMsgPendingMovements});
    EXPECT_EQ(c.openMonth(), 4);
    // A No is the clerk's own decision, so no message follows it.
    EXPECT_TRUE(c.messages.shown.isEmpty());

    c.messages.answers = {true};
    w.closeMonth();
    EXPECT_EQ(c.openMonth(), 5);
    EXPECT_EQ(c.messages.shown, QStringList{pay::kMsgMonthClosed});
    w.close();
}

TEST_F(MonthClosingTest, AReceiptMadeWhileTheClerkAnswersKeepsTheMonthOpen)
{
    setParGer(QStringLiteral("2024"), 3);
    // The pending movement is what makes closeMonth ask, and the question is the moment in which
    // the other workstation acts.
    movement(1, QDate(2024, 3, 31), "N");
    // Another workstation makes an open receipt of the month while this clerk is asked.
    auto other = c.inst.company();
    // No receipt exists when the closing starts; the callback inserts one on a second connection
    // and then answers Yes. The outcome can be OpenReceipts only if receipts are counted after the
    // answer, and the insert must get through while the question stands.
    const pay::MonthClosing r = pay::closeMonth(c.db(), QStringLiteral("2024"), 3, [&] {
        other->exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO) "
                                   "VALUES (9, ?, 1, 9, 3, '2024', 'N')"),
                    {QDate(2024, 3, 31)});
        return true;
    });
    EXPECT_EQ(r.outcome, pay::MonthClosing::Outcome::OpenReceipts);
    EXPECT_EQ(r.openReceipts, 1);
    EXPECT_EQ(c.openMonth(), 3);
}

// The closing windows carry the form codes the menu names them by.
TEST(ClosingWindows, CarryTheMenusFormCodes)
{
    // No parameters are seeded and neither window is shown: the form codes have to be there from
    // construction.
    ClosingSession c;
    const zz::payments::MonthClosingWindow month;
    const zz::payments::YearClosingWindow year;
    // Asserted rather than expected, since the pointers are dereferenced just below.
    ASSERT_NE(zz::findCommand(QStringLiteral("PROCP001")), nullptr);
    ASSERT_NE(zz::findCommand(QStringLiteral("PROCP002")), nullptr);
    EXPECT_EQ(month.objectName(), zz::findCommand(QStringLiteral("PROCP001"))->dataForm);
    EXPECT_EQ(year.objectName(), zz::findCommand(QStringLiteral("PROCP002"))->dataForm);
    // The literals pin the codes themselves; comparing window and menu alone would miss a change
    // made to both.
    EXPECT_EQ(month.objectName(), QStringLiteral("TSALF801"));
    EXPECT_EQ(year.objectName(), QStringLiteral("TSALF802"));
}
